#include "core/UEingabePruefung.h"

#include <gtest/gtest.h>

#include "config/UMeldung.h"
#include "support/TestOrdner.h"
#include "core/TestKern.h"
#include "core/UZahlen.h"
#include "support/TestLocales.h"
#include "datetime/UClock.h"

namespace {

TEingabeMeldung Expected(std::string section, std::string key, std::vector<std::string> args,
                         TMsgKind kind = TMsgKind::Information)
{
    return {std::move(section), std::move(key), std::move(args), kind};
}

struct TNumberCase {
    const char* Text;
    double Minimum;
    double Maximum;
    const char* Format;
    std::optional<TEingabeMeldung> Result;
};

TEST(EingabePruefungTest, NumberAnswersAgainstTheirLimits)
{
    TScopedLocaleSettings german(GermanSettings());
    const TNumberCase cases[] = {
        // Without limits anything passes, even letters or nothing in a number field.
        {"abc", NoLowerLimit, NoUpperLimit, "%0.0f", std::nullopt},
        {"", NoLowerLimit, NoUpperLimit, "", std::nullopt},
        {"abc", NoLowerLimit * (1 - 1e-17), NoUpperLimit * (1 + 1e-17), "", std::nullopt},  // read back from text
        // With a limit the text must be a number; the refusal shows one the field takes.
        {"abc", 1, NoUpperLimit, "%0.0f", Expected("FMEingabe", "Invalid", {"12"})},
        {"", 1, NoUpperLimit, "", Expected("FMEingabe", "Invalid", {"12,50"})},
        {"abc", 100, 200, "0.1", Expected("FMEingabe", "Invalid", {"100,0"})},
        {"abc", NoLowerLimit, 5, "", Expected("FMEingabe", "Invalid", {"5,00"})},
        {"1,000.5", 1, NoUpperLimit, "", Expected("FMEingabe", "Invalid", {"12,50"})},
        {"1", 1, NoUpperLimit, "%0.0f", std::nullopt},
        {"1,5", 1, NoUpperLimit, "%0.0f", std::nullopt},  // no whole number needed
        // Both limits inclusive.
        {"10", 10, 20, "", std::nullopt},
        {"20", 10, 20, "", std::nullopt},
        {" 15 ", 10, 20, "", std::nullopt},
        {"9,99", 10, 20, "", Expected("FMEingabe", "Greater", {"10,00"})},
        {"20,01", 10, 20, "", Expected("FMEingabe", "Smaller", {"20,00"})},
        {"20,01", 10, 20, "%0.0f", Expected("FMEingabe", "Smaller", {"20"})},
        {"-5", 0.5, NoUpperLimit, "0.3", Expected("FMEingabe", "Greater", {"0,500"})},
        {"1E3", NoLowerLimit, 100, "", Expected("FMEingabe", "Smaller", {"100,00"})},
    };
    for (const TNumberCase& c : cases)
        EXPECT_EQ(CheckNumberInput(c.Text, c.Minimum, c.Maximum, c.Format), c.Result)
            << '"' << c.Text << "\" in " << c.Minimum << ".." << c.Maximum;
}

// A number text never holds a thousands separator, so a single "," or "." is the decimal
// separator in either region: a German default of "0,00" is a number on an English
// machine, and "12.50" on a German one.
TEST(EingabePruefungTest, EitherDecimalSeparatorIsTakenInEveryRegion)
{
    const struct {
        const char* Text;
        std::optional<double> Value;
    } cases[] = {
        {"12,50", 12.5},         {"12.50", 12.5},         {"0,00", 0},        {",5", 0.5},
        {"-3.25", -3.25},        {"1.5E3", 1500},         {"1,5e-3", 0.0015}, {"1.000,5", std::nullopt},
        {"1,2,3", std::nullopt}, {"12 50", std::nullopt}, {"", std::nullopt},
    };
    for (const TLocaleSettings& settings : {GermanSettings(), UsSettings()}) {
        TScopedLocaleSettings region(settings);
        const std::string example = settings.DecimalSeparator == ',' ? "12,50" : "12.50";
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.Text) + " with \"" + settings.DecimalSeparator + "\"");
            double value = -1;
            EXPECT_EQ(TryStrToFloat(c.Text, value), c.Value.has_value());
            if (c.Value) {
                EXPECT_DOUBLE_EQ(value, *c.Value);
            }
            const TPruefung result = CheckNumberInput(c.Text, -100, 2000, "");
            EXPECT_EQ(result, c.Value ? TPruefung() : Expected("FMEingabe", "Invalid", {example}));
        }
    }
}

TEST(EingabePruefungTest, DatesCompareWholeDaysAndNameTheLimitByPattern)
{
    TScopedLocaleSettings german(GermanSettings());
    const double jan1 = 36526;  // 1 January 2000
    // The time of day never moves a date over its limit.
    EXPECT_EQ(CheckDateInput(jan1 + 0.99, jan1, jan1, "dd.mm.yyyy"), std::nullopt);
    EXPECT_EQ(CheckDateInput(jan1 - 1, jan1, jan1 + 30, "dd.mm.yyyy"), Expected("FMDatum", "Greater", {"01.01.2000"}));
    EXPECT_EQ(CheckDateInput(jan1 + 31, jan1, jan1 + 30, "d. mmmm yyyy"),
              Expected("FMDatum", "Smaller", {"31. Januar 2000"}));
    // Without a pattern the limit is written in the short date format.
    EXPECT_EQ(CheckDateInput(jan1 - 1, jan1, NoUpperLimit, ""), Expected("FMDatum", "Greater", {"01.01.2000"}));
    EXPECT_EQ(CheckDateInput(-1e6, NoLowerLimit, NoUpperLimit, ""), std::nullopt);
}

TEST(EingabePruefungTest, TimesCompareTheTimeOfDayOnly)
{
    TScopedLocaleSettings german(GermanSettings());
    const double eight = 8.0 / 24, six = 18.0 / 24;
    // A value with a date part (the picker's value) is judged by its time alone.
    EXPECT_EQ(CheckTimeInput(36526 + 0.5, eight, six, "hh:nn"), std::nullopt);
    EXPECT_EQ(CheckTimeInput(eight, eight, six, "hh:nn"), std::nullopt);
    EXPECT_EQ(CheckTimeInput(six, eight, six, "hh:nn"), std::nullopt);
    EXPECT_EQ(CheckTimeInput(36526 + 7.5 / 24, eight, six, "hh:nn"), Expected("FMZeit", "Greater", {"08:00"}));
    EXPECT_EQ(CheckTimeInput(19.0 / 24, eight, six, "hh:nn"), Expected("FMZeit", "Smaller", {"18:00"}));
    // Without a pattern the limit is written in the long time format.
    EXPECT_EQ(CheckTimeInput(19.0 / 24, NoLowerLimit, six, ""), Expected("FMZeit", "Smaller", {"18:00:00"}));
}

TEST(EingabePruefungTest, DateAndTimePartsFollowTheSignRule)
{
    EXPECT_EQ(DatePart(36526.75), 36526);
    EXPECT_DOUBLE_EQ(TimePart(36526.75), 0.75);
    EXPECT_EQ(DatePart(-1.25), -1);  // 29 December 1899, 06:00
    EXPECT_DOUBLE_EQ(TimePart(-1.25), 0.25);
    // Half a millisecond before midnight rounds into the next day, not to 1.0.
    const double almost = 36526 + (86400000.0 - 0.4) / 86400000.0;
    EXPECT_EQ(DatePart(almost), 36527);
    EXPECT_EQ(TimePart(almost), 0.0);
}

TEST(EingabePruefungTest, ChoicesIgnoreLetterCaseIncludingAccentedLetters)
{
    const std::vector<std::string> values = {"Apfel", "Äpfel", "Birne", "birne"};
    EXPECT_EQ(FindChoice(values, "BIRNE"), 2);  // the first of equal entries
    EXPECT_EQ(FindChoice(values, "äPFEL"), 1);
    EXPECT_EQ(FindChoice({"leden", "červen"}, "ČERVEN"), 1);  // any script, on any machine
    EXPECT_EQ(FindChoice({"Αθήνα", "ΜΟΣΧΑ"}, "москва"), -1);
    EXPECT_EQ(FindChoice({"Αθήνα", "Москва"}, "МОСКВА"), 1);
    EXPECT_EQ(FindChoice(values, "Apfe"), -1);
    EXPECT_EQ(FindChoice({}, ""), -1);
    EXPECT_EQ(FindChoice({"×"}, "÷"), -1);  // multiplication and division sign are no letters

    EXPECT_EQ(CheckChoiceInput(0, 1), std::nullopt);
    const auto select = Expected("FMListbox", "Select", {}, TMsgKind::Error);
    EXPECT_EQ(CheckChoiceInput(-1, 3), select);
    EXPECT_EQ(CheckChoiceInput(3, 3), select);
}

// The field's type decides which part of the answer counts and which rule applies: the
// text of text and number fields, the value of dates and times, the entry of a choice;
// a memo takes anything.
TEST(EingabePruefungTest, EachFieldTypeChecksItsOwnPartOfTheAnswer)
{
    TScopedLocaleSettings german(GermanSettings());
    TTAFeld field;
    field.Minimum = 36526;  // 1 January 2000 as a date, 5 as a number
    field.Maximum = 36556;
    field.Format = "dd.mm.yyyy";
    field.VList = {"Rot", "Blau"};
    const struct {
        int Type;
        TAntwort Answer;
        TPruefung Result;
    } cases[] = {
        {ftString, {.Text = "36526"}, std::nullopt},
        {ftString, {.Text = "x", .Value = 36526}, Expected("FMEingabe", "Invalid", {"36526,00"})},
        {ftInteger, {.Text = "1"}, Expected("FMEingabe", "Greater", {NumberLimitText(field.Format, field.Minimum)})},
        {ftDatum, {.Text = "x", .Value = 36530.5}, std::nullopt},
        {ftDatum, {.Text = "36530", .Value = 36525}, Expected("FMDatum", "Greater", {"01.01.2000"})},
        {ftAuswahl, {.Text = "Gelb", .Choice = 1}, std::nullopt},
        {ftAuswahl, {.Text = "Rot", .Choice = -1}, Expected("FMListbox", "Select", {}, TMsgKind::Error)},
        {ftMemo, {.Text = "x", .Choice = -1, .Value = -1e9}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Type);
        field.Type = c.Type;
        EXPECT_EQ(CheckAnswer(RulesOf(field), c.Answer), c.Result);
    }
    field.Type = ftZeit;
    field.Minimum = 0.5;
    field.Maximum = 0.75;
    field.Format = "hh:nn";
    EXPECT_EQ(CheckAnswer(RulesOf(field), {.Value = 36530.25}), Expected("FMZeit", "Greater", {"12:00"}));
}

TEST(EingabePruefungTest, MessageTextComesFromTheLanguageTable)
{
    TTestOrdner dir;
    WriteBytes(dir / "T.SPR",
               "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\r\n<Sprache>\r\n\t<FMEingabe>\r\n"
               "\t\t<Greater>Mindestens %s.</Greater>\r\n\t</FMEingabe>\r\n</Sprache>\r\n");
    TSprache sprache(dir.Path());
    sprache.Load("T.SPR");
    TSprache* previous = SetSprache(&sprache);
    EXPECT_EQ(Expected("FMEingabe", "Greater", {"10"}).Text(), "Mindestens 10.");
    EXPECT_EQ(Expected("FMEingabe", "Smaller", {"10"}).Text(), "#_Smaller");
    SetSprache(previous);
}

TEST(EingabePruefungTest, AnUnreadableTimeIsRefusedWithAnExampleOfItsFormat)
{
    TScopedLocaleSettings german(GermanSettings());
    TFixedClock clock(45352 + 10.5 / 24);  // 10:30
    EXPECT_EQ(UnreadableTimeMessage("hh:nn"), Expected("FMZeit", "Invalid", {"10:30"}));
    EXPECT_EQ(UnreadableTimeMessage(""), Expected("FMZeit", "Invalid", {"10:30:00"})) << "the long time format";
}

// Typed text is read as a whole by the field's pattern and taken exactly, or refused.
TEST(EingabePruefungTest, TypedTimesAreReadWholeByTheFieldsPattern)
{
    TTestOrdner dir;
    WriteBytes(dir / "T.SPR",
               "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\r\n<Sprache>\r\n\t<Basics>\r\n"
               "\t\t<Now>Jetzt</Now>\r\n\t</Basics>\r\n</Sprache>\r\n");
    TSprache sprache(dir.Path());
    sprache.Load("T.SPR");
    TSprache* previous = SetSprache(&sprache);
    TFixedClock clock(45352 + 14.5 / 24);
    const auto at = [](int hours, int minutes, int seconds) {
        return ((hours * 60 + minutes) * 60 + seconds) / 86400.0;
    };
    const struct {
        bool Us;  // US settings (decimal point, AM/PM) instead of German ones (decimal comma)
        const char* Text;
        const char* Format;
        std::optional<double> Time;
    } cases[] = {
        {false, "21:15", "hh:nn", at(21, 15, 0)},
        {false, "09:05", "h:nn", at(9, 5, 0)},
        {false, "24:00", "hh:nn", std::nullopt},
        {false, "25:00", "hh:nn", std::nullopt},
        {false, "12:61", "hh:nn", std::nullopt},
        {false, "21:15:00", "hh:nn", std::nullopt},
        {false, "21,15", "hh:nn", std::nullopt},
        {false, "abc", "hh:nn", std::nullopt},
        {false, "", "hh:nn", std::nullopt},
        // Literal text before the first and after the last part may be left out, typed in
        // another case or with other blanks; text inside the time or beyond it may not.
        {false, "21:15 Uhr", "hh:nn \"Uhr\"", at(21, 15, 0)},
        {false, "21:15", "hh:nn \"Uhr\"", at(21, 15, 0)},
        {false, " 21:15uhr ", "hh:nn \"Uhr\"", at(21, 15, 0)},
        {false, "21:15 Uhr Uhr", "hh:nn \"Uhr\"", std::nullopt},
        {false, "21:15 Uh", "hh:nn \"Uhr\"", std::nullopt},
        {false, "Uhr", "hh:nn \"Uhr\"", std::nullopt},
        {false, "um 7.05 h", "'um' h.nn 'h'", at(7, 5, 0)},
        {false, "7.05", "'um' h.nn 'h'", at(7, 5, 0)},
        {false, "705", "'um' h.nn 'h'", std::nullopt},
        // AM/PM markers in any case; 12 AM is the hour after midnight, 12 PM noon.
        {false, "9:30 am", "h:nn am/pm", at(9, 30, 0)},
        {false, "9:30 AM", "h:nn am/pm", at(9, 30, 0)},
        {false, "9:30 Am", "h:nn am/pm", at(9, 30, 0)},
        {false, "9:30 pM", "h:nn am/pm", at(21, 30, 0)},
        {false, "12:05 AM", "h:nn am/pm", at(0, 5, 0)},
        {false, "0:05 am", "h:nn am/pm", at(0, 5, 0)},
        {false, "12:05 pm", "h:nn am/pm", at(12, 5, 0)},
        {false, "13:05 pm", "h:nn am/pm", std::nullopt},
        {false, "9:30", "h:nn am/pm", std::nullopt},
        {false, "9:30 xm", "h:nn am/pm", std::nullopt},
        {false, "9:30 P", "h:nn a/p", at(21, 30, 0)},
        {false, "21:15:30", "hh:nn:ss", at(21, 15, 30)},
        {false, "21:15:60", "hh:nn:ss", std::nullopt},
        // Without a pattern the long, then the short time format of the settings.
        {false, "21:15:30", "", at(21, 15, 30)},
        {false, "21:15", "", at(21, 15, 0)},
        {false, "9:15 pm", "", std::nullopt},
        {true, "9:15:30 pm", "", at(21, 15, 30)},
        {true, "9:15 Pm", "", at(21, 15, 0)},
        {true, "12:00 AM", "", at(0, 0, 0)},
        {true, "21:15", "", std::nullopt},
        {true, "21.15", "hh.nn", at(21, 15, 0)},
        {false, "21.15", "hh.nn", at(21, 15, 0)},
        {true, "9:30 Am", "h:nn ampm", at(9, 30, 0)},
        // The keyword for now, in any case, whatever the pattern.
        {false, "Jetzt", "hh:nn", at(14, 30, 0)},
        {true, " jetzt ", "", at(14, 30, 0)},
        {false, "Jetzt!", "hh:nn", std::nullopt},
    };
    for (const auto& c : cases) {
        TScopedLocaleSettings settings(c.Us ? UsSettings() : GermanSettings());
        EXPECT_EQ(ReadTypedTime(c.Text, c.Format), c.Time)
            << '"' << c.Text << "\" in \"" << c.Format << '"' << (c.Us ? " (US)" : "");
    }
    SetSprache(previous);
}

// A text from outside the dialogs (a CSV cell) is read as the field's dialog reads what
// it offers, then checked by the same rules.
TEST(EingabePruefungTest, TextFromOutsideTheDialogsIsReadAsItsDialogReadsIt)
{
    TKernUmgebung umgebung;  // German words and regional settings, 15.03.2024 14:30
    const auto field = [](int type, const std::string& format = {}, std::vector<std::string> values = {},
                          double minimum = NoLowerLimit) {
        auto made = std::make_unique<TTAFeld>();
        made->Type = type;
        made->Format = format;
        made->VList = std::move(values);
        made->Minimum = minimum;
        return made;
    };
    const struct {
        std::unique_ptr<TTAFeld> Field;
        const char* Text;
        const char* Answer;   // nullptr: refused
        const char* Problem;  // a part of the refusal
    } cases[] = {
        {field(ftString), "Dvořák, Łódź", "Dvořák, Łódź", ""},
        {field(ftString), "a\nb", nullptr, "a one-line answer cannot hold a line break"},
        {field(ftMemo), "a\nb\rc", "a\r\nb\r\nc", ""},
        {field(ftDatum, "d.m.yyyy"), "1.3.2024", "1.3.2024", ""},
        {field(ftDatum, "d. mmmm yyyy"), "Heute", "15. März 2024", ""},
        {field(ftDatum, "dd.mm.yyyy"), "31.02.2024", nullptr, "\"31.02.2024\" is not a date of the form"},
        {field(ftZeit, "hh:nn \"Uhr\""), "9:05", nullptr, "is not a time of the form \"hh:nn \"Uhr\"\""},
        {field(ftZeit, "hh:nn \"Uhr\""), "21:15", "21:15 Uhr", ""},
        {field(ftAuswahl, "", {"Rot", "Grün"}), "GRÜN", "Grün", ""},
        {field(ftAuswahl, "", {"Rot", "Grün"}), "Blau", nullptr, "(\"Blau\")"},
        {field(ftInteger, "", {}, 1), "12", "12", ""},
        {field(ftInteger, "", {}, 1), "zwölf", nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        const TTextAntwort read = AnswerFromText(*c.Field, c.Text);
        EXPECT_EQ(static_cast<bool>(read), c.Answer != nullptr) << read.Problem;
        if (c.Answer) {
            EXPECT_EQ(read.Answer, c.Answer);
        } else {
            EXPECT_NE(read.Problem.find(c.Problem), std::string::npos) << read.Problem;
        }
    }
}

}  // namespace
