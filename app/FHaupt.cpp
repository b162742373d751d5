/*
 * The program's main window: a two-column list of a document's questions and answers above a
 * read-only log, with menus, a toolbar, keys, double-clicks and file drops all acting on dokument_
 * and the word-processor session word_. The window registers itself with dokument_ through
 * SetBeobachter, and RowsReset, RowInserted, RowRemoved, RowChanged, TitleChanged, StateChanged
 * and Saved bring the list, title and modified marker in line with the document. Commands run
 * through RunCommand, which turns an exception into an error dialog, and UpdateActions then
 * re-evaluates which commands are enabled, mostly by whether template editing is checked. The
 * constructor builds actions, layout and menus before FormCreate installs settings and language,
 * offers crash recovery and opens a command-line file. A single-shot timer writes recovery data
 * two seconds after unsaved changes begin.
 */
#include "app/FHaupt.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QMimeData>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QTimer>
#include <QTranslator>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <filesystem>
#include <utility>

#include "app/UFensterBilder.h"
#include "app/UFensterPlatz.h"
#include "app/UWaiting.h"
#include "app/UQuestionList.h"
#include "config/UFolders.h"
#include "config/UKonfig.h"
#include "config/UMeldung.h"
#include "config/USprache.h"
#include "core/UWiederherstellung.h"
#include "dialogs/FEingabe.h"
#include "dialogs/FHilfe.h"
#include "dialogs/FListbox.h"
#include "dialogs/FVerzeichnis.h"
#include "dialogs/FVersion.h"
#include "dialogs/UProgrammHilfe.h"
#include "dialogs/UQtText.h"
#include "env/UCodec.h"
#include "env/UDateien.h"
#include "env/VControl.h"

namespace {

// Initial sizes: the constructor resizes the window to these, and BuildLayout uses the log height
// and the two column widths. RestoreWindowState, which runs afterwards in FormCreate, may replace
// them with the stored placement.
constexpr int kDesignedWidth = 653;
constexpr int kDesignedHeight = 639;
constexpr int kDesignedMemoHeight = 124;
constexpr int kDesignedColumnWidths[] = {200, 300};
// How long after a change the unsaved answers are written for a recovery.
constexpr int kRecoveryDelayMs = 2000;

// Looks up a text of this window's section "FMHaupt" in the loaded language.
std::string Text(const char* key)
{
    return GetText("FMHaupt", key);
}

// The platform's key for a standard command, or the usual one where it has none.
QList<QKeySequence> StandardKeys(QKeySequence::StandardKey key, const char* fallback)
{
    // An empty list means the platform has no binding for the command, so the portable key text is
    // parsed instead.
    QList<QKeySequence> keys = QKeySequence::keyBindings(key);
    if (keys.isEmpty())
        keys.append(QKeySequence(QString::fromLatin1(fallback)));
    return keys;
}

// A menu caption as running text: without its mnemonic marker and trailing dots.
std::string PlainCaption(const std::string& caption)
{
    // Example: "Speichern &unter..." becomes "Speichern unter", and "A&&B" becomes "A&B". A lone
    // '&' at the very end is kept, because the i + 1 check fails there.
    std::string plain;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&' && i + 1 < caption.size())
            ++i;  // "&&" is one "&"; "&x" marks x
        plain += caption[i];
    }
    while (!plain.empty() && (plain.back() == '.' || plain.back() == ' '))
        plain.pop_back();
    return plain;
}

// "Menu > Command" for a message that tells where a command is found.
std::string MenuPath(const char* menuKey, const char* actionKey)
{
    // Example: with the captions "&Datei" and "&Öffnen..." this gives "Datei > Öffnen".
    return PlainCaption(Text(menuKey)) + " > " + PlainCaption(Text(actionKey));
}

// A single local template or document-data file among dropped data, or empty.
QString DroppedFile(const QMimeData* data)
{
    // Anything but exactly one local URL gives an empty string, so two files, a web link or no
    // data are turned away. The suffix test ignores case, so "a.txl" is accepted the same as
    // "A.TXL".
    if (!data || !data->hasUrls() || data->urls().size() != 1 || !data->urls().first().isLocalFile())
        return {};
    const QString path = data->urls().first().toLocalFile();
    const QString suffix = QFileInfo(path).suffix();
    const bool ours =
        suffix.compare("TXL", Qt::CaseInsensitive) == 0 || suffix.compare("DXL", Qt::CaseInsensitive) == 0;
    return ours ? path : QString();
}

}  // namespace

// ---- Construction and start-up ----------------------------------------------------------

TFMHaupt::TFMHaupt(const std::vector<std::string>& parameters, QWidget* parent) : QMainWindow(parent)
{
    setObjectName("FMHaupt");
    // "[*]" is Qt's placeholder for the modified marker, which setWindowModified in StateChanged
    // shows or hides.
    setWindowTitle("Tavix[*]");
    setAcceptDrops(true);
    resize(kDesignedWidth, kDesignedHeight);
    // The window's own save dialog, which dokument_ gets in the constructor and gets back when
    // SetSpeicherDialog is passed null.
    ownSaveDialog_ = std::make_unique<TQtSpeicherDialog>(this);
    inputBlocker_ = std::make_unique<TInputBlocker>();
    // Open and Beep call through these function members and do nothing when they are empty.
    openDialog_ = [this](const TOeffnenAnfrage& request, std::string& fileName) {
        return ExecFileDialog(*MakeFileDialog(this, request, "ODDatei"), fileName);
    };
    beep_ = [] { QApplication::beep(); };
    // The session works on dokument_ and sends its log lines and busy state here; SetBusy counts
    // nested busy calls.
    word_ = std::make_unique<TWordSitzung>(dokument_);
    word_->SetLog([this](const std::string& line) { Log(line); });
    word_->SetBusy([this](bool busy) { SetBusy(busy); });
    // Single-shot: the timer fires once per start, and only ScheduleRecovery starts it.
    recoveryTimer_.setSingleShot(true);
    connect(&recoveryTimer_, &QTimer::timeout, this, [this] { WriteRecovery(); });

    // The order is needed: the toolbar and the menus take the actions, and FormCreate's
    // ApplyLanguage touches lv_, me_, menus_, recentMenu_ and word_, all of which must exist by
    // then.
    BuildActions();
    BuildLayout();
    BuildMenus();
    // Registered before FormCreate loads a file or recovery data.
    dokument_.SetBeobachter(this);
    dokument_.SetSpeicherDialog(ownSaveDialog_.get());
    FormCreate(parameters);
}

void TFMHaupt::FormCreate(const std::vector<std::string>& parameters)
{
    // The folder routines name folders in the file system's bytes.
    PrepareFolders([](const std::string& message) { StockMessage(PathForDisplay(message), TStockIcon::Error); });
    // konf_ and sprache_ are owned here and also installed as the instances returned by Konf() and
    // Sprache(); the destructor uninstalls them only if they are still the installed ones.
    konf_ = std::make_unique<TKonf>();
    SetKonf(konf_.get());
    sprache_ = std::make_unique<TSprache>();
    SetSprache(sprache_.get());
    // LoadLanguage needs both: konf_ names the language, and sprache_ loads its file.
    LoadLanguage();
    // The restored placement may lie off every current screen, so KeepOnScreen corrects it at
    // once; showEvent corrects it again once the real frame is known.
    RestoreWindowState();
    KeepOnScreen();
    recovery_ = std::make_unique<TWiederherstellung>();
    // Answers a crash kept come before a file named on the command line.
    const bool restored = OfferRecovery();
    // Only a single parameter is taken as a file; none, or more than one, opens nothing.
    if (parameters.size() == 1) {
        if (!restored)
            OpenFile(parameters.front());
        else
            Log(FormatMsg(
                TextOrFallback("FMHaupt", "NotOpenedMsg", "\"%s\" was not opened: the restored answers came first."),
                {PathForDisplay(parameters.front())}));
    }
    // Focus on the list with its first row selected lets Enter or F2 edit at once.
    lv_->setFocus();
    if (dokument_.RowCount() > 0)
        SelectRow(0);
    UpdateActions();
}

// The placement is stored here as well as in closeEvent. The installed instances are uninstalled
// before konf_ is freed, so nothing can reach it through Konf() after that.
TFMHaupt::~TFMHaupt()
{
    // FormDestroy: the placement is kept for the next start.
    if (konf_) {
        StoreWindowState();
        if (Konf() == konf_.get())
            SetKonf(nullptr);
        konf_.reset();
    }
    if (Sprache() == sprache_.get())
        SetSprache(nullptr);
    // Unregistered before the members, dokument_ among them, are destroyed.
    dokument_.SetBeobachter(nullptr);
}

QAction* TFMHaupt::MakeAction(const char* name, int tag, const char* category, const char* caption)
{
    // Each action is owned by the window and listed in actions_, which BuildActions uses to wire
    // UpdateActions and ApplyLanguage uses to set texts. The "tag" property picks the text key
    // "A<tag>". The caption given here shows until ApplyLanguage runs.
    auto* action = new QAction(QString::fromUtf8(caption), this);
    action->setObjectName(name);
    action->setProperty("tag", tag);
    action->setProperty("category", category);
    actions_.push_back(action);
    return action;
}

void TFMHaupt::BuildActions()
{
    acDateiOeffnen_ = MakeAction("ACDateiOeffnen", 1010, "Datei", "Öffnen...");
    acDateiSpeichern_ = MakeAction("ACDateiSpeichern", 1020, "Datei", "Speichern");
    acDateiSpeichernUnter_ = MakeAction("ACDateiSpeichernUnter", 1030, "Datei", "Speichern unter...");
    acBeenden_ = MakeAction("ACBeenden", 1040, "Datei", "Beenden");
    acBearbeiten_ = MakeAction("ACBearbeiten", 2010, "Bearbeiten", "Eingabefeld...");
    acDokument_ = MakeAction("ACDokument", 2020, "Bearbeiten", "Dokument...");
    acVorlageBearbeiten_ = MakeAction("ACVorlageBearbeiten", 3010, "Vorlage", "Vorlagen bearbeiten ermöglichen");
    acVorlageNeu_ = MakeAction("ACVorlageNeu", 3020, "Vorlage", "Neue Vorlage...");
    acVorlageSpeichern_ = MakeAction("ACVorlageSpeichern", 3030, "Vorlage", "Speichern als Vorlage...");
    acVorlageTitel_ = MakeAction("ACVorlageTitel", 3040, "Vorlage", "Titel ändern...");
    acVorlageWord_ = MakeAction("ACVorlageWord", 3050, "Vorlage", "Word-Vorlage ändern...");
    acNeuesFeld_ = MakeAction("ACNeuesFeld", 3060, "Vorlage", "Neues Feld");
    acFeldBearbeiten_ = MakeAction("ACFeldBearbeiten", 3070, "Vorlage", "Feld bearbeiten...");
    acFeldLoeschen_ = MakeAction("ACFeldLoeschen", 3080, "Vorlage", "Feld löschen");
    acSprache_ = MakeAction("ACSprache", 4010, "Einstellungen", "Sprache");
    acWordVerzeichnis_ = MakeAction("ACWordVerzeichnis", 4020, "Einstellungen", "Verzeichnis für Word-Vorlagen");
    acVorlagenVerzeichnis_ = MakeAction("ACVorlagenVerzeichnis", 4030, "Einstellungen", "Verzeichnis für Vorlagen...");
    acDokVerzeichnis_ = MakeAction("ACDokVerzeichnis", 4040, "Einstellungen", "Verzeichnis für Dokumentdaten...");
    acErsteSchritte_ = MakeAction("ACErsteSchritte", 5010, "Hilfe", "Erste Schritte...");
    acInhaltsverzeichnis_ = MakeAction("ACInhaltsverzeichnis", 5020, "Hilfe", "Inhaltsverzeichnis...");
    acVersion_ = MakeAction("ACVersion", 5040, "Hilfe", "Info...");
    acHilfe_ = MakeAction("ACHilfe", 5090, "Hilfe", "Hilfe    F1");

    // Checkable: its checked state is what TemplateEditing reports.
    acVorlageBearbeiten_->setCheckable(true);
    acDokument_->setShortcut(QKeySequence(Qt::Key_F5));
    acHilfe_->setShortcut(QKeySequence(Qt::Key_F1));
    // Platform bindings where they exist, with the usual key as a fallback (see StandardKeys).
    acDateiOeffnen_->setShortcuts(StandardKeys(QKeySequence::Open, "Ctrl+O"));
    acDateiSpeichern_->setShortcuts(StandardKeys(QKeySequence::Save, "Ctrl+S"));
    acDateiSpeichernUnter_->setShortcuts(StandardKeys(QKeySequence::SaveAs, "Ctrl+Shift+S"));
    acBeenden_->setShortcuts(StandardKeys(QKeySequence::Quit, "Ctrl+Q"));
    // Only one of the two is enabled at a time, so they share the key.
    acBearbeiten_->setShortcut(QKeySequence(Qt::Key_F2));
    acFeldBearbeiten_->setShortcut(QKeySequence(Qt::Key_F2));
    // Theme icons where the desktop has them, the style's standard icons otherwise.
    acDateiOeffnen_->setIcon(QIcon::fromTheme("document-open", style()->standardIcon(QStyle::SP_DialogOpenButton)));
    acDateiSpeichern_->setIcon(QIcon::fromTheme("document-save", style()->standardIcon(QStyle::SP_DialogSaveButton)));
    acBearbeiten_->setIcon(FieldIcon());
    acDokument_->setIcon(DocumentIcon());
    acHilfe_->setIcon(HelpIcon());

    // Each command goes through OnTriggered, so an exception it throws becomes an error dialog
    // rather than escaping into Qt's event loop.
    OnTriggered(acDateiOeffnen_, [this] { Open(); });
    OnTriggered(acDateiSpeichern_, [this] { SaveDocument(); });
    OnTriggered(acDateiSpeichernUnter_, [this] { ShowFailure(dokument_.SaveFile(true, false)); });
    OnTriggered(acBeenden_, [this] { close(); });
    OnTriggered(acBearbeiten_, [this] { OnSelectedOrBeep(&TFMHaupt::EditSelected); });
    OnTriggered(acDokument_, [this] { GenerateDocument(); });
    // toggled also fires when setChecked changes the state in code (NewTemplate, OfferRecovery),
    // so the enabling rules follow those changes too.
    connect(acVorlageBearbeiten_, &QAction::toggled, this, [this] { UpdateActions(); });
    OnTriggered(acVorlageSpeichern_, [this] { ShowFailure(dokument_.SaveFile(true, true)); });
    OnTriggered(acNeuesFeld_, [this] { InsertField(); });
    OnTriggered(acFeldBearbeiten_, [this] { OnSelectedOrBeep(&TFMHaupt::EditSelected); });
    OnTriggered(acFeldLoeschen_, [this] { OnSelectedOrBeep(&TFMHaupt::DeleteField); });
    OnTriggered(acVorlageTitel_, [this] { ChangeTitle(); });
    OnTriggered(acVorlageWord_, [this] { ChangeWordTemplate(); });
    OnTriggered(acVorlageNeu_, [this] { NewTemplate(); });
    OnTriggered(acSprache_, [this] { ChooseLanguage(); });
    OnTriggered(acWordVerzeichnis_, [this] { ChooseFolderSetting(TFolder::WordTemplates); });
    OnTriggered(acVorlagenVerzeichnis_, [this] { ChooseFolderSetting(TFolder::Templates); });
    OnTriggered(acDokVerzeichnis_, [this] { ChooseFolderSetting(TFolder::DocumentData); });
    OnTriggered(acVersion_, [] { ShowAbout(); });
    OnTriggered(acErsteSchritte_, [] { ShowHelpTopic("ersteschritte.htm"); });
    OnTriggered(acInhaltsverzeichnis_, [] { ShowHelpTopic("uebersicht.htm"); });
    OnTriggered(acHilfe_, [] { ShowHelpTopic("ausfuellen.htm"); });
    // After every command the enabling rules are evaluated again.
    for (QAction* action : actions_)
        connect(action, &QAction::triggered, this, [this] { UpdateActions(); });
}

void TFMHaupt::OnTriggered(QAction* action, std::function<void()> command)
{
    // The command is moved into the slot, which keeps its own copy for as long as the connection
    // lasts.
    connect(action, &QAction::triggered, this, [this, command = std::move(command)] { RunCommand(command); });
}

void TFMHaupt::RunCommand(const std::function<void()>& command)
{
    // Only std::exception is caught; anything else propagates.
    try {
        command();
    } catch (const std::exception& failure) {
        MsgDlg(failure.what(), TMsgKind::Error, {TMsgButton::OK});
    }
}

void TFMHaupt::ShowFailure(const TResult& result)
{
    // A successful result shows nothing; a failure shows its text in an error dialog.
    if (result.Failed())
        MsgDlg(result.Text(), TMsgKind::Error, {TMsgButton::OK});
}

void TFMHaupt::BuildLayout()
{
    auto* pa = new QWidget(this);
    pa->setObjectName("PA");
    auto* layout = new QVBoxLayout(pa);
    // A 5-pixel margin around the toolbar and splitter, with no spacing between them.
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(0);

    tb_ = new QToolBar(pa);
    tb_->setObjectName("TB");
    tb_->setMovable(false);
    tb_->setIconSize(QSize(24, 24));
    tb_->addAction(acDateiOeffnen_);
    tb_->addAction(acDateiSpeichern_);
    tb_->addSeparator();
    tb_->addAction(acBearbeiten_);
    tb_->addAction(acDokument_);
    tb_->addAction(acHilfe_);
    // The toolbar buttons get object names of their own.
    tb_->widgetForAction(acDateiOeffnen_)->setObjectName("TBOeffnen");
    tb_->widgetForAction(acDateiSpeichern_)->setObjectName("TBSpeichern");
    tb_->widgetForAction(acBearbeiten_)->setObjectName("TBFeld");
    tb_->widgetForAction(acDokument_)->setObjectName("TBDokument");
    tb_->widgetForAction(acHilfe_)->setObjectName("TBHilfe");
    layout->addWidget(tb_);

    sp_ = new QSplitter(Qt::Vertical, pa);
    sp_->setObjectName("SP");
    sp_->setHandleWidth(5);
    sp_->setStyleSheet("QSplitter::handle { background-color: rgb(255, 255, 204); }");
    // TFragenListe is a QTreeWidget subclass; ApplyLanguage later gives it a hint through SetHint.
    lv_ = new TFragenListe(sp_);
    lv_->setObjectName("LV");
    lv_->setColumnCount(2);
    lv_->setHeaderLabels({"Frage", "Eingabe"});
    lv_->setRootIsDecorated(false);
    lv_->setUniformRowHeights(true);
    // One whole row at a time, and no in-place editing: answers are changed only through
    // EditSelected's dialog.
    lv_->setSelectionMode(QAbstractItemView::SingleSelection);
    lv_->setSelectionBehavior(QAbstractItemView::SelectRows);
    lv_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lv_->setAllColumnsShowFocus(true);
    // With no stretching of the last section, both columns keep the widths set here or restored.
    lv_->header()->setStretchLastSection(false);
    lv_->setColumnWidth(0, kDesignedColumnWidths[0]);
    lv_->setColumnWidth(1, kDesignedColumnWidths[1]);
    // The selection stays visible when the list does not have the focus.
    QPalette palette = lv_->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    lv_->setPalette(palette);
    // Filters on both: key presses reach the list itself, while mouse double-clicks reach its
    // viewport (see eventFilter).
    lv_->installEventFilter(this);
    lv_->viewport()->installEventFilter(this);
    // Editing and deleting a field depend on a selected row, so each change of selection
    // re-evaluates the rules.
    connect(lv_, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateActions(); });

    me_ = new QPlainTextEdit(sp_);
    me_->setObjectName("ME");
    // The log is the program's: it can be read, selected and copied, never typed into.
    me_->setReadOnly(true);
    me_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    sp_->addWidget(lv_);
    sp_->addWidget(me_);
    // Extra height goes to the list; the log keeps its own height.
    sp_->setStretchFactor(0, 1);
    sp_->setStretchFactor(1, 0);
    // Example: 639 - 124 = 515 pixels for the list and 124 for the log.
    sp_->setSizes({kDesignedHeight - kDesignedMemoHeight, kDesignedMemoHeight});
    layout->addWidget(sp_, 1);
    setCentralWidget(pa);
}

void TFMHaupt::BuildMenus()
{
    // A null entry becomes a separator. Menu titles stay empty until ApplyLanguage, which titles
    // menus_ by position, so the menus must be added in the order of its kMenuKeys.
    auto addMenu = [this](const char* name, std::initializer_list<QAction*> items) {
        QMenu* menu = menuBar()->addMenu(QString());
        menu->setObjectName(name);
        for (QAction* item : items) {
            if (item)
                menu->addAction(item);
            else
                menu->addSeparator();
        }
        menus_.push_back(menu);
    };
    menuBar()->setObjectName("MM");
    addMenu("HMDatei", {acDateiOeffnen_, acDateiSpeichern_, acDateiSpeichernUnter_, nullptr, acBeenden_});
    // The recent-files submenu goes into the first menu, above Save. It is not in menus_, so
    // ApplyLanguage titles it on its own, and it is refilled each time it is about to show.
    recentMenu_ = new QMenu(this);
    recentMenu_->setObjectName("HMZuletzt");
    menus_.front()->insertMenu(acDateiSpeichern_, recentMenu_);
    connect(recentMenu_, &QMenu::aboutToShow, this, [this] { FillRecentMenu(); });
    addMenu("HMBearbeiten", {acBearbeiten_, acDokument_});
    addMenu("HMVorlagen",
            {acVorlageBearbeiten_, nullptr, acVorlageNeu_, acVorlageSpeichern_, acVorlageTitel_, acVorlageWord_,
             nullptr, acNeuesFeld_, acFeldBearbeiten_, acFeldLoeschen_});
    addMenu("HMEinstellungen", {acSprache_, nullptr, acWordVerzeichnis_, acVorlagenVerzeichnis_, acDokVerzeichnis_});
    addMenu("HMHilfe", {acErsteSchritte_, acInhaltsverzeichnis_, nullptr, acVersion_});
}

void TFMHaupt::ApplyLanguage()
{
    lv_->setHeaderLabels({ToQString(Text("LVCol1")), ToQString(Text("LVCol2"))});
    dokument_.SetNewName(GetText("Basics", "New"));
    dokument_.ApplyLanguage();
    // Index i of this table titles menus_[i], from the first menu added in BuildMenus to the last.
    static const char* const kMenuKeys[] = {"HM1000", "HM2000", "HM3000", "HM4000", "HM5000"};
    for (size_t i = 0; i < menus_.size(); ++i)
        menus_[i]->setTitle(ToQString(Text(kMenuKeys[i])));
    recentMenu_->setTitle(ToQString(TextOrFallback("FMHaupt", "RecentMenu", "Open &Recent")));
    me_->setPlaceholderText(
        ToQString(TextOrFallback("FMHaupt", "LogPlaceholder", "Messages of the program appear here.")));
    // The session receives the menu path of the command that changes the word template.
    word_->SetChangeTemplateCommand(MenuPath("HM3000", "A3050"));
    for (QAction* action : actions_) {
        // Example: the tag 1010 gives the text key "A1010".
        const int tag = action->property("tag").toInt();
        if (tag != 0)
            action->setText(ToQString(Text(("A" + std::to_string(tag)).c_str())));
        else
            action->setText("---" + action->text());
    }
    static_cast<TFragenListe*>(lv_)->SetHint(
        ToQString(FormatMsg(Text("EmptyListHint"), {MenuPath("HM1000", "A1010")})));
}

void TFMHaupt::LoadLanguage()
{
    // The language name from the settings plus ".SPR" names the language file.
    sprache_->Load(konf_->GetLanguage() + ".SPR");
    // The texts Qt draws itself (file dialogs, standard buttons, edit menus) follow the
    // interface language; dates and numbers keep following the regional settings.
    qtTranslator_.reset();
    const std::string code = GetText("Basics", "LanguageCode");
    // An empty code, or one starting with "#_", installs no Qt translator.
    if (!code.empty() && !code.starts_with("#_")) {
        auto translator = std::make_unique<QTranslator>();
        // The translator is kept only if it both loads and installs; otherwise it is destroyed at
        // the end of the block, and Qt's own texts stay untranslated.
        if (translator->load(QLocale(ToQString(code)), "qtbase", "_",
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
            QCoreApplication::installTranslator(translator.get()))
            qtTranslator_ = std::move(translator);
    }
    ApplyLanguage();
}

// ---- Placement ----------------------------------------------------------------------------

void TFMHaupt::RestoreWindowState()
{
    RestorePlacement(*konf_, *this, *sp_, *lv_);
}

void TFMHaupt::KeepOnScreen()
{
    KeepWindowOnScreen(*this);
}

void TFMHaupt::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Only the first show corrects the placement; later shows, such as after a restore, change
    // nothing.
    if (std::exchange(placedOnShow_, true))
        return;
    // Once shown the frame is real: correct the placement made with its estimate.
    QTimer::singleShot(0, this, [this] { KeepOnScreen(); });
}

void TFMHaupt::StoreWindowState()
{
    StorePlacement(*konf_, *this, *me_, *lv_);
}

void TFMHaupt::ReportSettingsError()
{
    // An empty text means there is nothing to report. Each settings write in this window is
    // followed by this call, so a failed write is reported close to the action that caused it.
    const std::string error = konf_->TakeWriteError();
    if (!error.empty())
        MsgDlg(FormatMsg(Text("SettingsNotSavedMsg"), {error}), TMsgKind::Warning, {TMsgButton::OK});
}

// ---- Closing --------------------------------------------------------------------------------

bool TFMHaupt::ConfirmDiscard()
{
    // An unchanged document is given up without a question.
    if (!dokument_.Changed())
        return true;
    // A document without a file yet (a new template) is named by its title.
    const std::string name = dokument_.HasFileName() ? PathForDisplay(dokument_.FileName()) : dokument_.Title();
    const std::string question = FormatMsg(Text("FileChangedMsg"), {name});
    // Yes goes on only if the save succeeds; No discards; Cancel or closing the dialog keeps the
    // document.
    switch (MsgDlg(question, TMsgKind::Confirmation, {TMsgButton::Yes, TMsgButton::No, TMsgButton::Cancel})) {
    case mrYes: return SaveDocument();
    case mrNo: return true;
    default: return false;
    }
}

bool TFMHaupt::SaveDocument()
{
    // A new template that has no file yet is saved as a template.
    const TResult saved =
        !dokument_.HasFileName() && TemplateEditing() ? dokument_.SaveFile(true, true) : dokument_.Save();
    ShowFailure(saved);
    return static_cast<bool>(saved);
}

void TFMHaupt::closeEvent(QCloseEvent* event)
{
    // Refused: the window stays open and nothing is stored.
    if (!ConfirmDiscard()) {
        event->ignore();
        return;
    }
    StoreWindowState();
    ReportSettingsError();
    event->accept();
}

// ---- Commands -------------------------------------------------------------------------------

bool TFMHaupt::TemplateEditing() const
{
    return acVorlageBearbeiten_->isChecked();
}

void TFMHaupt::SetSpeicherDialog(TSpeicherDialog* dialog)
{
    // A null dialog restores the window's own save dialog.
    dokument_.SetSpeicherDialog(dialog ? dialog : ownSaveDialog_.get());
}

void TFMHaupt::Open()
{
    if (!ConfirmDiscard())
        return;
    TOeffnenAnfrage request;
    request.Title = Text("OpenTitle");
    request.Filter = Text("OpenFilter");
    // Starts in the document-data folder or, if that is gone, in its nearest existing parent.
    request.InitialDir = NearestExistingFolder(FolderSetting(TFolder::DocumentData));
    request.DefaultExt = "XML";
    std::string fileName;
    // With no dialog set, or with the dialog cancelled, nothing is opened.
    if (!openDialog_ || !openDialog_(request, fileName))
        return;
    OpenFile(fileName);
}

bool TFMHaupt::OpenFile(const std::string& name)
{
    // A name from the command line is relative to where the program started: kept whole,
    // it still names the file in Open Recent, in a recovery and after a change of folder.
    std::error_code ignored;
    // On failure absolute() yields an empty path, and the name is used as given. Example:
    // "work/../f.dxl", given in folder D, becomes D/f.dxl.
    const std::filesystem::path absolute = std::filesystem::absolute(name, ignored).lexically_normal();
    const std::string fileName = absolute.empty() ? name : absolute.string();
    // A file that cannot be read leaves the window as it was; the message says why.
    if (const TResult loaded = dokument_.LoadFile(fileName); !loaded) {
        ShowFailure(loaded);
        lv_->setFocus();
        return false;
    }
    // Answers given to a template are saved as document data under its base name; in
    // template editing the opened file stays the file name.
    if (!TemplateEditing())
        dokument_.UseDocumentDataName();
    // The recent list gets the absolute name, not the name as typed.
    konf_->AddRecentFile(fileName);
    ReportSettingsError();
    lv_->setFocus();
    // The first row is selected, or the selection is cleared when the file has no rows.
    SelectRow(dokument_.RowCount() > 0 ? 0 : -1);
    UpdateActions();
    return true;
}

void TFMHaupt::OpenDropped(const std::string& fileName)
{
    if (!ConfirmDiscard())
        return;
    OpenFile(fileName);
}

void TFMHaupt::FillRecentMenu()
{
    recentMenu_->clear();
    const std::vector<std::string> stored = konf_->ReadRecentFiles();
    std::vector<std::string> files;
    // IsFile removes entries that no longer name a file.
    std::copy_if(stored.begin(), stored.end(), std::back_inserter(files), IsFile);
    // Files that are gone are dropped for good.
    if (files != stored) {
        konf_->WriteRecentFiles(files);
        ReportSettingsError();
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        // "&1 name": the number is the menu's key for the entry.
        const QString caption =
            QStringLiteral("&%1 %2").arg(i + 1).arg(ToQString(PathForDisplay(files[i])).replace('&', "&&"));
        QAction* entry = recentMenu_->addAction(caption);
        // The path is captured by value, and unsaved changes are asked about before the file is
        // opened.
        OnTriggered(entry, [this, file = files[i]] {
            if (ConfirmDiscard())
                OpenFile(file);
        });
    }
    if (files.empty())
        recentMenu_->addAction(ToQString(TextOrFallback("FMHaupt", "RecentEmpty", "No files yet")))->setEnabled(false);
}

void TFMHaupt::dragEnterEvent(QDragEnterEvent* event)
{
    // Only a drag that DroppedFile accepts shows as droppable.
    if (!DroppedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TFMHaupt::dropEvent(QDropEvent* event)
{
    const QString file = DroppedFile(event->mimeData());
    if (file.isEmpty())
        return;
    event->acceptProposedAction();
    // The question about unsaved changes must not run inside the drag and drop.
    const std::string name = QFile::encodeName(file).toStdString();
    QTimer::singleShot(0, this, [this, name] { RunCommand([this, &name] { OpenDropped(name); }); });
}

void TFMHaupt::EditSelected()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    QTreeWidgetItem* item = lv_->topLevelItem(row);
    const QRect rect = lv_->visualItemRect(item);
    const QPoint topLeft = lv_->viewport()->mapToGlobal(rect.topLeft());
    TScreenPoint position;
    // Screen coordinates at the left edge of the answer column, two line heights below the row's
    // top edge; example: with a 16-pixel font, 32 pixels below it. The edit is as wide as the
    // answer column.
    position.X = topLeft.x() + lv_->columnWidth(0);
    position.Y = topLeft.y() + std::abs(2 * QFontMetrics(lv_->font()).height());
    const int width = lv_->columnWidth(1);
    // The document refreshes the row and marks the change when the edit is confirmed.
    dokument_.EditRow(row, TemplateEditing(), position, width);
    UpdateActions();
}

void TFMHaupt::OnSelectedOrBeep(void (TFMHaupt::*command)())
{
    // Without a selected row the command only beeps.
    if (SelectedRow() < 0)
        Beep();
    else
        (this->*command)();
}

void TFMHaupt::InsertField()
{
    // The new field is placed relative to the selection (-1 when none); its row index is returned
    // and selected.
    const int row = dokument_.NewField(SelectedRow());
    SelectRow(row);
    UpdateActions();
}

void TFMHaupt::DeleteField()
{
    const int row = SelectedRow();
    // With no selection, or when the document refuses the deletion, nothing changes.
    if (row < 0 || !dokument_.DeleteField(row))
        return;
    // The same index now selects the following row; if the last row was deleted it equals RowCount
    // and the selection is cleared. Example: of 5 rows, deleting row 2 selects the new row 2, and
    // deleting row 4 selects nothing.
    SelectRow(row < dokument_.RowCount() ? row : -1);
    UpdateActions();
}

void TFMHaupt::GenerateDocument()
{
    // The session shows the busy cursor while it works; its messages come after.
    const TErzeugung made = word_->GenerateDocument();
    // Each error gets a dialog of its own, in order.
    for (const std::string& error : made.Errors)
        ShowFailure(TResult::Failure(error));
    ReportSettingsError();  // the session remembers the word processor's template folder
    // Unanswered questions are listed only when a document was actually generated.
    if (made.Generated)
        LogUnanswered();
    UpdateActions();
}

void TFMHaupt::LogUnanswered()
{
    std::vector<std::string> questions;
    for (int row = 0; row < dokument_.RowCount(); ++row) {
        // An answer of only white space counts as unanswered.
        if (Trimmed(dokument_.Field(row)->Answer).empty())
            questions.push_back(dokument_.QuestionText(row));
    }
    if (questions.empty())
        return;
    // Example: three blank answers log "Questions without an answer (3):", followed by three
    // indented question lines.
    Log(FormatMsg(TextOrFallback("FMHaupt", "UnansweredMsg", "Questions without an answer (%s):"),
                  {std::to_string(questions.size())}));
    for (const std::string& question : questions)
        Log("  " + question);
}

void TFMHaupt::SetBusy(bool busy)
{
    // Calls nest: every call stacks the wait cursor, the input blocker is installed at the first
    // level and removed at the last, so each SetBusy(true) needs a matching SetBusy(false).
    // Example: true, true, false leaves level 1 and the blocker still in place.
    if (busy) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        if (busyLevel_++ == 0)
            qApp->installEventFilter(inputBlocker_.get());
        return;
    }
    if (--busyLevel_ == 0) {
        // What came in during the wait is read and dropped before the window listens again.
        QCoreApplication::processEvents();
        qApp->removeEventFilter(inputBlocker_.get());
    }
    QApplication::restoreOverrideCursor();
}

TAntwortRahmen TFMHaupt::RequestFrame(const std::string& caption, int screenParts) const
{
    // A quarter of the window's width in from its left and top edges; a part of the screen wide.
    const QRect window = geometry();
    // Example: a window at (100, 50) that is 800 wide, on a 1920-wide screen with screenParts 4,
    // gives X 300, Y 250 and width 480.
    return {.Caption = caption,
            .X = window.left() + window.width() / 4,
            .Y = window.top() + window.width() / 4,
            .Width = screen()->geometry().width() / screenParts};
}

void TFMHaupt::ChangeTitle()
{
    TEingabeParams params{.Frame = RequestFrame(Text("DocTitle"), 4),
                          .Question = Text("TitleQuestion"),
                          .Answer = dokument_.Title(),
                          .MaxChar = 80};
    // The title is not part of the answers: changing it alone asks nothing at closing.
    if (TFMEingabe::Execute(params))
        dokument_.SetTitle(params.Answer);
}

void TFMHaupt::ChangeWordTemplate()
{
    std::string folder;
    std::vector<std::string> names;
    // Without templates to offer, a name or a path can still be typed.
    ListWordTemplates(folder, names, false);
    TEingabeParams params{.Frame = RequestFrame(Text("WordTemplate"), 3),
                          .Question = Text("QuestionWTemplate"),
                          .Answer = dokument_.WordTemplate(),
                          .VList = names,
                          .MaxChar = 80};
    // The offered names are file-system bytes, turned into text for the list.
    for (std::string& name : params.VList)
        name = FileNameAsText(name);
    // A bare name: it is looked up in the word processor's own template folder.
    if (TFMEingabe::Execute(params))
        dokument_.SetWordTemplate(params.Answer);
}

void TFMHaupt::NewTemplate()
{
    // The new template replaces the list: unsaved answers or fields are asked about first.
    if (!ConfirmDiscard())
        return;
    std::string folder;
    std::vector<std::string> names;
    // With no templates there is nothing to choose; the routine has already said so.
    if (!ListWordTemplates(folder, names))
        return;
    const QRect window = geometry();
    // The files are listed in the file system's bytes, shown as text and chosen by place.
    std::vector<std::string> shown;
    for (const std::string& name : names)
        shown.push_back(PathForDisplay(name));
    std::string chosen = dokument_.WordTemplate();
    // The current word template is preset as the choice. The returned index is checked against
    // names, the list it is mapped back to.
    const int index = TFMListbox::ChooseFromList(Text("ChooseWordTemplate"), QColor(255, 255, 255),
                                                 window.left() + window.width() / 4, window.top() + window.width() / 4,
                                                 shown, chosen);
    if (index < 0 || static_cast<std::size_t>(index) >= names.size())
        return;
    const std::string file = folder + names[static_cast<std::size_t>(index)];
    TWordSitzung::TBookmarkListe listed;
    {
        TBusyCursor busy;
        listed = word_->ListBookmarks(file);
    }
    // A template the word processor cannot read leaves the list as it was (the message says why).
    if (!listed.Outcome) {
        ShowFailure(listed.Outcome);
        return;
    }
    dokument_.SetWordTemplate(FileNameAsText(file));
    // Titled after its word template, and without a file until the first save asks.
    dokument_.StartNewTemplate(FileNameAsText(BaseName(file)), BaseName(file));
    for (std::unique_ptr<TTAFeld>& field : FieldsOfWordTemplate(listed))
        dokument_.InsertField(-1, std::move(field));
    // Marked changed, so closing or opening another file asks about the new template first.
    dokument_.SetChanged(true);
    // Checking it enters template editing; its toggled signal re-evaluates the rules as well.
    acVorlageBearbeiten_->setChecked(true);
    UpdateActions();
}

void TFMHaupt::ChooseLanguage()
{
    const QRect window = geometry();
    // The list sits a quarter of the window's width in and a third of its height down, a quarter
    // of the screen wide.
    TListboxParams params{.Frame = {.X = window.left() + window.width() / 4,
                                    .Y = window.top() + window.height() / 3,
                                    .Width = screen()->geometry().width() / 4},
                          .Answer = konf_->GetLanguage(),
                          .VList = ListFiles(sprache_->Folder(), "*.SPR", false, false)};
    // A negative result means the choice was cancelled; the language stays.
    if (TFMListbox::Execute(params) < 0)
        return;
    // The new language is stored, then loaded, which applies its texts to the whole window again.
    konf_->SetLanguage(params.Answer);
    ReportSettingsError();
    LoadLanguage();
}

bool TFMHaupt::ListWordTemplates(std::string& folder, std::vector<std::string>& names, bool tellUser)
{
    {
        TBusyCursor busy;
        names = word_->ListWordTemplates(folder);
    }
    if (!names.empty())
        return true;
    const std::string none =
        FormatMsg(Text("NoWordTemplatesMsg"), {PathForDisplay(folder), MenuPath("HM4000", "A4020")});
    if (tellUser)
        MsgDlg(none, TMsgKind::Information, {TMsgButton::OK});
    else
        Log(none);
    return false;
}

void TFMHaupt::ChooseFolderSetting(TFolder which)
{
    const char* captionKey = which == TFolder::Templates ? "TemplateDir"
        : which == TFolder::DocumentData                 ? "DocDir"
                                                         : "WordTemplateDir";
    // The session's template folder is passed as a callable rather than a value.
    const TWordFolderSource wordFolder = [this] { return word_->WordUserTemplateFolder(); };
    std::string path = FolderSetting(which, wordFolder);
    // kFolderChosen stores the picked path; kFolderExtra, the extra button labelled with the
    // "Default" text, stores the default folder; any other result changes nothing.
    switch (ChooseFolder(Text(captionKey), path, GetText("Basics", "Default"))) {
    case kFolderChosen: SetFolderSetting(which, path); break;
    case kFolderExtra: SetFolderSetting(which, DefaultFolder(which, wordFolder)); break;
    default: break;
    }
    ReportSettingsError();
}

void TFMHaupt::Beep()
{
    // With no beep set, nothing sounds.
    if (beep_)
        beep_();
}

void TFMHaupt::LVDblClick()
{
    OnSelectedOrBeep(&TFMHaupt::EditSelected);
}

bool TFMHaupt::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lv_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Only Shift, Ctrl and Alt are tested, so keypad Enter, which carries the keypad modifier,
        // counts like Return. Returning true keeps the list from handling the key itself.
        const auto modifiers = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        if (enter && modifiers == Qt::NoModifier) {
            RunCommand([this] { EditSelected(); });
            return true;
        }
    }
    // A double-click anywhere in the viewport, even below the last row, acts on the current
    // selection, or beeps when there is none.
    if (watched == lv_->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        RunCommand([this] { LVDblClick(); });
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TFMHaupt::Log(const std::string& line)
{
    me_->appendPlainText(ToQString(line));
}

// ---- Enabling rules -----------------------------------------------------------------------

void TFMHaupt::UpdateActions()
{
    // Template editing and answering exclude each other: example, in editing with a row selected,
    // the field commands are enabled and the answer commands are not, which is why F2 can serve
    // both. With Save disabled in editing, SaveDocument's template branch is reached through
    // ConfirmDiscard's Yes.
    const bool editing = TemplateEditing();
    const bool selected = SelectedRow() >= 0;
    acDateiSpeichern_->setEnabled(!editing && dokument_.Changed());
    acDateiSpeichernUnter_->setEnabled(!editing);
    acBearbeiten_->setEnabled(!editing && selected);
    acDokument_->setEnabled(!editing && dokument_.RowCount() > 0);
    for (QAction* action : {acVorlageNeu_, acVorlageSpeichern_, acVorlageTitel_, acVorlageWord_, acNeuesFeld_})
        action->setEnabled(editing);
    acFeldBearbeiten_->setEnabled(editing && selected);
    acFeldLoeschen_->setEnabled(editing && selected);
}

// ---- The list -----------------------------------------------------------------------------

int TFMHaupt::SelectedRow() const
{
    const QList<QTreeWidgetItem*> selected = lv_->selectedItems();
    // -1 means no row is selected.
    return selected.isEmpty() ? -1 : lv_->indexOfTopLevelItem(selected.first());
}

void TFMHaupt::SelectRow(int row)
{
    // topLevelItem gives null for any index out of range, -1 included, which clears the selection.
    QTreeWidgetItem* item = lv_->topLevelItem(row);
    if (!item) {
        lv_->clearSelection();
        lv_->setCurrentItem(nullptr);
        return;
    }
    lv_->setCurrentItem(item);
    // setCurrentItem alone does not reliably select the item, so it is selected explicitly and
    // scrolled into view.
    item->setSelected(true);
    lv_->scrollToItem(item);
}

void TFMHaupt::ShowRow(int row)
{
    QTreeWidgetItem* item = lv_->topLevelItem(row);
    if (!item)
        return;
    item->setText(0, ToQString(dokument_.QuestionText(row)));
    item->setText(1, ToQString(dokument_.AnswerText(row)));
}

void TFMHaupt::FillList()
{
    // clear() deletes the old items; the new ones are added in one batch.
    lv_->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(dokument_.RowCount());
    for (int row = 0; row < dokument_.RowCount(); ++row) {
        auto* item = new QTreeWidgetItem;
        item->setText(0, ToQString(dokument_.QuestionText(row)));
        item->setText(1, ToQString(dokument_.AnswerText(row)));
        items.append(item);
    }
    lv_->addTopLevelItems(items);
}

void TFMHaupt::RowsReset()
{
    FillList();
    UpdateActions();
}

void TFMHaupt::RowInserted(int row)
{
    // An empty item is inserted first, then filled from the document.
    lv_->insertTopLevelItem(row, new QTreeWidgetItem);
    ShowRow(row);
}

void TFMHaupt::RowRemoved(int row)
{
    // takeTopLevelItem detaches the item, and the unique_ptr deletes it at once; a null result for
    // an index out of range deletes nothing.
    std::unique_ptr<QTreeWidgetItem> removed(lv_->takeTopLevelItem(row));
}

void TFMHaupt::RowChanged(int row)
{
    ShowRow(row);
}

void TFMHaupt::TitleChanged()
{
    // "[*]" marks where the modified marker goes; a title's own "[*]" is doubled to show.
    setWindowTitle(ToQString(dokument_.Title()).replace(QStringLiteral("[*]"), QStringLiteral("[*][*]")) +
                   QStringLiteral("[*]"));
}

void TFMHaupt::StateChanged()
{
    // Every change of state also reschedules or cancels the recovery write.
    setWindowModified(dokument_.Changed());
    ScheduleRecovery();
    UpdateActions();
}

void TFMHaupt::Saved(const std::string& path)
{
    Log(FormatMsg(TextOrFallback("FMHaupt", "SavedMsg", "Saved as \"%s\"."), {PathForDisplay(path)}));
    // A saved file joins the recent list under the path it was saved to.
    konf_->AddRecentFile(path);
    ReportSettingsError();
}

// ---- Recovery -------------------------------------------------------------------------------

void TFMHaupt::ScheduleRecovery()
{
    // recovery_ is null until FormCreate creates it.
    if (!recovery_)
        return;
    if (dokument_.Changed()) {
        // Not put off by further changes: a user who keeps typing is kept too.
        if (!recoveryTimer_.isActive())
            recoveryTimer_.start(kRecoveryDelayMs);
        return;
    }
    // Saved, or a file opened: nothing is left to recover.
    recoveryTimer_.stop();
    recovery_->Remove();
}

bool TFMHaupt::WriteRecovery()
{
    // Nothing unsaved: nothing is written, and the result is false.
    if (!recovery_ || !dokument_.Changed())
        return false;
    std::string error;
    try {
        // The template-editing state goes into the recovery text, and LoadRecovery later hands it
        // back to OfferRecovery.
        error = recovery_->Write(dokument_.RecoveryText(TemplateEditing()));
    } catch (const std::exception& e) {  // runs from a timer: nothing above it would catch
        error = e.what();
    }
    // Said once: the user keeps working, and a later write may succeed.
    if (!error.empty() && !std::exchange(recoveryErrorShown_, true))
        Log(PathForDisplay(error));
    return error.empty();
}

bool TFMHaupt::OfferRecovery()
{
    // Each orphan found is held before being offered, so that one orphan is not asked about twice.
    for (const std::string& orphan : recovery_->Orphans()) {
        // Another program starting now may be asking about it already.
        const std::unique_ptr<TFd> held = TWiederherstellung::Hold(orphan);
        // Held elsewhere: this orphan is skipped.
        if (!held)
            continue;
        const std::string question =
            FormatMsg(TextOrFallback("FMHaupt", "RecoveryMsg",
                                     "Tavix ended before the changes were saved (%s). Do you want to restore them?"),
                      {TDokument::RecoveryName(orphan)});
        // Declined: the orphan is discarded and the next one is offered.
        if (MsgDlg(question, TMsgKind::Confirmation, {TMsgButton::Yes, TMsgButton::No}) != mrYes) {
            TWiederherstellung::Discard(orphan);
            continue;
        }
        bool templateEditing = false;
        // Unreadable: the message says why, the file stays for a look.
        if (const TResult loaded = dokument_.LoadRecovery(orphan, templateEditing); !loaded) {
            ShowFailure(loaded);
            continue;
        }
        // Restores the mode the answers were written in; its toggled signal re-evaluates the
        // rules.
        acVorlageBearbeiten_->setChecked(templateEditing);
        // Kept under this program's name before the old file goes.
        if (WriteRecovery())
            TWiederherstellung::Discard(orphan);
        // Only the first orphan restored is used; the rest stay for a later start.
        return true;
    }
    return false;
}
