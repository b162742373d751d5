// The surroundings the field and document tests run in, all fixed and private to the
// test: a temporary home with its own documents folder, German regional settings, a
// small language table, an empty configuration, a pinned clock and a message recorder.
#pragma once

#include <memory>
#include <string>

#include "support/TestMeldungen.h"
#include "support/TestOrdner.h"
#include "config/UKonfig.h"
#include "config/USprache.h"
#include "support/TestLocales.h"
#include "datetime/UCalendar.h"
#include "datetime/UClock.h"

// 15 March 2024, 14:30.
inline double TestNow()
{
    // The calendar functions fill these through their last argument, and the fixed inputs are
    // valid, so the results are not checked.
    double day = 0.0;
    double time = 0.0;
    TryEncodeDate(2024, 3, 15, day);
    TryEncodeTime(14, 30, 0, 0, time);
    // The day number plus the fraction of the day, the same value the pinned clock reports as now.
    return day + time;
}

// Holds every section and key the field and document tests look up: the keywords for today and
// now, the folder names, the formats, the save dialog's title and filter, and the message patterns
// with their %s placeholders.
inline const char* const kTestSprache =
    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\r\n"
    "<Language>\r\n"
    "<Basics><New>Neu</New><Today>Heute</Today><Now>Jetzt</Now>"
    "<FileNotFound>Nicht gefunden: %s</FileNotFound></Basics>\r\n"
    "<Directories><DocDirName>Dokumentdaten</DocDirName><TemplateDirName>Vorlagen</TemplateDirName></Directories>\r\n"
    "<Format><Float>0.0;0.2</Float><Date>dd.mm.yyyy; \"d. mmmm yyyy\"</Date>"
    "<Time>hh:nn;\"hh:nn \"\"Uhr\"\"\"</Time></Format>\r\n"
    "<FMHaupt><FileMsg>Lesefehler %s: %s</FileMsg><SaveTitle>Speichern</SaveTitle>"
    "<SaveFilter>Daten|*.DXL|Vorlagen|*.TXL</SaveFilter></FMHaupt>\r\n"
    "</Language>\r\n";

// The language is set to the table above, and the folder settings are empty, so FolderSetting
// falls back to its defaults unless a test sets one.
inline const char* const kTestKonfiguration = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\r\n"
                                              "<Konfiguration>\r\n"
                                              "<Vorgaben>\r\n"
                                              "<E Name=\"Sprache\"><Info/><Wert>TEST</Wert></E>\r\n"
                                              "<E Name=\"VerzeichnisVorlagen\"><Info/><Wert></Wert></E>\r\n"
                                              "<E Name=\"VerzeichnisDokumente\"><Info/><Wert></Wert></E>\r\n"
                                              "<E Name=\"VerzeichnisWord\"><Info/><Wert></Wert></E>\r\n"
                                              "</Vorgaben>\r\n"
                                              "</Konfiguration>\r\n";

class TKernUmgebung {
public:
    // The member initializers run in declaration order, and ordner_ is declared before home_, so
    // the temporary folder already exists when HOME is pointed into it.
    explicit TKernUmgebung(bool withLanguage = true)
        : home_("HOME", ordner_.Path() + "home")
        , config_("XDG_CONFIG_HOME", ordner_.Path() + "home/.config")
        , locale_(GermanSettings())
        , clock_(TestNow())
    {
        // The files are written before TKonf and TSprache are built, because those read them.
        WriteBytes(ordner_ / "lang/TEST.SPR", kTestSprache);
        WriteBytes(ordner_ / "KONFIGURATION.XML", kTestKonfiguration);
        // This places the documents folder under the temporary home; the document tests expect
        // their default folders beneath it.
        WriteBytes(ordner_ / "home/.config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
        konf_ = std::make_unique<TKonf>(ordner_ / "KONFIGURATION.XML");
        previousKonf_ = SetKonf(konf_.get());
        if (withLanguage) {
            sprache_ = std::make_unique<TSprache>(ordner_ / "lang/");
            sprache_->Load("TEST.SPR");
        }
        // Without a language sprache_ is null, and installing null leaves no table, so every text
        // falls back.
        previousSprache_ = SetSprache(sprache_.get());
    }
    // A copy would put back the same previous pointers a second time.
    TKernUmgebung(const TKernUmgebung&) = delete;
    TKernUmgebung& operator=(const TKernUmgebung&) = delete;
    ~TKernUmgebung()
    {
        // Restores the globals in the reverse order they were installed, before konf_ and sprache_
        // are destroyed, so no global pointer is left to a freed object.
        SetSprache(previousSprache_);
        SetKonf(previousKonf_);
    }

    const TTestOrdner& Ordner() const { return ordner_; }
    std::string Path(const std::string& name) const { return ordner_ / name; }
    TKonf& Konfiguration() { return *konf_; }
    // Declared ahead of the private members, so the recorder is constructed first and outlives
    // everything else here.
    TTestMeldungen Meldungen;

private:
    TTestOrdner ordner_;
    TEnvGuard home_;
    TEnvGuard config_;
    TScopedLocaleSettings locale_;
    TFixedClock clock_;
    std::unique_ptr<TKonf> konf_;
    std::unique_ptr<TSprache> sprache_;
    TKonf* previousKonf_ = nullptr;
    TSprache* previousSprache_ = nullptr;
};
