/*
 * Tests the folder chooser through ChooseFolder and TFMVerzeichnis: which result each button
 * gives, when the chosen path is written back, and how the path label follows the tree's
 * selection. They also check that the extra button appears only with a caption, that folders
 * cannot be renamed, that hidden folders are listed, and how "New Folder..." creates folders or
 * refuses them. Each test works in its own TTestOrdner, where the fixture creates Letters/.hidden.
 */
#include "dialogs/FVerzeichnis.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>

#include <filesystem>

#include "DialogTest.h"
#include "config/UMeldung.h"
#include "support/TestOrdner.h"

namespace {

class VerzeichnisTest : public DialogTest {
protected:
    // The member root_ is built before this body runs, and create_directories makes both Letters
    // and its hidden subfolder.
    VerzeichnisTest() { std::filesystem::create_directories(root_ / "Letters/.hidden"); }

    // Runs ChooseFolder and lets act close the chooser.
    int Choose(std::string& path, const std::string& extra, const std::function<void(QWidget*)>& act)
    {
        // The action must exist before ChooseFolder, because the chooser is modal and the call
        // returns only after act closes it.
        TModalAction action(act);
        const int result = ChooseFolder("Folder for Templates", path, extra);
        // Ran fails the test if the chooser never opened, since act would then have checked
        // nothing.
        EXPECT_TRUE(action.Ran());
        return result;
    }

    static void Click(QWidget* dialog, const char* button) { Child<QPushButton>(dialog, button)->click(); }

    TTestOrdner root_;
};

TEST_F(VerzeichnisTest, ResultsAndTheChosenPath)
{
    struct Case {
        const char* button;
        int result;
        bool pathChanges;
    };
    // OK and the extra button both write the selected folder back into path; Cancel leaves it
    // alone.
    for (const Case& c : {Case{"BTOk", kFolderChosen, true}, Case{"BTZusatz", kFolderExtra, true},
                          Case{"BTAbbrechen", kFolderCancelled, false}}) {
        // The path goes in with a trailing separator, but the label shows it after a leading space
        // and without the separator.
        std::string path = root_ / "Letters/";
        const int result = Choose(path, "Default", [&](QWidget* dialog) {
            EXPECT_EQ(dialog->windowTitle(), "Folder for Templates");
            EXPECT_EQ(Child<QLabel>(dialog, "LAPfad")->text().toStdString(), " " + root_ / "Letters");
            auto* tree = Child<QTreeView>(dialog, "STV");
            // Select the parent folder, as a user clicking it would.
            tree->setCurrentIndex(tree->currentIndex().parent());
            EXPECT_EQ(Child<QLabel>(dialog, "LAPfad")->text().toStdString(),
                      " " + root_.Path().substr(0, root_.Path().size() - 1));
            Click(dialog, c.button);
        });
        EXPECT_EQ(result, c.result) << c.button;
        // root_.Path() ends with a separator, so the chosen path comes back as that path without
        // its last character.
        EXPECT_EQ(path, c.pathChanges ? root_.Path().substr(0, root_.Path().size() - 1) : root_ / "Letters/")
            << c.button;
    }
}

TEST_F(VerzeichnisTest, EscAndTheFrameCancel)
{
    std::string path = root_.Path();
    // reject() stands for both Escape and closing the frame; either way the result is
    // kFolderCancelled and path is untouched.
    EXPECT_EQ(Choose(path, "", [](QWidget* dialog) { qobject_cast<QDialog*>(dialog)->reject(); }), kFolderCancelled);
    EXPECT_EQ(path, root_.Path());
}

TEST_F(VerzeichnisTest, TheExtraButtonShowsOnlyWithACaption)
{
    for (const std::string& extra : {std::string(), std::string("Default")}) {
        TFMVerzeichnis dialog("Choose", root_.Path(), extra);
        // Shown so that isVisible reflects whether the extra button is hidden.
        dialog.show();
        EXPECT_EQ(Child<QPushButton>(&dialog, "BTZusatz")->isVisible(), !extra.empty());
        EXPECT_TRUE(Child<QPushButton>(&dialog, "BTOk")->isDefault());
        EXPECT_EQ(Child<QPushButton>(&dialog, "BTNeu")->text(), "New Folder...");
    }
}

TEST_F(VerzeichnisTest, FoldersInTheTreeCannotBeRenamed)
{
    TFMVerzeichnis dialog("Choose", root_ / "Letters", "");
    auto* tree = Child<QTreeView>(&dialog, "STV");
    // The tree must refuse both edit triggers and the editable flag, so renaming cannot start
    // either way.
    EXPECT_EQ(tree->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_FALSE(tree->model()->flags(tree->currentIndex()) & Qt::ItemIsEditable);
}

TEST_F(VerzeichnisTest, HiddenFoldersAreInTheTree)
{
    // Opening on a hidden folder and getting it back from SelectedFolder shows that hidden folders
    // are in the tree's model.
    TFMVerzeichnis dialog("Choose", root_ / "Letters/.hidden", "");
    EXPECT_EQ(dialog.SelectedFolder(), root_ / "Letters/.hidden");
    // SelectFolder returns false for a folder that does not exist.
    EXPECT_FALSE(dialog.SelectFolder(root_ / "missing"));
    EXPECT_EQ(dialog.SelectedFolder(), root_ / "Letters/.hidden") << "a missing folder leaves the selection";
}

// Answers the name question of "New..." with name, then closes the chooser with OK.
void NewFolderThenOk(QWidget* chooser, const std::string& name, std::vector<std::string>& messages,
                     TTestMeldungen& meldungen)
{
    // The answer is set up before BTNeu is clicked, because the name question is modal and click
    // returns only after it closes.
    TModalAction answer([&](QWidget* question) {
        EXPECT_EQ(question->windowTitle(), "New Folder");
        Child<QLineEdit>(question, "ED")->setText(QString::fromStdString(name));
        Child<QPushButton>(question, "BTOk")->click();
    });
    Child<QPushButton>(chooser, "BTNeu")->click();
    EXPECT_TRUE(answer.Ran());
    // Every message recorded so far is copied, including earlier ones, which is why the loop below
    // clears the list for each name.
    for (const auto& meldung : meldungen.Meldungen)
        messages.push_back(meldung.Text);
    // The chooser is always closed with OK, so Choose returns kFolderChosen even when the folder
    // could not be made.
    Child<QPushButton>(chooser, "BTOk")->click();
}

TEST_F(VerzeichnisTest, NewFolderIsMadeAndSelected)
{
    std::string path = root_ / "Letters";
    std::vector<std::string> messages;
    // meldungen is the fixture's message recorder, passed by reference so the helper can read what
    // the name question reported.
    EXPECT_EQ(Choose(path, "", [&](QWidget* chooser) { NewFolderThenOk(chooser, "2026", messages, meldungen); }),
              kFolderChosen);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(std::filesystem::is_directory(root_ / "Letters/2026"));
    // The new folder is created under Letters and becomes the chosen path.
    EXPECT_EQ(path, root_ / "Letters/2026");
}

TEST_F(VerzeichnisTest, AFolderThatCannotBeMadeSaysNoSubdir)
{
    std::filesystem::create_directories(root_ / "Letters/Taken");
    // Three names that must be refused: one already taken, one with a separator and one pointing
    // to the parent.
    for (const char* name : {"Taken", "a/b", ".."}) {
        meldungen.Meldungen.clear();
        std::string path = root_ / "Letters";
        std::vector<std::string> messages;
        EXPECT_EQ(Choose(path, "", [&](QWidget* chooser) { NewFolderThenOk(chooser, name, messages, meldungen); }),
                  kFolderChosen);
        ASSERT_EQ(messages.size(), 1u) << name;
        EXPECT_EQ(messages[0], GetText("FMVerzeichnis", "NoSubdir"));
        // The refusal is reported as information, not as an error.
        EXPECT_EQ(meldungen.Meldungen[0].Kind, TMsgKind::Information);
        EXPECT_EQ(path, root_ / "Letters") << "the selection stays";
    }
    // The name "a/b" must not have created even the first level, "a".
    EXPECT_FALSE(std::filesystem::exists(root_ / "Letters/a"));
}

}  // namespace
