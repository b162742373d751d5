/*
 * Holds the usage and help texts and turns argv into TOptionen. Arguments are read left to right:
 * plain words and "-" are inputs, flags set options, and options with a value take it joined by
 * '=' or from the next argument. After the loop the mode is chosen and combinations are checked:
 * --list-bookmarks takes no inputs, --csv needs exactly one template, and plain file mode needs at
 * least one input. On a false return, options may already be partly filled.
 */
#include "tools/UFillOptions.h"

#include "env/VControl.h"
#include "word/UWordBackend.h"

// Printed after a usage problem and, together with kHelp, for --help.
const char* const kUsage = "Usage:\n"
                           "  tavix-fill [--backend NAME] [--pdf|--pdf-only] FILE.TXL|FILE.DXL ... [-o OUT]\n"
                           "  tavix-fill [--backend NAME] [--pdf|--pdf-only] --csv ROWS.csv TEMPLATE.TXL [-o FOLDER]\n"
                           "  tavix-fill [--backend NAME] --list-bookmarks WORDTEMPLATE\n"
                           "  tavix-fill --help\n";

// Follows kUsage on --help; main prints both to standard output.
const char* const kHelp = "\n"
                          "Makes word-processor documents from Tavix templates (.TXL) and document data (.DXL):\n"
                          "every answer goes into the bookmark named by its field's ID, in a new document made\n"
                          "from the file's word-processor template. The documents are saved, never opened.\n"
                          "\n"
                          "  FILE ...              one document per file, named after the file\n"
                          "  --csv ROWS.csv        one document per row of a UTF-8 CSV table (RFC 4180) filled\n"
                          "                        into TEMPLATE.TXL: the header row names field IDs, fields\n"
                          "                        without a column keep the template's answers; every value\n"
                          "                        is checked like an answer typed in the program, and a row\n"
                          "                        that fails gives no document\n"
                          "  --list-bookmarks WORDTEMPLATE\n"
                          "                        prints the bookmarks and content controls of a\n"
                          "                        word-processor template\n"
                          "                        (.dot, .dotx, .dotm, .ott; the extension may be left out)\n"
                          "  -o, --output OUT      the folder for the documents (default: the current folder),\n"
                          "                        or with one FILE the document's file name; existing files\n"
                          "                        in a folder are never replaced: \" (2)\", \" (3)\" ... are added\n"
                          "  --pdf                 writes a PDF of each document beside it (made by LibreOffice,\n"
                          "                        which must be installed; one office serves the whole run)\n"
                          "  --pdf-only            writes only the PDF of each document\n"
                          "  --backend NAME        the word processor for every template: embedded (needs no\n"
                          "                        office suite) or libreoffice; by default a binary .dot\n"
                          "                        template goes to LibreOffice and every other format to the\n"
                          "                        embedded engine\n"
                          "  -h, --help            shows this help\n"
                          "\n"
                          "The written files are printed on standard output, problems on standard error.\n"
                          "Exit status: 0 all documents written, 1 some failed, 2 usage error.\n";

bool ParseArguments(int argc, char** argv, TOptionen& options, std::string& problem)
{
    // Track which once-only options were seen; Output is checked through its optional instead.
    bool csv = false;
    bool list = false;
    bool backendGiven = false;
    bool onlyFiles = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // After "--", and for "-", an empty argument or any word not starting with '-', the
        // argument is an input file; so "--" lets a file named "-x" be given.
        if (onlyFiles || arg == "-" || arg.empty() || arg[0] != '-') {
            options.Inputs.push_back(arg);
            continue;
        }
        if (arg == "--") {
            onlyFiles = true;
            continue;
        }
        // Help stops parsing at once: later arguments, even bad ones, are not checked, and none of
        // the checks after the loop run.
        if (arg == "-h" || arg == "--help") {
            options.Modus = TModus::Help;
            return true;
        }
        if (arg == "--pdf" || arg == "--pdf-only") {
            // Both flags set Pdf, so any second one is refused, e.g. "--pdf --pdf-only".
            if (options.Pdf) {
                problem = "--pdf and --pdf-only are given more than once";
                return false;
            }
            options.Pdf = true;
            options.PdfOnly = arg == "--pdf-only";
            continue;
        }
        // Options with a value: "--name value" or "--name=value".
        std::string name = arg;
        std::optional<std::string> value;
        // Only a "--" argument with '=' splits: "--csv=a.csv" gives name "--csv" and value
        // "a.csv", while "-o=x" stays whole and is refused as unknown.
        if (const std::size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
        }
        if (name != "-o" && name != "--output" && name != "--csv" && name != "--list-bookmarks" &&
            name != "--backend") {
            problem = "unknown option " + arg;
            return false;
        }
        // A value not joined by '=' is the next argument, taken even when it starts with '-': "-o
        // --pdf" makes "--pdf" the output.
        if (!value) {
            if (i + 1 >= argc) {
                problem = name + " needs a value";
                return false;
            }
            value = argv[++i];
        }
        // An empty value, from "--output=" or an empty next argument, counts as missing; so a
        // stored Output is never empty.
        if (value->empty()) {
            problem = name + " needs a value";
            return false;
        }
        if (name == "-o" || name == "--output") {
            if (options.Output) {
                problem = "-o is given twice";
                return false;
            }
            options.Output = *value;
        } else if (name == "--csv") {
            if (csv) {
                problem = "--csv is given twice";
                return false;
            }
            csv = true;
            options.Csv = *value;
        } else if (name == "--list-bookmarks") {
            if (list) {
                problem = "--list-bookmarks is given twice";
                return false;
            }
            list = true;
            options.WordTemplate = *value;
        } else {
            if (backendGiven) {
                problem = "--backend is given twice";
                return false;
            }
            backendGiven = true;
            TWordBackend backend = TWordBackend::Embedded;
            if (!WordBackendFromName(*value, backend)) {
                problem = "unknown back end \"" + *value + "\" (embedded or libreoffice)";
                return false;
            }
            options.Backend = backend;
        }
    }
    // These checks run after the loop and see the whole command line, so the order of the options
    // does not matter.
    if (list && options.Pdf) {
        problem = "--list-bookmarks writes no documents, so no PDF either";
        return false;
    }
    if (csv && list) {
        problem = "--csv and --list-bookmarks cannot be combined";
        return false;
    }
    if (list) {
        options.Modus = TModus::ListBookmarks;
        // The template comes through --list-bookmarks itself, so any input word is refused.
        if (!options.Inputs.empty() || options.Output) {
            problem = "--list-bookmarks takes no other files and no -o";
            return false;
        }
        return true;
    }
    if (csv) {
        options.Modus = TModus::Csv;
        // The one input is the template; the CSV file came with --csv.
        if (options.Inputs.size() != 1) {
            problem = "--csv needs exactly one TEMPLATE.TXL";
            return false;
        }
        return true;
    }
    // Files mode, the default Modus, needs at least one input.
    if (options.Inputs.empty()) {
        problem = "no file given";
        return false;
    }
    return true;
}
