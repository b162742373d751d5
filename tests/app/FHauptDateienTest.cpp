// Opening and saving as a user does it, checked on disk: no answers are replaced or lost
// by a second fill of one template, a failed open, or a killed program.
#include "app/TestHaupt.h"

#include <QProcess>

#include <chrono>
#include <thread>

#include "config/UMeldung.h"
#include "core/UWiederherstellung.h"
#include "support/TestTippen.h"

namespace {

// How many questions a template or document-data file holds.
std::size_t FieldsIn(const std::string& path)
{
    // Counts questions by the raw text "<Field>" without parsing the XML. Each search resumes one
    // byte after the previous hit, and a text without the tag gives zero.
    const std::string text = ReadBytes(path);
    std::size_t count = 0;
    for (std::size_t at = text.find("<Field>"); at != std::string::npos; at = text.find("<Field>", at + 1))
        ++count;
    return count;
}

// Lists the ".DXL" files of the folder; the extension is compared case-sensitively. The error_code
// form of the iterator yields no entries instead of throwing when the folder does not exist yet.
// The polling loop below relies on that while the killed program is still starting.
std::vector<std::string> RecoveryFiles(const std::string& folder)
{
    std::vector<std::string> files;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
        if (entry.path().extension() == ".DXL")
            files.push_back(entry.path().string());
    return files;
}

class FHauptDateienTest : public FHauptTest {
protected:
    static std::string DataFolder() { return FolderSetting(TFolder::DocumentData); }
    std::string Log(TFMHaupt& window) { return window.findChild<QPlainTextEdit*>("ME")->toPlainText().toStdString(); }
    // The recovery folder below the test's home folder, where unsaved answers are kept as ".DXL"
    // files.
    std::string RecoveryFolder() { return ordner_ / ".config/Tavix/Recovery/"; }
};

TEST_F(FHauptDateienTest, FillingOneTemplateTwiceKeepsBothGuestsAnswers)
{
    const std::string party = WriteTemplate("Party.TXL", {"Guest", "Drink"});
    auto window = Start({party});
    // The first fill is named after the template and lies in the document-data folder: "Party.TXL"
    // becomes "Party.DXL".
    const std::string first = DataFolder() + "Party.DXL";
    window->EditSelected();
    Action(*window, "ACDateiSpeichern")->trigger();
    EXPECT_TRUE(saveDialog_.Requests.empty()) << "the first guest's answers have a file of their own name";
    ASSERT_EQ(ReadBytes(first).find("a Guest!") != std::string::npos, true);
    EXPECT_NE(Log(*window).find("Saved as \"" + first + "\"."), std::string::npos) << Log(*window);
    // Kept so the checks below can show that neither the second guest's save nor the closing
    // touches the first guest's file.
    const std::string firstGuest = ReadBytes(first);

    // The second guest: the same template opened again, answered and saved.
    ASSERT_TRUE(window->OpenFile(party));
    // Two answers give "a Guest!!", so the second guest's file can be told apart from the first
    // guest's "a Guest!".
    window->EditSelected();
    window->EditSelected();
    Action(*window, "ACDateiSpeichern")->trigger();  // the user cancels the dialog
    ASSERT_EQ(saveDialog_.Requests.size(), 1u) << "the first guest's file is not replaced unasked";
    EXPECT_EQ(saveDialog_.Requests[0].InitialDir, DataFolder());
    EXPECT_EQ(saveDialog_.Requests[0].FileName, "Party (2).DXL") << "a free name is proposed";
    // The cancelled dialog leaves the second guest's answers unsaved.
    EXPECT_TRUE(window->Dokument().Changed());

    // "Yes" to saving at closing asks in the same way.
    const std::string second = DataFolder() + "Party (2).DXL";
    // The dialog now answers with the proposed free name, and the question at closing is answered
    // with "Yes".
    saveDialog_.Answer = second;
    meldungen_.Antworten = {mrYes};
    // Shown before close(), as every close test here does.
    window->show();
    EXPECT_TRUE(window->close());
    // The save at closing asked for a name once more instead of writing over "Party.DXL".
    EXPECT_EQ(saveDialog_.Requests.size(), 2u);
    EXPECT_EQ(ReadBytes(first), firstGuest);
    EXPECT_NE(ReadBytes(second).find("a Guest!!"), std::string::npos);

    // Reopened, the second guest's file is the document's own: saved without a dialog.
    auto again = Start({second});
    again->EditSelected();
    Action(*again, "ACDateiSpeichern")->trigger();
    // No new request: the save went straight to the file the document was loaded from.
    EXPECT_EQ(saveDialog_.Requests.size(), 2u);
    EXPECT_NE(ReadBytes(second).find("a Guest!!!"), std::string::npos);
    EXPECT_EQ(ReadBytes(first), firstGuest);
}

// With unsaved changes to a file of eleven questions, an open that fails (and "No" to
// saving first) must leave the window as it was: a save then still writes eleven.
TEST_F(FHauptDateienTest, AFailedOpenLeavesTheWindowAsItWas)
{
    std::vector<std::string> questions;
    for (int i = 1; i <= 11; ++i)
        questions.push_back("Q" + std::to_string(i));
    // A data file of eleven questions. The broken file holds a single "<Field>", so the count
    // after saving shows whose content was written.
    const std::string good = WriteTemplate("A.DXL", questions);
    const std::string broken = ordner_ / "elsewhere/Broken.TXL";
    // A valid XML declaration, but the document is cut off inside its first field.
    WriteBytes(broken, "<?xml version=\"1.0\"?>\r\n<Dialog><Field><ID>x</ID>");
    // Never written, so opening it must fail with "could not be found".
    const std::string missing = ordner_ / "elsewhere/Missing.DXL";

    // How names the case in the trace. Open starts the open either through the menu, with the file
    // the open dialog answers, or by a drop. Message is a part of the expected error text.
    const struct {
        const char* How;
        std::function<void(TFMHaupt&)> Open;
        const char* Message;
    } cases[] = {
        {"menu, missing file",
         [&](TFMHaupt& w) {
             openAnswer_ = missing;
             w.Open();
         },
         "could not be found"},
        {"menu, broken file",
         [&](TFMHaupt& w) {
             openAnswer_ = broken;
             w.Open();
         },
         "is not a readable template"},
        {"drop, broken file", [&](TFMHaupt& w) { ASSERT_TRUE(DropOnto(w, {broken})); }, "is not a readable template"},
        {"drop, missing file", [&](TFMHaupt& w) { ASSERT_TRUE(DropOnto(w, {missing})); }, "could not be found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.How);
        // A fresh window per case, so no case starts from the state another one left.
        auto window = Start({});
        ASSERT_TRUE(window->OpenFile(good));
        const std::string fileName = window->Dokument().FileName();
        // The fourth question is answered, giving "a Q4!". This is the unsaved change the failed
        // open must keep.
        window->SelectRow(3);
        window->EditSelected();
        // Only the messages of the open are counted. The list is cleared here, and the single
        // answer "No" goes to the question about the changes.
        meldungen_.Meldungen.clear();
        meldungen_.Antworten = {mrNo};
        c.Open(*window);

        ASSERT_EQ(meldungen_.Meldungen.size(), 2u) << "the question about the changes, then the failure";
        EXPECT_EQ(meldungen_.Meldungen[1].Kind, TMsgKind::Error);
        EXPECT_NE(meldungen_.Meldungen[1].Text.find(c.Message), std::string::npos) << meldungen_.Meldungen[1].Text;
        // Rows, answer, caption, file name, both change marks and the focus must all be as they
        // were before the open.
        EXPECT_EQ(List(*window)->topLevelItemCount(), 11);
        EXPECT_EQ(List(*window)->topLevelItem(3)->text(1).toStdString(), "a Q4!");
        EXPECT_EQ(Caption(*window), "Test template");
        EXPECT_EQ(window->Dokument().FileName(), fileName);
        EXPECT_TRUE(window->Dokument().Changed());
        EXPECT_TRUE(window->isWindowModified());
        EXPECT_EQ(window->focusWidget(), List(*window));

        // The save writes the kept document to its own file name, which must still hold all eleven
        // questions.
        Action(*window, "ACDateiSpeichern")->trigger();
        EXPECT_EQ(FieldsIn(fileName), 11u);
        // A second open after the failed one works as the first did.
        ASSERT_TRUE(window->OpenFile(good));
        EXPECT_EQ(List(*window)->topLevelItemCount(), 11);
        std::filesystem::remove(fileName);
    }
}

TEST_F(FHauptDateienTest, AStartWithABrokenFileShowsWhyAndKeepsTheWindowUsable)
{
    const std::string broken = ordner_ / "elsewhere/Broken.TXL";
    // Cut off right after the first field's tag.
    WriteBytes(broken, "<Dialog><Field>");
    auto window = Start({broken});
    ASSERT_EQ(meldungen_.Meldungen.size(), 1u);
    // rfind with position 0 matches only at the start, so the message must begin with the quoted
    // path; the reason after the colon is not checked.
    EXPECT_EQ(meldungen_.Meldungen[0].Text.rfind("\"" + broken + "\" is not a readable template: ", 0), 0u)
        << meldungen_.Meldungen[0].Text;
    // The window stays empty, unnamed and unchanged. The next lines show it still opens a good
    // template.
    EXPECT_EQ(List(*window)->topLevelItemCount(), 0);
    EXPECT_EQ(window->Dokument().FileName(), "");
    EXPECT_FALSE(window->Dokument().Changed());
    ASSERT_TRUE(window->OpenFile(WriteTemplate("Good.TXL", {"A"})));
    EXPECT_EQ(Questions(*window), (std::vector<std::string>{"A?"}));
}

TEST_F(FHauptDateienTest, TheLogTakesNoTypingAndTheListHasTheFocusAfterAnOpen)
{
    auto window = Start({});
    auto* log = window->findChild<QPlainTextEdit*>("ME");
    // Only the program writes to the log: the typing and the Backspace below must leave this text
    // as it is.
    window->Log("a message");
    EXPECT_FALSE(log->placeholderText().isEmpty());
    log->setFocus();
    TypeText(log, QStringLiteral("typed"));
    QTest::keyClick(log, Qt::Key_Backspace);
    EXPECT_EQ(Log(*window), "a message");
    // Selected and copied it can be.
    log->selectAll();
    EXPECT_EQ(log->textCursor().selectedText().toStdString(), "a message");

    ASSERT_TRUE(window->OpenFile(WriteTemplate("Two.TXL", {"A", "B"})));
    // After an open, the list takes the focus and its first row is selected.
    EXPECT_EQ(window->focusWidget(), List(*window));
    EXPECT_EQ(window->SelectedRow(), 0);
}

// "tavix Party.TXL" in a terminal: the name is the file's wherever the program goes on.
TEST_F(FHauptDateienTest, ARelativeNameOnTheCommandLineIsKeptWhole)
{
    const std::string party = WriteTemplate("Party.TXL", {"Guest"});
    const std::filesystem::path started = std::filesystem::current_path();
    // The start runs in the template's folder with a name relative to it. The working folder is
    // restored before any check, so the stored names must already be absolute.
    std::filesystem::current_path(std::filesystem::path(party).parent_path());
    auto window = Start({"./Party.TXL"});
    std::filesystem::current_path(started);
    // Both the loaded-from name and the recent-files list hold the absolute path, not
    // "./Party.TXL".
    EXPECT_EQ(window->Dokument().LoadedFrom(), party);
    EXPECT_EQ(Konf()->ReadRecentFiles(), (std::vector<std::string>{party}));
}

// The keys run their commands in the shown window, as a user presses them.
TEST_F(FHauptDateienTest, TheStandardKeysRunTheirCommands)
{
    auto window = Start({WriteTemplate("Keys.TXL", {"A", "B"})});
    // Key presses reach the shortcuts of an active window, so the window is shown and activated,
    // and the test waits until it is.
    window->show();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(List(*window), Qt::Key_F2);
    EXPECT_EQ(feldDialoge_.Answers, 1) << "F2 answers the selected question";
    // The document has a name, so Ctrl+S saves without a dialog and clears the change mark.
    QTest::keyClick(List(*window), Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(window->Dokument().Changed()) << "Ctrl+S saved";
    QTest::keyClick(List(*window), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(openRequests_.size(), 1u) << "Ctrl+O asked for a file";
    QTest::keyClick(List(*window), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(saveDialog_.Requests.size(), 1u) << "Ctrl+Shift+S asked for a name";
    // setChecked switches template editing on without a trigger, as a toggle of the action does.
    Action(*window, "ACVorlageBearbeiten")->setChecked(true);
    QTest::keyClick(List(*window), Qt::Key_F2);
    EXPECT_EQ(feldDialoge_.Definitions, 1) << "F2 edits the field in template editing";
    meldungen_.Antworten = {mrNo};  // the changed field is not kept
    QTest::keyClick(List(*window), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(window->isVisible()) << "Ctrl+Q closed the window";
}

TEST_F(FHauptDateienTest, OpenRecentListsTheLastFilesThatStillExist)
{
    std::vector<std::string> files;
    // Ten templates, more than the recent-files list keeps.
    for (int i = 1; i <= 10; ++i)
        files.push_back(WriteTemplate("T" + std::to_string(i) + ".TXL", {"A"}));
    auto window = Start({});
    for (const std::string& file : files)
        ASSERT_TRUE(window->OpenFile(file));
    const std::vector<std::string> recent = Konf()->ReadRecentFiles();
    ASSERT_EQ(recent.size(), TKonf::kMaxRecentFiles);
    // With the newest first and files[2] last, the list holds files[9] down to files[2].
    EXPECT_EQ(recent.front(), files.back()) << "newest first";
    EXPECT_EQ(recent.back(), files[2]);

    // The newest entry is deleted on disk before the menu is built.
    std::filesystem::remove(files[9]);
    auto* menu = window->findChild<QMenu*>("HMZuletzt");
    ASSERT_NE(menu, nullptr);
    // The menu is filled when it is about to show, so the signal is emitted by hand here.
    QMetaObject::invokeMethod(menu, "aboutToShow");
    // Seven entries: the eight stored ones without the deleted file. Numbering starts at "&1",
    // which is now files[8].
    ASSERT_EQ(menu->actions().size(), 7);
    EXPECT_EQ(menu->actions().front()->text().toStdString(), "&1 " + files[8]);
    EXPECT_EQ(Konf()->ReadRecentFiles().size(), 7u) << "a file that is gone is dropped for good";

    // The second entry opens files[7] and moves it to the front of the stored list.
    menu->actions()[1]->trigger();
    EXPECT_EQ(window->Dokument().LoadedFrom(), files[7]);
    EXPECT_EQ(Konf()->ReadRecentFiles().front(), files[7]);
}

// Not run by itself: the program that the recovery test starts and kills. It opens the
// template named in the environment, answers a question and waits to be killed.
TEST_F(FHauptDateienTest, DISABLED_ProgramKilledWithUnsavedAnswers)
{
    // Both values come from the parent test. When run without them, as a plain disabled test, this
    // test does nothing.
    const char* file = std::getenv("TAVIX_TEST_KILLED_PROGRAM");
    const char* home = std::getenv("TAVIX_TEST_KILLED_HOME");
    if (!file || !home)
        GTEST_SKIP();
    // The user of the test that started it, whose next start finds what was left.
    ::setenv("HOME", home, 1);
    ::setenv("XDG_CONFIG_HOME", (std::string(home) + "/.config").c_str(), 1);
    // One answer is changed and never saved. The wait gives the parent time to see the recovery
    // file and kill this process.
    auto window = Start({file});
    window->EditSelected();
    QTest::qWait(60000);
}

TEST_F(FHauptDateienTest, UnsavedAnswersSurviveAKilledProgram)
{
    const std::string party = WriteTemplate("Party.TXL", {"Guest", "Drink"});
    // The child is this same test program.
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TAVIX_TEST_KILLED_PROGRAM", QString::fromStdString(party));
    environment.insert("TAVIX_TEST_KILLED_HOME", QString::fromStdString(ordner_.Path()));
    // The killed program cannot clean up its own test folder: it lies in this one.
    std::filesystem::create_directories(ordner_ / "tmp");
    environment.insert("TMPDIR", QString::fromStdString(ordner_ / "tmp"));
    program.setProcessEnvironment(environment);
    // --gtest_also_run_disabled_tests lets the DISABLED_ helper run, and the filter selects it
    // alone.
    program.start(QCoreApplication::applicationFilePath(),
                  {"--gtest_also_run_disabled_tests", "--gtest_filter=*DISABLED_ProgramKilledWithUnsavedAnswers"});
    ASSERT_TRUE(program.waitForStarted());
    // A moment after the change the answers are on disk.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (RecoveryFiles(RecoveryFolder()).empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Exactly one file, the child's document, written while the child still runs.
    ASSERT_EQ(RecoveryFiles(RecoveryFolder()).size(), 1u);
    program.kill();  // SIGKILL: nothing of the program's own runs
    ASSERT_TRUE(program.waitForFinished());
    // Kept so the check below can show that restoring removes it.
    const std::string left = RecoveryFiles(RecoveryFolder()).front();

    // "Yes" to the question whether to restore what was left.
    meldungen_.Antworten = {mrYes};
    auto window = Start({});
    // A start without a file asks exactly one question: a Yes/No confirmation that names the
    // template's title.
    ASSERT_EQ(meldungen_.Meldungen.size(), 1u);
    EXPECT_EQ(meldungen_.Meldungen[0].Kind, TMsgKind::Confirmation);
    EXPECT_EQ(meldungen_.Meldungen[0].Buttons, (TMsgButtons{TMsgButton::Yes, TMsgButton::No}));
    EXPECT_NE(meldungen_.Meldungen[0].Text.find("Test template"), std::string::npos) << meldungen_.Meldungen[0].Text;
    EXPECT_EQ(Questions(*window), (std::vector<std::string>{"Guest?", "Drink?"}));
    EXPECT_EQ(List(*window)->topLevelItem(0)->text(1).toStdString(), "a Guest!");
    // Restored answers count as unsaved changes.
    EXPECT_TRUE(window->Dokument().Changed());
    const std::string data = DataFolder() + "Party.DXL";
    EXPECT_EQ(window->Dokument().FileName(), data) << "the answers go where they belonged";
    EXPECT_FALSE(std::filesystem::exists(left)) << "the restored file is the window's own now";

    // The restored document already has its name, so Save needs no dialog.
    Action(*window, "ACDateiSpeichern")->trigger();
    EXPECT_TRUE(saveDialog_.Requests.empty());
    EXPECT_NE(ReadBytes(data).find("a Guest!"), std::string::npos);
    EXPECT_TRUE(RecoveryFiles(RecoveryFolder()).empty()) << "nothing unsaved is left to recover";
}

TEST_F(FHauptDateienTest, DeclinedRecoveryIsRemovedAndAStartWithoutOneAsksNothing)
{
    // Starting and ending with an empty recovery folder asks nothing.
    auto first = Start({});
    first.reset();
    EXPECT_TRUE(meldungen_.Meldungen.empty()) << "nothing to recover";
    // A recovery file made by hand, from a titled document of one field, under a name of its own.
    TDokument left;
    left.SetTitle("Left behind");
    left.NewField(-1);
    std::filesystem::create_directories(RecoveryFolder());
    const std::string orphan = RecoveryFolder() + "4242.DXL";
    WriteBytes(orphan, left.RecoveryText(false));

    // "No" to restoring: the file is deleted and the window starts empty and unchanged.
    meldungen_.Antworten = {mrNo};
    auto window = Start({});
    ASSERT_EQ(meldungen_.Meldungen.size(), 1u);
    EXPECT_NE(meldungen_.Meldungen[0].Text.find("Left behind"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(orphan));
    EXPECT_EQ(List(*window)->topLevelItemCount(), 0);
    EXPECT_FALSE(window->Dokument().Changed());
}

}  // namespace
