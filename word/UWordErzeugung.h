// Document generation: "Dokument..." makes a new word-processor document from the
// template's word-processor template, writes every answer into the bookmark named by its
// field's ID, updates the fields and leaves the document with the user. The same
// connection answers the queries of the template commands: the word processor's
// user-template folder, the templates offered, the bookmarks of one template.
//
// Everything goes through the word-processor adapter (word/UWordAdapter.h). The main
// window owns one TWordSitzung, which holds the window's WordApp and WordDoc; the log,
// the busy cursor, the back end and the program that opens a finished document are
// seams, so the program, tests and the command-line tool each fill them their own way.
// Nothing here needs Qt.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "env/UResult.h"
#include "word/UWordBackend.h"

class TDokument;
class TTAFeld;

// What one generation produced.
struct TErzeugung {
    bool Generated = false;     // a document was made and handed over (written, shown)
    int FailedFields = 0;       // rows whose bookmark could not be filled (each logged)
    bool UpdateFailed = false;  // the field update failed (one of Errors)
    std::string WrittenFile;    // the file written, when the back end wrote one
    // What the user is to be told, in order: why no document was made, the field update's
    // failure, why the finished document could not be handed over. The command shows them.
    std::vector<std::string> Errors;

    // Made, handed over and filled without a single failure.
    bool Complete() const { return Generated && FailedFields == 0 && !UpdateFailed; }
};

class TWordSitzung {
public:
    using TLog = std::function<void(const std::string& line)>;
    // Called with true before a wait and with false after it, always in pairs.
    using TBusy = std::function<void(bool busy)>;
    // A new, not yet connected application object of the back end; null with error when
    // unavailable.
    using TAppFactory = std::function<std::unique_ptr<TWordApp>(TWordBackend backend, std::string& error)>;
    // Takes the filled document over instead of showing it (a tool saves it) and reports
    // the file itself; writtenFile names the file written.
    using TAblieferung = std::function<TResult(TWordDoc& doc, std::string& writtenFile)>;

    explicit TWordSitzung(TDokument& dokument);
    TWordSitzung(const TWordSitzung&) = delete;
    TWordSitzung& operator=(const TWordSitzung&) = delete;
    ~TWordSitzung();

    // ---- Seams ---------------------------------------------------------------------------
    void SetLog(TLog log) { log_ = std::move(log); }
    void SetBusy(TBusy busy) { busy_ = std::move(busy); }
    // The back end MakeWordApp builds (the embedded engine unless set).
    // Set here, it holds for every template, and a template name is looked up among the
    // formats it reads; otherwise each template picks its own.
    void SetBackend(TWordBackend backend)
    {
        backend_ = backend;
        backendChosen_ = true;
    }
    TWordBackend Backend() const { return backend_; }
    // The program that opens a shown document (empty: the desktop's).
    void SetOpener(TFileOpener opener) { opener_ = std::move(opener); }
    // Replaces MakeWordApp (tests).
    void SetAppFactory(TAppFactory factory) { factory_ = std::move(factory); }
    // With a delivery the document is made hidden and handed to it instead of shown.
    void SetAblieferung(TAblieferung delivery) { delivery_ = std::move(delivery); }
    // Where the user changes a template's word template ("Menu > Command"), named when
    // the word template cannot be found; empty names nothing (a tool has no menus).
    void SetChangeTemplateCommand(std::string command) { changeTemplateCommand_ = std::move(command); }

    // ---- The command and its steps -------------------------------------------------------
    // "Dokument...", busy while it works: the result tells what was made and what the user
    // is to be told; the failures of single bookmarks are logged.
    TErzeugung GenerateDocument();
    // Resolves the document's WordTemplate to an existing template file (ResolvedTemplate
    // afterwards); fails with "TemplateNotFoundMsg", or why the file found cannot be used.
    TResult CheckWordTemplate();
    const std::string& ResolvedTemplate() const { return resolvedTemplate_; }
    // Attaches to a running word processor or starts one; made visible when showIt and it
    // was not. Null with error when it cannot be reached.
    std::unique_ptr<TWordApp> ConnectWord(bool showIt, bool& attached, std::string& error);
    // A new document of app from the template; null with error on failure.
    std::unique_ptr<TWordDoc> AddDocument(TWordApp& app, const std::string& templateName, bool visible,
                                          std::string& error);
    // Fills one bookmark of WordDoc. A "Memo" answer's line breaks become vertical tabs,
    // the word processor's manual line breaks.
    TResult FillBookmark(const std::string& name, const std::string& value, int type);
    // FillBookmark for every row in order; each failure is logged and the next row filled.
    // Returns the number of rows that failed.
    int FillBookmarks();

    // ---- The queries of the template commands -----------------------------------------
    // Each connects on its own and leaves WordApp and WordDoc alone: the document of the
    // last generation stays with the application it came from. A word processor a query
    // started is quit again; one that was running is left as it was.
    // The word processor's user-template folder, ending with "/"; cached in the settings
    // (CachedWordUserFolder). Empty when it cannot be learnt.
    std::string WordUserTemplateFolder();
    // The folder set for word-processor templates, by default WordUserTemplateFolder().
    std::string WordTemplateFolder();
    // The names (without extension, each once) of the templates in WordTemplateFolder(),
    // which folder receives; lock files ("~$") are left out.
    std::vector<std::string> ListWordTemplates(std::string& folder);
    // The visible bookmark names of a template (a path, with or without extension, or a
    // bare name looked up in the user-template folder), in reading order. A word
    // processor that cannot start or read the template fails the Outcome.
    struct TBookmarkListe {
        std::vector<std::string> Names;
        std::vector<TInhaltssteuerelement> Controls;  // those of the names that are content controls
        TResult Outcome;
    };
    TBookmarkListe ListBookmarks(const std::string& templateName);

    // ---- The window's connection ---------------------------------------------------------
    TWordApp* WordApp() const { return wordApp_.get(); }
    TWordDoc* WordDoc() const { return wordDoc_.get(); }

private:
    class TBusyScope;

    std::unique_ptr<TWordApp> MakeApp(std::string& error);
    // The template file of a name without extension, or of a given file with its own
    // (empty when there is none that can be used: then error may say why), choosing the
    // back end for it.
    std::string FindTemplate(const std::string& base, std::string& error, bool givenFile = false);
    TResult DeliverDocument(std::string& writtenFile);
    void Log(const std::string& line) const;

    TDokument& dokument_;
    TLog log_;
    TBusy busy_;
    TWordBackend backend_ = TWordBackend::Embedded;
    bool backendChosen_ = false;
    TFileOpener opener_;
    TAppFactory factory_;
    TAblieferung delivery_;
    std::string changeTemplateCommand_;
    std::string resolvedTemplate_;
    // The application before the document: a document never outlives its application.
    std::unique_ptr<TWordApp> wordApp_;
    std::unique_ptr<TWordDoc> wordDoc_;
};

// The questions a new template asks for a word template's names, in their order: a
// bookmark gives a one-line text; a content control gives the type and limits it implies
// (date picker: a date in its format; drop-down and combo box: a choice of its entries;
// check box: a choice of the language's yes and no; rich text: multi-line text), its
// title as the question and its placeholder text as the help.
std::vector<std::unique_ptr<TTAFeld>> FieldsOfWordTemplate(const TWordSitzung::TBookmarkListe& listed);

// The folder part of a stored template name: everything up to the last "/" or "\".
std::string WordTemplateFolderPart(const std::string& name);
