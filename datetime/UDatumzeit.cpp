/*
 * Checks typed text against a date-time pattern and writes date-time values by a pattern.
 * DTStrToDateTimeSteps checks both lengths, then runs the pattern through ExpandFormat,
 * ParseFormat, CheckAmbiguity, MatchText and ComposeDateTime, stopping at the first non-zero
 * result. The token list (TDTFmtObjects) is the state these steps share: each token's Match stores
 * its Value, and ComposeDateTime reads those values afterwards, so Match must run before
 * composing. Positions are 1-based and passed from token to token, negated on failure. TFormatter
 * walks a pattern and writes decoded parts, recursing into locale formats. Settings are read
 * through ReadDateSettings and ReadTimeSettings callbacks.
 */
#include "datetime/UDatumzeit.h"

#include "datetime/UCalendar.h"
#include "datetime/UClock.h"
#include "datetime/ULocale.h"
#include "env/UUnicode.h"
#include "env/VControl.h"

#include <cstdio>
#include <cstdlib>

namespace {

bool IsLetter(char c)
{
    // Only ASCII letters count, so the bytes of a multi-byte UTF-8 character never start a
    // specifier run.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Positions are 1-based byte offsets into the UTF-8 text; widths count characters.

// Up to count characters of text from the position; empty beyond the end.
std::string_view Slice(const std::string& text, int position, std::size_t count)
{
    // Positions below 1 or past the last byte give an empty view.
    if (position < 1 || static_cast<std::size_t>(position) > text.size())
        return {};
    // Turns the 1-based position into a 0-based offset and keeps at most count characters, which
    // may be more bytes than count.
    return Utf8Prefix(std::string_view(text).substr(static_cast<std::size_t>(position) - 1), count);
}

// Whether text holds expected at the position.
bool HoldsAt(const std::string& text, int position, const std::string& expected)
{
    // Compares expected.size() bytes from the position; text that ends too early is shorter and
    // does not match. An empty expected matches without moving.
    return position >= 1 && text.compare(static_cast<std::size_t>(position) - 1, expected.size(), expected) == 0;
}

// The position after expected when text holds it at the position, else the position
// negated.
int MatchLiteral(const std::string& text, int position, const std::string& expected)
{
    // Example: MatchLiteral("12:30", 3, ":") gives 4, while at position 2 it gives -2.
    return HoldsAt(text, position, expected) ? position + static_cast<int>(expected.size()) : -position;
}

// The whole text as a decimal integer with optional leading blanks and one sign; -1
// when it is not one (no range accepts -1 or a negative number).
int ParseInteger(const std::string& text)
{
    int value = -1;
    // A failed read gives -1 whatever ReadInteger left in value. A signed reading such as "-5"
    // stays negative, so every range check with a minimum of 0 or 1 refuses it.
    return ReadInteger(text, value) ? value : -1;
}

// Reads width characters as one integer (see ParseInteger).
int ReadFixed(const std::string& text, int position, int width)
{
    // Near the end of the text the slice can hold fewer than width characters. MatchNumber still
    // advances by the full width, and MatchText's end check then refuses the text.
    return ParseInteger(std::string(Slice(text, position, static_cast<std::size_t>(width))));
}

// Reads a run of 1..maxDigits digits; false when the run is empty or too long.
bool ReadDigitRun(const std::string& text, int position, int maxDigits, int& value, int& length)
{
    length = 0;
    value = 0;
    // Stops at the first non-digit. Example: "07:30" from position 1 reads "07", so value is 7 and
    // length 2.
    for (std::size_t i = static_cast<std::size_t>(position) - 1; i < text.size() && IsDigit(text[i]); ++i) {
        // Refusing at the digit after maxDigits also keeps value from growing past the field's
        // range.
        if (++length > maxDigits)
            return false;
        value = value * 10 + (text[i] - '0');
    }
    return length > 0;
}

// Reads a number either fixed-width or as a digit run and checks its range; the new
// position or the position negated.
int MatchNumber(const std::string& text, int position, bool fixedWidth, int width, int minimum, int maximum, int& value)
{
    // A failed match leaves Value at -1, which ComposeDateTime reports as the part's error.
    value = -1;
    int read = -1;
    // A fixed-width read advances by width; a digit run replaces advance with its own length.
    int advance = width;
    if (fixedWidth) {
        read = ReadFixed(text, position, width);
    } else if (!ReadDigitRun(text, position, width, read, advance)) {
        return -position;
    }
    if (read < minimum || read > maximum)
        return -position;
    value = read;
    // Example: reading "7:05" as a one-letter hour gives the run "7", so the call returns 2.
    // Reading "07:05" fixed-width returns 3.
    return position + advance;
}

// The index (0-based) of the first name that text holds at position, compared with
// as many characters as the name has (or exactly width characters when width > 0).
template <std::size_t N>
int MatchName(const std::array<std::string, N>& names, const std::string& text, int position, std::size_t width,
              int& advance)
{
    for (std::size_t i = 0; i < N; ++i) {
        // With a width, the slice of exactly width characters must equal the name. Without one,
        // the name only has to start at the position.
        const bool fits = width > 0 ? Slice(text, position, width) == names[i] : HoldsAt(text, position, names[i]);
        // Empty names would match anywhere, so they are skipped.
        if (names[i].empty() || !fits)
            continue;
        // Advances by the name's bytes. The first name that fits wins, so a name that is a prefix
        // of a later one hides it.
        advance = static_cast<int>(names[i].size());
        return static_cast<int>(i);
    }
    return -1;
}

// A name token's Match: value 1.. for the name read at position (see MatchName), or
// the position negated when none fits.
template <std::size_t N>
int MatchNameValue(const std::array<std::string, N>& names, std::size_t width, const std::string& text, int position,
                   int& value)
{
    int advance = 0;
    const int index = MatchName(names, text, position, width, advance);
    if (index < 0)
        return -position;
    // Names count from 1: the first month name gives 1, and the first day name gives 1 (Sunday).
    value = index + 1;
    return position + advance;
}

// The length of an AM/PM marker at the index (am/pm, a/p, ampm in any case), else 0.
std::size_t AmPmLength(const std::string& text, std::size_t at)
{
    // Compared without regard to case, so "AM/PM" and "A/P" are found too.
    if (StartsWithNoCase(text, at, "am/pm"))
        return 5;
    if (StartsWithNoCase(text, at, "a/p"))
        return 3;
    if (StartsWithNoCase(text, at, "ampm"))
        return 4;
    return 0;
}

// A locale format with one letter turned into another, leaving quoted text and AM/PM
// markers untouched: "ampm" must not become "ampn" when minutes are renamed.
std::string RenameLetter(const std::string& format, char from, char to)
{
    // Example: "h:mm ampm" with m renamed to n becomes "h:nn ampm". "dd/MM/yyyy" with M renamed to
    // m becomes "dd/mm/yyyy".
    std::string result = format;
    for (std::size_t i = 0; i < result.size();) {
        const char c = result[i];
        if (c == '"' || c == '\'') {
            const std::size_t close = result.find(c, i + 1);
            // With an unclosed quote the rest of the format stays unchanged.
            if (close == std::string::npos)
                break;
            i = close + 1;
        } else if (const std::size_t marker = AmPmLength(result, i); marker > 0) {
            i += marker;
        } else {
            if (c == from)
                result[i] = to;
            ++i;
        }
    }
    return result;
}

std::string Padded(int value, int digits)
{
    char buffer[16];
    // "%0*d" pads with zeros to digits places and never cuts a wider value. Padded(5, 2) gives
    // "05", while Padded(5, 1) gives "5".
    std::snprintf(buffer, sizeof buffer, "%0*d", digits, value);
    return buffer;
}

// ---- Formatter ------------------------------------------------------------------

class TFormatter {
public:
    // FParts refers to the caller's parts, which must outlive the formatter. The settings are held
    // by value for the whole write.
    TFormatter(const TDateTimeParts& parts, TLocaleSettings settings) : FParts(parts), FSettings(std::move(settings)) {}

    void Write(std::string& out, const std::string& pattern, int depth) const;

private:
    const TDateTimeParts& FParts;
    const TLocaleSettings FSettings;

    // Locale formats may in turn hold composite specifiers; a format that names itself
    // stops here instead of recursing without end.
    static constexpr int MaxDepth = 3;

    void Insert(std::string& out, const std::string& format, int depth) const
    {
        // Each Insert goes one level deeper. At depth 3 a nested locale format writes nothing.
        if (depth < MaxDepth)
            Write(out, format, depth + 1);
    }

    // Maps 0 to 12, 13 to 1 and 12 to 12.
    int TwelveHour() const { return FParts.Hour % 12 == 0 ? 12 : FParts.Hour % 12; }
    static bool AmPmFollows(const std::string& pattern, std::size_t from);
};

std::size_t RunLength(const std::string& pattern, std::size_t at)
{
    // Counts without regard to case, so "Mm" is one run of two.
    const char letter = LowerAscii(pattern[at]);
    std::size_t end = at;
    while (end < pattern.size() && LowerAscii(pattern[end]) == letter)
        ++end;
    return end - at;
}

// Whether, from the index on, the first a outside quotes before any further h starts
// an AM/PM marker: the hour before it is then written on the 12-hour clock.
bool TFormatter::AmPmFollows(const std::string& pattern, std::size_t from)
{
    for (std::size_t i = from; i < pattern.size(); ++i) {
        const char c = LowerAscii(pattern[i]);
        if (c == '"' || c == '\'') {
            // Quoted text is skipped so a quoted "a" or "h" does not count. An unclosed quote
            // gives false.
            const std::size_t close = pattern.find(pattern[i], i + 1);
            if (close == std::string::npos)
                return false;
            // The loop's ++i then steps past the closing quote.
            i = close;
        } else if (c == 'h') {
            // A later hour owns any marker after it, so this hour stays on the 24-hour clock.
            return false;
        } else if (c == 'a') {
            // Only the first a decides. Example: in "hh:nn am/pm" the marker follows, but in "hh
            // ddd" no a outside quotes follows the hour, so it is not on the 12-hour clock.
            return AmPmLength(pattern, i) > 0;
        }
    }
    return false;
}

void TFormatter::Write(std::string& out, const std::string& pattern, int depth) const
{
    const TDateSettings& date = FSettings.Date;
    const TTimeSettings& time = FSettings.Time;
    // The previous letter run seen; non-letters such as ':' leave it unchanged, so in "hh:mm" the
    // m run still follows h.
    char lastLetter = 0;
    std::size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        const char letter = LowerAscii(c);
        if (c == '"' || c == '\'') {
            const std::size_t close = pattern.find(c, i + 1);
            const std::size_t end = close == std::string::npos ? pattern.size() : close;
            // Quoted text is copied without its quotes. An unclosed quote copies the rest of the
            // pattern.
            out.append(pattern, i + 1, end - i - 1);
            i = close == std::string::npos ? pattern.size() : close + 1;
            continue;
        }
        // Letters are handled as whole runs and every other byte one at a time.
        const std::size_t run = IsLetter(c) ? RunLength(pattern, i) : 1;
        std::size_t advance = run;
        switch (letter) {
        // Example: year 2024 gives "24" for y or yy, and "2024" for yyy or longer.
        case 'y': out += run <= 2 ? Padded(FParts.Year % 100, 2) : Padded(FParts.Year, 4); break;
        case 'm':
            // m right after h means minutes. This path sets lastLetter to 'n' itself and skips the
            // update below, which would set it back to 'm'.
            if (lastLetter == 'h') {
                out += Padded(FParts.Minute, run == 1 ? 1 : 2);
                lastLetter = 'n';
                i += advance;
                continue;
            }
            // Month number for one or two letters, short name for three, long name for four or
            // more.
            if (run <= 2)
                out += Padded(FParts.Month, static_cast<int>(run));
            else
                out += run == 3 ? date.ShortMonthNames[FParts.Month - 1] : date.LongMonthNames[FParts.Month - 1];
            break;
        case 'd':
            // Weekday names are indexed by DayOfWeek - 1, so Sunday (1) is entry 0. Five d write
            // the short date format, six or more the long one.
            if (run <= 2)
                out += Padded(FParts.Day, static_cast<int>(run));
            else if (run == 3)
                out += time.ShortDayNames[FParts.DayOfWeek - 1];
            else if (run == 4)
                out += time.LongDayNames[FParts.DayOfWeek - 1];
            else
                Insert(out, run == 5 ? date.ShortDateFormat : date.LongDateFormat, depth);
            break;
        // Example: 13:05 with "h:nn a/p" writes "1:05 p". Without a following marker it writes
        // "13:05".
        case 'h': out += Padded(AmPmFollows(pattern, i + run) ? TwelveHour() : FParts.Hour, run == 1 ? 1 : 2); break;
        case 'n': out += Padded(FParts.Minute, run == 1 ? 1 : 2); break;
        case 's': out += Padded(FParts.Second, run == 1 ? 1 : 2); break;
        // z writes the milliseconds unpadded and zz pads to two digits. Three or more z write
        // three digits and use up the whole run.
        case 'z': out += Padded(FParts.MilliSecond, run < 3 ? static_cast<int>(run) : 3); break;
        case 't': Insert(out, run == 1 ? time.ShortTimeFormat : time.LongTimeFormat, depth); break;
        case 'c':
            // c uses only its own letter, so "cc" writes the date and time twice.
            advance = 1;
            Insert(out, date.ShortDateFormat, depth);
            // A time of exactly 00:00:00 writes the date alone; milliseconds are not checked.
            if (FParts.Hour != 0 || FParts.Minute != 0 || FParts.Second != 0) {
                out += ' ';
                Insert(out, time.LongTimeFormat, depth);
            }
            break;
        case 'a': {
            const bool am = FParts.Hour < 12;
            if (StartsWithNoCase(pattern, i, "am/pm")) {
                // Writes the pattern's own text in its own case. Example: "AM/PM" at 15:00 writes
                // "PM", and "am/pm" at 9:00 writes "am".
                out.append(pattern, am ? i : i + 3, 2);
                advance = 5;
            } else if (StartsWithNoCase(pattern, i, "a/p")) {
                out += pattern[am ? i : i + 2];
                advance = 3;
            } else if (StartsWithNoCase(pattern, i, "ampm")) {
                out += am ? time.AmText : time.PmText;
                advance = 4;
            } else if (run >= 4) {
                out += time.LongDayNames[FParts.DayOfWeek - 1];
                advance = 4;
            } else if (run == 3) {
                out += time.ShortDayNames[FParts.DayOfWeek - 1];
                advance = 3;
            } else {
                out += c;
                advance = 1;
            }
            break;
        }
        // The locale's separators replace '/' and ':' in the output.
        case '/': out += date.DateSeparator; break;
        case ':': out += time.TimeSeparator; break;
        // Other letters are copied as their whole run and other characters one at a time.
        default: out.append(pattern, i, run); break;
        }
        if (IsLetter(c))
            lastLetter = letter;
        i += advance;
    }
}

// ---- Checker ----------------------------------------------------------------------

std::string ReadFormat(bool dateFormat, bool longFormat)
{
    std::string format;
    if (dateFormat) {
        // The checker reads lower-case letters only, so the month letter M of a date format
        // becomes m.
        ReadDateSettings([&](const TDateSettings& s) { format = longFormat ? s.LongDateFormat : s.ShortDateFormat; });
        return RenameLetter(format, 'M', 'm');
    }
    ReadTimeSettings([&](const TTimeSettings& s) { format = longFormat ? s.LongTimeFormat : s.ShortTimeFormat; });
    // In a time format, m would be read as the month, so it becomes n for the minute.
    return RenameLetter(format, 'm', 'n');
}

// A run of one specifier letter: its token, or nullptr when the length is not allowed.
std::unique_ptr<TDTObj> RunToken(char letter, std::size_t run)
{
    // Allowed lengths: y 2 or 4, m 1 to 4, d 1 to 4, h, n and s 1 or 2, z 1 or 3. Five or six d
    // never arrive here because ExpandFormat replaces them first.
    switch (letter) {
    case 'y': return run == 2 || run == 4 ? std::make_unique<TDTYear>(run == 4) : nullptr;
    case 'm': return run <= 4 ? std::make_unique<TDTMonth>(static_cast<int>(run)) : nullptr;
    case 'd':
        if (run <= 2)
            return std::make_unique<TDTDay>(static_cast<int>(run));
        return run <= 4 ? std::make_unique<TDTWeekday>(static_cast<int>(run)) : nullptr;
    case 'h': return run <= 2 ? std::make_unique<TDTHour>(run == 2) : nullptr;
    case 'n': return run <= 2 ? std::make_unique<TDTMinute>(run == 2) : nullptr;
    case 's': return run <= 2 ? std::make_unique<TDTSecond>(run == 2) : nullptr;
    case 'z': return run == 1 || run == 3 ? std::make_unique<TDTMilliSec>(run == 3) : nullptr;
    default: return nullptr;
    }
}

// Composes the hour with the AM/PM marker (see the header); -1 when refused.
int HourOfDay(int hour, const TDTAmPm* marker)
{
    if (marker == nullptr)
        return hour;
    // Hour values arrive already in 0..23 from the hour token.
    if (marker->IsAm)
        return hour <= 11 ? hour : -1;
    if (hour < 1 || hour > 12)
        return -1;
    // Example: 12 PM gives 12 and 1 PM gives 13. 12 AM and 0 PM give -1.
    return hour == 12 ? 12 : hour + 12;
}

int DTStrToDateTimeSteps(const std::string& text, const std::string& pattern, double& value)
{
    int result = 0;
    if (pattern.empty() || Utf8Length(pattern) > static_cast<std::size_t>(DTMaxLength))
        result = DTErrPatternLength;
    // A bad text overrides a bad pattern, since it is checked second. Both lengths count
    // characters, not bytes.
    if (text.empty() || Utf8Length(text) > static_cast<std::size_t>(DTMaxLength))
        result = DTErrTextLength;
    if (result != 0)
        return result;
    TDTFmtObjects tokens;
    // Expanding first makes ParseFormat's error positions refer to the expanded pattern.
    const std::string expanded = ExpandFormat(pattern);
    if ((result = ParseFormat(expanded, tokens)) != 0)
        return result;
    if ((result = CheckAmbiguity(tokens)) != 0)
        return result;
    // Composing needs the Values that MatchText's Match calls have just stored.
    if ((result = MatchText(text, tokens)) != 0)
        return result;
    return ComposeDateTime(tokens, value);
}

}  // namespace

// ---- Tokens -----------------------------------------------------------------------

std::string TDTObj::Describe() const
{
    return "Abstract";
}

int TDTObj::Match(const std::string& /*text*/, int position)
{
    // The base token fits nowhere, so a plain TDTObj in the list always fails to match.
    return -position;
}

bool TDTObj::IsNumeric() const
{
    return false;
}

bool TDTObj::IsVariableWidth() const
{
    return false;
}

TDTKind TDTObj::TokenKind() const
{
    return TDTKind::Literal;
}

TDTString::TDTString(char quote, std::string text) : Quote(quote)
{
    // Text belongs to the base class, so it is set in the body rather than in the initializer
    // list.
    Text = std::move(text);
}

std::string TDTString::Describe() const
{
    switch (Quote) {
    // Unquoted text is shown between bars so its blanks stay visible.
    case ' ': return "STRING |" + Text + "|";
    case '"': return "STRING \"" + Text + "\"";
    case '\'': return "STRING '" + Text + "'";
    default: return "ERROR";
    }
}

int TDTString::Match(const std::string& text, int position)
{
    // A byte-for-byte comparison that takes case into account.
    return MatchLiteral(text, position, Text);
}

TDTAmPm::TDTAmPm(std::string amText, std::string pmText) : AmText(std::move(amText)), PmText(std::move(pmText)) {}

std::string TDTAmPm::Describe() const
{
    return "AMPM " + AmText + " " + PmText;
}

int TDTAmPm::Match(const std::string& text, int position)
{
    const int am = MatchLiteral(text, position, AmText);
    // IsAm turns false whenever the AM text fails, even when the PM text then fails too. The texts
    // compare with case, so "AM/PM" needs "AM" or "PM" in the text.
    IsAm = am > 0;
    return IsAm ? am : MatchLiteral(text, position, PmText);
}

TDTSeparator::TDTSeparator(std::string separator, TDTKind kind, const char* name) : kind_(kind), name_(name)
{
    Text = std::move(separator);
}

std::string TDTSeparator::Describe() const
{
    return std::string(name_) + " " + Text;
}

int TDTSeparator::Match(const std::string& text, int position)
{
    return MatchLiteral(text, position, Text);
}

TDTYear::TDTYear(bool fourDigit) : FourDigit(fourDigit) {}

std::string TDTYear::Describe() const
{
    return std::string(FourDigit ? "YEAR Fourdigit " : "YEAR Twodigit ") + std::to_string(Value);
}

int TDTYear::Match(const std::string& text, int position)
{
    // A failed match leaves -1 behind, which ComposeDateTime reports as DTErrYear.
    Value = -1;
    const int width = FourDigit ? 4 : 2;
    int year = ReadFixed(text, position, width);
    if (!FourDigit && year >= 0 && year <= 99) {
        int window = 0;
        ReadDateSettings([&](const TDateSettings& s) { window = s.YearWindow; });
        // Example: with current year 2025 and window 50, "24" becomes 2024 and "80" becomes 1980.
        year = TwoDigitYear(year, CurrentYear(), window);
    }
    // Four digits must give 1..9999, so "0000" is refused.
    if (year < 1 || year > 9999)
        return -position;
    Value = year;
    return position + width;
}

std::string TDTDatePart::Describe() const
{
    return std::string(name_) + " " + std::to_string(Kind) + " " + std::to_string(Value);
}

int TDTMonth::Match(const std::string& text, int position)
{
    Value = -1;
    if (Kind <= 2)
        return MatchNumber(text, position, Kind == 2, 2, 1, 12, Value);
    int result = -position;
    ReadDateSettings([&](const TDateSettings& s) {
        // Short month names are compared over exactly three characters; long names over their own
        // length.
        result = Kind == 3 ? MatchNameValue(s.ShortMonthNames, 3, text, position, Value)
                           : MatchNameValue(s.LongMonthNames, 0, text, position, Value);
    });
    return result;
}

int TDTDay::Match(const std::string& text, int position)
{
    // Accepts any day 1..31 here. ComposeDateTime checks it against the month's length.
    return MatchNumber(text, position, Kind == 2, 2, 1, 31, Value);
}

int TDTWeekday::Match(const std::string& text, int position)
{
    Value = -1;
    int result = -position;
    ReadTimeSettings([&](const TTimeSettings& s) {
        // Short day names are compared over exactly two characters.
        result = Kind == 3 ? MatchNameValue(s.ShortDayNames, 2, text, position, Value)
                           : MatchNameValue(s.LongDayNames, 0, text, position, Value);
    });
    return result;
}

std::string TDTClockPart::Describe() const
{
    return std::string(name_) + (LeadingZero ? " leading zero " : " no leading zero ") + std::to_string(Value);
}

int TDTClockPart::Match(const std::string& text, int position)
{
    // Hours read 0..23 and minutes and seconds 0..59, as set by the subclasses.
    return MatchNumber(text, position, LeadingZero, 2, 0, maximum_, Value);
}

TDTMilliSec::TDTMilliSec(bool leadingZero) : LeadingZero(leadingZero) {}

std::string TDTMilliSec::Describe() const
{
    return std::string(LeadingZero ? "MILLISEC leading zeros " : "MILLISEC no leading zeros ") + std::to_string(Value);
}

int TDTMilliSec::Match(const std::string& text, int position)
{
    // One z reads one to three digits as a count: "5" is 5 milliseconds, not 500.
    return MatchNumber(text, position, LeadingZero, 3, 0, 999, Value);
}

bool TDTFmtObjects::Add(std::unique_ptr<TDTObj> token)
{
    const TDTKind kind = token->TokenKind();
    // Literals and separators may repeat. Every other kind may stand only once.
    const bool counted = kind != TDTKind::Literal && kind != TDTKind::DateSeparator && kind != TDTKind::TimeSeparator;
    int& counter = counters_[static_cast<std::size_t>(kind)];
    // Example: "dd/mm/dd" is refused at the second dd. "dddd dd" passes, since weekday and day are
    // different kinds.
    if (counted && counter > 0)
        return false;
    ++counter;
    items_.push_back(std::move(token));
    return true;
}

// ---- Steps ------------------------------------------------------------------------

std::string ExpandFormat(const std::string& pattern)
{
    std::string result = pattern;
    int position = 1;
    // An unclosed quote ends the loop; the quoted text's letters are never expanded.
    while ((position = FindFirstOf(result, "'\"cdt", position)) > 0) {
        const char c = result[static_cast<std::size_t>(position) - 1];
        if (c == '\'' || c == '"') {
            const std::size_t close = result.find(c, static_cast<std::size_t>(position));
            if (close == std::string::npos)
                break;  // the parser reports the open quote
            // Moves to the 1-based position just after the closing quote.
            position = static_cast<int>(close) + 2;
            continue;
        }
        if (c == 'c') {
            // Continues after the inserted text, so letters inside a locale format are never
            // expanded again. ReplaceAt's -1, when the insert reaches the end, ends the loop.
            position = ReplaceAt(result, ReadFormat(true, false) + " " + ReadFormat(false, true), position, 1);
            continue;
        }
        const int runEnd = FindFirstNotOf(result, std::string(1, c), position);
        // runEnd is -1 when the run reaches the end. Example: "ddddd" alone gives run 6 - 1 = 5.
        const int run = (runEnd < 0 ? static_cast<int>(result.size()) + 1 : runEnd) - position;
        const bool dateRun = c == 'd' && (run == 5 || run == 6);
        const bool timeRun = c == 't' && (run == 1 || run == 2);
        if (dateRun)
            position = ReplaceAt(result, ReadFormat(true, run == 6), position, run);
        else if (timeRun)
            position = ReplaceAt(result, ReadFormat(false, run == 2), position, run);
        else
            position += run;
    }
    return result;
}

int ParseFormat(const std::string& pattern, TDTFmtObjects& tokens)
{
    // Consecutive unquoted characters join one TDTString through this pointer.
    TDTString* literal = nullptr;  // the unquoted literal being collected
    std::size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        const int errorAtStart = -static_cast<int>(i + 1);
        std::unique_ptr<TDTObj> token;
        std::size_t advance = 1;
        if (c == '"' || c == '\'') {
            std::string quoted;
            // i + 2 is the 1-based position just after the opening quote.
            const int close = ExtractQuoted(pattern, c, static_cast<int>(i) + 2, quoted);
            if (close < 0)
                return errorAtStart;
            token = std::make_unique<TDTString>(c, std::move(quoted));
            // close is the closing quote's 1-based position. Example: "'ab'" gives close 4, so
            // advance is 4 and i moves past the closing quote.
            advance = static_cast<std::size_t>(close) - i;
        } else if (c == '/') {
            std::string separator;
            // Each separator token matches the locale's one-character separator.
            ReadDateSettings([&](const TDateSettings& s) { separator = std::string(1, s.DateSeparator); });
            token = std::make_unique<TDTDateSeparator>(separator);
        } else if (c == ':') {
            std::string separator;
            ReadTimeSettings([&](const TTimeSettings& s) { separator = std::string(1, s.TimeSeparator); });
            token = std::make_unique<TDTTimeSeparator>(separator);
        } else if (c == 'y' || c == 'm' || c == 'd' || c == 'h' || c == 'n' || c == 's' || c == 'z') {
            // The run covers only the same lower-case letter. Upper-case letters fall through to
            // literal text.
            advance = pattern.find_first_not_of(c, i);
            advance = (advance == std::string::npos ? pattern.size() : advance) - i;
            token = RunToken(c, advance);
            if (!token)
                return errorAtStart;
        } else if ((c == 'a' || c == 'A') && (advance = AmPmLength(pattern, i)) > 0) {
            if (advance == 5) {
                // am/pm and a/p take their texts from the pattern as written. Example: "AM/PM"
                // gives "AM" and "PM", and "a/p" gives "a" and "p".
                token = std::make_unique<TDTAmPm>(pattern.substr(i, 2), pattern.substr(i + 3, 2));
            } else if (advance == 3) {
                token = std::make_unique<TDTAmPm>(pattern.substr(i, 1), pattern.substr(i + 2, 1));
            } else {
                std::string am;
                std::string pm;
                ReadTimeSettings([&](const TTimeSettings& s) {
                    am = s.AmText;
                    pm = s.PmText;
                });
                token = std::make_unique<TDTAmPm>(am, pm);
            }
        } else {
            advance = 1;
            if (literal == nullptr) {
                // The token joins the list at once and is filled later through the raw pointer.
                // The vector holds unique_ptrs, so the object stays in place when the vector
                // grows.
                auto text = std::make_unique<TDTString>(' ');
                literal = text.get();
                // Literals are never refused, so the result is not checked.
                tokens.Add(std::move(text));
            }
            literal->Text += c;
            ++i;
            continue;
        }
        // Any other token ends the literal, and text after it starts a new one.
        literal = nullptr;
        if (!tokens.Add(std::move(token)))
            return errorAtStart;
        i += advance;
    }
    return 0;
}

int CheckAmbiguity(const TDTFmtObjects& tokens)
{
    for (std::size_t i = 0; i + 1 < tokens.Size(); ++i)
        if (tokens[i].IsVariableWidth() && tokens[i + 1].IsNumeric())
            return DTErrAmbiguous;
    return 0;
}

int MatchText(const std::string& text, TDTFmtObjects& tokens)
{
    int position = 1;
    // Stops at the first token that does not fit, leaving later tokens at their initial Value of
    // -1.
    for (std::size_t i = 0; i < tokens.Size() && position >= 1; ++i)
        position = tokens[i].Match(text, position);
    if (position == static_cast<int>(text.size()) + 1)
        return 0;
    // Either the failing token's start, or the first unread position when text was left over.
    // Example: "1.13" against "d.m" fails at month 13 and gives 3.
    return std::abs(position);
}

int ComposeDateTime(const TDTFmtObjects& tokens, double& value)
{
    // Add allows one token per counted kind, so the first token found is the only one of its kind.
    const TDTYear* year = tokens.Find<TDTYear>();
    const TDTMonth* month = tokens.Find<TDTMonth>();
    const TDTDay* day = tokens.Find<TDTDay>();
    const TDTWeekday* weekday = tokens.Find<TDTWeekday>();
    const TDTHour* hour = tokens.Find<TDTHour>();
    const TDTMinute* minute = tokens.Find<TDTMinute>();
    const TDTSecond* second = tokens.Find<TDTSecond>();
    const TDTMilliSec* milliSec = tokens.Find<TDTMilliSec>();
    const TDTAmPm* marker = tokens.Find<TDTAmPm>();

    if (year != nullptr && year->Value == -1)
        return DTErrYear;
    if (month != nullptr && month->Value == -1)
        return DTErrMonth;
    if (day != nullptr) {
        if (day->Value == -1)
            return DTErrDay;
        if (month != nullptr) {
            // Without a year, February may have 29 days.
            const int days = year != nullptr ? DaysInMonth(year->Value, month->Value) : DaysInMonth(2000, month->Value);
            if (day->Value > days)
                return DTErrDay;
        }
    }
    int defaultYear = 2000;
    int defaultMonth = 1;
    int defaultDay = 1;
    ReadDateSettings([&](const TDateSettings& s) {
        defaultYear = s.DefaultYear;
        defaultMonth = s.DefaultMonth;
        defaultDay = s.DefaultDay;
    });
    const int y = year != nullptr ? year->Value : defaultYear;
    const int m = month != nullptr ? month->Value : defaultMonth;
    const int d = day != nullptr ? day->Value : defaultDay;
    double date = 0.0;
    if (!TryEncodeDate(y, m, d, date))
        return DTErrDate;
    // The weekday read must agree with the composed date.
    if (weekday != nullptr && (weekday->Value == -1 || weekday->Value != DayOfWeek(y, m, d)))
        return DTErrWeekday;

    // A marker without an hour leaves the hour at 0.
    int h = 0;
    if (hour != nullptr) {
        if (hour->Value == -1 || (h = HourOfDay(hour->Value, marker)) < 0)
            return DTErrHour;
    }
    if (minute != nullptr && minute->Value == -1)
        return DTErrMinute;
    if (second != nullptr && second->Value == -1)
        return DTErrSecond;
    if (milliSec != nullptr && milliSec->Value == -1)
        return DTErrMilliSec;
    double time = 0.0;
    // A missing minute, second or millisecond counts as 0.
    TryEncodeTime(h, minute != nullptr ? minute->Value : 0, second != nullptr ? second->Value : 0,
                  milliSec != nullptr ? milliSec->Value : 0, time);
    value = CombineDateTime(date, time);
    return 0;
}

int TwoDigitYear(int value, int currentYear, int window)
{
    const int century = currentYear / 100;
    const int inCentury = currentYear % 100;
    int result = century;
    if (window == 0)
        result = century;
    else if (window > inCentury)
        result = value < 100 - window + inCentury ? century : century - 1;
    else if (inCentury <= 99 - window)
        result = century;
    else
        result = value > window + inCentury - 100 ? century : century + 1;
    return result * 100 + value;
}

double DTStrToDateTime(const std::string& text, const std::string& pattern, int& error) noexcept
{
    try {
        double value = 0.0;
        error = DTStrToDateTimeSteps(text, pattern, value);
        // On failure the caller receives 0.0, never a partly composed value.
        return error == 0 ? value : 0.0;
    } catch (...) {
        // Only resource failures (memory, locks) can get here; report the text as
        // uncheckable rather than let them out.
        error = DTErrTextLength;
        return 0.0;
    }
}

std::optional<double> DTTryStrToDateTime(const std::string& text, const std::string& pattern) noexcept
{
    int error = 0;
    const double value = DTStrToDateTime(text, pattern, error);
    return error == 0 ? std::optional<double>(value) : std::nullopt;
}

std::string DTFormatDateTime(const std::string& pattern, double value)
{
    TDateTimeParts parts;
    // A value outside the years 1..9999, or NaN, gives an empty text.
    if (!DecodeDateTime(value, parts))
        return {};
    std::string out;
    // The locale settings are taken once for the whole write.
    TFormatter(parts, CurrentLocaleSettings()).Write(out, pattern, 0);
    return out;
}

// ---- String routines ----------------------------------------------------------------

int FindFirstOf(const std::string& text, const std::string& set, int start)
{
    if (text.empty() || start < 1 || static_cast<std::size_t>(start) > text.size())
        return -1;
    const std::size_t found = text.find_first_of(set, static_cast<std::size_t>(start) - 1);
    // Example: FindFirstOf("dd'x'", "'", 1) gives 3.
    return found == std::string::npos ? -1 : static_cast<int>(found) + 1;
}

int FindFirstNotOf(const std::string& text, const std::string& set, int start)
{
    if (text.empty() || start < 1 || static_cast<std::size_t>(start) > text.size())
        return -1;
    const std::size_t found = text.find_first_not_of(set, static_cast<std::size_t>(start) - 1);
    return found == std::string::npos ? -1 : static_cast<int>(found) + 1;
}

int ExtractQuoted(const std::string& text, char quote, int start, std::string& quoted)
{
    quoted.clear();
    if (start < 1)
        return -1;
    for (std::size_t i = static_cast<std::size_t>(start) - 1; i < text.size(); ++i) {
        if (text[i] != quote) {
            quoted += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == quote) {
            quoted += quote;
            ++i;
        } else {
            return static_cast<int>(i) + 1;
        }
    }
    return -1;
}

int ReplaceAt(std::string& text, const std::string& replacement, int position, int count)
{
    // position may be text.size() + 1, which appends. A count past the end is clamped by
    // std::string::replace.
    if (position < 1 || static_cast<std::size_t>(position) > text.size() + 1 || count < 0)
        return -1;
    text.replace(static_cast<std::size_t>(position) - 1, static_cast<std::size_t>(count), replacement);
    const int next = position + static_cast<int>(replacement.size());
    // When the replacement reaches the end there is nothing left to scan, so ExpandFormat's loop
    // ends on -1.
    return static_cast<std::size_t>(next) <= text.size() ? next : -1;
}
