/*
 * Checks how C-library locale data becomes the application's locale settings. Hand-built German,
 * US and C sources go through StrftimeToPattern and SettingsFromSource, and the results are
 * compared with the expected patterns, separators and names, including the fallbacks for texts
 * that are not valid in the source's codeset. ReadLocaleSource is tried under LC_ALL=C.UTF-8,
 * after which the environment and the process locale are put back. The last test installs settings
 * with TScopedLocaleSettings and checks that DecimalSeparator, ReadDateSettings, ReadTimeSettings
 * and CurrentLocaleSettings see them, and that a nested scope gives way to the outer settings
 * again when it ends.
 */
#include "datetime/ULocale.h"

#include "support/TestLocales.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

namespace {

// What glibc reports for de_DE.UTF-8, written out so the test needs no such locale.
TLocaleSource GermanUtf8Source()
{
    // Every field is set here, so nothing depends on CLocaleSource; empty AM and PM texts stay
    // empty in the settings, as GermanSourceGivesItsSettings expects.
    TLocaleSource s;
    s.Codeset = "UTF-8";
    s.DecimalPoint = ",";
    s.DateFormat = "%d.%m.%Y";
    s.TimeFormat = "%T";
    s.TimeFormatAmPm = "";
    s.AmText = "";
    s.PmText = "";
    // The third names carry a non-ASCII letter written as escapes in the source's codeset, and the
    // tests read them back as "Mär" and "März".
    s.ShortMonthNames = {"Jan", "Feb", "M\xC3\xA4r", "Apr", "Mai", "Jun", "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};
    s.LongMonthNames = {"Januar", "Februar", "M\xC3\xA4rz", "April",   "Mai",      "Juni",
                        "Juli",   "August",  "September",   "Oktober", "November", "Dezember"};
    s.ShortDayNames = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
    s.LongDayNames = {"Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"};
    return s;
}

// Fields not set below keep their CLocaleSource values, so only the codeset and the two formats
// differ from the C source.
TLocaleSource UsUtf8Source()
{
    TLocaleSource s = CLocaleSource();
    s.Codeset = "UTF-8";
    s.DateFormat = "%m/%d/%Y";
    // "%r" is the 12-hour time with seconds and a marker; StrftimeToPattern turns it into
    // "hh:mm:ss ampm", or "hh:mm ampm" without seconds.
    s.TimeFormat = "%r";
    return s;
}

// Each row maps a strftime format, read against a source and with or without seconds, to one
// pattern. Plain letters are quoted with double quotes, or with single quotes when the text holds
// a double quote. "/" is quoted for the German source but kept bare for the US one, whose date
// separator it is. "%Z" is dropped, "%%" becomes "%", and the E and O modifiers are ignored.
// Without seconds, "%S" and the separator before it vanish, so "%S" alone gives an empty pattern.
TEST(ULocale, StrftimeFormatsBecomePatterns)
{
    const TLocaleSource german = GermanUtf8Source();
    const TLocaleSource us = UsUtf8Source();
    // Not const, because its date format is changed for the "%F" row.
    TLocaleSource iso = CLocaleSource();
    iso.DateFormat = "%Y-%m-%d";
    const struct {
        const TLocaleSource* Source;
        const char* Format;
        bool WithSeconds;
        const char* Pattern;
    } cases[] = {
        {&german, "%d.%m.%Y", true, "dd.MM.yyyy"},
        {&german, "%-d.%-m.%y", true, "d.M.yy"},
        {&german, "%e. %B %Y", true, "d. MMMM yyyy"},
        {&german, "%a, %d. %b %Y", true, "ddd, dd. MMM yyyy"},
        {&german, "%A", true, "dddd"},
        {&german, "%T", true, "hh:mm:ss"},
        {&german, "%T", false, "hh:mm"},
        {&german, "%H.%M Uhr", true, "hh.mm \"Uhr\""},  // letters are quoted
        {&german, "%d/%m", true, "dd\"/\"MM"},          // "/" is not this locale's separator
        {&german, "%d de %B", true, "dd \"de\" MMMM"},
        {&german, "it's %H", true, "\"it's\" hh"},
        {&german, "%H \"h\" 'n' %M", true, "hh '\"h\"' \"'n'\" mm"},
        {&german, "a\"b'c", true, "'a\"b'\"'c\""},
        {&german, "%k:%M %Z%%", true, "h:mm %"},  // no time zone in patterns
        {&german, "%OH:%EM", true, "hh:mm"},
        {&us, "%m/%d/%Y", true, "MM/dd/yyyy"},
        {&us, "%D", true, "MM/dd/yy"},
        {&us, "%r", true, "hh:mm:ss ampm"},
        {&us, "%r", false, "hh:mm ampm"},
        {&us, "%X", true, "hh:mm:ss ampm"},
        {&us, "%l:%M %P", true, "h:mm ampm"},
        {&us, "%S", false, ""},
        {&iso, "%F", true, "yyyy-MM-dd"},
    };
    // The format is streamed on failure so the failing row can be told apart.
    for (const auto& c : cases)
        EXPECT_EQ(StrftimeToPattern(c.Format, *c.Source, c.WithSeconds), c.Pattern) << c.Format;
}

TEST(ULocale, GermanSourceGivesItsSettings)
{
    // Trace: DateFormat "%d.%m.%Y" becomes the short date "dd.MM.yyyy", whose separator is '.';
    // TimeFormat "%T" gives "hh:mm:ss" as the long time and "hh:mm" as the short time, without
    // seconds.
    const TLocaleSettings s = SettingsFromSource(GermanUtf8Source());
    EXPECT_EQ(s.DecimalSeparator, ',');
    EXPECT_EQ(s.Date.DateSeparator, '.');
    EXPECT_EQ(s.Time.TimeSeparator, ':');
    EXPECT_EQ(s.Date.ShortMonthNames[2], "Mär");
    EXPECT_EQ(s.Date.LongMonthNames[2], "März");
    EXPECT_EQ(s.Time.ShortDayNames[0], "So");
    EXPECT_EQ(s.Time.LongDayNames[6], "Samstag");
    EXPECT_EQ(s.Time.AmText, "");
    EXPECT_EQ(s.Time.PmText, "");
    EXPECT_EQ(s.Date.ShortDateFormat, "dd.MM.yyyy");
    EXPECT_EQ(s.Date.LongDateFormat, "dddd, d. MMMM yyyy");
    EXPECT_EQ(s.Time.LongTimeFormat, "hh:mm:ss");
    EXPECT_EQ(s.Time.ShortTimeFormat, "hh:mm");
    EXPECT_EQ(s.Date.YearWindow, 50);
    EXPECT_EQ(s.Date.DefaultYear, 2000);
}

TEST(ULocale, UsSourceKeepsTheTwelveHourClock)
{
    // The marker in "%r" survives into both time formats, and the short one loses only the
    // seconds.
    const TLocaleSettings s = SettingsFromSource(UsUtf8Source());
    EXPECT_EQ(s.DecimalSeparator, '.');
    EXPECT_EQ(s.Date.DateSeparator, '/');
    EXPECT_EQ(s.Date.ShortDateFormat, "MM/dd/yyyy");
    EXPECT_EQ(s.Date.LongDateFormat, "dddd, MMMM d, yyyy");
    EXPECT_EQ(s.Time.LongTimeFormat, "hh:mm:ss ampm");
    EXPECT_EQ(s.Time.ShortTimeFormat, "hh:mm ampm");
    EXPECT_EQ(s.Time.AmText, "AM");
}

// Names in any script are taken; only a group whose text is not in the locale's
// codeset falls back, as a whole.
TEST(ULocale, TextsInAnyScriptAreTakenAndABrokenGroupFallsBack)
{
    // Single texts in other scripts are swapped into the valid German UTF-8 source. The decimal
    // point is two bytes long and does not fit the one-char DecimalSeparator, so the settings fall
    // back to '.'.
    TLocaleSource source = GermanUtf8Source();
    source.LongMonthNames[0] = "январь";
    source.AmText = "午前";
    source.PmText = "午後";
    source.DecimalPoint = "٫";  // Arabic decimal separator, two bytes in UTF-8
    TLocaleSettings s = SettingsFromSource(source);
    EXPECT_EQ(s.Date.LongMonthNames[0], "январь");
    EXPECT_EQ(s.Date.LongMonthNames[2], "März");
    EXPECT_EQ(s.Time.AmText, "午前");
    EXPECT_EQ(s.Time.PmText, "午後");
    EXPECT_EQ(s.DecimalSeparator, '.');

    // One invalid long month name makes the whole long-month group fall back to the English names,
    // while the short month names stay German.
    source.LongMonthNames[0] = "\xFFjanvier";  // no UTF-8
    s = SettingsFromSource(source);
    EXPECT_EQ(s.Date.LongMonthNames[0], "January");
    EXPECT_EQ(s.Date.LongMonthNames[2], "March");  // the whole group, not a mixture
    EXPECT_EQ(s.Date.ShortMonthNames[2], "Mär");   // other groups stay

    // With a codeset that cannot be used, the groups fall back to English just as they do for
    // invalid text.
    TLocaleSource unknown = GermanUtf8Source();
    unknown.Codeset = "NO-SUCH-CODESET";
    EXPECT_EQ(SettingsFromSource(unknown).Date.LongMonthNames[2], "March");
    EXPECT_EQ(SettingsFromSource(unknown).Date.LongMonthNames[0], "January");

    // Names written in a codeset other than UTF-8 are read back as UTF-8 text, here "März".
    TLocaleSource latin9 = GermanUtf8Source();
    latin9.Codeset = "ISO-8859-15";
    latin9.LongMonthNames[2] = "M\xE4rz";
    latin9.ShortMonthNames[2] = "M\xE4r";
    EXPECT_EQ(SettingsFromSource(latin9).Date.LongMonthNames[2], "März");
}

TEST(ULocale, DefaultsAreTheCLocale)
{
    // These are the C-locale values; for example, "%m/%d/%y" gives the short date "MM/dd/yy".
    const TLocaleSettings s = DefaultLocaleSettings();
    EXPECT_EQ(s.DecimalSeparator, '.');
    EXPECT_EQ(s.Date.DateSeparator, '/');
    EXPECT_EQ(s.Date.ShortDateFormat, "MM/dd/yy");
    EXPECT_EQ(s.Time.LongTimeFormat, "hh:mm:ss");
    EXPECT_EQ(s.Time.ShortTimeFormat, "hh:mm");
    EXPECT_EQ(s.Date.LongMonthNames[11], "December");
    EXPECT_EQ(s.Time.ShortDayNames[0], "Sun");
}

TEST(ULocale, ReadsTheProcessLocale)
{
    // C.UTF-8 is built into the C library, so this does not depend on the machine.
    const char* saved = std::getenv("LC_ALL");
    // The value is copied because the pointer from getenv may not stay valid once setenv changes
    // the variable.
    const std::string savedValue = saved != nullptr ? saved : "";
    // LC_ALL overrides LANG and the other LC_ variables, so the read sees C.UTF-8 whatever the
    // machine has set.
    setenv("LC_ALL", "C.UTF-8", 1);
    const TLocaleSource source = ReadLocaleSource();
    // The environment is restored right after the read and before any check.
    if (saved != nullptr)
        setenv("LC_ALL", savedValue.c_str(), 1);
    else
        unsetenv("LC_ALL");
    // Whatever the read left behind, the process locale is set back to C, so later tests start
    // from the same locale.
    std::setlocale(LC_ALL, "C");

    // C.UTF-8 keeps the C-locale formats and English names, so these values match the C defaults.
    EXPECT_EQ(source.DateFormat, "%m/%d/%y");
    EXPECT_EQ(source.LongMonthNames[0], "January");
    EXPECT_EQ(source.ShortDayNames[0], "Sun");
    EXPECT_EQ(source.DecimalPoint, ".");
    const TLocaleSettings settings = SettingsFromSource(source);
    EXPECT_EQ(settings.Date.ShortDateFormat, "MM/dd/yy");
    EXPECT_EQ(settings.Time.LongTimeFormat, "hh:mm:ss");
}

TEST(ULocale, InstalledSettingsAreWhatReadersSee)
{
    // The German settings stay installed while this object lives, and every reader below sees
    // them.
    TScopedLocaleSettings german(GermanSettings());
    EXPECT_EQ(DecimalSeparator(), ',');
    char separator = 0;
    std::string march;
    // Values are copied out of the callback's argument, so the checks run after the read has
    // finished.
    ReadDateSettings([&](const TDateSettings& s) {
        separator = s.DateSeparator;
        march = s.LongMonthNames[2];
    });
    EXPECT_EQ(separator, '.');
    EXPECT_EQ(march, "März");
    {
        // The inner scope overrides the German settings until its closing brace.
        TScopedLocaleSettings us(UsSettings());
        std::string am;
        ReadTimeSettings([&](const TTimeSettings& s) { am = s.AmText; });
        EXPECT_EQ(am, "AM");
        // UsSettings gives "M/d/yyyy", not the "MM/dd/yyyy" that SettingsFromSource makes from
        // UsUtf8Source, so it is a separate set of values.
        EXPECT_EQ(CurrentLocaleSettings().Date.ShortDateFormat, "M/d/yyyy");
    }
    // Once the inner scope has ended, the German settings are back for every reader.
    EXPECT_EQ(CurrentLocaleSettings().Date.ShortDateFormat, "dd.MM.yyyy");
    EXPECT_EQ(DecimalSeparator(), ',');
}

}  // namespace
