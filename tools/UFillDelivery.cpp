#include "tools/UFillDelivery.h"

#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <utility>

#include "env/UDateien.h"
#include "env/VControl.h"
#include "tools/UFillConsole.h"
#include "word/UWordBackend.h"

namespace fs = std::filesystem;

bool IsFolder(const std::string& path)
{
    std::error_code ec;
    return fs::is_directory(path, ec);
}

std::string Stem(const std::string& path)
{
    return fs::path(path).stem().string();
}

bool PrepareFolder(const std::string& folder)
{
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (IsFolder(folder))
        return true;
    Report(folder, "the folder cannot be made" + (ec ? ": " + ec.message() : std::string()));
    return false;
}

TResult NeverOpen(const std::string& /*path*/)
{
    return {};
}

namespace {

bool Exists(const std::string& path)
{
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));  // a dangling link is taken too
}

// Writes into folder as base + extension by write, which must not replace a file; an
// existing file is never replaced (" (2)", " (3)" ... are added).
std::string WriteNumbered(const std::string& folder, const std::string& base, const std::string& extension,
                          const std::function<std::string(const std::string& path)>& write, std::string& written)
{
    for (int number = 1; number <= kMaxNumberedName; ++number) {
        const std::string path = NumberedName(folder, base, extension, number);
        if (Exists(path))
            continue;
        const std::string error = write(path);
        if (error.empty()) {
            written = path;
            return {};
        }
        if (!Exists(path))  // else another program was quicker: the next number
            return error;
    }
    return "The folder \"" + folder + "\" has too many documents named \"" + base + "\".";
}

std::string SaveNumbered(TWordDoc& doc, const std::string& folder, const std::string& base, std::string& written)
{
    return WriteNumbered(
        folder, base, doc.Extension(), [&doc](const std::string& path) { return doc.SaveAs(path, false).Text(); },
        written);
}

// Saves to exactly this file (replacing it, as asked for); a name without the
// document's extension gets it, one with another extension is refused.
std::string SaveToFile(TWordDoc& doc, const std::string& path, std::string& written)
{
    const std::string extension = doc.Extension();
    std::string target = path;
    const std::string given = fs::path(path).extension().string();
    if (given.empty())
        target += extension;
    else if (LowerAscii(given) != extension)
        return "The document is a \"" + extension + "\" file; \"" + path + "\" names another kind.";
    const TResult saved = doc.SaveAs(target, true);
    if (saved)
        written = target;
    return saved.Text();
}

// One LibreOffice for the whole run: the first document that needs it starts it through
// a connection held here, so that every further document only attaches, and it ends with
// that connection when the run is over.
class TOfficeForTheRun {
public:
    std::unique_ptr<TWordApp> MakeApp(TWordBackend backend, std::string& error)
    {
        if (backend == TWordBackend::LibreOffice && !keeper_) {
            keeper_ = MakeWordApp(backend, error, NeverOpen);
            bool attached = false;
            // Without it each document starts its own office and reports why that fails.
            if (keeper_ && !keeper_->Connect(attached))
                keeper_.reset();
        }
        return MakeWordApp(backend, error, NeverOpen);
    }
    void Release() { keeper_.reset(); }

private:
    std::unique_ptr<TWordApp> keeper_;
};

TOfficeForTheRun g_office;

// The PDFs of the run, made by LibreOffice from the written documents: one office for
// the whole run, started with the first PDF.
class TPdfAusgabe {
public:
    std::string Write(const std::string& document, const std::string& pdf, bool overwrite)
    {
        std::string error;
        if (!app_) {
            app_ = g_office.MakeApp(TWordBackend::LibreOffice, error);
            if (!app_)
                return "A PDF needs LibreOffice: " + error;
        }
        const std::unique_ptr<TWordDoc> doc = app_->AddDocument(document, false, error);
        if (!doc)
            return error;
        const TResult saved = doc->SaveAs(pdf, overwrite);
        doc->Close();
        return saved.Text();
    }
    void Release() { app_.reset(); }

private:
    std::unique_ptr<TWordApp> app_;
};

TPdfAusgabe g_pdf;

// A folder of the run's own for the documents that only lead to a PDF; removed at the end.
class TArbeitsordner {
public:
    ~TArbeitsordner()
    {
        if (!path_.empty()) {
            std::error_code ignored;
            fs::remove_all(path_, ignored);
        }
    }
    const std::string& Path()
    {
        if (path_.empty()) {
            std::string pattern = (fs::temp_directory_path() / "tavix-fill-XXXXXX").string();
            if (::mkdtemp(pattern.data()))
                path_ = pattern;
        }
        return path_;
    }

private:
    std::string path_;
};

TArbeitsordner g_arbeitsordner;

// The PDF of a written document: beside it under its name, or exactly at file.
std::string WritePdf(const std::string& document, const TAblage& ablage, std::string& pdf)
{
    if (ablage.File.empty())
        return WriteNumbered(
            ablage.Folder, ablage.Base, ".pdf",
            [&](const std::string& path) { return g_pdf.Write(document, path, false); }, pdf);
    // The file asked for, as SaveToFile takes it: "out", "out.pdf", or the document's "out.docx".
    const std::string given = LowerAscii(fs::path(ablage.File).extension().string());
    if (given.empty())
        pdf = ablage.File + ".pdf";
    else if (given == ".pdf")
        pdf = ablage.File;
    else if (given == LowerAscii(fs::path(document).extension().string()))
        pdf = fs::path(ablage.File).replace_extension(".pdf").string();
    else
        return "The document is a PDF; \"" + ablage.File + "\" names another kind.";
    return g_pdf.Write(document, pdf, true);
}

}  // namespace

std::unique_ptr<TWordApp> MakeAppForTheRun(TWordBackend backend, std::string& error)
{
    return g_office.MakeApp(backend, error);
}

void EndOfficeOfTheRun()
{
    g_pdf.Release();
    g_office.Release();
}

TResult Deliver(TWordDoc& doc, const TAblage& ablage, const TOptionen& options, std::string& written)
{
    std::string error;
    if (options.PdfOnly) {
        // The document itself goes to the run's own folder and is gone with its PDF.
        const std::string& folder = g_arbeitsordner.Path();
        if (folder.empty())
            return TResult::Failure("No temporary folder can be made for the document.");
        std::string document;
        error = SaveNumbered(doc, folder, ablage.Base, document);
        if (error.empty())
            error = WritePdf(document, ablage, written);
        std::error_code ignored;
        fs::remove(document, ignored);
    } else {
        error = ablage.File.empty() ? SaveNumbered(doc, ablage.Folder, ablage.Base, written)
                                    : SaveToFile(doc, ablage.File, written);
        if (error.empty())
            PrintWritten(written);
        if (error.empty() && options.Pdf) {
            const std::string document = written;
            const TAblage beside{fs::path(document).parent_path().string(), Stem(document),
                                 ablage.File.empty() ? std::string() : document};
            error = WritePdf(document, beside, written);
        } else if (error.empty()) {
            return {};
        }
    }
    if (error.empty())
        PrintWritten(written);
    return TResult::FromErrorText(std::move(error));
}
