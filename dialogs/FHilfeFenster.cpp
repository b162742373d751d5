/*
 * Shows pages of a Qt compressed help file in a window with a contents tree, back, forward and
 * contents actions, and a text browser. ShowInHelpWindow splits an address into file and topic,
 * keeps one window alive through a static QPointer, and makes it anew when the owning window
 * changes, then calls ShowTopic. ShowTopic loads the file through LoadHelpFile, which builds a new
 * QHelpEngine with its register in the user's cache and swaps it in only once every step
 * succeeded. The browser reads "qthelp:" pages through a reference to the window's engine pointer,
 * and links clicked in a page go through Follow.
 */
#include "dialogs/FHilfeFenster.h"

#include <filesystem>
#include <tuple>
#include <utility>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHelpContentModel>
#include <QHelpEngine>
#include <QPointer>
#include <QSplitter>
#include <QStandardPaths>
#include <QStyle>
#include <QTextBrowser>
#include <QToolBar>
#include <QTreeView>

#include "config/USprache.h"
#include "dialogs/FHilfe.h"
#include "dialogs/UQtText.h"

namespace {

std::string Text(const char* key)
{
    // Keys are looked up in the "FMHilfeFenster" section of the language table.
    return GetText("FMHilfeFenster", key);
}

// A text browser that reads "qthelp:" pages and their pictures from the help engine.
class THilfeBrowser : public QTextBrowser {
public:
    // The engine is held as a reference to the window's pointer, not a copy of it, so the browser
    // sees each engine LoadHelpFile installs; the referenced pointer must live as long as the
    // browser.
    THilfeBrowser(QHelpEngine* const& engine, QWidget* parent) : QTextBrowser(parent), engine_(engine) {}

protected:
    QVariant loadResource(int type, const QUrl& name) override
    {
        // Before the first file is loaded the pointer is null, and then, as for every other
        // scheme, the base class loads the resource.
        if (name.scheme() == QLatin1String("qthelp") && engine_)
            return engine_->fileData(name);
        return QTextBrowser::loadResource(type, name);
    }

private:
    QHelpEngine* const& engine_;  // follows the window's engine as it is replaced
};

// Where the help engine keeps its register of help files: the user's cache.
QString CollectionFile(const QString& helpFile)
{
    // The register is named after the help file's base name: "/x/hilfe.qch" gives
    // "<cache>/help/hilfe.qhc", so help files with the same base name in different folders share
    // one register.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + "/help";
    QDir().mkpath(folder);
    return folder + "/" + QFileInfo(helpFile).completeBaseName() + ".qhc";
}

// The file and topic of an address "file::/topic>window" (topic and window may be left
// out). A folder name may hold "::" or ">" too: of the readings, the first whose file
// exists is taken, else the plain one (the window cut at the last ">", the topic at the
// last "::").
void SplitHelpAddress(const std::string& address, std::string& file, std::string& topic)
{
    // With a ">" the address without the window part is tried first, then the whole address, in
    // case the ">" belongs to a folder name.
    std::vector<std::string> candidates;
    if (const std::size_t mark = address.rfind('>'); mark != std::string::npos)
        candidates.push_back(address.substr(0, mark));
    candidates.push_back(address);
    std::vector<std::pair<std::string, std::string>> readings;
    for (const std::string& rest : candidates) {
        // Each candidate gives first its reading with the topic cut at the last "::", then the
        // reading without a topic; "a.qch::/p.htm>w" gives ("a.qch", "/p.htm") first.
        if (const std::size_t separator = rest.rfind("::"); separator != std::string::npos)
            readings.emplace_back(rest.substr(0, separator), rest.substr(separator + 2));
        readings.emplace_back(rest, std::string());
    }
    for (const auto& [name, page] : readings) {
        // The error_code overload makes an unreadable path count as no file instead of throwing.
        std::error_code error;
        if (std::filesystem::is_regular_file(name, error)) {
            file = name;
            topic = page;
            return;
        }
    }
    // Every candidate adds at least its no-topic reading, so readings is never empty here.
    std::tie(file, topic) = readings.front();
}

}  // namespace

// Qt::Window makes this a top-level window even though it has a parent.
TFMHilfeFenster::TFMHilfeFenster(QWidget* parent) : QMainWindow(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FMHilfeFenster"));
    resize(900, 640);
    // Null before the browser takes its reference, so pages load through the base class until a
    // help file is in place.
    enginePointer_ = nullptr;
    browser_ = new THilfeBrowser(enginePointer_, this);
    browser_->setObjectName(QStringLiteral("WBHilfe"));
    // The browser never navigates on a click by itself; every link goes to Follow, which decides
    // between this window and the desktop.
    browser_->setOpenLinks(false);
    connect(browser_, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) { Follow(link); });
    connect(browser_, &QTextBrowser::sourceChanged, this, [this] {
        // Each new page gives the title: the caption, plus " - " and the page title when the page
        // has one.
        setWindowTitle(ToQString(Text("Caption")) + (PageTitle().isEmpty() ? QString() : " - " + PageTitle()));
    });

    auto* toolbar = addToolBar(QString());
    toolbar->setObjectName(QStringLiteral("TBHilfe"));
    toolbar->setMovable(false);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    back_ =
        toolbar->addAction(style()->standardIcon(QStyle::SP_ArrowBack), QString(), browser_, &QTextBrowser::backward);
    forward_ =
        toolbar->addAction(style()->standardIcon(QStyle::SP_ArrowForward), QString(), browser_, &QTextBrowser::forward);
    contents_ = toolbar->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon), QString(), this,
                                   [this] { Follow(QUrl("uebersicht.htm")); });
    back_->setObjectName(QStringLiteral("ACZurueck"));
    forward_->setObjectName(QStringLiteral("ACVor"));
    contents_->setObjectName(QStringLiteral("ACInhalt"));
    back_->setShortcut(QKeySequence::Back);
    forward_->setShortcut(QKeySequence::Forward);
    // Both start disabled and then follow the browser's backwardAvailable and forwardAvailable
    // signals.
    back_->setEnabled(false);
    forward_->setEnabled(false);
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QAction::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QAction::setEnabled);

    splitter_ = new QSplitter(Qt::Horizontal, this);
    splitter_->setObjectName(QStringLiteral("SPHilfe"));
    contentsView_ = new QTreeView(splitter_);
    contentsView_->setObjectName(QStringLiteral("TVInhalt"));
    contentsView_->setHeaderHidden(true);
    // Both activated and clicked are connected, so a single click as well as the keyboard opens an
    // entry.
    connect(contentsView_, &QTreeView::activated, this, [this](const QModelIndex& index) { ShowContentsEntry(index); });
    connect(contentsView_, &QTreeView::clicked, this, [this](const QModelIndex& index) { ShowContentsEntry(index); });
    splitter_->addWidget(contentsView_);
    splitter_->addWidget(browser_);
    // Extra width goes to the browser; the contents tree keeps its width.
    splitter_->setStretchFactor(1, 1);
    splitter_->setSizes({240, 660});
    setCentralWidget(splitter_);
    // Called last, because it sets the captions of the actions made above.
    ApplyLanguage();
}

TFMHilfeFenster::~TFMHilfeFenster() = default;

void TFMHilfeFenster::ApplyLanguage()
{
    setWindowTitle(ToQString(Text("Caption")));
    back_->setText(ToQString(Text("Back")));
    forward_->setText(ToQString(Text("Forward")));
    contents_->setText(ToQString(Text("Contents")));
}

bool TFMHilfeFenster::LoadHelpFile(const QString& file)
{
    // Reloading the file already shown is skipped, which keeps history and contents.
    if (engine_ && file == file_)
        return true;
    // The new engine is built aside: on any failure below, false is returned and the old engine,
    // model and file stay in place.
    auto engine = std::make_unique<QHelpEngine>(CollectionFile(file));
    // Not read-only, so the engine can register and unregister documentation in its register file.
    engine->setReadOnly(false);
    if (!engine->setupData())
        return false;
    // The namespace is read from the help file itself; an empty one means the file gave none, and
    // nothing is loaded.
    const QString name = QHelpEngineCore::namespaceName(file);
    if (name.isEmpty())
        return false;
    // A file of this namespace registered from elsewhere (an older installation) goes.
    if (engine->registeredDocumentations().contains(name) && engine->documentationFileName(name) != file)
        engine->unregisterDocumentation(name);
    // A namespace already registered from this same file is reused without registering again.
    if (!engine->registeredDocumentations().contains(name) && !engine->registerDocumentation(file))
        return false;
    QHelpContentModel* model = engine->contentModel();
    // The contents model is built asynchronously, so the top level is expanded once
    // contentsCreated arrives.
    connect(model, &QHelpContentModel::contentsCreated, contentsView_, [this] { contentsView_->expandToDepth(0); });
    model->createContents(QString());
    contentsView_->setModel(model);  // before the old engine and its model go
    // Moving in destroys the previous engine; enginePointer_ is set right after, so the browser's
    // reference never lasts past this call pointing at it.
    engine_ = std::move(engine);
    enginePointer_ = engine_.get();
    file_ = file;
    // ShowTopic builds every page address from this namespace.
    namespace_ = name;
    return true;
}

bool TFMHilfeFenster::ShowTopic(const std::string& helpFile, const std::string& topic)
{
    // The file name is converted from the local 8-bit encoding of file names.
    if (!LoadHelpFile(QFile::decodeName(helpFile.c_str())))
        return false;
    ApplyLanguage();  // the language may have changed since the window was made
    QString page = ToQString(topic);
    if (!page.startsWith('/'))
        page.prepend('/');
    browser_->setSource(QUrl("qthelp://" + namespace_ + "/doc" + page));
    return true;
}

void TFMHilfeFenster::ShowContentsEntry(const QModelIndex& index)
{
    if (!engine_)
        return;
    // An index with no content item shows nothing.
    if (QHelpContentItem* item = engine_->contentModel()->contentItemAt(index))
        browser_->setSource(item->url());
}

void TFMHilfeFenster::Follow(const QUrl& link)
{
    const QUrl target = link.isRelative() ? browser_->source().resolved(link) : link;
    if (target.scheme() == QLatin1String("qthelp")) {
        browser_->setSource(target);
        return;
    }
    QDesktopServices::openUrl(target);  // a web address: the desktop's browser
}

QUrl TFMHilfeFenster::Source() const
{
    return browser_->source();
}

QString TFMHilfeFenster::PageTitle() const
{
    return browser_->documentTitle();
}

bool ShowInHelpWindow(const std::string& address)
{
    std::string file;
    std::string topic;
    SplitHelpAddress(address, file, topic);
    // Without a topic the overview page is shown.
    if (topic.empty())
        topic = "/uebersicht.htm";
    // One window serves every call. While a dialog is modal only its own windows take
    // input, so the help window then belongs to that dialog.
    static QPointer<TFMHilfeFenster> window;
    // The owner is the active modal dialog, else the program's main window.
    QWidget* owner = QApplication::activeModalWidget();
    if (!owner)
        owner = ProgramMainWindow();
    // A window under another owner is closed and its deletion deferred to the event loop; a new
    // one is then made under the present owner.
    if (window && window->parentWidget() != owner) {
        window->close();
        window->deleteLater();
        window = nullptr;
    }
    if (!window) {
        window = new TFMHilfeFenster(owner);
        // Without an owner the window deletes itself on closing, and the QPointer turns null so
        // the next call makes a new one.
        if (!owner)
            window->setAttribute(Qt::WA_DeleteOnClose);
    }
    // When the file cannot be loaded the window is neither shown nor raised.
    if (!window->ShowTopic(file, topic))
        return false;
    window->show();
    window->raise();
    window->activateWindow();
    return true;
}
