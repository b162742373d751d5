// tavix-fill as a user runs it: the built program in a private folder, with a private
// home and the C locale, its output and exit status read back.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "support/TestOrdner.h"
#include "support/TestWord.h"
#include "core/UDokument.h"
#include "env/UDateien.h"

namespace fs = std::filesystem;

namespace {

// What one run left: the exit status, or -1 when the child did not exit normally, and the full
// text of its standard output and error.
struct TLauf {
    int Exit = -1;
    std::string Out;
    std::string Err;
};

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

class TavixFillTest : public ::testing::Test {
protected:
    // Runs the program in the test's folder; with a terminal its standard error is a
    // pseudo-terminal, whose output lands in Err.
    TLauf Run(const std::vector<std::string>& args, bool terminal = false)
    {
        // Both streams go to files in the test's folder and are read back after the child has
        // ended, so the parent never blocks on a pipe.
        const std::string out = ordner_ / "stdout";
        const std::string err = ordner_ / "stderr";
        int master = -1;
        int slave = -1;
        if (terminal && ::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
            throw std::runtime_error("openpty failed");
        // The child sees only these variables. Home and configuration point into the test folder,
        // so no user settings are read, and the C locale keeps the program's environment the same
        // on every machine.
        std::vector<std::string> env = {"HOME=" + ordner_.Path() + "home",
                                        "XDG_CONFIG_HOME=" + ordner_.Path() + "home/.config", "LC_ALL=C",
                                        "PATH=/usr/bin:/bin"};
        // execve searches no PATH, so TAVIX_FILL must name the program by its path; argv[0] is
        // that same path.
        std::vector<std::string> argv = {TAVIX_FILL};
        argv.insert(argv.end(), args.begin(), args.end());
        // The pointers point into argv and env, which stay alive and unchanged until execve. Both
        // arrays end with the null pointer execve requires.
        std::vector<char*> cargv;
        for (std::string& a : argv)
            cargv.push_back(a.data());
        cargv.push_back(nullptr);
        std::vector<char*> cenv;
        for (std::string& e : env)
            cenv.push_back(e.data());
        cenv.push_back(nullptr);
        // The working directory of every run, so relative names such as "aus" and "rows.csv"
        // resolve below ordner_/work.
        const std::string cwd = ordner_ / "work";
        fs::create_directories(cwd);

        const pid_t pid = ::fork();
        // In the child, standard output, and standard error unless it goes to the terminal, are
        // redirected before the directory change and the exec. Any failure exits with 127, which a
        // test then sees as Exit.
        if (pid == 0) {
            const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int e = terminal ? slave : ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (o < 0 || e < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0 || ::chdir(cwd.c_str()) != 0)
                ::_exit(127);
            // The child keeps only the slave end; the master belongs to the parent.
            if (master >= 0)
                ::close(master);
            ::execve(cargv[0], cargv.data(), cenv.data());
            ::_exit(127);
        }
        TLauf lauf;
        // The parent closes its copy of the slave; otherwise the master would not report the end
        // of output and the read would block after the child exits. Reading before waitpid also
        // keeps the child from stalling on a full terminal buffer.
        if (terminal) {
            ::close(slave);
            char buffer[4096];
            ssize_t got = 0;
            while ((got = ::read(master, buffer, sizeof buffer)) > 0)  // EIO once the child is gone
                lauf.Err.append(buffer, static_cast<std::size_t>(got));
            ::close(master);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        // WEXITSTATUS holds only after a normal exit; a death by signal is reported as -1.
        lauf.Exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        lauf.Out = ReadBytes(out);
        if (!terminal)
            lauf.Err = ReadBytes(err);
        return lauf;
    }

    // Path of a file in the child's working directory, where results named relative to it appear.
    std::string Work(const std::string& name) const { return ordner_ / ("work/" + name); }

    // A word-processor template with one paragraph per bookmark, in the given order.
    std::string WriteWordTemplate(const std::string& name, const std::vector<std::string>& bookmarks)
    {
        // Each bookmark encloses the placeholder "[name]" after the label "name: ", with w:id
        // counting from 1 in list order.
        TDocxLayout layout;
        int id = 0;
        for (const std::string& b : bookmarks) {
            ++id;
            layout.Body += "<w:p><w:r><w:t xml:space=\"preserve\">" + b + ": </w:t></w:r><w:bookmarkStart w:id=\"" +
                std::to_string(id) + "\" w:name=\"" + b + "\"/><w:r><w:t>[" + b +
                "]</w:t></w:r><w:bookmarkEnd w:id=\"" + std::to_string(id) + "\"/></w:p>";
        }
        // Returns the path without its extension; the file itself is the .dotx at that path.
        const std::string path = ordner_ / ("vorlagen/" + name);
        WriteBytes(path + ".dotx", MakeDocx(layout));
        return path;
    }

    // The questionnaire of the CSV tests: one field of every kind.
    std::string WriteQuestionnaire(const std::string& name, const std::string& wordTemplate)
    {
        TDokument dokument;
        dokument.SetWordTemplate(wordTemplate);
        // Inserts a field whose default answer is the given one. The object keeps its address when
        // its unique_ptr moves into InsertField, so callers can set more properties through the
        // returned reference.
        const auto add = [&](const std::string& id, int type, const std::string& answer) -> TTAFeld& {
            auto field = std::make_unique<TTAFeld>();
            field->ID = id;
            field->Question = id + "?";
            field->Type = type;
            field->Answer = answer;
            TTAFeld& ref = *field;
            dokument.InsertField(-1, std::move(field));
            return ref;
        };
        // MaxChar 12 is shorter than row 4's name in the CSV test, which checks that a longer
        // value is kept whole.
        add("Name", ftString, "Vorgabe").MaxChar = 12;
        TTAFeld& anzahl = add("Anzahl", ftInteger, "1");
        anzahl.Minimum = 1;
        anzahl.Maximum = 9;
        anzahl.Format = kIntegerFormat;
        TTAFeld& datum = add("Datum", ftDatum, "01.01.2024");
        datum.Format = "dd.mm.yyyy";
        datum.Minimum = 45292;  // 1 January 2024
        add("Zeit", ftZeit, "08:00").Format = "hh:nn";
        // The CSV test gives "grün" for this field and expects the list's "Grün".
        add("Wahl", ftAuswahl, "Rot").VList = {"Rot", "Grün"};
        add("Notiz", ftMemo, "");
        const std::string path = ordner_ / ("daten/" + name);
        WriteBytes(path, dokument.FileText());
        return path;
    }

    // Reads word/document.xml of a written result and returns a bookmark's text, or
    // DocxBookmarkText's marker when the bookmark is missing.
    static std::string BookmarkText(const std::string& document, const std::string& name)
    {
        return DocxBookmarkText(PartOf(ReadBytes(document), "word/document.xml"), name);
    }

    // A folder private to each test; every path here is built from it.
    TTestOrdner ordner_;
};

// Every field ID of WriteQuestionnaire, so a template built from this list has a bookmark for each
// answer.
const std::vector<std::string> kFields = {"Name", "Anzahl", "Datum", "Zeit", "Wahl", "Notiz"};

TEST_F(TavixFillTest, OneQuestionnaireGivesOneDocumentWithItsAnswers)
{
    // The questionnaire names its template by a path without extension, and the .dotx there is
    // used.
    const std::string questionnaire = WriteQuestionnaire("Brief.TXL", WriteWordTemplate("Brief", kFields));

    TLauf lauf = Run({questionnaire});
    EXPECT_EQ(lauf.Exit, 0) << lauf.Err;
    // Without -o, the result goes into the working directory under the questionnaire's name and is
    // printed as a relative path.
    EXPECT_EQ(lauf.Out, "./Brief.docx\n");
    EXPECT_EQ(lauf.Err, "");
    EXPECT_EQ(BookmarkText(Work("Brief.docx"), "Name"), "Vorgabe");
    EXPECT_EQ(BookmarkText(Work("Brief.docx"), "Wahl"), "Rot");

    // -o names the file: an existing one is replaced, a missing extension added, a wrong
    // one refused.
    WriteBytes(Work("fertig.docx"), "old");
    lauf = Run({questionnaire, "-o", "fertig.docx"});
    EXPECT_EQ(lauf.Exit, 0) << lauf.Err;
    EXPECT_EQ(BookmarkText(Work("fertig.docx"), "Datum"), "01.01.2024");
    lauf = Run({questionnaire, "-o", "ohne"});
    EXPECT_EQ(lauf.Out, "ohne.docx\n");
    lauf = Run({questionnaire, "-o", "falsch.odt"});
    EXPECT_EQ(lauf.Exit, 1);
    EXPECT_TRUE(Contains(lauf.Err, "\".docx\"")) << lauf.Err;
    EXPECT_FALSE(fs::exists(Work("falsch.odt")));
    EXPECT_FALSE(fs::exists(Work("Brief (2).docx"))) << "no document opened or written elsewhere";
}

TEST_F(TavixFillTest, AMissingBookmarkIsReportedTheDocumentWrittenAndTheRunFails)
{
    // The template lacks the bookmark Wahl, so only five of the six answers have a place.
    const std::string questionnaire =
        WriteQuestionnaire("Teil.TXL", WriteWordTemplate("Teil", {"Name", "Anzahl", "Datum", "Zeit", "Notiz"}));
    const TLauf lauf = Run({questionnaire});
    EXPECT_EQ(lauf.Exit, 1);
    EXPECT_TRUE(fs::exists(Work("Teil.docx")));
    // The one missing bookmark gives two lines: the field's ID, question and answer, then the
    // explanation. Both carry the program name and the questionnaire path.
    EXPECT_EQ(OutputLines(lauf.Err),
              (std::vector<std::string>{"tavix-fill: " + questionnaire + ": ERROR : Wahl,Wahl?,Rot",
                                        "tavix-fill: " + questionnaire +
                                            ": The bookmark \"Wahl\" could not be filled in. "
                                            "Check that the Word template has a bookmark of this name."}));
}

TEST_F(TavixFillTest, SeveralFilesGoIntoOneFolderAndNothingIsReplaced)
{
    std::vector<std::string> examples;
    // The questionnaires of ExampleFolder, sorted so that the expected order of printed paths
    // matches the order of the arguments.
    for (const auto& entry : fs::directory_iterator(ExampleFolder()))
        if (entry.path().extension() == ".TXL")
            examples.push_back(entry.path().string());
    ASSERT_GE(examples.size(), 2u);
    std::sort(examples.begin(), examples.end());

    // The second round writes the same names into the existing folder, so each result gets " (2)"
    // instead of replacing the first.
    for (const char* round : {"", " (2)"}) {
        const TLauf lauf = Run([&] {
            // One example has a ".dot" too, which goes to LibreOffice by default.
            std::vector<std::string> args = {"--backend", "embedded"};
            args.insert(args.end(), examples.begin(), examples.end());
            args.insert(args.end(), {"-o", "aus"});
            return args;
        }());
        EXPECT_EQ(lauf.Exit, 0) << lauf.Err;
        EXPECT_EQ(lauf.Err, "") << "no progress bar without a terminal";
        std::vector<std::string> expected;
        for (const std::string& example : examples)
            expected.push_back("aus/" + fs::path(example).stem().string() + round + ".docx");
        EXPECT_EQ(OutputLines(lauf.Out), expected);
        for (const std::string& file : expected)
            EXPECT_TRUE(fs::exists(Work(file))) << file;
    }

    // A file that cannot be read fails alone.
    const TLauf lauf = Run({examples[0], "fehlt.TXL", "-o", "aus2"});
    // The readable file is still written and printed. The missing one is named on standard error
    // together with a count of failures, and the status is 1.
    EXPECT_EQ(lauf.Exit, 1);
    EXPECT_EQ(OutputLines(lauf.Out).size(), 1u);
    EXPECT_TRUE(Contains(lauf.Err, "fehlt.TXL")) << lauf.Err;
    EXPECT_TRUE(Contains(lauf.Err, "1 of 2 documents failed")) << lauf.Err;
}

TEST_F(TavixFillTest, AProgressBarIsDrawnOnATerminalForMoreThanOneDocument)
{
    const std::string questionnaire = WriteQuestionnaire("Brief.TXL", WriteWordTemplate("Brief", kFields));
    // With terminal true, standard error is a pseudo-terminal; only the "] 2/2" part of the bar is
    // checked.
    TLauf lauf = Run({questionnaire, questionnaire, "-o", "aus"}, true);
    EXPECT_EQ(lauf.Exit, 0);
    EXPECT_TRUE(Contains(lauf.Err, "] 2/2")) << lauf.Err;
    lauf = Run({questionnaire, "-o", "aus"}, true);
    EXPECT_EQ(lauf.Exit, 0);
    EXPECT_EQ(lauf.Err, "") << "one document needs no bar";
}

TEST_F(TavixFillTest, CsvRowsAreCheckedLikeTypedAnswersAndABadRowGivesNoDocument)
{
    const std::string questionnaire = WriteQuestionnaire("Brief.TXL", WriteWordTemplate("Brief", kFields));
    WriteBytes(Work("rows.csv"),
               "\xEF\xBB\xBFName,Anzahl,Datum,Zeit,Wahl,Notiz\r\n"
               "\"Ann, \"\"Jo\"\"\",3,15.03.2024,09:05,gr\xC3\xBCn,\"Zeile 1\r\nZeile 2\"\r\n"  // row 1
               "Bob,0,31.12.2023,25:00,Blau,x\r\n"                                              // row 2: four refusals
               "\r\n"                                                                           // blank: no row
               "Zo\xEB,2,01.02.2024,10:00,Rot,\r\n"  // row 3: saved as Windows-1252, not UTF-8
               "L\xC3\xA4ngerer Name als erlaubt,2,01.02.2024,10:00,Rot,\r\n"  // row 4: long, as from a file
               "Cleo,2\r\n"                                                    // row 5: too short
               "Antonín Dvořák ☃ 東京,9,01.02.2024,23:59,Rot,\n");             // row 6
    const TLauf lauf = Run({"--csv", "rows.csv", questionnaire, "-o", "aus"});
    EXPECT_EQ(lauf.Exit, 1);
    // Results are named by row number, so the gaps at 2, 3 and 5 mark the refused rows. A row with
    // any refused field gives no document at all.
    EXPECT_EQ(OutputLines(lauf.Out),
              (std::vector<std::string>{"aus/Brief 1.docx", "aus/Brief 4.docx", "aus/Brief 6.docx"}));
    // Each of row 2's four refused fields gets its own line, checked against WriteQuestionnaire's
    // limits: 0 is below Anzahl's minimum, the date lies before Datum's minimum, 25:00 is no time,
    // and Blau is not in the list.
    EXPECT_EQ(OutputLines(lauf.Err),
              (std::vector<std::string>{
                  "tavix-fill: rows.csv:4: row 2, field \"Anzahl\": Please enter a value of at least 1.",
                  "tavix-fill: rows.csv:4: row 2, field \"Datum\": Please choose a date no earlier than 01.01.2024.",
                  "tavix-fill: rows.csv:4: row 2, field \"Zeit\": \"25:00\" is not a time of the form \"hh:nn\"",
                  "tavix-fill: rows.csv:4: row 2, field \"Wahl\": Please choose an entry from the list. (\"Blau\")",
                  "tavix-fill: rows.csv:6: row 3, field \"Name\": the text is not UTF-8 (save the CSV file as UTF-8)",
                  "tavix-fill: rows.csv:8: row 5 has 2 values, the header 6",
                  "tavix-fill: 3 of 6 rows failed",
              }));
    for (const char* missing : {"Brief 2.docx", "Brief 3.docx", "Brief 5.docx"})
        EXPECT_FALSE(fs::exists(Work(std::string("aus/") + missing))) << missing;

    EXPECT_EQ(BookmarkText(Work("aus/Brief 6.docx"), "Name"), "Antonín Dvořák ☃ 東京");
    EXPECT_EQ(BookmarkText(Work("aus/Brief 4.docx"), "Name"), "Längerer Name als erlaubt")
        << "kept whole, as the answer dialog keeps a longer answer it is given";
    const std::string first = Work("aus/Brief 1.docx");
    // The quoted value's comma and doubled quotes come back as a plain comma and single quotes.
    EXPECT_EQ(BookmarkText(first, "Name"), "Ann, \"Jo\"");
    EXPECT_EQ(BookmarkText(first, "Anzahl"), "3");
    EXPECT_EQ(BookmarkText(first, "Datum"), "15.03.2024");
    EXPECT_EQ(BookmarkText(first, "Zeit"), "09:05");
    EXPECT_EQ(BookmarkText(first, "Wahl"), "Grün") << "the list's own spelling";
    EXPECT_EQ(BookmarkText(first, "Notiz"), "Zeile 1\nZeile 2") << "a memo's lines become line breaks";
    EXPECT_EQ(BookmarkText(Work("aus/Brief 6.docx"), "Notiz"), "") << "an empty value is an empty answer";
}

// A number from a German table reads on a "." machine: either mark is the decimal one.
TEST_F(TavixFillTest, CsvNumbersTakeEitherDecimalSeparator)
{
    // A single Real field from 0 to 100, with a template of one bookmark.
    TDokument dokument;
    dokument.SetWordTemplate(WriteWordTemplate("Preis", {"Preis"}));
    auto field = std::make_unique<TTAFeld>();
    field->ID = "Preis";
    field->SetTypeName("Real");
    field->Minimum = 0;
    field->Maximum = 100;
    dokument.InsertField(-1, std::move(field));
    const std::string questionnaire = ordner_ / "daten/Preis.TXL";
    WriteBytes(questionnaire, dokument.FileText());
    // "12,50" must be quoted because the comma separates values. Rows 1 and 2 pass and row 3 is
    // refused.
    WriteBytes(Work("rows.csv"), "Preis\r\n\"12,50\"\r\n12.50\r\n12 Euro\r\n");
    const TLauf lauf = Run({"--csv", "rows.csv", questionnaire, "-o", "aus"});
    EXPECT_EQ(lauf.Exit, 1);
    EXPECT_EQ(OutputLines(lauf.Out), (std::vector<std::string>{"aus/Preis 1.docx", "aus/Preis 2.docx"}));
    EXPECT_EQ(OutputLines(lauf.Err),
              (std::vector<std::string>{
                  "tavix-fill: rows.csv:4: row 3, field \"Preis\": Please enter a number such as 12.50.",
                  "tavix-fill: 1 of 3 rows failed",
              }));
    EXPECT_EQ(BookmarkText(Work("aus/Preis 1.docx"), "Preis"), "12,50") << "the answer as the table has it";
}

// A time from a table is read as the time dialog reads a typed one.
TEST_F(TavixFillTest, CsvTimesAreReadAsTheDialogReadsThem)
{
    TDokument dokument;
    dokument.SetWordTemplate(WriteWordTemplate("Termin", {"Beginn", "Ende"}));
    // Beginn's format adds a literal "Uhr"; Ende's format has an am/pm part.
    for (const auto& [id, format] : {std::pair<std::string, std::string>{"Beginn", "hh:nn \"Uhr\""},
                                     std::pair<std::string, std::string>{"Ende", "h:nn am/pm"}}) {
        auto field = std::make_unique<TTAFeld>();
        field->ID = id;
        field->SetTypeName("Zeit");
        field->Format = format;
        dokument.InsertField(-1, std::move(field));
    }
    const std::string questionnaire = ordner_ / "daten/Termin.TXL";
    WriteBytes(questionnaire, dokument.FileText());
    // Row 1 gives bare or upper-case input, and row 2 gives input already in the field's format.
    // Row 3 fails on both fields: 25:00 is no time, and 9:30 lacks the am/pm that Ende's format
    // contains.
    WriteBytes(Work("rows.csv"), "Beginn,Ende\r\n21:15,9:30 AM\r\n21:15 Uhr,12:05 am\r\n25:00,9:30\r\n");
    const TLauf lauf = Run({"--csv", "rows.csv", questionnaire, "-o", "aus"});
    EXPECT_EQ(OutputLines(lauf.Out), (std::vector<std::string>{"aus/Termin 1.docx", "aus/Termin 2.docx"}));
    const std::vector<std::string> errors = OutputLines(lauf.Err);
    ASSERT_EQ(errors.size(), 3u) << lauf.Err;
    // rfind with position 0 only tests whether the line starts with the text, so the rest of the
    // message is not fixed.
    EXPECT_EQ(errors[0].rfind("tavix-fill: rows.csv:4: row 3, field \"Beginn\": \"25:00\" is not a time", 0), 0u);
    EXPECT_EQ(errors[1].rfind("tavix-fill: rows.csv:4: row 3, field \"Ende\": \"9:30\" is not a time", 0), 0u);
    // The stored answer follows the field's format: "Uhr" is added and "AM" is written as "am".
    EXPECT_EQ(BookmarkText(Work("aus/Termin 1.docx"), "Beginn"), "21:15 Uhr");
    EXPECT_EQ(BookmarkText(Work("aus/Termin 1.docx"), "Ende"), "9:30 am");
    EXPECT_EQ(BookmarkText(Work("aus/Termin 2.docx"), "Beginn"), "21:15 Uhr");
    EXPECT_EQ(BookmarkText(Work("aus/Termin 2.docx"), "Ende"), "12:05 am");
}

TEST_F(TavixFillTest, ABadCsvFileOrHeaderWritesNothing)
{
    const std::string questionnaire = WriteQuestionnaire("Brief.TXL", WriteWordTemplate("Brief", kFields));
    struct Case {
        std::string Csv;
        std::string Error;
    };
    // A fault in the file or in its header gives exactly one message, with the line (and, for
    // header faults, the column), and no document.
    const Case cases[] = {
        {"Name,Anzahl\r\nAnn,\"2\r\nBob,3\r\n", "tavix-fill: rows.csv:2: a quoted value is not closed"},
        {"Name,Anzahl\r\n\"Ann\"x,2\r\n", "tavix-fill: rows.csv:2: text follows a closing quote"},
        {"Name,Alter\r\nAnn,2\r\n", "tavix-fill: rows.csv:1: column 2: the template has no field \"Alter\""},
        {"Name,Name\r\nAnn,Bob\r\n", "tavix-fill: rows.csv:1: column 2: \"Name\" is named twice"},
        {"", "tavix-fill: rows.csv: the first row must name the field IDs"},
    };
    for (const Case& c : cases) {
        WriteBytes(Work("rows.csv"), c.Csv);
        const TLauf lauf = Run({"--csv", "rows.csv", questionnaire, "-o", "leer"});
        EXPECT_EQ(lauf.Exit, 1) << c.Csv;
        EXPECT_EQ(OutputLines(lauf.Err), (std::vector<std::string>{c.Error}));
        EXPECT_EQ(lauf.Out, "");
    }
    // The output folder may have been created, but it must hold nothing.
    EXPECT_FALSE(fs::exists(Work("leer")) && !fs::is_empty(Work("leer")));

    // A questionnaire whose word template is missing is told once, not once per row.
    const std::string orphan = WriteQuestionnaire("Waise.TXL", ordner_ / "vorlagen/Fehlt");
    WriteBytes(Work("rows.csv"), "Name\r\nAnn\r\nBob\r\n");
    // Every row would fail the same way when the template is missing. The message, which names the
    // .dot file looked for, appears once.
    const TLauf lauf = Run({"--csv", "rows.csv", orphan});
    EXPECT_EQ(lauf.Exit, 1);
    EXPECT_EQ(OutputLines(lauf.Err),
              (std::vector<std::string>{"tavix-fill: " + orphan + ": The Word template \"" +
                                        (ordner_ / "vorlagen/Fehlt.dot") + "\" could not be found."}));
}

TEST_F(TavixFillTest, BookmarksAreListedInReadingOrder)
{
    // The bookmarks are not in alphabetical order, so the expected output shows reading order
    // rather than sorted order.
    const std::string wordTemplate = WriteWordTemplate("Liste", {"Zweiter", "Erster", "Dritter"});
    // The template is found both with and without its extension.
    for (const std::string& name : {wordTemplate, wordTemplate + ".dotx"}) {
        const TLauf lauf = Run({"--list-bookmarks", name});
        EXPECT_EQ(lauf.Exit, 0) << lauf.Err;
        EXPECT_EQ(lauf.Out, "Zweiter\nErster\nDritter\n");
    }
    const TLauf lauf = Run({"--list-bookmarks", "fehlt.dotx"});
    EXPECT_EQ(lauf.Exit, 1);
    EXPECT_EQ(lauf.Out, "");
    EXPECT_TRUE(Contains(lauf.Err, "fehlt.dotx")) << lauf.Err;
}

TEST_F(TavixFillTest, UsageErrorsExitWithTwo)
{
    // Each case is a wrong combination: missing operands, an unknown option, a CSV with other than
    // one questionnaire, options that exclude each other, a repeated -o, or an unknown or empty
    // back end.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--bogus", "a.TXL"},
        {"--csv"},
        {"--csv", "rows.csv"},
        {"--csv", "rows.csv", "a.TXL", "b.TXL"},
        {"--csv", "rows.csv", "--list-bookmarks", "x", "a.TXL"},
        {"--list-bookmarks", "x.dotx", "a.TXL"},
        {"--list-bookmarks", "x.dotx", "-o", "aus"},
        {"-o", "a", "-o", "b", "a.TXL"},
        {"--backend", "word", "a.TXL"},
        {"--backend=", "a.TXL"},
        {"--pdf", "--list-bookmarks", "x.dotx"},
        {"--pdf", "--pdf-only", "a.TXL"},
    };
    for (const std::vector<std::string>& args : cases) {
        const TLauf lauf = Run(args);
        std::string shown;
        for (const std::string& a : args)
            shown += a + " ";
        EXPECT_EQ(lauf.Exit, 2) << shown;
        EXPECT_TRUE(Contains(lauf.Err, "Usage:")) << shown;
        EXPECT_EQ(lauf.Out, "") << shown;
    }
    // --help is no error: the usage text goes to standard output and the status is 0.
    const TLauf help = Run({"--help"});
    EXPECT_EQ(help.Exit, 0);
    EXPECT_TRUE(Contains(help.Out, "Usage:"));
    EXPECT_TRUE(Contains(help.Out, "Exit status"));

    // The other back end is a choice, not a usage error, whether it is installed or not.
    const TLauf other = Run({"--backend=LibreOffice", "fehlt.TXL"});
    // The missing file makes this run fail with 1, and no usage text appears.
    EXPECT_EQ(other.Exit, 1);
    EXPECT_FALSE(Contains(other.Err, "Usage:")) << other.Err;
    EXPECT_NE(other.Err, "");
}

}  // namespace
