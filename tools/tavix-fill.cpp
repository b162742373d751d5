// tavix-fill: makes word-processor documents from templates, document data or a CSV
// table without the window, and lists the bookmarks of a word-processor template.
//
//   tavix-fill FILE.TXL|FILE.DXL ... [-o OUT]
//   tavix-fill --csv ROWS.csv TEMPLATE.TXL [-o FOLDER]
//   tavix-fill --list-bookmarks WORDTEMPLATE
//   --backend embedded|libreoffice, --help
//
// It goes the window's way (the same template lookup, bookmark filling and log), but
// saves each document instead of opening it, so it needs no display. CSV values pass
// the very checks of the answer dialogs. Exit status: 0 all written, 1 some failed,
// 2 usage.
#include <exception>
#include <functional>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "config/UMeldung.h"
#include "config/USprache.h"
#include "core/UDokument.h"
#include "core/UEingabePruefung.h"
#include "core/UTAObjs.h"
#include "word/UWordBackend.h"
#include "word/UWordErzeugung.h"
#include "datetime/UClock.h"
#include "datetime/UDatumzeit.h"
#include "datetime/ULocale.h"
#include "env/UUnicode.h"
#include "env/UDateien.h"
#include "env/VControl.h"
#include "tools/UCsvLeser.h"
#include "tools/UFillDelivery.h"
#include "tools/UFillConsole.h"
#include "tools/UFillOptions.h"

namespace fs = std::filesystem;

namespace {

// Upper bound handed to ReadFileBytes for the CSV file: 256 × 1024 × 1024 bytes, the 256 MiB named
// in the TooLarge message.
constexpr std::uintmax_t kMaxCsvBytes = 256ull * 1024 * 1024;

// What a cell of a CSV file saved in another encoding than UTF-8 is told.
const char* const kNoUtf8 = "the text is not UTF-8 (save the CSV file as UTF-8)";
// Generates the document of the loaded dokument and delivers it. True when it was written
// with every bookmark filled.
bool Generate(TDokument& dokument, const TOptionen& options, const std::string& context, const TAblage& ablage)
{
    // Each call builds a fresh session on the loaded dokument and sets its hooks before
    // GenerateDocument runs.
    TWordSitzung sitzung(dokument);
    if (options.Backend)
        sitzung.SetBackend(*options.Backend);
    // The factory goes through MakeAppForTheRun so the documents of the run share one LibreOffice,
    // which EndOfficeOfTheRun in main ends.
    sitzung.SetAppFactory([](TWordBackend kind, std::string& error) { return MakeAppForTheRun(kind, error); });
    sitzung.SetLog([&context](const std::string& line) { Report(context, ConsoleText(line)); });
    // Delivery saves instead of opening: Deliver writes where ablage says and makes the PDF the
    // options ask for.
    sitzung.SetAblieferung([&](TWordDoc& doc, std::string& written) { return Deliver(doc, ablage, options, written); });
    try {
        const TErzeugung made = sitzung.GenerateDocument();
        for (const std::string& error : made.Errors)
            Report(context, ConsoleText(error));
        return made.Complete();
    } catch (const std::exception& failure) {
        Report(context, failure.what());
        return false;
    }
}

// ---- Files ----------------------------------------------------------------------------

int RunFiles(const TOptionen& options, TKonsolenMeldungen& meldungen)
{
    TZiel ziel;
    ziel.Folder = ".";
    if (options.Output) {
        const std::string& out = *options.Output;
        // -o names a folder when it already is one, ends in '/', or several inputs share it;
        // otherwise it is the one document's file, so "-o out.docx" with a.txl writes out.docx.
        // The parser never stores an empty Output, so back() has a character to read.
        if (IsFolder(out) || out.back() == '/' || options.Inputs.size() > 1)
            ziel.Folder = out;
        else
            ziel.File = out;
    }
    // Only a folder target is made up front; failing to make it ends the run before any input is
    // read.
    if (ziel.File.empty() && !PrepareFolder(ziel.Folder))
        return kExitFailed;
    int failed = 0;
    // The bar is drawn only for more than one input and only when standard error is a terminal.
    Fortschritt().Start(static_cast<int>(options.Inputs.size()));
    for (const std::string& input : options.Inputs) {
        meldungen.Context = input;
        TDokument dokument;
        // A load failure is reported here and the input counted failed, without generating.
        const TResult loaded = dokument.LoadFile(input);
        if (!loaded)
            Report(input, ConsoleText(loaded.Text()));
        bool ok = static_cast<bool>(loaded);
        if (ok) {
            ok = Generate(dokument, options, input, {ziel.Folder, Stem(input), ziel.File});
        }
        if (!ok)
            ++failed;
        Fortschritt().Step();
    }
    // Finish turns the bar off, so the summary Report below does not redraw it.
    Fortschritt().Finish();
    meldungen.Context.clear();
    // The count is given only for several inputs; with one, its own messages already tell that it
    // failed.
    if (failed > 0 && options.Inputs.size() > 1)
        Report("", std::to_string(failed) + " of " + std::to_string(options.Inputs.size()) + " documents failed");
    return failed == 0 ? kExitOk : kExitFailed;
}

// ---- CSV ----------------------------------------------------------------------------------

bool ReadFile(const std::string& path, std::string& bytes, std::string& problem)
{
    // Reads the whole file into bytes, refusing more than kMaxCsvBytes; each failure kind becomes
    // a short problem.
    TFileBytes file = ReadFileBytes(path, kMaxCsvBytes);
    switch (file.Failure) {
    case TReadFailure::None: bytes = std::move(file.Bytes); return true;
    case TReadFailure::Open: problem = file.Error == ENOENT ? "no such file" : "cannot be read"; return false;
    case TReadFailure::NotRegular: problem = "not a file"; return false;
    case TReadFailure::TooLarge: problem = "larger than 256 MiB"; return false;
    case TReadFailure::Read: break;
    }
    problem = "cannot be read";
    return false;
}

// The rows of the template each header cell fills; false after reporting a bad header.
bool MapHeader(const std::string& csv, const TCsvZeile& header, const TDokument& dokument,
               std::vector<std::vector<int>>& columns)
{
    std::map<std::string, int> seen;
    bool ok = true;
    const std::string where = csv + ":" + std::to_string(header.Line);
    for (std::size_t c = 0; c < header.Cells.size(); ++c) {
        const std::string id = Trimmed(header.Cells[c]);
        const std::string column = "column " + std::to_string(c + 1);
        if (id.empty() || FirstInvalidUtf8(id) != std::string::npos) {
            Report(where, column + ": " + (id.empty() ? std::string("no field ID") : kNoUtf8));
            ok = false;
            continue;
        }
        // A repeated ID is refused and gets no entry in columns.
        if (!seen.emplace(id, static_cast<int>(c)).second) {
            Report(where, column + ": " + Quoted(id) + " is named twice");
            ok = false;
            continue;
        }
        // Every template row whose field has this ID; an ID may occur in several rows, and all of
        // them take the column's value.
        std::vector<int> rows;
        for (int r = 0; r < dokument.RowCount(); ++r)
            if (dokument.Field(r)->ID == id)
                rows.push_back(r);
        if (rows.empty()) {
            Report(where, column + ": the template has no field " + Quoted(id));
            ok = false;
        }
        // A list is pushed even for an unknown ID, and a column rejected above pushes none; when
        // ok stays true, columns[c] therefore belongs to header column c.
        columns.push_back(std::move(rows));
    }
    return ok;
}

// Fills the one template once per non-blank data row, reusing the same loaded dokument: each row
// overwrites only the mapped fields, so fields without a column keep the template's answers.
int RunCsv(const TOptionen& options, TKonsolenMeldungen& meldungen)
{
    const std::string& templateFile = options.Inputs.front();
    std::string bytes;
    std::string problem;
    // Whole-file checks come first; any of them fails the run with no document written.
    if (!ReadFile(options.Csv, bytes, problem)) {
        Report(options.Csv, problem);
        return kExitFailed;
    }
    std::vector<TCsvZeile> rows;
    int errorLine = 0;
    if (!ParseCsv(bytes, rows, errorLine, problem)) {
        // The parser gives the line of its error, reported as "ROWS.csv:LINE".
        Report(options.Csv + ":" + std::to_string(errorLine), problem);
        return kExitFailed;
    }
    std::string().swap(bytes);
    // The first row is the header; a file with no rows, or a blank first row, has none.
    if (rows.empty() || IsBlank(rows.front())) {
        Report(options.Csv, "the first row must name the field IDs");
        return kExitFailed;
    }
    TDokument dokument;
    meldungen.Context = templateFile;
    if (const TResult loaded = dokument.LoadFile(templateFile); !loaded) {
        Report(templateFile, ConsoleText(loaded.Text()));
        return kExitFailed;
    }
    {
        // A missing word template is told once, not once per row.
        TWordSitzung sitzung(dokument);
        // The session ends at the closing brace; each row later builds its own in Generate.
        if (const TResult found = sitzung.CheckWordTemplate(); !found) {
            Report(templateFile, ConsoleText(found.Text()));
            return kExitFailed;
        }
    }
    meldungen.Context.clear();
    std::vector<std::vector<int>> columns;
    if (!MapHeader(options.Csv, rows.front(), dokument, columns))
        return kExitFailed;
    const std::string folder = options.Output.value_or(".");
    if (!PrepareFolder(folder))
        return kExitFailed;

    // Blank lines after the header are skipped and not numbered: the document number counts only
    // data rows.
    std::vector<const TCsvZeile*> data;
    for (std::size_t r = 1; r < rows.size(); ++r)
        if (!IsBlank(rows[r]))
            data.push_back(&rows[r]);
    // Documents are named after the template: "invoice.txl" gives "invoice 1", "invoice 2" ...,
    // with " (2)" and so on added by delivery when a name is taken.
    const std::string base = Stem(templateFile);
    int failed = 0;
    Fortschritt().Start(static_cast<int>(data.size()));
    for (std::size_t d = 0; d < data.size(); ++d) {
        const TCsvZeile& row = *data[d];
        const std::string number = std::to_string(d + 1);
        const std::string where = options.Csv + ":" + std::to_string(row.Line);
        // A row with the wrong number of cells is reported once and none of its cells is checked,
        // since the loop condition below is false from the start.
        bool ok = row.Cells.size() == columns.size();
        if (!ok)
            Report(where,
                   "row " + number + " has " + std::to_string(row.Cells.size()) + " values, the header " +
                       std::to_string(columns.size()));
        std::vector<std::string> answers(columns.size());
        // Every refused value of the row is named, not only the first.
        for (std::size_t c = 0; row.Cells.size() == columns.size() && c < columns.size(); ++c) {
            // Fields of one ID share the column; the first one's rules decide.
            const TTAFeld& field = *dokument.Field(columns[c].front());
            const std::string& cell = row.Cells[c];
            // A cell that is not valid UTF-8 is refused without being checked against the field.
            const TTextAntwort read =
                FirstInvalidUtf8(cell) == std::string::npos ? AnswerFromText(field, cell) : TTextAntwort{{}, kNoUtf8};
            if (!read) {
                Report(where, "row " + number + ", field " + Quoted(field.ID) + ": " + ConsoleText(read.Problem));
                ok = false;
            }
            answers[c] = read.Answer;
        }
        // Answers are written only for a row without any problem, so a failing row leaves the
        // dokument as the previous row set it.
        if (ok) {
            for (std::size_t c = 0; c < columns.size(); ++c)
                for (int r : columns[c])
                    dokument.Field(r)->Answer = answers[c];
            meldungen.Context = where;
            ok = Generate(dokument, options, where, {folder, base + " " + number, {}});
            meldungen.Context.clear();
        }
        if (!ok)
            ++failed;
        Fortschritt().Step();
    }
    Fortschritt().Finish();
    // Unlike file mode, the summary is printed even when there is only one row.
    if (failed > 0)
        Report("", std::to_string(failed) + " of " + std::to_string(data.size()) + " rows failed");
    return failed == 0 ? kExitOk : kExitFailed;
}

// ---- Bookmarks ----------------------------------------------------------------------------

int RunListBookmarks(const TOptionen& options, TKonsolenMeldungen& meldungen)
{
    // A name without a folder is a file here, not one in the word processor's folder.
    std::string file = options.WordTemplate;
    // A bare name like "letter.dotx" becomes "./letter.dotx"; messages still use the name as
    // given.
    if (WordTemplateFolderPart(file).empty())
        file = "./" + file;
    TDokument dokument;
    TWordSitzung sitzung(dokument);
    if (options.Backend)
        sitzung.SetBackend(*options.Backend);
    sitzung.SetOpener(NeverOpen);
    meldungen.Context = options.WordTemplate;
    // Messages raised through meldungen during the listing count too: an error or warning there
    // fails the run even when the listing itself succeeds.
    const int errorsBefore = meldungen.Errors;
    const TWordSitzung::TBookmarkListe names = sitzung.ListBookmarks(file);
    // Names found are printed even after a failed outcome.
    if (!names.Outcome)
        Report(options.WordTemplate, ConsoleText(names.Outcome.Text()));
    for (const std::string& name : names.Names)
        std::cout << name << "\n";
    std::cout << std::flush;
    return names.Outcome && meldungen.Errors == errorsBefore ? kExitOk : kExitFailed;
}

}  // namespace

// Parses the arguments, sets up English messages and the console message target, runs the chosen
// mode, then ends the run's office and unhooks language and target before returning the status.
int main(int argc, char** argv)
{
    TOptionen options;
    std::string problem;
    if (!ParseArguments(argc, argv, options, problem)) {
        std::cerr << "tavix-fill: " << problem << "\n" << kUsage << "Try 'tavix-fill --help'.\n";
        return kExitUsage;
    }
    if (options.Modus == TModus::Help) {
        std::cout << kUsage << kHelp;
        return kExitOk;
    }

    InitLocaleSettings();
    TKonsolenMeldungen meldungen;
    // From here on the program's messages go to standard error through meldungen, which also
    // counts errors for list mode.
    SetMeldungsZiel(&meldungen);
    // The messages are the program's own, in English.
    TSprache sprache;
    sprache.Load("ENGLISH.SPR");
    SetSprache(&sprache);

    int result = kExitFailed;
    std::string error;
    // A back end asked for by name must be there before any work starts.
    if (options.Backend && !MakeWordApp(*options.Backend, error, NeverOpen)) {
        Report("", error);
    } else {
        try {
            switch (options.Modus) {
            case TModus::Files: result = RunFiles(options, meldungen); break;
            case TModus::Csv: result = RunCsv(options, meldungen); break;
            case TModus::ListBookmarks: result = RunListBookmarks(options, meldungen); break;
            case TModus::Help: break;
            }
        } catch (const std::exception& failure) {
            // Turns the bar off before the message so it is not redrawn after it.
            Fortschritt().Finish();
            Report("", failure.what());
            result = kExitFailed;
        }
    }
    // Runs after every mode and after a failed back-end check, ending a LibreOffice the run
    // started.
    EndOfficeOfTheRun();
    SetSprache(nullptr);
    SetMeldungsZiel(nullptr);
    return result;
}
