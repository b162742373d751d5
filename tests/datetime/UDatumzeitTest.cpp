/*
 * Checks the date-time pattern engine. DTStrToDateTime reads a text against a pattern into a
 * day-count value whose fraction is the time of day, and DTFormatDateTime writes a value by a
 * pattern. A read runs ExpandFormat, which turns shorthands such as c, t, tt, ddddd and dddddd
 * into the setting's formats. It then runs ParseFormat, which puts one token per specifier into
 * TDTFmtObjects, and MatchText, where each token stores its Value. Whole-value checks follow. The
 * error is 0 on success, a 1-based text position or a DTErr code on a mismatch, or minus the
 * position in the expanded pattern for a faulty pattern. Every failure returns 0.0.
 */
#include "datetime/UDatumzeit.h"

#include "datetime/UCalendar.h"
#include "datetime/UClock.h"

#include "support/TestLocales.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// Builds expected values through the encoders under test. EXPECT_TRUE flags an invalid date or
// time in a table row, and CombineDateTime joins the day number and the time fraction.
double DT(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int ms = 0)
{
    double date = 0;
    double time = 0;
    EXPECT_TRUE(TryEncodeDate(year, month, day, date));
    EXPECT_TRUE(TryEncodeTime(hour, minute, second, ms, time));
    return CombineDateTime(date, time);
}

// Compares as text down to the millisecond. A difference then shows as readable parts, and a value
// DecodeDateTime rejects becomes the word invalid.
std::string Show(double value)
{
    TDateTimeParts p;
    if (!DecodeDateTime(value, p))
        return "invalid";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d.%03d", p.Year, p.Month, p.Day, p.Hour, p.Minute,
                  p.Second, p.MilliSecond);
    return buffer;
}

// German settings and a clock pinned to 15 June 2026, noon.
class DatumzeitTest : public ::testing::Test {
protected:
    TScopedLocaleSettings FSettings{GermanSettings()};
    // Both members last for the whole test. With the year pinned to 2026, yy reads 75 as 2075 and
    // 76 as 1976.
    TFixedClock FClock{DT(2026, 6, 15, 12)};

    static void ExpectValue(const std::string& pattern, const std::string& text, double expected)
    {
        // Seeded with -1, so an error that was never set cannot pass as 0.
        int error = -1;
        const double value = DTStrToDateTime(text, pattern, error);
        EXPECT_EQ(error, 0) << "pattern '" << pattern << "', text '" << text << "'";
        EXPECT_EQ(Show(value), Show(expected)) << "pattern '" << pattern << "', text '" << text << "'";
    }

    static void ExpectError(const std::string& pattern, const std::string& text, int expected)
    {
        // Seeded with 0, so an error that was never set cannot pass. A failed read must also
        // return 0.0.
        int error = 0;
        const double value = DTStrToDateTime(text, pattern, error);
        EXPECT_EQ(error, expected) << "pattern '" << pattern << "', text '" << text << "'";
        EXPECT_EQ(value, 0.0) << "pattern '" << pattern << "', text '" << text << "'";
    }
};

TEST_F(DatumzeitTest, TextsThatFitTheirPattern)
{
    const struct {
        const char* Pattern;
        const char* Text;
        double Expected;
    } cases[] = {
        {"dd.mm.yyyy", "05.03.2024", DT(2024, 3, 5)},
        {"d.m.yyyy", "5.3.2024", DT(2024, 3, 5)},
        {"d.m.yyyy", "15.12.2024", DT(2024, 12, 15)},
        {"dd.mm.yyyy", "29.02.2024", DT(2024, 2, 29)},
        {"dd.mm.yyyy", " 5.03.2024", DT(2024, 3, 5)},  // fixed width: leading blank allowed
        {"dd.mm", "29.02", DT(2000, 2, 29)},           // default year 2000 is a leap year
        {"hh:nn", "07:30", DT(2000, 1, 1, 7, 30)},
        {"h:n:s", "7:5:9", DT(2000, 1, 1, 7, 5, 9)},
        {"hh:nn:ss.zzz", "23:59:59.999", DT(2000, 1, 1, 23, 59, 59, 999)},
        {"hh:nn:ss.z", "07:30:15.5", DT(2000, 1, 1, 7, 30, 15, 5)},
        {"dd/mm/yyyy", "05.03.2024", DT(2024, 3, 5)},  // "/" is the date separator setting
        {"DD.MM.YYYY", "DD.MM.YYYY", DT(2000, 1, 1)},  // upper case is literal text
        {"'it''s' hh", "it's 07", DT(2000, 1, 1, 7)},
        {"\"Tag \"\"\"d", "Tag \"9", DT(2000, 1, 9)},
        {"dddd, dd.mm.yyyy hh:nn", "Dienstag, 05.03.2024 07:30", DT(2024, 3, 5, 7, 30)},
        {"ddd, dd.mm.yyyy", "Di, 05.03.2024", DT(2024, 3, 5)},
        {"dddd", "Samstag", DT(2000, 1, 1)},  // 1 January 2000 was a Saturday
        {"d. mmmm yyyy", "5. März 2024", DT(2024, 3, 5)},
        {"mmm yyyy", "Mär 2024", DT(2024, 3, 1)},
        {"mmmmyyyy", "Mai2024", DT(2024, 5, 1)},
        {"ddddd", "05.03.2024", DT(2024, 3, 5)},
        {"dddddd", "Dienstag, 5. März 2024", DT(2024, 3, 5)},
        {"c", "05.03.2024 07:30:15", DT(2024, 3, 5, 7, 30, 15)},
        {"t", "07:30", DT(2000, 1, 1, 7, 30)},
        {"tt", "07:30:15", DT(2000, 1, 1, 7, 30, 15)},
        {"yy", "75", DT(2075, 1, 1)},
        {"yy", "76", DT(1976, 1, 1)},
        {"dd.mm.yyyy hh:nn", "28.12.1899 06:00", -2.25},  // before day 0 the time counts away from 0
        {"ampmhh", "07", DT(2000, 1, 1, 7)},              // empty AM text: matches nothing, counts as AM
    };
    // Per the table, fields missing from the pattern default to 1 January 2000. A two-digit field
    // also takes a blank in place of its leading zero, quoted text may double its quote character,
    // and names compare against the German settings. In the last row, -2.25 is day -2 with 0.25
    // added away from day 0, which is 06:00.
    for (const auto& c : cases)
        ExpectValue(c.Pattern, c.Text, c.Expected);
}

TEST_F(DatumzeitTest, TheHourWithAnAmPmMarker)
{
    const struct {
        const char* Pattern;
        const char* Text;
        int Hour;  // -1: refused with 1005
    } cases[] = {
        {"h:nn am/pm", "9:15 pm", 21},  {"h:nn am/pm", "11:00 am", 11}, {"h:nn am/pm", "0:30 am", 0},
        {"h:nn am/pm", "12:00 pm", 12}, {"h:nn am/pm", "1:00 pm", 13},  {"h:nn am/pm", "11:59 pm", 23},
        {"h:nn am/pm", "12:00 am", -1}, {"h:nn am/pm", "0:30 pm", -1},  {"h:nn am/pm", "13:00 pm", -1},
        {"h:nn am/pm", "13:00 am", -1}, {"hh:nn A/P", "01:05 P", 13},   {"hh:nn AM/PM", "01:05 AM", 1},
    };
    for (const auto& c : cases) {
        int error = -1;
        const double value = DTStrToDateTime(c.Text, c.Pattern, error);
        // An hour of -1 marks a row that must fail. With am the hour must be 0 to 11 and stays as
        // it is. With pm it must be 1 to 12: 12 stays while the others add 12. So 9 pm gives 21,
        // and 12 am or 0 pm is refused.
        if (c.Hour < 0) {
            EXPECT_EQ(error, DTErrHour) << c.Text;
            continue;
        }
        ASSERT_EQ(error, 0) << c.Text;
        TDateTimeParts parts;
        ASSERT_TRUE(DecodeDateTime(value, parts));
        EXPECT_EQ(parts.Hour, c.Hour) << c.Text;
    }

    // A marker without an hour keeps hour 0, also with PM.
    TScopedLocaleSettings us(UsSettings());
    ExpectValue("dd.mm.yyyy ampm", "05.03.2024 PM", DT(2024, 3, 5));
    // With the US PM text matched, 07 becomes 19.
    ExpectValue("hh:nn ampm", "07:05 PM", DT(2000, 1, 1, 19, 5));
    // The text's marker begins at position 7, where the lower-case pm fails to match the setting's
    // PM.
    ExpectError("hh:nn ampm", "07:05 pm", 7);  // the setting's texts compare case-sensitively
}

TEST_F(DatumzeitTest, TextsThatDoNotFit)
{
    // Both are one past the 1000 limit.
    const std::string longText(1001, '1');
    const std::string longPattern(1001, 'x');
    const struct {
        std::string Pattern;
        std::string Text;
        int Error;
    } cases[] = {
        // Lengths; the text test overrides the pattern test.
        {"", "05.03.2024", DTErrPatternLength},
        {longPattern, "x", DTErrPatternLength},
        {"dd", "", DTErrTextLength},
        {"", "", DTErrTextLength},
        {"dd", longText, DTErrTextLength},
        // Where a token stopped fitting, or what was left over.
        {"d.m.yyyy", "5.13.2024", 3},
        {"hh:nn", "07:30x", 6},
        {"DD.MM.YYYY", "05.03.2024", 1},
        {"dd.mm.yyyy", "05.03.2024 ", 11},
        {"hh:nn", "24:00", 1},
        {"hh:nn:ss", "07:30", 6},
        {"hh", "7", 3},  // a fixed-width token runs past the end
        {"yyyy", "0000", 1},
        {"yyyy", "-202", 1},
        {"d", "123", 1},  // a digit run longer than the token allows
        {"mmm", "Mrz", 1},
        {"dd.mm.yyyy", "05-03-2024", 3},
        {"h:nn am/pm", "9:15 PM", 6},  // marker texts are the pattern's, case-sensitive
        {"zzz", "12", 4},
        // Whole-value checks.
        {"dd.mm.yyyy", "31.04.2024", DTErrDay},
        {"dd.mm.yyyy", "29.02.2023", DTErrDay},
        {"dd.mm.yyyy", "29.02.1900", DTErrDay},
        {"dd.mm", "31.04", DTErrDay},
        {"dd.mm", "30.02", DTErrDay},
        {"ddd, dd.mm.yyyy", "Mo, 05.03.2024", DTErrWeekday},
        {"dddd", "Montag", DTErrWeekday},
        // Neighbouring numbers that cannot be split.
        {"hnn", "1234", DTErrAmbiguous},
        {"dmm", "1203", DTErrAmbiguous},
        {"m.dyyyy", "1.12024", DTErrAmbiguous},
        // Faulty patterns: minus the position in the expanded pattern.
        {"yyy", "x", -1},
        {"dd.mm.dd", "x", -7},
        {"'abc", "x", -1},
        {"dd \"abc", "x", -4},
        {"hhh", "x", -1},
        {"zz", "x", -1},
        {"zzzz", "x", -1},
        {"mmmmm", "x", -1},
        {"ddddddd", "x", -1},
        {"sss", "x", -1},
        {"nnn", "x", -1},
        {"yy yyyy", "x", -4},
        {"hh ampm am/pm", "x", -9},
        {"t tt", "x", -7},  // "hh:nn hh:nn:ss": the second hour
    };
    // Positions are 1-based where a token stopped fitting. 5.13.2024 fails at 3, the start of the
    // month, and a trailing blank after 05.03.2024 fails at 11, the first character left over.
    // Faulty patterns report minus the position in the expanded pattern, so a repeated dd at 7
    // gives -7.
    for (const auto& c : cases)
        ExpectError(c.Pattern, c.Text, c.Error);
}

TEST_F(DatumzeitTest, ShortNamesOfAnotherLengthNeverMatch)
{
    TScopedLocaleSettings us(UsSettings());  // three-letter weekday names
    // US short weekday names have three letters, yet the ddd token fits neither Tue nor Tu and
    // fails at position 1. The long weekday name and the short month name still match.
    ExpectError("ddd, m/d/yyyy", "Tue, 3/5/2024", 1);
    ExpectError("ddd, m/d/yyyy", "Tu, 3/5/2024", 1);
    ExpectValue("dddd, m/d/yyyy", "Tuesday, 3/5/2024", DT(2024, 3, 5));
    ExpectValue("mmm d", "Mar 5", DT(2000, 3, 5));
}

// Month and weekday names of UTF-8 locales, and literal text beyond ASCII: names are
// compared by characters, so a three-character short name of six bytes fits "mmm".
TEST_F(DatumzeitTest, NamesAndLiteralTextInAnyScript)
{
    // Each locale copies the German settings and replaces single entries. Month index 11 is the
    // month of the December dates below. Day index 1 is the weekday of 2 December 2024, which the
    // ddd and dddd tokens check against the date.
    TLocaleSettings french = GermanSettings();
    french.Date.ShortMonthNames[11] = "déc";
    french.Date.LongMonthNames[11] = "décembre";
    TLocaleSettings russian = GermanSettings();
    russian.Date.ShortMonthNames[11] = "дек";
    russian.Date.LongMonthNames[11] = "декабря";
    russian.Time.ShortDayNames[1] = "пн";
    russian.Time.LongDayNames[1] = "понедельник";
    {
        TScopedLocaleSettings settings(french);
        ExpectValue("d mmmm yyyy", "2 décembre 2024", DT(2024, 12, 2));
        ExpectValue("d mmm yyyy", "2 déc 2024", DT(2024, 12, 2));
        EXPECT_EQ(DTFormatDateTime("d mmmm yyyy", DT(2024, 12, 2)), "2 décembre 2024");
    }
    TScopedLocaleSettings settings(russian);
    ExpectValue("d mmmm yyyy", "2 декабря 2024", DT(2024, 12, 2));
    ExpectValue("ddd, d mmm yyyy", "пн, 2 дек 2024", DT(2024, 12, 2));
    ExpectValue("dddd, d mmmm yyyy \"г.\"", "понедельник, 2 декабря 2024 г.", DT(2024, 12, 2));
    ExpectValue("\"日付\" d.m.yyyy", "日付 2.12.2024", DT(2024, 12, 2));
    EXPECT_EQ(DTFormatDateTime("ddd, d mmm yyyy \"г.\"", DT(2024, 12, 2)), "пн, 2 дек 2024 г.");
    // Upper case fails at 3, where the month name begins.
    ExpectError("d mmmm yyyy", "2 ДЕКАБРЯ 2024", 3);  // names compare exactly
    // The length limit counts characters: a thousand two-byte letters are still a text.
    int error = 0;
    std::string cyrillic;
    for (int i = 0; i < 1000; ++i)
        cyrillic += "ж";
    // Any error other than DTErrTextLength shows that the 1000 characters passed the length check
    // even though they take 2000 bytes.
    DTStrToDateTime(cyrillic, "yyyy", error);
    EXPECT_NE(error, DTErrTextLength) << "1000 characters, 2000 bytes";
    DTStrToDateTime(cyrillic + "ж", "yyyy", error);
    EXPECT_EQ(error, DTErrTextLength);
}

TEST(TwoDigitYear, WindowRule)
{
    const struct {
        int Value, CurrentYear, Window, Expected;
    } cases[] = {
        {0, 2026, 50, 2000},  {75, 2026, 50, 2075}, {76, 2026, 50, 1976}, {99, 2026, 50, 1999}, {0, 2049, 50, 2000},
        {98, 2049, 50, 2098}, {99, 2049, 50, 1999},  // 1999 = 2049 - 50 lies in the window's past
        {0, 2060, 50, 2100},  {10, 2060, 50, 2110}, {11, 2060, 50, 2011}, {99, 2060, 50, 2099}, {0, 2026, 0, 2000},
        {99, 2026, 0, 2099},  {0, 2050, 10, 2000},  {99, 2050, 10, 2099},  // window inside the century
        {84, 2005, 20, 2084}, {85, 2005, 20, 1985},                        // reaches into the past century
        {5, 2095, 10, 2105},  {6, 2095, 10, 2006},                         // reaches into the next century
        {50, 1950, 50, 1950}, {49, 1950, 50, 1949}, {0, 1999, 50, 2000},
    };
    // Rows come in pairs at the edge of the window. With year 2026 and window 50, 75 gives 2075
    // and 76 gives 1976. With year 2060, 10 gives 2110 and 11 gives 2011. A window of 0 keeps the
    // current century, so 99 in 2026 gives 2099.
    for (const auto& c : cases)
        EXPECT_EQ(TwoDigitYear(c.Value, c.CurrentYear, c.Window), c.Expected)
            << c.Value << " in " << c.CurrentYear << " window " << c.Window;
}

TEST(TwoDigitYear, CheckerUsesTheClockAndTheWindowSetting)
{
    TScopedLocaleSettings settings(GermanSettings());
    const struct {
        int CurrentYear;
        const char* Text;
        int Year;
    } cases[] = {{2026, "75", 2075}, {2026, "76", 1976}, {2060, "10", 2110}, {2060, "11", 2011},
                 {2049, "00", 2000}, {2049, "98", 2098}, {1950, "49", 1949}};
    for (const auto& c : cases) {
        // The clock is set per row, and DTStrToDateTime takes the current year from it. The
        // results agree with the window-50 rows above.
        TFixedClock clock(DT(c.CurrentYear, 7, 1));
        int error = -1;
        const double value = DTStrToDateTime(c.Text, "yy", error);
        ASSERT_EQ(error, 0);
        EXPECT_EQ(value, DT(c.Year, 1, 1)) << c.Text << " in " << c.CurrentYear;
    }
    TLocaleSettings noWindow = GermanSettings();
    noWindow.Date.YearWindow = 0;
    // A zero window in the settings keeps 99 in the current century, as TwoDigitYear does with
    // window 0.
    TScopedLocaleSettings zero(noWindow);
    TFixedClock clock(DT(2026, 7, 1));
    int error = -1;
    EXPECT_EQ(DTStrToDateTime("99", "yy", error), DT(2099, 1, 1));
    EXPECT_EQ(error, 0);
}

TEST_F(DatumzeitTest, ParsingBuildsOneTokenPerSpecifier)
{
    TDTFmtObjects tokens;
    // A result of 0 means the pattern parsed. The dots, the comma and the blank become STRING
    // tokens, while the colon becomes a TIMESEP. Every value reads -1 until a match.
    ASSERT_EQ(ParseFormat("dddd, dd.mm.yyyy hh:nn", tokens), 0);
    std::vector<std::string> described;
    for (std::size_t i = 0; i < tokens.Size(); ++i)
        described.push_back(tokens[i].Describe());
    const std::vector<std::string> expected = {"WEEKDAY 4 -1",
                                               "STRING |, |",
                                               "DAY 2 -1",
                                               "STRING |.|",
                                               "MONTH 2 -1",
                                               "STRING |.|",
                                               "YEAR Fourdigit -1",
                                               "STRING | |",
                                               "HOUR leading zero -1",
                                               "TIMESEP :",
                                               "MINUTE leading zero -1"};
    EXPECT_EQ(described, expected);
    EXPECT_EQ(tokens.Count(TDTKind::Day), 1);
    EXPECT_EQ(tokens.Count(TDTKind::Weekday), 1);
    EXPECT_EQ(tokens.Count(TDTKind::Second), 0);

    // After MatchText each token holds what it read: Dienstag gives weekday 3, then the year 2024
    // and the hour 7.
    ASSERT_EQ(MatchText("Dienstag, 05.03.2024 07:30", tokens), 0);
    EXPECT_EQ(tokens[0].Describe(), "WEEKDAY 4 3");
    EXPECT_EQ(tokens[6].Describe(), "YEAR Fourdigit 2024");
    EXPECT_EQ(tokens[8].Describe(), "HOUR leading zero 7");
}

TEST_F(DatumzeitTest, TokenDescriptionsAndWidths)
{
    const struct {
        std::unique_ptr<TDTObj> Token;
        const char* Description;
        bool Numeric, VariableWidth;
    } cases[] = {
        {std::make_unique<TDTObj>(), "Abstract", false, false},
        {std::make_unique<TDTString>(' ', "ab"), "STRING |ab|", false, false},
        {std::make_unique<TDTString>('"', "ab"), "STRING \"ab\"", false, false},
        {std::make_unique<TDTString>('\'', "ab"), "STRING 'ab'", false, false},
        {std::make_unique<TDTString>('x', "ab"), "ERROR", false, false},
        {std::make_unique<TDTAmPm>("am", "pm"), "AMPM am pm", false, false},
        {std::make_unique<TDTDateSeparator>("."), "DATESEP .", false, false},
        {std::make_unique<TDTTimeSeparator>(":"), "TIMESEP :", false, false},
        {std::make_unique<TDTYear>(true), "YEAR Fourdigit -1", true, false},
        {std::make_unique<TDTYear>(false), "YEAR Twodigit -1", true, false},
        {std::make_unique<TDTMonth>(1), "MONTH 1 -1", true, true},
        {std::make_unique<TDTMonth>(2), "MONTH 2 -1", true, false},
        {std::make_unique<TDTMonth>(3), "MONTH 3 -1", false, false},
        {std::make_unique<TDTDay>(1), "DAY 1 -1", true, true},
        {std::make_unique<TDTWeekday>(4), "WEEKDAY 4 -1", false, false},
        {std::make_unique<TDTHour>(false), "HOUR no leading zero -1", true, true},
        {std::make_unique<TDTMinute>(true), "MINUTE leading zero -1", true, false},
        {std::make_unique<TDTSecond>(false), "SECOND no leading zero -1", true, true},
        {std::make_unique<TDTMilliSec>(true), "MILLISEC leading zeros -1", true, false},
        {std::make_unique<TDTMilliSec>(false), "MILLISEC no leading zeros -1", true, true},
    };
    // Per the table, the one-letter numeric forms m, d, h, s and z read a variable number of
    // digits, while the two-letter and year forms read a fixed number. Name tokens are not
    // numeric. A string token whose quote is not a blank, double or single quote describes itself
    // as ERROR.
    for (const auto& c : cases) {
        EXPECT_EQ(c.Token->Describe(), c.Description);
        EXPECT_EQ(c.Token->IsNumeric(), c.Numeric) << c.Description;
        EXPECT_EQ(c.Token->IsVariableWidth(), c.VariableWidth) << c.Description;
    }
    TDTObj base;
    // The abstract base never matches and returns -2.
    EXPECT_EQ(base.Match("abc", 2), -2);

    // A failed match leaves -1 even after an earlier success.
    TDTHour hour(true);
    // Match takes a 1-based start and returns the position after the token: 3 for two digits read
    // from 1. On failure it returns -1. The stored Value follows the last attempt.
    EXPECT_EQ(hour.Match("07", 1), 3);
    EXPECT_EQ(hour.Value, 7);
    EXPECT_EQ(hour.Match("x7", 1), -1);
    EXPECT_EQ(hour.Value, -1);
}

TEST_F(DatumzeitTest, TheListRefusesASecondTokenOfAKind)
{
    TDTFmtObjects tokens;
    EXPECT_TRUE(tokens.Add(std::make_unique<TDTHour>(true)));
    EXPECT_TRUE(tokens.Add(std::make_unique<TDTTimeSeparator>(":")));
    EXPECT_TRUE(tokens.Add(std::make_unique<TDTTimeSeparator>(":")));
    // Separators may repeat, but a second hour token is refused. Add returns false and the list
    // keeps its three tokens.
    EXPECT_FALSE(tokens.Add(std::make_unique<TDTHour>(false)));
    EXPECT_EQ(tokens.Size(), 3u);
    EXPECT_EQ(tokens.Count(TDTKind::Hour), 1);
    EXPECT_EQ(tokens.Count(TDTKind::TimeSeparator), 2);
}

TEST_F(DatumzeitTest, ExpansionUsesTheLocaleFormats)
{
    const struct {
        const char* Pattern;
        const char* Expanded;
    } cases[] = {
        {"c", "dd.mm.yyyy hh:nn:ss"},
        {"ddddd", "dd.mm.yyyy"},
        {"dddddd", "dddd, d. mmmm yyyy"},
        {"t", "hh:nn"},
        {"tt", "hh:nn:ss"},
        {"dddd ttt d", "dddd ttt d"},                      // other runs stay
        {"'c' \"t\" c", "'c' \"t\" dd.mm.yyyy hh:nn:ss"},  // quoted text is not expanded
        {"'it''s' t", "'it''s' hh:nn"},
        {"\"open c", "\"open c"},            // the parser reports the open quote
        {"C T DDDDD", "C T DDDDD"},          // only lower case expands
        {"ct", "dd.mm.yyyy hh:nn:sshh:nn"},  // inserted text is not expanded again
    };
    // Only lower-case shorthand runs outside quotes expand, each once and in place. An open quote
    // is copied and left for ParseFormat to report.
    for (const auto& c : cases)
        EXPECT_EQ(ExpandFormat(c.Pattern), c.Expanded) << c.Pattern;

    TScopedLocaleSettings us(UsSettings());
    // The minute m turns into n, the m of the AM/PM marker stays.
    EXPECT_EQ(ExpandFormat("tt"), "h:nn:ss ampm");
    EXPECT_EQ(ExpandFormat("c"), "m/d/yyyy h:nn:ss ampm");

    TLocaleSettings quoted = GermanSettings();
    quoted.Date.ShortDateFormat = "dd. \"MMM\" MM";
    quoted.Time.LongTimeFormat = "hh 'mm' mm AM/PM";
    TScopedLocaleSettings q(quoted);
    // An upper-case MM outside quotes becomes mm, and an m after h becomes the minute n. Quoted
    // runs and AM/PM are copied as they are.
    EXPECT_EQ(ExpandFormat("ddddd"), "dd. \"MMM\" mm");
    EXPECT_EQ(ExpandFormat("tt"), "hh 'mm' nn AM/PM");
}

TEST_F(DatumzeitTest, FormattingByPattern)
{
    const double morning = DT(2024, 3, 5, 7, 30, 15, 5);
    const struct {
        const char* Pattern;
        double Value;
        const char* Expected;
    } cases[] = {
        {"dd.mm.yyyy hh:nn", DT(2024, 3, 5, 7, 30), "05.03.2024 07:30"},
        {"d.m.yy", morning, "5.3.24"},
        {"y yyy yyyyy", morning, "24 2024 2024"},
        {"YYYY-MM-DD", morning, "2024-03-05"},  // any case
        {"h:mm", morning, "7:30"},              // m after h means minutes
        {"hh:nn:ss", morning, "07:30:15"},
        {"h 'x' mm", morning, "7 x 30"},    // quoted text does not count as a letter
        {"hh dd mm", morning, "07 05 03"},  // the nearest letter decides
        {"mmm mmmm mmmmm", morning, "Mär März März"},
        {"ddd dddd", morning, "Di Dienstag"},
        {"aaa aaaa aa", morning, "Di Dienstag aa"},
        {"ddddd", morning, "05.03.2024"},
        {"dddddd", morning, "Dienstag, 5. März 2024"},
        {"t|tt", morning, "07:30|07:30:15"},
        {"c", morning, "05.03.2024 07:30:15"},
        {"c", DT(2024, 3, 5), "05.03.2024"},  // no time at midnight
        {"z zz zzz zzzz", morning, "5 05 005 005"},
        {"d/m:s", morning, "5.3:15"},  // the separator settings
        {"\"dd\" 'mm' dd", morning, "dd mm 05"},
        {"'it''s'", morning, "its"},  // no doubled quote here
        {"dd 'open", morning, "05 open"},
        {"h:nn am/pm", DT(2024, 3, 5, 12, 30), "12:30 pm"},
        {"h:nn am/pm", DT(2024, 3, 5, 0, 30), "12:30 am"},
        {"h:nn AM/PM", DT(2024, 3, 5, 13, 5), "1:05 PM"},
        {"hh:nn a/p", DT(2024, 3, 5, 23, 5), "11:05 p"},
        {"hh 'a' h", DT(2024, 3, 5, 23, 5), "23 a 23"},  // a quoted a does not count
        {"hh dddd am/pm", DT(2024, 3, 5, 23, 5), "11 Dienstag pm"},
        {"hh aaaa am/pm", DT(2024, 3, 5, 23, 5), "23 Dienstag pm"},  // the first a decides
        {"hh h am/pm", DT(2024, 3, 5, 23, 5), "23 11 pm"},           // another h comes first
        {"hh:nn ampm", DT(2024, 3, 5, 23, 5), "11:05 "},             // German AM/PM texts are empty
        {"dd.mm.yyyy hh:nn", -2.25, "28.12.1899 06:00"},
    };
    // Per the table, letters match in either case and m right after an hour means minutes. An
    // am/pm marker makes the hour count 1 to 12 only when the first unquoted a or h after that
    // hour belongs to the marker. The empty German AM/PM texts leave just the blank before them.
    for (const auto& c : cases)
        EXPECT_EQ(DTFormatDateTime(c.Pattern, c.Value), c.Expected) << c.Pattern;

    // NaN and a value as large as 1e12 days format to an empty text.
    EXPECT_EQ(DTFormatDateTime("dd.mm.yyyy", std::numeric_limits<double>::quiet_NaN()), "");
    EXPECT_EQ(DTFormatDateTime("dd.mm.yyyy", 1e12), "");

    TScopedLocaleSettings us(UsSettings());
    EXPECT_EQ(DTFormatDateTime("c", DT(2024, 3, 5, 13, 5, 9)), "3/5/2024 1:05:09 PM");
    EXPECT_EQ(DTFormatDateTime("ddddd t", DT(2024, 12, 25, 9, 5)), "12/25/2024 9:05 AM");
    EXPECT_EQ(DTFormatDateTime("dddddd", DT(2024, 3, 5)), "Tuesday, March 5, 2024");
}

TEST_F(DatumzeitTest, SelfNamingLocaleFormatsDoNotRecurseForever)
{
    TLocaleSettings looping = GermanSettings();
    looping.Date.ShortDateFormat = "dd ddddd";
    looping.Time.LongTimeFormat = "tt";
    TScopedLocaleSettings s(looping);
    // The result only has to come back at all: a setting that names its own shorthand yields these
    // fixed texts instead of endless expansion.
    EXPECT_EQ(DTFormatDateTime("ddddd", DT(2024, 3, 5)), "05 05 05 ");
    EXPECT_EQ(DTFormatDateTime("tt", DT(2024, 3, 5)), "");
}

TEST_F(DatumzeitTest, FormattedCompositeTextsReadBack)
{
    const double values[] = {DT(2024, 3, 5, 7, 30, 15), DT(1999, 12, 31, 23, 59, 59), DT(2024, 2, 29, 12, 0, 1),
                             DT(2024, 7, 4, 13, 5, 9)};
    for (const TLocaleSettings& settings : {GermanSettings(), UsSettings()}) {
        TScopedLocaleSettings s(settings);
        for (const double value : values) {
            for (const char* pattern : {"c", "ddddd tt", "dddddd"}) {
                const std::string text = DTFormatDateTime(pattern, value);
                int error = -1;
                const double read = DTStrToDateTime(text, pattern, error);
                ASSERT_EQ(error, 0) << pattern << " '" << text << "'";
                // dddddd carries no time, so only the whole day comes back.
                const double expected = std::string(pattern) == "dddddd" ? std::floor(value) : value;
                EXPECT_EQ(Show(read), Show(expected)) << pattern << " '" << text << "'";
            }
        }
    }
}

TEST(DatumzeitStrings, OneBasedSearchAndReplace)
{
    // Positions are 1-based, and -1 means not found, also for a start past the end or at 0.
    EXPECT_EQ(FindFirstOf("ab'cd", "'\"", 1), 3);
    EXPECT_EQ(FindFirstOf("ab'cd", "'\"", 4), -1);
    EXPECT_EQ(FindFirstOf("abc", "c", 3), 3);
    EXPECT_EQ(FindFirstOf("abc", "c", 4), -1);
    EXPECT_EQ(FindFirstOf("", "c", 1), -1);
    EXPECT_EQ(FindFirstNotOf("dddx", "d", 1), 4);
    EXPECT_EQ(FindFirstNotOf("ddd", "d", 2), -1);
    EXPECT_EQ(FindFirstNotOf("ddd", "d", 0), -1);

    std::string quoted;
    // Called at the position after the opening quote, ExtractQuoted returns the position of the
    // closing quote, 7 here, with doubled quotes collapsed into one. An unclosed quote gives -1.
    EXPECT_EQ(ExtractQuoted("'it''s' x", '\'', 2, quoted), 7);
    EXPECT_EQ(quoted, "it's");
    EXPECT_EQ(ExtractQuoted("'abc", '\'', 2, quoted), -1);
    EXPECT_EQ(ExtractQuoted("''", '\'', 2, quoted), 2);
    EXPECT_EQ(quoted, "");

    std::string text = "xcy";
    // ReplaceAt returns the position just after the inserted text, 7 for the y. When nothing
    // follows, it still replaces but returns -1. A start past the end changes nothing.
    EXPECT_EQ(ReplaceAt(text, "12345", 2, 1), 7);
    EXPECT_EQ(text, "x12345y");
    text = "xc";
    EXPECT_EQ(ReplaceAt(text, "123", 2, 1), -1);
    EXPECT_EQ(text, "x123");
    EXPECT_EQ(ReplaceAt(text, "z", 9, 1), -1);
    EXPECT_EQ(text, "x123");
}

// Random patterns and texts over the letters that matter: the checker must return a
// consistent result for every one of them (and the sanitizer build watches memory).
TEST_F(DatumzeitTest, NeverFailsOnArbitraryInput)
{
    const std::string alphabet = "ydmhnsztcaAP/:.'\" 0123456789-+pmDM";
    // A fixed seed makes every failing pattern reproducible.
    std::mt19937 random(20260615);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::uniform_int_distribution<int> length(0, 14);
    const auto make = [&] {
        std::string s;
        for (int n = length(random); n > 0; --n)
            s += alphabet[pick(random)];
        return s;
    };
    int successes = 0;
    for (int i = 0; i < 20000; ++i) {
        const std::string pattern = make();
        // Even rounds use random text. Odd rounds use text formatted by the same pattern, so
        // successful reads are exercised too.
        const std::string text = i % 2 == 0 ? make() : DTFormatDateTime(pattern, DT(2024, 3, 5, 13, 5, 9, 7));
        int error = 12345;
        const double value = DTStrToDateTime(text, pattern, error);
        // The seed value 12345 is not a result these reads expect, so this shows that every path
        // sets the error.
        ASSERT_NE(error, 12345);
        if (error == 0) {
            ++successes;
            TDateTimeParts parts;
            ASSERT_TRUE(DecodeDateTime(value, parts)) << pattern << " / " << text;
        } else {
            ASSERT_EQ(value, 0.0) << pattern << " / " << text;
        }
    }
    // Guards against a run where every read failed.
    EXPECT_GT(successes, 0);
    // At the length limit a fixed-width token running past the end gives a position
    // that reads like a code from 1001 up; callers only look at the sign.
    int error = 0;
    // The hh token starts at 999, and two digits would end at 1001, the reported position, just as
    // hh on the text 7 gives 3.
    EXPECT_EQ(DTStrToDateTime(std::string(998, 'x') + "1", std::string(998, 'x') + "hh", error), 0.0);
    EXPECT_EQ(error, 1001);
}

}  // namespace
