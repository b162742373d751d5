/*
 * Implements the embedded back end: a document is a template's zip package held in memory, edited
 * through an Office Open XML or OpenDocument content object and written back as bytes. Open
 * locates and reads the template file, and FromBytes refuses binary and encrypted templates, opens
 * or clones the package and picks the content model by which parts it holds. Every document method
 * checks content_ first, so after Close they report the document closed or return empty results.
 * Serialize stores the content into the package before writing it, so ShowDocument and SaveAs
 * write the current state. The last template package opened is kept in one static, so a repeated
 * template is cloned instead of unpacked again.
 */
#include "word/embedded/UWordEmbedded.h"

#include "word/UWordSchutz.h"

#include "word/embedded/UWordOdf.h"
#include "word/embedded/UWordOoxml.h"
#include "word/UWordPackage.h"
#include "word/embedded/UWordXml.h"
#include "env/UCodec.h"
#include "env/UBesoVerzeichnis.h"
#include "env/UDateien.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

std::string SystemError(int code)
{
    return std::strerror(code);
}

std::string WriteError(const std::string& path, int code)
{
    return WordText("WriteMsg", "The document \"%s\" cannot be written: %s",
                    {PathForDisplay(path), SystemError(code) + "."});
}

std::string ReadTemplateFile(const std::string& path, std::string& bytes)
{
    // The limit handed to the reader is the package's per-entry cap, the 256 MiB the TooLarge
    // message names.
    TFileBytes file = ReadFileBytes(path, TWordPackage::kMaxUncompressed);
    switch (file.Failure) {
    case TReadFailure::None: bytes = std::move(file.Bytes); return {};
    case TReadFailure::NotRegular:
        return WordText("TemplateNotFileMsg", "The template \"%s\" is not a file.", {PathForDisplay(path)});
    case TReadFailure::TooLarge:
        return WordText("TemplateTooLargeMsg", "The template \"%s\" is larger than 256 MiB.", {PathForDisplay(path)});
    // Open and Read failures fall through to the message carrying the system error from
    // file.Error.
    case TReadFailure::Open:
    case TReadFailure::Read: break;
    }
    return WordText("TemplateReadMsg", "The template \"%s\" cannot be read: %s.",
                    {PathForDisplay(path), SystemError(file.Error)});
}

// Writes all bytes to an open descriptor and closes it; the file is removed on failure.
std::string WriteAndClose(int fd, const std::string& path, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        // write may take fewer bytes than asked; the loop resumes from done, and a call
        // interrupted by a signal is retried.
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        // A return of 0 is handled like an error so the loop cannot repeat forever; the descriptor
        // is closed and the partial file removed, so no truncated document is left behind.
        if (written <= 0) {
            const int code = errno;
            ::close(fd);
            ::unlink(path.c_str());
            return WriteError(path, code);
        }
        done += static_cast<std::size_t>(written);
    }
    // A failing close is handled like a failing write: the file is removed and the error reported.
    if (::close(fd) != 0) {
        const int code = errno;
        ::unlink(path.c_str());
        return WriteError(path, code);
    }
    return {};
}

// Creates the file exclusively, so that an existing file is never replaced, even by a
// race with another program.
std::string WriteNewFile(const std::string& path, const std::string& bytes, bool& exists)
{
    exists = false;
    // O_EXCL makes open fail with EEXIST when the path exists; O_CLOEXEC keeps the descriptor out
    // of child processes; 0666 is reduced by the umask.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        // exists lets ShowDocument try the next numbered name and SaveAs report an existing
        // document.
        exists = errno == EEXIST;
        return WriteError(path, errno);
    }
    return WriteAndClose(fd, path, bytes);
}

// A name usable as one file name in the folder: its last path part, never "." or "..".
std::string PlainFileName(const std::string& name)
{
    // Example: "a/b/report" gives "report", while "a/b/" gives an empty name, on which callers
    // fall back to another.
    const std::size_t slash = name.find_last_of('/');
    std::string plain = slash == std::string::npos ? name : name.substr(slash + 1);
    if (plain == "." || plain == "..")
        plain.clear();
    return plain;
}

TResult DocumentClosed()
{
    return TResult::Failure(WordText("DocumentClosedMsg", "The document is closed."));
}

std::string BaseNameOf(const std::string& path)
{
    std::string name = PlainFileName(path);
    // Example: "/tmp/Brief.dotx" gives "Brief" and "x.tar.gz" gives "x.tar"; dot > 0 keeps a name
    // such as ".hidden" whole.
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    return name;
}

// The package of the template the last document was made from, as it was opened: the
// next document from the same bytes (every row of a batch, every "Create Document" of the
// window) starts from a copy instead of reading and unpacking the parts again. Templates
// beyond the limit are not kept.
constexpr std::size_t kMaxKeptTemplate = 16u * 1024 * 1024;

std::shared_ptr<const TWordPackage>& LastTemplate()
{
    static std::shared_ptr<const TWordPackage> last;
    return last;
}

}  // namespace

std::string DesktopTemplatesFolder()
{
    const std::string home = UserHomeFolder();
    if (home.empty())
        return {};
    // No configured folder falls back to the home folder's "Templates"; comparing with trailing
    // slashes makes "/home/u" and "/home/u/" count as the same folder.
    std::optional<std::string> folder = XdgUserDir("XDG_TEMPLATES_DIR");
    // xdg-user-dirs points a folder it switched off at the home folder itself.
    if (!folder || WithSlash(*folder) == WithSlash(home))
        folder = WithSlash(home) + "Templates";
    // The result always ends with a slash; it is empty only when there is no home folder.
    return WithSlash(*folder);
}

TWordEmbeddedDoc::TWordEmbeddedDoc(std::string name, bool visible, TFileOpener opener)
    : name_(std::move(name))
    , visible_(visible)
    , opener_(std::move(opener))
{
}

TWordEmbeddedDoc::~TWordEmbeddedDoc() = default;

std::unique_ptr<TWordEmbeddedDoc> TWordEmbeddedDoc::Open(const std::string& templateFile, bool visible,
                                                         TFileOpener opener, std::string& error)
{
    std::string file = templateFile;
    struct stat info {};
    // When the path given does not exist, FindWordTemplateFile is asked for one; if it finds none,
    // the original path is read so the error names it.
    if (::stat(file.c_str(), &info) != 0) {
        const std::string found = FindWordTemplateFile(templateFile);
        if (!found.empty())
            file = found;
    }
    std::string bytes;
    error = ReadTemplateFile(file, bytes);
    if (!error.empty())
        return nullptr;
    return FromBytes(std::move(bytes), file, visible, std::move(opener), error);
}

std::unique_ptr<TWordEmbeddedDoc> TWordEmbeddedDoc::FromBytes(std::string bytes, const std::string& name, bool visible,
                                                              TFileOpener opener, std::string& error)
{
    const auto refused = [&](const std::string& reason) {
        return WordText("TemplateUnusableMsg", "The template \"%s\" cannot be used: %s",
                        {PathForDisplay(name), reason});
    };
    // Checked before the package is opened: such files are not zips, and Open would only say that,
    // while this names the cause, encryption or the binary format.
    if (IsCompoundFile(bytes)) {
        error = refused(CompoundFileProtection(bytes) != TWordSchutz::None
                            ? ProtectedTemplateReason()
                            : WordText("BinaryWordMsg",
                                       "it is a binary Word template, which only the LibreOffice "
                                       "back end reads; save it as .dotx or .ott."));
        return nullptr;
    }
    std::unique_ptr<TWordEmbeddedDoc> doc(new TWordEmbeddedDoc(name, visible, std::move(opener)));
    std::shared_ptr<const TWordPackage>& last = LastTemplate();
    // The full bytes are compared, not the name: a file changed on disk is opened anew, and
    // identical bytes from another path share the kept package.
    if (last && last->OpenedBytes() == bytes) {
        doc->package_ = last->Clone();
    } else {
        // Dropping the kept package first means a template refused below leaves nothing kept. keep
        // is decided before bytes is moved into Open.
        last.reset();
        const bool keep = bytes.size() <= kMaxKeptTemplate;
        doc->package_ = TWordPackage::Open(std::move(bytes), error);
        if (!doc->package_) {
            error = refused(error);
            return nullptr;
        }
        // OpenDocument marks encryption in its manifest; this runs before the package is kept, so
        // a kept package has always passed it and clones skip the check.
        if (const TPackageBytes manifest = doc->package_->Read("META-INF/manifest.xml");
            manifest && ManifestEncrypts(manifest.Bytes)) {
            error = refused(ProtectedTemplateReason());
            return nullptr;
        }
        if (keep)
            last = doc->package_->Clone();
    }
    // "[Content_Types].xml" is looked for first, so a package holding both kinds of markers is
    // read as Office Open XML.
    if (doc->package_->Contains("[Content_Types].xml"))
        doc->content_ = OpenOoxml(*doc->package_, error);
    else if (doc->package_->Contains("content.xml") || doc->package_->Contains("mimetype"))
        doc->content_ = OpenOdf(*doc->package_, error);
    else
        error = WordText("UnknownPackageMsg", "it is neither an Office Open XML nor an OpenDocument file.");
    // Each opener sets error when it returns null, as does the unknown-package branch, so every
    // refusal carries a reason.
    if (!doc->content_) {
        error = refused(error);
        return nullptr;
    }
    return doc;
}

TResult TWordEmbeddedDoc::FillBookmark(const std::string& name, const std::string& text)
{
    if (!content_)
        return DocumentClosed();
    // RemovalCause tells a bookmark removed by earlier edits from one the document never had; an
    // empty cause gives the plain missing-bookmark error.
    if (!content_->HasBookmark(name)) {
        const std::string cause = content_->RemovalCause(name);
        if (!cause.empty())
            return TResult::Failure(
                WordText("BookmarkGoneMsg", "The bookmark \"%s\" no longer exists: %s.", {name, cause}));
        return TResult::Failure(MissingBookmarkError(name));
    }
    const std::string error = content_->Fill(name, SplitAnswer(text));
    if (!error.empty())
        return TResult::Failure(WordText("FillMsg", "The bookmark \"%s\" cannot be filled: %s", {name, error}));
    return {};
}

TResult TWordEmbeddedDoc::UpdateFields()
{
    if (!content_)
        return DocumentClosed();
    return TResult::FromErrorText(content_->UpdateFields());
}

std::vector<TInhaltssteuerelement> TWordEmbeddedDoc::ContentControls() const
{
    return content_ ? content_->ContentControls() : std::vector<TInhaltssteuerelement>();
}

std::vector<std::string> TWordEmbeddedDoc::BookmarkNames() const
{
    return content_ ? content_->Bookmarks() : std::vector<std::string>();
}

std::vector<std::string> TWordEmbeddedDoc::TakeNotices()
{
    return content_ ? content_->TakeNotices() : std::vector<std::string>();
}

std::string TWordEmbeddedDoc::Extension() const
{
    return content_ ? content_->Extension() : std::string();
}

TResult TWordEmbeddedDoc::Serialize(std::string& bytes)
{
    bytes.clear();
    if (!content_)
        return DocumentClosed();
    // package_ is set whenever content_ is: FromBytes sets content_ only after package_, and Close
    // resets both.
    content_->Store(*package_);
    TPackageBytes written = package_->Write();
    bytes = std::move(written.Bytes);
    return TResult::FromErrorText(std::move(written.Error));
}

TResult TWordEmbeddedDoc::ShowDocument(const std::string& folder, const std::string& baseName, std::string& writtenFile)
{
    writtenFile.clear();
    std::string bytes;
    if (TResult serialized = Serialize(bytes); !serialized)
        return serialized;
    // Only the last path part of baseName is used, so the file stays in folder; an empty result
    // falls back to the template's name, then to "Dokument".
    std::string base = PlainFileName(baseName);
    if (base.empty())
        base = BaseNameOf(name_);
    if (base.empty())
        base = "Dokument";
    const std::string target = WithSlash(folder.empty() ? std::string(".") : folder);
    const std::string extension = Extension();
    // An existing file moves on to the next number; any other write error ends the search.
    for (int number = 1; number <= kMaxNumberedName; ++number) {
        const std::string path = NumberedName(target, base, extension, number);
        bool exists = false;
        std::string error = WriteNewFile(path, bytes, exists);
        if (exists)
            continue;
        if (!error.empty())
            return TResult::Failure(std::move(error));
        writtenFile = path;
        // The written document stays even when opening it fails, and writtenFile already names it.
        const TResult opened = opener_ ? opener_(path) : OpenWithDesktop(path);
        if (!opened)
            return TResult::Failure(WordText("NotOpenedMsg", "The document \"%s\" was written but cannot be opened: %s",
                                             {PathForDisplay(path), opened.Text()}));
        return {};
    }
    return TResult::Failure(WordText("TooManyNamesMsg", "The folder \"%s\" has too many documents named \"%s\".",
                                     {PathForDisplay(target), PathForDisplay(base)}));
}

TResult TWordEmbeddedDoc::SaveAs(const std::string& path, bool overwrite)
{
    std::string bytes;
    if (TResult serialized = Serialize(bytes); !serialized)
        return serialized;
    // Overwriting goes through WriteFileAtomic; otherwise WriteNewFile refuses an existing file,
    // reported with its own message.
    if (overwrite)
        return TResult::FromErrorText(PathForDisplay(WriteFileAtomic(path, bytes)));  // it names the file in its bytes
    bool exists = false;
    std::string error = WriteNewFile(path, bytes, exists);
    if (exists)
        return TResult::Failure(WordText("ExistsMsg", "The document \"%s\" exists already.", {PathForDisplay(path)}));
    return TResult::FromErrorText(std::move(error));
}

void TWordEmbeddedDoc::Close()
{
    content_.reset();
    package_.reset();
}

TWordEmbeddedApp::TWordEmbeddedApp(TFileOpener opener) : opener_(std::move(opener)) {}

TResult TWordEmbeddedApp::Connect(bool& attached)
{
    // The embedded back end has no running application to attach to, so Connect succeeds without
    // attaching.
    attached = false;
    return {};
}

std::unique_ptr<TWordDoc> TWordEmbeddedApp::AddDocument(const std::string& templateFile, bool visible,
                                                        std::string& error)
{
    // Each document gets its own copy of the app's opener.
    return TWordEmbeddedDoc::Open(templateFile, visible, opener_, error);
}

std::string TWordEmbeddedApp::UserTemplateFolder()
{
    return DesktopTemplatesFolder();
}
