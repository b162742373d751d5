// The main window driven without a human: file dialogs, questions, the field dialogs
// and the beep are all answered by the test.
#include "app/TestHaupt.h"
#include "config/UMeldung.h"

namespace {

TEST_F(FHauptTest, StartWithOneParameterOpensItAndSavesAsDocumentData)
{
    const std::string path = WriteTemplate("Offer.TXL", {"Name", "City"});
    auto window = Start({path});

    // Each template question shows with a "?" appended, and the caption is the template's title.
    EXPECT_EQ(Questions(*window), (std::vector<std::string>{"Name?", "City?"}));
    EXPECT_EQ(Caption(*window), "Test template");
    EXPECT_EQ(window->SelectedRow(), 0);
    const std::string dataName = window->Dokument().FileName();
    // The data file is named after the template and lies in the document-data folder: "Offer.TXL"
    // becomes "Offer.DXL".
    EXPECT_EQ(dataName, FolderSetting(TFolder::DocumentData) + "Offer.DXL");
    EXPECT_TRUE(Action(*window, "ACDokument")->isEnabled());
    EXPECT_FALSE(Action(*window, "ACDateiSpeichern")->isEnabled()) << "nothing changed yet";

    // The test's answer dialog is counted, and the answer gains a "!", as the expected "a Name!"
    // shows.
    window->EditSelected();
    EXPECT_EQ(feldDialoge_.Answers, 1);
    // Help files are looked up beside the template: its path up to and including the last "/". For
    // example, "/x/Offer.TXL" gives "/x/".
    EXPECT_EQ(feldDialoge_.HelpFolder, path.substr(0, path.rfind('/') + 1)) << "help files lie beside the template";
    EXPECT_EQ(List(*window)->topLevelItem(0)->text(1).toStdString(), "a Name!");
    ASSERT_TRUE(Action(*window, "ACDateiSpeichern")->isEnabled());
    Action(*window, "ACDateiSpeichern")->trigger();
    EXPECT_TRUE(saveDialog_.Requests.empty()) << "a named document is saved without a dialog";
    EXPECT_TRUE(std::filesystem::exists(dataName));
    EXPECT_FALSE(window->Dokument().Changed());
    // Any message shown during the test, of any kind, fails it.
    for (const auto& meldung : meldungen_.Meldungen)
        ADD_FAILURE() << meldung.Text;
}

TEST_F(FHauptTest, StartWithNoneOrTwoParametersLoadsNothing)
{
    const std::string path = WriteTemplate("Offer.TXL", {"Name"});
    // No parameter and two parameters both leave the window empty. Of these commands only Open is
    // enabled.
    for (const std::vector<std::string>& parameters : {std::vector<std::string>{}, {path, path}}) {
        auto window = Start(parameters);
        EXPECT_EQ(List(*window)->topLevelItemCount(), 0);
        EXPECT_FALSE(Action(*window, "ACDokument")->isEnabled());
        EXPECT_FALSE(Action(*window, "ACBearbeiten")->isEnabled());
        EXPECT_TRUE(Action(*window, "ACDateiOeffnen")->isEnabled());
    }
}

TEST_F(FHauptTest, FirstStartPreparesTheUsersFoldersAndTranslatesTheWindow)
{
    auto window = Start({});
    // The first start creates the configuration file under the test's home folder, and the user's
    // document folder.
    EXPECT_TRUE(std::filesystem::exists(ordner_ / ".config/Tavix/KONFIGURATION.XML"));
    EXPECT_TRUE(std::filesystem::exists(ordner_ / "Documents/Tavix"));
    // The shipped configuration chooses English.
    EXPECT_EQ(List(*window)->headerItem()->text(0).toStdString(), "Question");
    EXPECT_EQ(Action(*window, "ACDokument")->text().toStdString(), "&Create Document...");
    EXPECT_EQ(Action(*window, "ACDokument")->shortcut(), QKeySequence(Qt::Key_F5));
    EXPECT_EQ(Action(*window, "ACHilfe")->shortcut(), QKeySequence(Qt::Key_F1));
}

TEST_F(FHauptTest, CloseQueryAsksAboutChanges)
{
    const std::string path = WriteTemplate("Offer.TXL", {"Name"});
    // The answer to the question at closing, the name the save dialog gives back, and whether the
    // window then closes.
    struct Case {
        int answer;
        std::string saveAs;  // what the save dialog answers (empty: cancelled)
        bool closes;
    };
    // Cancel keeps the window open. No closes it without saving. Yes with a cancelled save dialog
    // keeps it open. Yes with a name saves and closes.
    for (const Case& c :
         {Case{mrCancel, "", false}, Case{mrNo, "", true}, Case{mrYes, "", false}, Case{mrYes, "saved.DXL", true}}) {
        auto window = Start({path});
        window->Dokument().SetFileName("");  // unnamed, so Save asks for a name
        window->EditSelected();
        ASSERT_TRUE(window->Dokument().Changed());
        // Cleared so that front() is the question at closing and not an earlier message.
        meldungen_.Meldungen.clear();
        meldungen_.Antworten = {c.answer};
        saveDialog_.Answer = c.saveAs.empty() ? "" : ordner_ / c.saveAs;
        window->show();
        EXPECT_EQ(window->close(), c.closes) << "answer " << c.answer << " save " << c.saveAs;
        ASSERT_FALSE(meldungen_.Meldungen.empty());
        // The question at closing offers Yes, No and Cancel.
        EXPECT_EQ(meldungen_.Meldungen.front().Kind, TMsgKind::Confirmation);
        EXPECT_EQ(meldungen_.Meldungen.front().Buttons,
                  (TMsgButtons{TMsgButton::Yes, TMsgButton::No, TMsgButton::Cancel}));
    }

    auto unchanged = Start({path});
    meldungen_.Meldungen.clear();
    unchanged->show();
    EXPECT_TRUE(unchanged->close());
    EXPECT_TRUE(meldungen_.Meldungen.empty()) << "no question without changes";
}

TEST_F(FHauptTest, OpenAsksBeforeDroppingChangesAndUsesTheDocumentFolder)
{
    const std::string first = WriteTemplate("First.TXL", {"A"});
    const std::string second = WriteTemplate("Second.TXL", {"B", "C"});
    auto window = Start({first});
    window->EditSelected();

    openAnswer_ = second;
    // Cancel at the question about the changes stops before the open dialog is asked for.
    meldungen_.Antworten = {mrCancel};
    window->Open();
    EXPECT_TRUE(openRequests_.empty()) << "cancelled at the question";
    EXPECT_EQ(Questions(*window), (std::vector<std::string>{"A?"}));

    meldungen_.Antworten = {mrNo};
    window->Open();
    ASSERT_EQ(openRequests_.size(), 1u);
    EXPECT_EQ(openRequests_[0].InitialDir, ordner_ / "Documents/Tavix/")
        << "the document-data folder is made by the first save; the examples lie above it";
    EXPECT_EQ(Questions(*window), (std::vector<std::string>{"B?", "C?"}));
    // The opened template's data name comes from its base name: "Second.TXL" gives "Second.DXL".
    EXPECT_EQ(window->Dokument().FileName(), FolderSetting(TFolder::DocumentData) + "Second.DXL");

    // In template editing the opened file stays the file name.
    Action(*window, "ACVorlageBearbeiten")->trigger();
    window->Open();
    EXPECT_EQ(window->Dokument().FileName(), second);
}

TEST_F(FHauptTest, InsertAndDeleteFollowTheSelection)
{
    const std::string path = WriteTemplate("Five.TXL", {"1", "2", "3", "4", "5"});
    auto window = Start({path});
    Action(*window, "ACVorlageBearbeiten")->trigger();

    // The new field goes in at the selected row and pushes "3?" down. It stays selected, and its
    // question reads "New".
    window->SelectRow(2);
    Action(*window, "ACNeuesFeld")->trigger();
    EXPECT_EQ(Questions(*window), (std::vector<std::string>{"1?", "2?", "New", "3?", "4?", "5?"}));
    EXPECT_EQ(window->SelectedRow(), 2);
    EXPECT_TRUE(window->Dokument().Changed());

    // With nothing selected, the new field is appended as the seventh row, index 6.
    window->SelectRow(-1);
    window->InsertField();
    EXPECT_EQ(Questions(*window).back(), "New");
    EXPECT_EQ(window->SelectedRow(), 6);

    // Deleting row 1 ("2?") leaves the selection on row 1, which now holds the first new field.
    window->SelectRow(1);
    Action(*window, "ACFeldLoeschen")->trigger();
    EXPECT_EQ(Questions(*window), (std::vector<std::string>{"1?", "New", "3?", "4?", "5?", "New"}));
    EXPECT_EQ(window->SelectedRow(), 1) << "the row that moved into its place";

    window->SelectRow(5);
    window->DeleteField();
    EXPECT_EQ(window->SelectedRow(), -1) << "deleting the last row selects nothing";
    EXPECT_FALSE(Action(*window, "ACFeldLoeschen")->isEnabled());
}

TEST_F(FHauptTest, EnterEditsOnlyWithoutModifiersAndDoubleClickBeepsWithoutSelection)
{
    const std::string path = WriteTemplate("Two.TXL", {"A", "B"});
    auto window = Start({path});
    QTreeWidget* list = List(*window);

    // Return with Ctrl opens no dialog; plain Return and keypad Enter each answer the selected
    // question.
    PressKey(list, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(feldDialoge_.Answers, 0);
    PressKey(list, Qt::Key_Return);
    EXPECT_EQ(feldDialoge_.Answers, 1);
    PressKey(list, Qt::Key_Enter);
    EXPECT_EQ(feldDialoge_.Answers, 2);

    // The dialog now cancels. The change mark is cleared first, so that any change would show.
    feldDialoge_.Confirm = false;
    window->Dokument().SetChanged(false);
    window->EditSelected();
    EXPECT_FALSE(window->Dokument().Changed()) << "a cancelled dialog changes nothing";

    // With no row selected, a double click on the list beeps instead of opening a dialog. Answers
    // stays at 3: two from the keys and one from the cancelled edit.
    window->SelectRow(-1);
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, QPointF(5, 200), QPointF(5, 200), Qt::LeftButton,
                            Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &doubleClick);
    EXPECT_EQ(beeps_, 1);
    EXPECT_EQ(feldDialoge_.Answers, 3);
    EXPECT_FALSE(Action(*window, "ACBearbeiten")->isEnabled());
    window->SelectRow(1);
    EXPECT_TRUE(Action(*window, "ACBearbeiten")->isEnabled()) << "the selection re-evaluates the rules";
}

TEST_F(FHauptTest, TemplateEditingSwitchesCommandsAndTheEditor)
{
    const std::string path = WriteTemplate("Two.TXL", {"A", "B"});
    auto window = Start({path});
    // The commands that only template editing offers; in answering mode they are all disabled.
    const char* templateActions[] = {"ACVorlageNeu", "ACVorlageSpeichern", "ACVorlageTitel", "ACVorlageWord",
                                     "ACNeuesFeld",  "ACFeldBearbeiten",   "ACFeldLoeschen"};
    for (const char* name : templateActions)
        EXPECT_FALSE(Action(*window, name)->isEnabled()) << name;
    EXPECT_TRUE(Action(*window, "ACDateiSpeichernUnter")->isEnabled());
    EXPECT_TRUE(Action(*window, "ACBearbeiten")->isEnabled());

    // Toggling template editing swaps the two groups: the template commands turn on, while saving
    // data, answering and F5 turn off.
    Action(*window, "ACVorlageBearbeiten")->trigger();
    ASSERT_TRUE(window->TemplateEditing());
    for (const char* name : templateActions)
        EXPECT_TRUE(Action(*window, name)->isEnabled()) << name;
    for (const char* name : {"ACDateiSpeichern", "ACDateiSpeichernUnter", "ACBearbeiten", "ACDokument"})
        EXPECT_FALSE(Action(*window, name)->isEnabled()) << name;

    // In template editing, EditSelected opens the definition dialog, not the answer dialog; the
    // test's form sets the question to "Edited".
    window->EditSelected();
    EXPECT_EQ(feldDialoge_.Definitions, 1);
    EXPECT_EQ(feldDialoge_.Answers, 0);
    EXPECT_EQ(List(*window)->topLevelItem(0)->text(0).toStdString(), "Edited");
}

TEST_F(FHauptTest, F5OnEachExampleWritesItsDocumentBesideTheDataAndOpensIt)
{
    std::vector<std::string> examples;  // the build's installation copies
    for (const auto& entry : std::filesystem::directory_iterator(ExampleFolder()))
        if (entry.path().extension() == ".TXL")
            examples.push_back(entry.path().string());
    ASSERT_FALSE(examples.empty());
    // Each example gets its own window and its own trace.
    for (const std::string& example : examples) {
        SCOPED_TRACE(example);
        auto window = Start({example});
        // The example shipped with a ".dot" too goes to LibreOffice otherwise (tested there).
        Konf()->SetDefault(kWordBackendKey, "Embedded");
        std::vector<std::string> opened;
        bool busy = true;
        // The opener stands in for showing the document. It records each path and whether the wait
        // cursor was set at that moment; busy stays true only if every call saw it.
        window->SetWordOpener([&](const std::string& path) {
            opened.push_back(path);
            const QCursor* cursor = QApplication::overrideCursor();
            busy = busy && cursor && cursor->shape() == Qt::WaitCursor;
            return TResult();
        });
        QAction* f5 = Action(*window, "ACDokument");
        ASSERT_TRUE(f5->isEnabled());

        // Two documents from the same data. The second gets " (2)" because the first name is
        // taken.
        f5->trigger();
        f5->trigger();

        const std::string folder = FolderSetting(TFolder::DocumentData);
        const std::string base = std::filesystem::path(example).stem().string();
        ASSERT_EQ(opened, (std::vector<std::string>{folder + base + ".docx", folder + base + " (2).docx"}));
        for (const std::string& file : opened)
            EXPECT_EQ(ReadBytes(file).substr(0, 2), "PK") << file;
        // Each document is followed by the questions still without an answer.
        QStringList unanswered;
        // The expected log: for each document, a "saved as" line followed by the unanswered
        // questions, if there are any. That block is headed by their count, and each question is
        // indented by two spaces.
        for (int row = 0; row < window->Dokument().RowCount(); ++row)
            if (window->Dokument().Field(row)->Answer.empty())
                unanswered << ToQString("  " + window->Dokument().QuestionText(row));
        if (!unanswered.isEmpty())
            unanswered.prepend(QStringLiteral("Questions without an answer (%1):").arg(unanswered.size()));
        QStringList expected;
        for (const std::string& file : opened)
            expected << QString::fromStdString("The document was saved as \"" + file + "\".") << unanswered;
        const QStringList log = window->findChild<QPlainTextEdit*>("ME")->toPlainText().split('\n');
        EXPECT_EQ(log.join('\n').toStdString(), expected.join('\n').toStdString()) << "every bookmark was filled";
        EXPECT_EQ(window->Dokument().WordTemplate(), ExampleFolder() + base) << "the examples marker was resolved";
        EXPECT_TRUE(busy) << "the busy cursor is shown while the document is made";
        // The override cursor is removed again once the generation is done.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_NE(window->WordSitzung().WordDoc(), nullptr) << "the window keeps the last document";
    }
    for (const auto& meldung : meldungen_.Meldungen)
        ADD_FAILURE() << meldung.Text;
}

// A Word form of content controls becomes a questionnaire by New Template, with a type
// for each control, and its answers fill the controls of the document F5 writes.
TEST_F(FHauptTest, AContentControlFormBecomesAQuestionnaireAndIsFilled)
{
    // Builds one content control. Its alias gives the title, its tag a name of its own,
    // showingPlcHdr marks the placeholder text, and kind is the element that gives the control its
    // type.
    const auto control = [](const std::string& tag, const std::string& title, const std::string& kind) {
        return "<w:sdt><w:sdtPr><w:alias w:val=\"" + title + "\"/><w:tag w:val=\"" + tag + "\"/><w:showingPlcHdr/>" +
            kind + "</w:sdtPr><w:sdtContent><w:r><w:t>Click here.</w:t></w:r></w:sdtContent></w:sdt>";
    };
    TDocxLayout layout;
    // A text control, a date control with a Word date format, and a drop-down list of two items,
    // each in a paragraph of its own.
    layout.Body = "<w:p>" + control("Name", "Your name", "<w:text/>") + "</w:p><w:p>" +
        control("Visit", "Date of visit", "<w:date><w:dateFormat w:val=\"dd.MM.yyyy\"/></w:date>") + "</w:p><w:p>" +
        control("Room", "Room",
                "<w:dropDownList><w:listItem w:displayText=\"Single\" w:value=\"S\"/>"
                "<w:listItem w:displayText=\"Double\" w:value=\"D\"/></w:dropDownList>") +
        "</w:p>";
    const std::string folder = ordner_ / "Formulare/";
    // Written as a Word template into the folder that the Word-folder setting points to below.
    WriteBytes(folder + "Booking.dotx", MakeDocx(layout));
    auto window = Start({});
    Konf()->SetDefault("VerzeichnisWord", folder);
    Konf()->SetDefault(kWordBackendKey, "Embedded");
    // The chooser lists the Word templates without extension; "Booking" is picked and confirmed.
    ASSERT_TRUE(OnNextModal(
        [](QWidget* dialog) {
            auto* list = dialog->findChild<QListWidget*>("LB");
            list->setCurrentItem(list->findItems("Booking", Qt::MatchExactly).first());
            dialog->findChild<QPushButton*>("BTOk")->click();
        },
        [&] { window->NewTemplate(); }));
    // The questions are the controls' titles, in document order.
    EXPECT_EQ(Questions(*window), (std::vector<std::string>{"Your name", "Date of visit", "Room"}));
    const TDokument& dokument = window->Dokument();
    EXPECT_EQ(dokument.Field(0)->Type, ftString);
    EXPECT_EQ(dokument.Field(1)->Type, ftDatum);
    // Word's date format "dd.MM.yyyy" is kept as the field format "dd.mm.yyyy".
    EXPECT_EQ(dokument.Field(1)->Format, "dd.mm.yyyy");
    EXPECT_EQ(dokument.Field(2)->Type, ftAuswahl);
    // The choices are the display texts, not the values "S" and "D".
    EXPECT_EQ(dokument.Field(2)->VList, (std::vector<std::string>{"Single", "Double"}));

    // A Greek name, so the check shows that non-ASCII answers reach the document as typed.
    window->Dokument().Field(0)->Answer = "Ελένη Παπαδοπούλου";
    window->Dokument().Field(1)->Answer = "24.12.2026";
    window->Dokument().Field(2)->Answer = "Double";
    std::vector<std::string> opened;
    window->SetWordOpener([&](const std::string& path) {
        opened.push_back(path);
        return TResult();
    });
    Action(*window, "ACVorlageBearbeiten")->trigger();  // template editing off: answering
    Action(*window, "ACDokument")->trigger();
    ASSERT_EQ(opened.size(), 1u) << window->findChild<QPlainTextEdit*>("ME")->toPlainText().toStdString();
    // Only the body part of the package is read back.
    const std::string xml = PartOf(ReadBytes(opened.front()), "word/document.xml");
    EXPECT_EQ(DocxParagraphs(xml), (std::vector<std::string>{"Ελένη Παπαδοπούλου", "24.12.2026", "Double"}));
    EXPECT_EQ(ParseXml(xml)->select_nodes("//w:sdt").size(), 3u) << "the controls stay controls";
    for (const auto& meldung : meldungen_.Meldungen)
        ADD_FAILURE() << meldung.Text;
}

// A click that comes in while the document is made is dropped, not run afterwards.
TEST_F(FHauptTest, InputDuringTheGenerationIsDropped)
{
    // A real example with the embedded backend, so a document is actually made while the click
    // waits.
    auto window = Start({ExampleFolder() + "Business Letter.TXL"});
    Konf()->SetDefault(kWordBackendKey, "Embedded");
    QWidget* button = window->findChild<QWidget*>("TBDokument");
    ASSERT_NE(button, nullptr);
    // Posts a press and a release at the toolbar button's centre. Posted events wait in the queue
    // until events are processed.
    auto click = [button] {
        const QPointF centre = QRectF(button->rect()).center();
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
            QCoreApplication::postEvent(
                button,
                new QMouseEvent(type, centre, button->mapToGlobal(centre), Qt::LeftButton,
                                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier));
    };
    int opened = 0;
    // Making the first document queues a click while the generation is still running.
    window->SetWordOpener([&](const std::string&) {
        if (++opened == 1)
            click();
        return TResult();
    });

    Action(*window, "ACDokument")->trigger();
    // The queued click is delivered only now, after the generation. opened staying at 1 shows the
    // click was dropped.
    QCoreApplication::processEvents();
    EXPECT_EQ(opened, 1);

    // The same click afterwards makes the next document.
    click();
    QCoreApplication::processEvents();
    EXPECT_EQ(opened, 2);
    for (const auto& meldung : meldungen_.Meldungen)
        ADD_FAILURE() << meldung.Text;
}

TEST_F(FHauptTest, F5WithAMissingWordTemplateShowsTheDotFileAndWritesNothing)
{
    const std::string path = WriteTemplate("Offer.TXL", {"Name"});
    auto window = Start({path});
    // A bare name is looked for in the Templates folder with ".dot", as the expected message
    // shows: here ordner_/Templates/Missing.dot.
    window->Dokument().SetWordTemplate("Missing");
    int opened = 0;
    window->SetWordOpener([&](const std::string&) {
        ++opened;
        return TResult();
    });

    Action(*window, "ACDokument")->trigger();

    ASSERT_EQ(meldungen_.Meldungen.size(), 1u);
    EXPECT_EQ(meldungen_.Meldungen[0].Kind, TMsgKind::Error);
    EXPECT_EQ(meldungen_.Meldungen[0].Text,
              "The Word template \"" + (ordner_ / "Templates/Missing.dot") +
                  "\" could not be found. Choose the Word template with \"Templates > Change Word Template\".");
    // Nothing is written or opened, the cursor is reset, and the log stays empty.
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(window->findChild<QPlainTextEdit*>("ME")->toPlainText().isEmpty());
}

TEST_F(FHauptTest, PlacementIsRestoredAndStored)
{
    Start({}).reset();  // the first start prepares the user's configuration
    {
        // The block ends konf before the window is started again.
        TKonf konf(ordner_ / ".config/Tavix/KONFIGURATION.XML");
        TWindowState state;
        state.Left = 40;
        state.Top = 30;
        state.Width = 700;
        state.Height = 500;
        konf.WriteWindowState("FMHaupt", state);
        state.Height = 90;
        konf.WriteWindowState("ME", state);
        // "wide" is no number, so the second column keeps its width of 300.
        konf.WriteColumns("LV", {"120", "wide"});
    }
    auto window = Start({});
    EXPECT_EQ(window->geometry().size(), QSize(700, 500));
    EXPECT_EQ(List(*window)->columnWidth(0), 120);
    EXPECT_EQ(List(*window)->columnWidth(1), 300) << "a width that is no number leaves the column";
    List(*window)->setColumnWidth(1, 333);
    // Destroying the window stores the columns and the placement that the checks below read back.
    window.reset();

    TKonf stored(ordner_ / ".config/Tavix/KONFIGURATION.XML");
    EXPECT_EQ(stored.ReadColumns("LV"), (std::vector<std::string>{"120", "333"}));
    EXPECT_EQ(stored.ReadWindowState("FMHaupt").Width, 700);
}

// A failure inside a command is shown once, as an error, and the window goes on.
TEST_F(FHauptTest, AFailingCommandShowsItsErrorOnce)
{
    const std::string path = WriteTemplate("Offer.TXL", {"Name"});
    auto window = Start({path});
    meldungen_.Meldungen.clear();
    // The test's answer dialog fails with this text. The failure is shown once as an error, and
    // the answer stays as it was.
    feldDialoge_.Failure = "Das Datum ist kaputt.";
    Action(*window, "ACBearbeiten")->trigger();
    ASSERT_EQ(meldungen_.Meldungen.size(), 1u);
    EXPECT_EQ(meldungen_.Meldungen[0].Text, "Das Datum ist kaputt.");
    EXPECT_EQ(meldungen_.Meldungen[0].Kind, TMsgKind::Error);
    EXPECT_EQ(List(*window)->topLevelItem(0)->text(1).toStdString(), "a Name") << "the answer stays";
    // Once the failure text is cleared, the same command answers normally.
    feldDialoge_.Failure.clear();
    Action(*window, "ACBearbeiten")->trigger();
    EXPECT_EQ(List(*window)->topLevelItem(0)->text(1).toStdString(), "a Name!");
}

// Settings that cannot be written are reported once, with the file and the reason, not
// on every later write.
TEST_F(FHauptTest, ASettingsFileThatCannotBeWrittenIsReportedOnce)
{
    auto window = Start({});
    // Even root cannot write below a name that is a file now.
    const std::string folder = ordner_ / ".config/Tavix";
    // The settings folder is replaced by a plain file of the same name.
    std::filesystem::remove_all(folder);
    WriteBytes(folder, "no folder");
    meldungen_.Meldungen.clear();
    // Each close writes the settings and fails, but only the first failure is reported.
    for (int attempt = 0; attempt < 2; ++attempt) {
        window->show();
        EXPECT_TRUE(window->close());
    }
    ASSERT_EQ(meldungen_.Meldungen.size(), 1u);
    EXPECT_EQ(meldungen_.Meldungen[0].Kind, TMsgKind::Warning);
    EXPECT_NE(meldungen_.Meldungen[0].Text.find("The settings could not be saved: Cannot write \"" + folder +
                                                "/KONFIGURATION.XML\""),
              std::string::npos)
        << meldungen_.Meldungen[0].Text;
    window.reset();
    std::filesystem::remove(folder);
}

TEST_F(FHauptTest, ChooseLanguageTranslatesTheWindowAtOnce)
{
    auto window = Start({});
    // OnNextModal runs the first lambda on the next modal dialog the second one shows, and returns
    // whether one was shown.
    const bool shown = OnNextModal(
        [](QWidget* dialog) {
            auto* list = dialog->findChild<QListWidget*>("LB");
            ASSERT_NE(list, nullptr);
            // Exactly one entry is named "Deutsch".
            const auto found = list->findItems("Deutsch", Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1);
            list->setCurrentItem(found.first());
            dialog->findChild<QPushButton*>("BTOk")->click();
        },
        [&] { Action(*window, "ACSprache")->trigger(); });
    ASSERT_TRUE(shown);
    // The choice is stored, and the window is translated without a restart.
    EXPECT_EQ(Konf()->GetLanguage(), "Deutsch");
    EXPECT_EQ(List(*window)->headerItem()->text(0).toStdString(), "Frage");
    EXPECT_EQ(window->findChild<QMenu*>("HMDatei")->title().toStdString(), "&Datei");
}

// A language file in UTF-8, named in Cyrillic with a lower-case extension, is listed,
// found in any letter case and shows its captions in the window.
TEST_F(FHauptTest, ALanguageFileInUtf8ShowsItsCaptions)
{
    auto window = Start({});
    // Language files are listed by name without extension, so the file with the lower-case
    // extension shows as "Русский".
    const std::vector<std::string> listed = ListFiles(TAVIX_TEST_DATA, "*.SPR", false, false);
    EXPECT_NE(std::find(listed.begin(), listed.end(), "Русский"), listed.end());
    TSprache test(TAVIX_TEST_DATA);
    // Loaded under its name in capitals, which must still find the file.
    test.Load("РУССКИЙ.SPR");
    ASSERT_TRUE(test.Loaded());
    // The test language is installed for as long as installed lives.
    const TInstalliert<TSprache, SetSprache> installed(&test);
    // ApplyLanguage puts the file's captions on the window at once.
    window->ApplyLanguage();
    EXPECT_EQ(List(*window)->headerItem()->text(0).toStdString(), "Вопрос");
    EXPECT_EQ(List(*window)->headerItem()->text(1).toStdString(), "Απάντηση");
    EXPECT_EQ(window->findChild<QMenu*>("HMDatei")->title().toStdString(), "&Файл");
    EXPECT_TRUE(meldungen_.Meldungen.empty());
}

TEST_F(FHauptTest, ChangeTitleRenamesWithoutMarkingAChange)
{
    const std::string path = WriteTemplate("Offer.TXL", {"Name"});
    auto window = Start({path});
    Action(*window, "ACVorlageBearbeiten")->trigger();
    const bool shown = OnNextModal(
        [](QWidget* dialog) {
            // The title dialog's line takes the new title.
            dialog->findChild<QLineEdit*>("ED")->setText("Quotation");
            dialog->findChild<QPushButton*>("BTOk")->click();
        },
        [&] { Action(*window, "ACVorlageTitel")->trigger(); });
    ASSERT_TRUE(shown);
    EXPECT_EQ(Caption(*window), "Quotation");
    EXPECT_EQ(window->Dokument().Title(), "Quotation");
    // Renaming the template does not count as a change.
    EXPECT_FALSE(window->Dokument().Changed());
}

TEST_F(FHauptTest, NewTemplateMakesOneFieldPerBookmark)
{
    auto window = Start({});
    // The user's document folder serves as the Word folder here.
    const std::string examples = ordner_ / "Documents/Tavix/";
    Konf()->SetDefault("VerzeichnisWord", examples);
    Konf()->SetDefault(kWordBackendKey, "Embedded");
    // Picks the named Word template, or cancels when the list has no such entry, and tells whether
    // the chooser was shown.
    auto choose = [&](const char* name) {
        return OnNextModal(
            [name](QWidget* dialog) {
                auto* list = dialog->findChild<QListWidget*>("LB");
                const auto found = list->findItems(name, Qt::MatchExactly);
                if (found.isEmpty()) {
                    dialog->findChild<QPushButton*>("BTAbbrechen")->click();
                    return;
                }
                list->setCurrentItem(found.first());
                dialog->findChild<QPushButton*>("BTOk")->click();
            },
            [&] { window->NewTemplate(); });
    };

    // The chooser shows but is cancelled: nothing changes, and template editing stays off.
    ASSERT_TRUE(choose("no such template"));
    EXPECT_EQ(List(*window)->topLevelItemCount(), 0) << "cancelled: nothing changes";
    EXPECT_FALSE(window->TemplateEditing());

    // Unsaved changes are asked about before the list is replaced.
    window->InsertField();
    meldungen_.Antworten = {mrCancel};
    // Cancel at the question about the change, so the chooser never shows.
    EXPECT_FALSE(choose("Invoice")) << "cancelled at the question";
    EXPECT_EQ(List(*window)->topLevelItemCount(), 1);
    meldungen_.Antworten = {mrNo};

    // With "No", the list is replaced and template editing turns on.
    ASSERT_TRUE(choose("Invoice"));
    EXPECT_TRUE(window->TemplateEditing());
    EXPECT_TRUE(window->Dokument().Changed());
    // Titled after its word template, and without a file until the first save asks.
    EXPECT_EQ(window->Dokument().Title(), "Invoice");
    // "[*]" is where Qt puts the window-modified mark.
    EXPECT_EQ(window->windowTitle().toStdString(), "Invoice[*]");
    EXPECT_EQ(window->Dokument().FileName(), "");
    saveDialog_.Requests.clear();
    Action(*window, "ACVorlageSpeichern")->trigger();  // cancelled
    ASSERT_EQ(saveDialog_.Requests.size(), 1u);
    // The proposed name is the title with ".TXL", in the templates folder.
    EXPECT_EQ(saveDialog_.Requests[0].FileName, "Invoice.TXL");
    EXPECT_EQ(saveDialog_.Requests[0].InitialDir, FolderSetting(TFolder::Templates));
    // "Yes" to saving at closing saves the new template as a template.
    meldungen_.Meldungen.clear();
    // "Yes" at closing, and this time the dialog gives a name.
    meldungen_.Antworten = {mrYes};
    saveDialog_.Answer = ordner_ / "Invoice.TXL";
    window->show();
    EXPECT_TRUE(window->close());
    ASSERT_EQ(saveDialog_.Requests.size(), 2u);
    // The save at closing is a template save, so it asks for a ".TXL".
    EXPECT_EQ(saveDialog_.Requests[1].DefaultExt, "TXL");
    EXPECT_NE(meldungen_.Meldungen.at(0).Text.find("\"Invoice\""), std::string::npos) << "named by its title";
    EXPECT_TRUE(std::filesystem::exists(ordner_ / "Invoice.TXL"));
    // The Word template is kept as its full path without extension.
    EXPECT_EQ(window->Dokument().WordTemplate(), examples + "Invoice");
    // The questions are the Word template's bookmarks in order, and the first field's ID is the
    // first bookmark.
    const std::vector<std::string> bookmarks = window->WordSitzung().ListBookmarks(examples + "Invoice").Names;
    ASSERT_FALSE(bookmarks.empty());
    EXPECT_EQ(Questions(*window), bookmarks);
    EXPECT_EQ(window->Dokument().Field(0)->ID, bookmarks.front());
}

// What a modal dialog showed: its class, component name and title.
struct TGezeigt {
    std::string Class;
    std::string Name;
    std::string Title;
};

// Triggers the action, records the modal dialog it shows and closes it unchanged.
TGezeigt DialogOf(TFMHaupt& window, const char* action)
{
    // The timer fires every 10 ms inside the modal dialog's own event loop, which runs while
    // trigger() below has not returned. It stops at the first modal widget, records it and rejects
    // it. If the action shows no modal dialog, trigger returns and all three texts stay empty.
    TGezeigt shown;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            timer.stop();
            shown = {modal->metaObject()->className(), modal->objectName().toStdString(),
                     modal->windowTitle().toStdString()};
            qobject_cast<QDialog*>(modal)->reject();
        }
    });
    timer.start();
    window.findChild<QAction*>(action)->trigger();
    return shown;
}

TEST_F(FHauptTest, EveryCommandThatAsksOpensItsDialog)
{
    const std::string path = WriteTemplate("Offer.TXL", {"Name"});
    struct Case {
        const char* action;
        bool templateEditing;
        TGezeigt expected;
    };
    // Each case names the action, whether template editing is switched on first, and the dialog's
    // class, object name and title. An empty name is not checked.
    const Case cases[] = {
        {"ACDateiOeffnen", false, {"QFileDialog", "ODDatei", "Open"}},
        {"ACDateiSpeichernUnter", false, {"QFileDialog", "SDDatei", "Save As"}},
        {"ACVorlageSpeichern", true, {"QFileDialog", "SDDatei", "Save As"}},
        {"ACVorlageNeu", true, {"TFMListbox", "", "Choose the Word template"}},
        {"ACVorlageTitel", true, {"TFMEingabe", "", "Template Title"}},
        {"ACVorlageWord", true, {"TFMEingabe", "", "Word Template"}},
        {"ACSprache", false, {"TFMListbox", "", ""}},
        {"ACWordVerzeichnis", false, {"TFMVerzeichnis", "FMVerzeichnis", "Folder for Word Templates"}},
        {"ACVorlagenVerzeichnis", false, {"TFMVerzeichnis", "FMVerzeichnis", "Folder for Templates"}},
        {"ACDokVerzeichnis", false, {"TFMVerzeichnis", "FMVerzeichnis", "Folder for Document Data"}},
        {"ACVersion", false, {"TFMVersion", "FMVersion", "Information"}},
    };
    for (const Case& c : cases) {
        auto window = std::make_unique<TFMHaupt>(std::vector<std::string>{path});  // the real dialogs
        // The Word folder points to the examples, so the Word-template chooser has entries to
        // show.
        Konf()->SetDefault("VerzeichnisWord", ExampleFolder());
        Konf()->SetDefault(kWordBackendKey, "Embedded");
        if (c.templateEditing)
            Action(*window, "ACVorlageBearbeiten")->trigger();
        ASSERT_TRUE(Action(*window, c.action)->isEnabled()) << c.action;
        const TGezeigt shown = DialogOf(*window, c.action);
        EXPECT_EQ(shown.Class, c.expected.Class) << c.action;
        if (!c.expected.Name.empty()) {
            EXPECT_EQ(shown.Name, c.expected.Name) << c.action;
        }
        EXPECT_EQ(shown.Title, c.expected.Title) << c.action;
    }
    for (const auto& meldung : meldungen_.Meldungen)
        ADD_FAILURE() << meldung.Text;
}

TEST_F(FHauptTest, TheCommandsThatChangeStateChangeIt)
{
    const std::string path = WriteTemplate("Offer.TXL", {"Name", "City"});
    auto window = Start({path});
    window->show();

    Action(*window, "ACBearbeiten")->trigger();
    EXPECT_EQ(feldDialoge_.Answers, 1);
    EXPECT_TRUE(window->isWindowModified()) << "the title bar shows the change";
    Action(*window, "ACDateiSpeichern")->trigger();
    EXPECT_TRUE(std::filesystem::exists(window->Dokument().FileName()));
    EXPECT_FALSE(window->isWindowModified());

    Action(*window, "ACVorlageBearbeiten")->trigger();
    EXPECT_TRUE(window->TemplateEditing());
    Action(*window, "ACNeuesFeld")->trigger();
    // A new field makes three rows; deleting one brings the count back to two.
    EXPECT_EQ(window->Dokument().RowCount(), 3);
    Action(*window, "ACFeldBearbeiten")->trigger();
    EXPECT_EQ(feldDialoge_.Definitions, 1);
    Action(*window, "ACFeldLoeschen")->trigger();
    EXPECT_EQ(window->Dokument().RowCount(), 2);
    Action(*window, "ACVorlageBearbeiten")->trigger();
    EXPECT_FALSE(window->TemplateEditing());

    // "No" to the question about the unsaved field changes before quitting.
    meldungen_.Antworten = {mrNo};
    Action(*window, "ACBeenden")->trigger();
    EXPECT_FALSE(window->isVisible());
}

TEST_F(FHauptTest, FolderCommandsStoreTheChoiceOrTheDefault)
{
    auto window = Start({});
    std::filesystem::create_directories(ordner_ / "Chosen");
    // Opens the action's folder dialog, selects "Chosen" and presses the given button.
    auto choose = [&](const char* action, const char* button) {
        return OnNextModal(
            [&](QWidget* chooser) {
                auto* dialog = static_cast<TFMVerzeichnis*>(chooser);
                dialog->SelectFolder(ordner_ / "Chosen");
                dialog->findChild<QPushButton*>(button)->click();
            },
            [&] { Action(*window, action)->trigger(); });
    };
    // OK stores the chosen folder; FolderSetting adds the closing "/".
    ASSERT_TRUE(choose("ACVorlagenVerzeichnis", "BTOk"));
    EXPECT_EQ(Konf()->GetDefault("VerzeichnisVorlagen"), ordner_ / "Chosen");
    EXPECT_EQ(FolderSetting(TFolder::Templates), ordner_ / "Chosen/");
    // Cancel keeps the stored folder.
    ASSERT_TRUE(choose("ACVorlagenVerzeichnis", "BTAbbrechen"));
    EXPECT_EQ(Konf()->GetDefault("VerzeichnisVorlagen"), ordner_ / "Chosen");
    // BTZusatz stores the default folder instead, here below Documents/Tavix.
    ASSERT_TRUE(choose("ACVorlagenVerzeichnis", "BTZusatz"));
    EXPECT_EQ(Konf()->GetDefault("VerzeichnisVorlagen"), ordner_ / "Documents/Tavix/Templates");

    ASSERT_TRUE(choose("ACDokVerzeichnis", "BTZusatz"));
    EXPECT_EQ(Konf()->GetDefault("VerzeichnisDokumente"), ordner_ / "Documents/Tavix/Document data");
    // For the Word folder, the default is the Word session's user-template folder.
    ASSERT_TRUE(choose("ACWordVerzeichnis", "BTZusatz"));
    EXPECT_EQ(Konf()->GetDefault("VerzeichnisWord"), window->WordSitzung().WordUserTemplateFolder());
    ASSERT_TRUE(choose("ACWordVerzeichnis", "BTOk"));
    EXPECT_EQ(Konf()->GetDefault("VerzeichnisWord"), ordner_ / "Chosen");
}

TEST_F(FHauptTest, WithoutWordTemplatesTheCommandsSayWhereTheyLooked)
{
    auto window = Start({});
    std::filesystem::create_directories(ordner_ / "Empty");
    // A folder that exists but holds no Word templates.
    Konf()->SetDefault("VerzeichnisWord", ordner_ / "Empty");
    Action(*window, "ACVorlageBearbeiten")->trigger();
    // The folder appears in the message with a closing "/".
    const std::string lookedIn = "No Word templates were found in the folder \"" + (ordner_ / "Empty/") +
        "\". Choose the folder that holds your Word templates with "
        "\"Settings > Folder for Word Templates\".";
    // No chooser is shown (the lambda would reject one). The information message says where the
    // program looked.
    EXPECT_FALSE(OnNextModal([](QWidget* dialog) { qobject_cast<QDialog*>(dialog)->reject(); },
                             [&] { Action(*window, "ACVorlageNeu")->trigger(); }))
        << "no empty list to choose from";
    ASSERT_EQ(meldungen_.Meldungen.size(), 1u);
    EXPECT_EQ(meldungen_.Meldungen[0].Kind, TMsgKind::Information);
    EXPECT_EQ(meldungen_.Meldungen[0].Text, lookedIn);
    // A word template can still be named by hand: the question comes with a plain line.
    meldungen_.Meldungen.clear();
    // A path typed by hand, outside the Word folder.
    const std::string typed = (ordner_ / "Elsewhere/Letter");
    EXPECT_TRUE(OnNextModal(
        [&](QWidget* dialog) {
            auto* line = dialog->findChild<QLineEdit*>("ED");
            ASSERT_NE(line, nullptr);
            EXPECT_TRUE(line->isVisible());
            // Selecting all first makes the typed path replace the line's text.
            line->selectAll();
            QTest::keyClicks(line, QString::fromStdString(typed));
            dialog->findChild<QPushButton*>("BTOk")->click();
        },
        [&] { Action(*window, "ACVorlageWord")->trigger(); }));
    // Naming the Word template asks nothing further.
    EXPECT_TRUE(meldungen_.Meldungen.empty());
    EXPECT_EQ(window->Dokument().WordTemplate(), typed);
    // The earlier information message also went to the log.
    EXPECT_EQ(window->findChild<QPlainTextEdit*>("ME")->toPlainText().toStdString(), lookedIn);
    // Setting the Word template neither adds fields nor counts as a change.
    EXPECT_EQ(window->Dokument().RowCount(), 0);
    EXPECT_FALSE(window->Dokument().Changed());
}

TEST_F(FHauptTest, TheSaveDialogOpensInAFolderThatExists)
{
    auto window = Start({});
    Action(*window, "ACVorlageBearbeiten")->trigger();
    Action(*window, "ACNeuesFeld")->trigger();
    // The template save comes first, then Save As once template editing is switched off again. The
    // requests are cleared each round, so index 0 is that round's request.
    for (const char* action : {"ACVorlageSpeichern", "ACDateiSpeichernUnter"}) {
        if (std::string(action) == "ACDateiSpeichernUnter")
            Action(*window, "ACVorlageBearbeiten")->trigger();
        saveDialog_.Requests.clear();
        Action(*window, action)->trigger();
        ASSERT_EQ(saveDialog_.Requests.size(), 1u) << action;
        EXPECT_TRUE(std::filesystem::is_directory(saveDialog_.Requests[0].InitialDir)) << action;
    }
    // After the loop, the request is Save As's, and it opens in the document-data folder.
    EXPECT_EQ(saveDialog_.Requests[0].InitialDir, ordner_ / "Documents/Tavix/Document data/");
}

TEST_F(FHauptTest, PlaceOnScreenKeepsTheWindowVisible)
{
    // A 1024×768 screen, with a frame of 30 above the window and none elsewhere.
    const QRect screen(0, 0, 1024, 768);
    const QMargins frame(0, 30, 0, 0);
    struct Case {
        QRect window;
        QRect expected;
    };
    // Centred with the frame counted. 600 wide gives x = (1024 − 600) / 2 = 212. 400 plus 30 gives
    // a frame top of (768 − 430) / 2 = 169, so the window's top is 169 + 30 = 199.
    const QRect centred(212, 199, 600, 400);
    // The last case fits the whole screen: 1024 wide from x 0, and 768 − 30 = 738 high below the
    // frame. With borders 2, 24, 2, 2 the same gives (2, 24, 1020, 742).
    const Case cases[] = {
        {{100, 100, 600, 400}, {100, 100, 600, 400}},  // on the screen: stays
        {{100, 400, 600, 500}, {100, 400, 600, 500}},  // a quarter below the bottom: stays
        {{0, 0, 600, 400}, centred},                   // title bar above the top
        {{600, 100, 600, 400}, centred},               // title bar past the right edge
        {{100, 600, 600, 400}, centred},               // more than a third below the bottom
        {{3000, 2000, 600, 400}, centred},             // on a screen that is gone
        {{10, 40, 2000, 1500}, {0, 30, 1024, 738}},    // too large: fitted to the screen
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlaceOnScreen(c.window, screen, frame), c.expected) << c.window.x() << "," << c.window.y();
    // Borders count as part of the window.
    EXPECT_EQ(PlaceOnScreen({0, 0, 1024, 768}, screen, QMargins(2, 24, 2, 2)), QRect(2, 24, 1020, 742));
}

// Runs under several screens (see the CMake file): a small one, a large one, and scaled.
TEST_F(FHauptTest, AFirstStartShowsTheWholeWindowOnTheScreen)
{
    auto window = Start({});
    window->show();
    QApplication::processEvents();
    // The frame, title bar included, must lie inside the screen's available area.
    const QRect available = window->screen()->availableGeometry();
    const QRect frame = window->frameGeometry();
    EXPECT_TRUE(available.contains(frame))
        << "window " << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height() << " on "
        << available.width() << "x" << available.height();
    // The designed size is checked only where it fits the available height together with the
    // frame.
    const QSize designed(653, 639);
    if (designed.grownBy(window->windowHandle()->frameMargins()).height() <= available.height()) {
        EXPECT_EQ(window->geometry().size(), designed) << "the designed size where it fits";
    }
}

TEST_F(FHauptTest, AnEmptyListSaysHowToOpenATemplate)
{
    auto window = Start({});
    // The empty list's placeholder tells how to load a template.
    EXPECT_EQ(List(*window)->property("placeholderText").toString().toStdString(),
              "No questions yet. Open a template or saved document data with \"File > Open\", or drop the file here.");
    const std::string path = WriteTemplate("Offer.TXL", {"Name"});
    window->OpenFile(path);
    EXPECT_EQ(List(*window)->topLevelItemCount(), 1);
}

TEST_F(FHauptTest, ADroppedTemplateOrDocumentDataOpens)
{
    const std::string first = WriteTemplate("First.TXL", {"A"});
    // A lower-case ".dxl" is accepted as document data.
    const std::string second = WriteTemplate("second.dxl", {"B", "C"});
    WriteBytes(ordner_ / "notes.txt", "text");
    auto window = Start({});
    // A text file and two files at once are both refused: DropOnto returns false.
    EXPECT_FALSE(DropOnto(*window, {ordner_ / "notes.txt"}));
    EXPECT_FALSE(DropOnto(*window, {first, second})) << "one file at a time";
    ASSERT_TRUE(DropOnto(*window, {first}));
    EXPECT_EQ(Questions(*window), (std::vector<std::string>{"A?"}));
    EXPECT_EQ(window->Dokument().FileName(), FolderSetting(TFolder::DocumentData) + "First.DXL");

    window->EditSelected();
    // Cancel at the question still takes the drop but keeps the current document.
    meldungen_.Antworten = {mrCancel};
    ASSERT_TRUE(DropOnto(*window, {second}));
    ASSERT_EQ(meldungen_.Meldungen.size(), 1u) << "unsaved changes are asked about first";
    EXPECT_EQ(Questions(*window), (std::vector<std::string>{"A?"}));
    meldungen_.Antworten = {mrNo};
    ASSERT_TRUE(DropOnto(*window, {second}));
    EXPECT_EQ(Questions(*window), (std::vector<std::string>{"B?", "C?"}));
}

TEST_F(FHauptTest, QtsOwnTextsFollowTheInterfaceLanguage)
{
    auto window = Start({});
    // Qt's own texts, read through the platform theme's translation context.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
    ASSERT_TRUE(OnNextModal(
        [](QWidget* dialog) {
            auto* list = dialog->findChild<QListWidget*>("LB");
            // value(0) yields a null item if "Deutsch" is not listed, where first() would fail.
            list->setCurrentItem(list->findItems("Deutsch", Qt::MatchExactly).value(0));
            dialog->findChild<QPushButton*>("BTOk")->click();
        },
        [&] { Action(*window, "ACSprache")->trigger(); }));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Abbrechen")
        << "Qt's German translations (qt6-translations-l10n) are loaded";
    // The next start in German loads them as well; English drops them again.
    window.reset();
    window = Start({});
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Abbrechen");
    Konf()->SetLanguage("ENGLISH");
    window.reset();
    window = Start({});
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
}

TEST_F(FHauptTest, MenusHaveMnemonicsAndTheStandardShortcuts)
{
    auto window = Start({});
    for (QMenu* menu : window->findChildren<QMenu*>()) {
        // Only the program's menus, those named "HM…", are checked. Each title must have a
        // mnemonic, and each item a mnemonic letter that is unique in its menu, compared in lower
        // case.
        if (menu->objectName().startsWith("HM")) {
            EXPECT_TRUE(menu->title().contains('&')) << menu->title().toStdString();
            QSet<QChar> letters;
            for (QAction* item : menu->actions()) {
                if (item->isSeparator())
                    continue;
                const int marker = item->text().indexOf('&');
                ASSERT_GE(marker, 0) << item->text().toStdString();
                EXPECT_FALSE(letters.contains(item->text()[marker + 1].toLower()))
                    << "two items share Alt+" << item->text().toStdString();
                letters.insert(item->text()[marker + 1].toLower());
            }
        }
    }
    // The only actions with shortcuts. Every other action must have none, and each of these must
    // have its key among its shortcuts.
    const std::map<QString, QKeySequence> keys = {
        {"ACDokument", QKeySequence(Qt::Key_F5)},
        {"ACHilfe", QKeySequence(Qt::Key_F1)},
        {"ACDateiOeffnen", QKeySequence(QStringLiteral("Ctrl+O"))},
        {"ACDateiSpeichern", QKeySequence(QStringLiteral("Ctrl+S"))},
        {"ACDateiSpeichernUnter", QKeySequence(QStringLiteral("Ctrl+Shift+S"))},
        {"ACBeenden", QKeySequence(QStringLiteral("Ctrl+Q"))},
        {"ACBearbeiten", QKeySequence(Qt::Key_F2)},
        {"ACFeldBearbeiten", QKeySequence(Qt::Key_F2)},
    };
    for (QAction* action : window->findChildren<QAction*>()) {
        const auto key = keys.find(action->objectName());
        if (key == keys.end())
            EXPECT_TRUE(action->shortcut().isEmpty()) << action->objectName().toStdString();
        else
            EXPECT_TRUE(action->shortcuts().contains(key->second)) << action->objectName().toStdString();
    }
    // F2 answers a question, or edits the field in template editing: never both at once.
    window->Dokument().NewField(-1);
    window->SelectRow(0);
    // In either mode, exactly one of the two F2 commands is enabled.
    for (const bool editing : {false, true}) {
        Action(*window, "ACVorlageBearbeiten")->setChecked(editing);
        EXPECT_NE(Action(*window, "ACBearbeiten")->isEnabled(), Action(*window, "ACFeldBearbeiten")->isEnabled());
    }
}

// The real field editor, driven by the test; answers are typed in by the test.
class TEditorUndAntwort : public TFeldDialoge {
public:
    TEditorUndAntwort() : installed_(this) {}
    bool EditAnswer(TTAFeld& field, TScreenPoint, int, const std::string&) override
    {
        // The answer is set without a dialog and always confirmed.
        field.Answer = Answer;
        return true;
    }
    bool EditDefinition(TTAFeld& field, TScreenPoint, int, const std::string&) override
    {
        return TFMEditor::Execute(field);
    }
    std::string Answer;

private:
    TInstalliert<TFeldDialoge, SetFeldDialoge> installed_;
};

TEST_F(FHauptTest, ATemplateBuiltFromNothingFillsADocument)
{
    // Declared before the window, so it outlives the window.
    TEditorUndAntwort dialogs;
    auto window = Start({});
    Konf()->SetDefault(kWordBackendKey, "Embedded");
    Action(*window, "ACVorlageBearbeiten")->trigger();
    Action(*window, "ACNeuesFeld")->trigger();
    ASSERT_TRUE(OnNextModal(
        [](QWidget* editor) {
            // The editor is filled as a user would fill it: ID, the fourth type, question and
            // minimum.
            editor->findChild<QLineEdit*>("EDID")->setText("DeliveryDate");
            editor->findChild<QWidget*>("RGTyp4")->setProperty("checked", true);
            // The editor's controls are brought up to date by hand after the property change; the
            // format then shows "dd.mm.yyyy".
            static_cast<TFMEditor*>(editor)->UpdateControls();
            editor->findChild<QPlainTextEdit*>("MEFrage")->setPlainText("When do we deliver?");
            editor->findChild<QLineEdit*>("EDMinimum")->setText("01.01.2026");
            ASSERT_EQ(editor->findChild<QLineEdit*>("EDFormat")->text(), "dd.mm.yyyy");
            // The help text through its own dialog.
            QTimer::singleShot(50, [] {
                QWidget* memo = QApplication::activeModalWidget();
                memo->findChild<QPlainTextEdit*>("ME")->setPlainText("The day the goods arrive.");
                memo->findChild<QPushButton*>("BTOk")->click();
            });
            // The click returns once the help dialog is closed; then the editor is confirmed.
            editor->findChild<QPushButton*>("BTHilfeText")->click();
            editor->findChild<QPushButton*>("BTOk")->click();
        },
        [&] { Action(*window, "ACFeldBearbeiten")->trigger(); }));
    EXPECT_EQ(Questions(*window), (std::vector<std::string>{"When do we deliver?"}));
    // The Invoice example is the Word template that the answer is written into.
    window->Dokument().SetWordTemplate(ExampleFolder() + "Invoice");
    saveDialog_.Answer = ordner_ / "Delivery.TXL";
    Action(*window, "ACVorlageSpeichern")->trigger();
    ASSERT_TRUE(std::filesystem::exists(saveDialog_.Answer));
    ASSERT_FALSE(window->Dokument().Changed());

    // Reopened as a user would fill it: the answer, then F5.
    Action(*window, "ACVorlageBearbeiten")->trigger();
    window->OpenFile(saveDialog_.Answer);
    const TTAFeld* field = window->Dokument().Field(0);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->Type, ftDatum);
    EXPECT_EQ(field->Format, "dd.mm.yyyy");
    EXPECT_EQ(field->Help, "The day the goods arrive.");
    // LimitText renders the stored minimum in the field's format.
    EXPECT_EQ(TTAFeld::LimitText(field->Format, field->Type, field->Minimum), "01.01.2026");
    window->SelectRow(0);
    dialogs.Answer = "24.12.2026";
    window->EditSelected();
    std::vector<std::string> opened;
    window->SetWordOpener([&](const std::string& path) {
        opened.push_back(path);
        return TResult();
    });
    Action(*window, "ACDokument")->trigger();
    ASSERT_EQ(opened.size(), 1u) << window->findChild<QPlainTextEdit*>("ME")->toPlainText().toStdString();
    // The answer must be the text of the "DeliveryDate" bookmark.
    EXPECT_EQ(DocxBookmarkText(PartOf(ReadBytes(opened[0]), "word/document.xml"), "DeliveryDate"), "24.12.2026");
    for (const auto& meldung : meldungen_.Meldungen)
        ADD_FAILURE() << meldung.Text;
}

TEST_F(FHauptTest, HelpCommandsOpenTheirTopicsInTheInterfaceLanguage)
{
    // Records the help addresses instead of showing them.
    TTestHilfeAnzeige recorder;
    auto window = Start({});
    // The first three topics open in English, the language a first start uses; then Help opens
    // again in German.
    for (const char* action : {"ACErsteSchritte", "ACInhaltsverzeichnis", "ACHilfe"})
        Action(*window, action)->trigger();
    Konf()->SetLanguage("Deutsch");
    Action(*window, "ACHilfe")->trigger();
    // Each address is the language's help file in the install data folder, then "::/" and the
    // topic's page.
    const std::string english = InstallDataFolder() + "ENGLISH.qch::/";
    const std::string german = InstallDataFolder() + "Deutsch.qch::/";
    EXPECT_EQ(recorder.Addresses,
              (std::vector<std::string>{english + "ersteschritte.htm", english + "uebersicht.htm",
                                        english + "ausfuellen.htm", german + "ausfuellen.htm"}));
    for (const auto& meldung : meldungen_.Meldungen)
        ADD_FAILURE() << meldung.Text;
}

}  // namespace
