// The main window's test fixture, shared by the window's tests: a private home and
// configuration folder, and file dialogs, questions, the field dialogs and the beep all
// answered by the test.
#pragma once

#include "app/FHaupt.h"
#include "app/UFensterPlatz.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMimeData>
#include <QScreen>
#include <QStyle>
#include <QUrl>
#include <QWindow>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTest>
#include <QTreeWidget>

#include <filesystem>
#include <functional>

#include "support/TestMeldungen.h"
#include "support/TestOrdner.h"
#include "config/UKonfig.h"
#include "support/TestWord.h"
#include "core/UTAObjs.h"
#include "word/UWordBackend.h"
#include "dialogs/FEditor.h"
#include "dialogs/FVerzeichnis.h"
#include "dialogs/TestHilfe.h"
#include "dialogs/UQtText.h"
#include "env/UDateien.h"
#include "env/UInstalliert.h"

// Answers every answer dialog by appending "!" and every field editor by renaming the
// question; counts the calls.
class TFakeFeldDialoge : public TFeldDialoge {
public:
    TFakeFeldDialoge() : installed_(this) {}

    bool EditAnswer(TTAFeld& field, TScreenPoint, int, const std::string& helpFolder) override
    {
        ++Answers;
        HelpFolder = helpFolder;
        if (!Failure.empty())
            throw std::runtime_error(Failure);
        field.Answer += "!";
        return Confirm;
    }
    bool EditDefinition(TTAFeld& field, TScreenPoint, int, const std::string&) override
    {
        ++Definitions;
        field.Question = "Edited";
        return Confirm;
    }

    int Answers = 0;
    int Definitions = 0;
    std::string HelpFolder;  // as the last answer dialog got it
    bool Confirm = true;
    std::string Failure;  // not empty: answering fails with it

private:
    TInstalliert<TFeldDialoge, SetFeldDialoge> installed_;
};

class TFakeSpeicherDialog : public TSpeicherDialog {
public:
    bool Execute(const TSpeicherAnfrage& request, std::string& fileName) override
    {
        Requests.push_back(request);
        if (Answer.empty())
            return false;
        fileName = Answer;
        return true;
    }
    std::vector<TSpeicherAnfrage> Requests;
    std::string Answer;  // empty: the user cancels
};

class FHauptTest : public ::testing::Test {
protected:
    FHauptTest()
        : home_("HOME", ordner_.Path())
        , config_("XDG_CONFIG_HOME", ordner_ / ".config")
        , documents_("XDG_DOCUMENTS_DIR", std::nullopt)
    {
    }

    // A template with the given questions, written to a folder of its own.
    std::string WriteTemplate(const std::string& name, const std::vector<std::string>& questions)
    {
        TDokument dokument;
        dokument.SetTitle("Test template");
        for (const std::string& question : questions) {
            const int row = dokument.NewField(-1);
            dokument.Field(row)->ID = question;
            dokument.Field(row)->Question = question + "?";
            dokument.Field(row)->Answer = "a " + question;
        }
        const std::string path = ordner_ / ("elsewhere/" + name);
        WriteBytes(path, dokument.FileText());
        return path;
    }

    std::unique_ptr<TFMHaupt> Start(const std::vector<std::string>& parameters)
    {
        auto window = std::make_unique<TFMHaupt>(parameters);
        window->SetSpeicherDialog(&saveDialog_);
        window->SetBeep([this] { ++beeps_; });
        window->SetOeffnenDialog([this](const TOeffnenAnfrage& request, std::string& fileName) {
            openRequests_.push_back(request);
            fileName = openAnswer_;
            return !openAnswer_.empty();
        });
        return window;
    }

    static QTreeWidget* List(TFMHaupt& window) { return window.findChild<QTreeWidget*>("LV"); }
    static QAction* Action(TFMHaupt& window, const char* name) { return window.findChild<QAction*>(name); }
    // The title as the frame shows it while nothing has changed.
    static std::string Caption(TFMHaupt& window) { return window.windowTitle().remove("[*]").toStdString(); }

    static std::vector<std::string> Questions(TFMHaupt& window)
    {
        std::vector<std::string> texts;
        QTreeWidget* list = List(window);
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            texts.push_back(list->topLevelItem(i)->text(0).toStdString());
        return texts;
    }

    // Runs action on the modal dialog the code under test shows next; returns whether one came.
    static bool OnNextModal(const std::function<void(QWidget*)>& action, const std::function<void()>& run)
    {
        bool ran = false;
        QTimer timer;
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                timer.stop();
                ran = true;
                action(modal);
            }
        });
        timer.start();
        run();
        return ran;
    }

    static void PressKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(widget, &press);
    }

    TTestOrdner ordner_;
    TEnvGuard home_;
    TEnvGuard config_;
    TEnvGuard documents_;
    TTestMeldungen meldungen_;
    TFakeFeldDialoge feldDialoge_;
    TFakeSpeicherDialog saveDialog_;
    std::vector<TOeffnenAnfrage> openRequests_;
    std::string openAnswer_;
    int beeps_ = 0;
};

// Sends a drag of files and its drop to the window, as a file manager would.
inline bool DropOnto(TFMHaupt& window, const std::vector<std::string>& files)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const std::string& file : files)
        urls << QUrl::fromLocalFile(QString::fromStdString(file));
    data.setUrls(urls);
    const QPoint point(100, 100);
    QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(point), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);
    QApplication::processEvents();
    return drop.isAccepted();
}
