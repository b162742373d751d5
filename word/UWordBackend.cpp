/*
 * Creates the word-processor back end asked for, reads a back end's name and picks the template
 * file and back end a template name leads to. The short ChooseWordTemplate reads the user's
 * setting and whether LibreOffice is present, then passes both to the full form. That form
 * resolves the file by extension and sends binary Word 97 templates to LibreOffice, or reports an
 * error when it is absent.
 */
#include "word/UWordBackend.h"

#include "config/UKonfig.h"
#include "config/UMeldung.h"
#include "config/USprache.h"
#include "core/UTAObjs.h"
#include "env/UCodec.h"
#include "env/UDateien.h"
#include "env/VControl.h"
#include "word/UWordSchutz.h"
#include "word/embedded/UWordEmbedded.h"
#ifdef TAVIX_HAVE_LIBREOFFICE
#include "word/libreoffice/UWordLibreOffice.h"
#endif

std::unique_ptr<TWordApp> MakeWordApp(TWordBackend kind, std::string& error, TFileOpener opener)
{
    error.clear();
    switch (kind) {
    case TWordBackend::Embedded:
        // An empty opener is replaced by OpenWithDesktop.
        return std::make_unique<TWordEmbeddedApp>(opener ? std::move(opener) : TFileOpener(OpenWithDesktop));
    case TWordBackend::LibreOffice:
#ifdef TAVIX_HAVE_LIBREOFFICE
        // Built with LibreOffice support but not installed: the caller gets null and an install
        // hint.
        if (LibreOfficeInstalled())
            return std::make_unique<TWordLibreOfficeApp>();
        error = WordText("NoLibreOfficeMsg",
                         "LibreOffice is not installed: install LibreOffice Writer (Debian: libreoffice-writer).");
        return nullptr;
#else
        // Without the build flag, the switch falls through to the error after it.
        break;
#endif
    }
    error = WordText("WithoutLibreOfficeMsg",
                     "This version of the program was built without its LibreOffice back "
                     "end (it needs the LibreOffice SDK, Debian: libreoffice-dev).");
    return nullptr;
}

bool WordBackendFromName(const std::string& name, TWordBackend& kind)
{
    // The match ignores ASCII case; on no match kind is left unchanged.
    const std::string lower = LowerAscii(name);
    if (lower == "embedded") {
        kind = TWordBackend::Embedded;
        return true;
    }
    if (lower == "libreoffice") {
        kind = TWordBackend::LibreOffice;
        return true;
    }
    return false;
}

bool LibreOfficeAvailable()
{
#ifdef TAVIX_HAVE_LIBREOFFICE
    return LibreOfficeInstalled();
#else
    return false;
#endif
}

namespace {

// A Word 97 file by its name or by its first bytes (a compound file), whatever its name.
bool IsBinaryWord(const std::string& file)
{
    // The extension decides first; other names are checked by their first bytes against the
    // compound-file signature.
    const std::string extension = LowerExtension(file);
    if (extension == ".dot" || extension == ".doc")
        return true;
    return IsCompoundFile(ReadFileHead(file, kCompoundFileMagic.size()).Bytes);
}

}  // namespace

TWordTemplateChoice ChooseWordTemplate(const std::string& templateName, const std::string& setting, bool libreOffice)
{
    TWordTemplateChoice choice;
    const std::string preference = LowerAscii(setting);
    // The preference counts only when LibreOffice is present and the setting, lowercased, is
    // exactly "libreoffice".
    const bool preferLibreOffice = libreOffice && preference == "libreoffice";
    // With every format readable the first found wins; a user who prefers the embedded
    // engine has a ".dot" give way to another format of the same name.
    const bool binaryFirst = libreOffice && preference != "embedded";
    std::string binary;
    // A name that already exists as a file is taken as it is, without trying extensions.
    if (IsFile(templateName)) {
        if (IsBinaryWord(templateName))
            binary = templateName;
        else
            choice.File = templateName;
    } else {
        for (const std::string& extension : WordTemplateExtensions()) {
            const std::string file = templateName + extension;
            if (!IsFile(file))
                continue;
            if (!IsBinaryWord(file)) {
                choice.File = file;
                break;
            }
            if (binary.empty())
                binary = file;
            // With "x.dot" and "x.dotx" present and setting "embedded", the search goes on past
            // x.dot and ends on x.dotx. With an empty setting and LibreOffice, it stops at x.dot,
            // which then wins.
            if (binaryFirst)
                break;
        }
    }
    if (!binary.empty() && (binaryFirst || choice.File.empty())) {
        choice.File = binary;
        choice.Backend = TWordBackend::LibreOffice;
        // Without LibreOffice the binary file cannot be used: File is emptied and Error explains
        // why.
        if (!libreOffice) {
            choice.File.clear();
            choice.Error = FormatMsg(
                TextOrFallback("FMHaupt", "LibreOfficeMissingMsg",
                               "The Word template \"%s\" is a binary .dot file, which only LibreOffice can read. "
                               "Install LibreOffice Writer (Debian: libreoffice-writer), or save the template "
                               "as .dotx in a word processor."),
                {PathForDisplay(binary)});
        }
        return choice;
    }
    // A non-binary file goes to LibreOffice only by preference; otherwise Backend keeps its
    // initial value.
    if (!choice.File.empty() && preferLibreOffice)
        choice.Backend = TWordBackend::LibreOffice;
    return choice;
}

TWordTemplateChoice ChooseWordTemplate(const std::string& templateName)
{
    // Without a configuration the setting is empty, which means no preference: binary files come
    // first whenever LibreOffice is available.
    const std::string setting = Konf() ? Konf()->GetDefault(kWordBackendKey) : std::string();
    return ChooseWordTemplate(templateName, setting, LibreOfficeAvailable());
}
