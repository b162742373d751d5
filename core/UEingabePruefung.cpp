/*
 * Checks typed answers against a field's limits: numbers, dates, times and choices. A refusal is a
 * TEingabeMeldung that names a language section and key, and Text turns it into words from the
 * language table when it is shown. Split is the one place where a date-time value becomes days and
 * milliseconds, so DatePart, TimePart and every date and time check share its rounding.
 * ReadTypedTime tries each pattern on the text as typed and then framed by the pattern's literal
 * text, each in every marker spelling, first exactly and then as 12 AM. AnswerFromText turns text
 * into a TAntwort by field type and hands it through RulesOf to CheckAnswer, the same decision the
 * dialogs use.
 */
#include "core/UEingabePruefung.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "config/UMeldung.h"
#include "core/UZahlen.h"
#include "datetime/UCalendar.h"
#include "datetime/UClock.h"
#include "datetime/UDatumzeit.h"
#include "env/UDateien.h"
#include "env/UUnicode.h"
#include "env/VControl.h"

namespace {

bool HasLowerLimit(double minimum)
{
    return !IsNoLowerLimit(minimum);
}

bool HasUpperLimit(double maximum)
{
    return !IsNoUpperLimit(maximum);
}

// English texts for keys that language files written before them lack.
const char* Fallback(const std::string& section, const std::string& key)
{
    // Only this one section and key has a built-in English sentence; every other pair yields null,
    // so Text looks it up with plain GetText.
    if (section == "FMZeit" && key == "Invalid")
        return "Please enter the time in the form \"%s\".";
    return nullptr;
}

TEingabeMeldung Meldung(std::string section, std::string key, std::vector<std::string> args,
                        TMsgKind kind = TMsgKind::Information)
{
    return TEingabeMeldung{std::move(section), std::move(key), std::move(args), kind};
}

// A date-time value split into whole days and milliseconds of the day, rounded to
// whole milliseconds the way the calendar routines round; a time that rounds up to
// midnight belongs to the next day (away from day 0, as the sign rule wants).
struct TTagUndZeit {
    double Days = 0;
    long long MilliSeconds = 0;
};

TTagUndZeit Split(double value)
{
    // A non-finite value (NaN or infinity) yields zero days and zero milliseconds, so DatePart and
    // TimePart both return 0 for it.
    if (!std::isfinite(value))
        return {};
    const double magnitude = std::fabs(value);
    // The split works on the magnitude and puts the sign back on the days only: -1.25 gives
    // magnitude 1.25, days 1, a quarter of MSecsPerDay in ms, and then days -1.
    double days = std::floor(magnitude);
    long long ms = std::llround((magnitude - days) * MSecsPerDay);
    // A fraction within half a millisecond of a whole day rounds to MSecsPerDay. Carrying it into
    // the next day keeps ms below MSecsPerDay, so TimePart stays under 1.
    if (ms >= MSecsPerDay) {
        ms -= MSecsPerDay;
        days += 1;
    }
    return {value < 0 ? -days : days, ms};
}

// Both the date and the time dialog compare one part of the value with the limits.
TPruefung CheckLimits(const char* section, double part, double minimum, double maximum,
                      std::string (*limitText)(const std::string&, double), const std::string& format)
{
    // Both limits are inclusive. The lower one is tested first, so if the minimum exceeds the
    // maximum, a value below the minimum is reported as "Greater".
    if (HasLowerLimit(minimum) && part < minimum)
        return Meldung(section, "Greater", {limitText(format, minimum)});
    if (HasUpperLimit(maximum) && part > maximum)
        return Meldung(section, "Smaller", {limitText(format, maximum)});
    return std::nullopt;
}

}  // namespace

std::string TEingabeMeldung::Text() const
{
    const char* fallback = Fallback(Section, Key);
    // TextOrFallback is used only for keys that have a fallback sentence, so a language file that
    // lacks such a key still produces a readable message.
    const std::string pattern =
        fallback ? TextOrFallback(Section.c_str(), Key.c_str(), fallback) : GetText(Section, Key);
    return FormatMsg(pattern, Args);
}

std::string NumberLimitText(const std::string& format, double limit)
{
    // FormatNumber takes only the width-and-precision part; the whole-number format is
    // a complete conversion, so it is mapped to "no decimals" here.
    return FormatNumber(format == kIntegerFormat ? std::string("0.0") : format, limit);
}

std::string NumberExample(const std::string& format, double minimum, double maximum)
{
    // The example is clamped into the limits, upper limit last: with minimum 20 and maximum 30 the
    // refusal shows 20. If the minimum exceeds the maximum, the maximum wins.
    double example = format == kIntegerFormat ? 12 : 12.5;
    if (HasLowerLimit(minimum) && example < minimum)
        example = minimum;
    if (HasUpperLimit(maximum) && example > maximum)
        example = maximum;
    return NumberLimitText(format, example);
}

TPruefung CheckNumberInput(const std::string& text, double minimum, double maximum, const std::string& format)
{
    const bool lower = HasLowerLimit(minimum);
    const bool upper = HasUpperLimit(maximum);
    // With neither limit set, the text is not parsed at all, so even a non-number passes a number
    // field.
    if (!lower && !upper)
        return std::nullopt;
    double number = 0;
    // A text that TryStrToFloat cannot read is refused before any limit is compared, and the
    // message carries an example value instead of a limit.
    if (!TryStrToFloat(text, number))
        return Meldung("FMEingabe", "Invalid", {NumberExample(format, minimum, maximum)});
    if (lower && number < minimum)
        return Meldung("FMEingabe", "Greater", {NumberLimitText(format, minimum)});
    if (upper && number > maximum)
        return Meldung("FMEingabe", "Smaller", {NumberLimitText(format, maximum)});
    return std::nullopt;
}

std::string DateLimitText(const std::string& format, double limit)
{
    return DTFormatDateTime(format.empty() ? std::string("ddddd") : format, limit);
}

std::string TimeLimitText(const std::string& format, double limit)
{
    return DTFormatDateTime(format.empty() ? std::string("tt") : format, limit);
}

double DatePart(double value)
{
    return Split(value).Days;
}

double TimePart(double value)
{
    // Because Split works on the magnitude, a negative value gives a non-negative time of day:
    // -1.25 yields 0.25.
    return static_cast<double>(Split(value).MilliSeconds) / MSecsPerDay;
}

TPruefung CheckDateInput(double date, double minimum, double maximum, const std::string& format)
{
    return CheckLimits("FMDatum", DatePart(date), minimum, maximum, DateLimitText, format);
}

TPruefung CheckTimeInput(double value, double minimum, double maximum, const std::string& format)
{
    return CheckLimits("FMZeit", TimePart(value), minimum, maximum, TimeLimitText, format);
}

TEingabeMeldung UnreadableTimeMessage(const std::string& format)
{
    // The example in the refusal is the current time of day, formatted the way the field's format
    // (or "tt") writes it.
    return Meldung("FMZeit", "Invalid", {TimeLimitText(format, TimePart(CurrentDateTime()))});
}

namespace {

// What reading a typed time forgives of a pattern: the literal text around its parts,
// and the letter case of its AM/PM marker.
struct TZeitMuster {
    std::string Leading;   // literal text before the first part
    std::string Trailing;  // literal text after the last part
    std::string AmText;    // the marker as the pattern spells it; empty without one
    std::string PmText;
};

TZeitMuster AnalysePattern(const std::string& pattern)
{
    TDTFmtObjects tokens;
    // A pattern that fails to parse yields an empty frame and no markers, so WithPatternFrame and
    // MarkerSpellings add no variants to try.
    if (ParseFormat(ExpandFormat(pattern), tokens) != 0)
        return {};
    const auto literal = [&](std::size_t i) { return tokens[i].TokenKind() == TDTKind::Literal; };
    std::size_t first = 0;
    while (first < tokens.Size() && literal(first))
        ++first;
    if (first == tokens.Size())
        return {};  // no part to read
    // At least one non-literal token lies at or after first, so the backward scan stops at it and
    // end never falls below first.
    std::size_t end = tokens.Size();
    while (literal(end - 1))
        --end;
    TZeitMuster muster;
    for (std::size_t i = 0; i < first; ++i)
        muster.Leading += tokens[i].Text;
    for (std::size_t i = end; i < tokens.Size(); ++i)
        muster.Trailing += tokens[i].Text;
    // Only the first AM/PM token found supplies the marker texts.
    if (const TDTAmPm* marker = tokens.Find<TDTAmPm>()) {
        muster.AmText = marker->AmText;
        muster.PmText = marker->PmText;
    }
    return muster;
}

bool StartsWithIgnoringCase(const std::string& text, const std::string& prefix)
{
    return text.size() >= prefix.size() &&
        EqualIgnoringCaseUtf8(std::string_view(text).substr(0, prefix.size()), prefix);
}

bool EndsWithIgnoringCase(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() &&
        EqualIgnoringCaseUtf8(std::string_view(text).substr(text.size() - suffix.size()), suffix);
}

// The text framed by the pattern's literal text as the pattern spells it: a frame left
// out is added, one typed in another letter case or with other blanks is replaced.
std::string WithPatternFrame(std::string text, const TZeitMuster& muster)
{
    // The frame parts are compared trimmed but rebuilt untrimmed, so the pattern's own blanks come
    // back: with a leading "at ", the input "AT 10:30" becomes "at 10:30".
    text = Trimmed(text);
    const std::string leading = Trimmed(muster.Leading);
    const std::string trailing = Trimmed(muster.Trailing);
    // At most one occurrence of each frame part is removed, at the very start and at the very end.
    if (!leading.empty() && StartsWithIgnoringCase(text, leading))
        text.erase(0, leading.size());
    if (!trailing.empty() && EndsWithIgnoringCase(text, trailing))
        text.erase(text.size() - trailing.size());
    return muster.Leading + Trimmed(text) + muster.Trailing;
}

// The text, then the texts in which one marker typed in another letter case is spelled
// as the pattern spells it (the engine compares markers exactly).
std::vector<std::string> MarkerSpellings(const std::string& text, const TZeitMuster& muster)
{
    // The text as typed is first. Each later entry changes only one occurrence of a marker, so a
    // text with two wrongly cased markers gets two variants, each fixing one.
    std::vector<std::string> texts{text};
    for (const std::string& marker : {muster.AmText, muster.PmText}) {
        if (marker.empty())
            continue;
        for (std::size_t at = 0; at + marker.size() <= text.size(); ++at) {
            const std::string typed = text.substr(at, marker.size());
            if (typed != marker && EqualIgnoringCaseUtf8(typed, marker))
                texts.push_back(std::string(text).replace(at, marker.size(), marker));
        }
    }
    return texts;
}

std::optional<double> ReadExactly(const std::string& text, const std::string& pattern)
{
    const std::optional<double> value = DTTryStrToDateTime(text, pattern);
    return value ? std::optional<double>(TimePart(*value)) : std::nullopt;
}

// The engine refuses 12 AM, yet the 12-hour clock (and so the dialog) writes the hour
// after midnight so: read as 12 PM, it is that hour half a day earlier.
std::optional<double> ReadTwelveAm(const std::string& text, const std::string& pattern, const TZeitMuster& muster)
{
    const std::string& am = muster.AmText;
    // Swapping AM for PM can only change the reading when both markers exist and differ.
    if (am.empty() || muster.PmText.empty() || am == muster.PmText)
        return std::nullopt;
    // Every occurrence of the exact AM text is tried. A differently cased AM reaches here only
    // through the spellings from MarkerSpellings.
    for (std::size_t at = text.find(am); at != std::string::npos; at = text.find(am, at + 1)) {
        const std::optional<double> noon =
            ReadExactly(std::string(text).replace(at, am.size(), muster.PmText), pattern);
        // Readings from 12:00 PM up to, but not including, 1:00 PM are taken. Subtracting half a
        // day maps them to the hour after midnight: "12:30 AM", read as "12:30 PM", is about 0.521
        // and becomes about 0.021.
        if (noon && *noon >= 0.5 && *noon < 13.0 / 24)
            return TimePart(*noon - 0.5);
    }
    return std::nullopt;
}

std::optional<double> ReadByPattern(const std::string& text, const std::string& pattern)
{
    const TZeitMuster muster = AnalysePattern(pattern);
    // The unframed text comes first, so when the text already reads exactly, that reading wins
    // over the framed variant.
    for (const std::string& framed : {text, WithPatternFrame(text, muster)}) {
        for (const std::string& spelled : MarkerSpellings(framed, muster)) {
            if (const std::optional<double> time = ReadExactly(spelled, pattern))
                return time;
            if (const std::optional<double> time = ReadTwelveAm(spelled, pattern, muster))
                return time;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<double> ReadTypedTime(const std::string& text, const std::string& format)
{
    // The "Now" keyword is matched after trimming and without regard to letter case.
    if (EqualIgnoringCaseUtf8(Trimmed(text), GetText("Basics", "Now")))
        return TimePart(CurrentDateTime());
    const std::vector<std::string> patterns =
        format.empty() ? std::vector<std::string>{"tt", "t"} : std::vector<std::string>{format};
    for (const std::string& pattern : patterns)
        if (const std::optional<double> time = ReadByPattern(text, pattern))
            return time;
    return std::nullopt;
}

int FindChoice(const std::vector<std::string>& values, const std::string& answer)
{
    // With duplicate entries, the first one that matches wins.
    for (std::size_t i = 0; i < values.size(); ++i)
        if (EqualIgnoringCaseUtf8(values[i], answer))
            return static_cast<int>(i);
    return -1;
}

TPruefung CheckChoiceInput(int index, int count)
{
    // With no entries (count 0), every index is refused, including 0.
    if (index >= 0 && index < count)
        return std::nullopt;
    return Meldung("FMListbox", "Select", {}, TMsgKind::Error);
}

TAntwortRegeln RulesOf(const TTAFeld& field)
{
    return {.Type = field.Type,
            .Minimum = field.Minimum,
            .Maximum = field.Maximum,
            .Format = field.Format,
            .ChoiceCount = static_cast<int>(field.VList.size())};
}

TPruefung CheckAnswer(const TAntwortRegeln& rules, const TAntwort& answer)
{
    switch (rules.Type) {
    // Memos take any text. Every type not listed here, text and number fields among them, falls to
    // CheckNumberInput.
    case ftMemo: return std::nullopt;
    case ftDatum: return CheckDateInput(answer.Value, rules.Minimum, rules.Maximum, rules.Format);
    case ftZeit: return CheckTimeInput(answer.Value, rules.Minimum, rules.Maximum, rules.Format);
    case ftAuswahl: return CheckChoiceInput(answer.Choice, rules.ChoiceCount);
    default: return CheckNumberInput(answer.Text, rules.Minimum, rules.Maximum, rules.Format);
    }
}

TTextAntwort AnswerFromText(const TTAFeld& field, const std::string& text)
{
    TAntwort given{.Text = text};
    switch (field.Type) {
    // A memo's line breaks are converted to CR LF before the check, and the converted text is what
    // gets stored.
    case ftMemo: given.Text = CrLfLineBreaks(text); break;
    case ftDatum: {
        const std::string pattern = field.Format.empty() ? std::string("ddddd") : field.Format;
        // The word for today must match exactly, including letter case, unlike the time dialog's
        // "Now". Only the whole days are kept, and the stored text comes from the field's
        // DateText.
        const std::optional<double> date =
            text == GetText("Basics", "Today") ? CurrentDateTime() : DTTryStrToDateTime(text, pattern);
        if (!date)
            return {{}, Quoted(text) + " is not a date of the form " + Quoted(ExpandFormat(pattern))};
        given.Value = DatePart(*date);
        given.Text = field.DateText(given.Value);
        break;
    }
    case ftZeit: {
        const std::optional<double> time = ReadTypedTime(text, field.Format);
        if (!time)
            return {{},
                    Quoted(text) + " is not a time of the form " +
                        Quoted(ExpandFormat(field.Format.empty() ? std::string("tt") : field.Format))};
        given.Value = *time;
        given.Text = field.TimeText(given.Value);
        break;
    }
    case ftAuswahl:
        // When no entry matches, Choice stays -1 and Text stays as typed, so CheckAnswer refuses
        // it with "Select".
        given.Choice = FindChoice(field.VList, text);
        if (given.Choice >= 0)
            given.Text = field.VList[static_cast<std::size_t>(given.Choice)];
        break;
    default:
        // Every type that reaches the default branch refuses a text containing a CR or an LF.
        if (text.find_first_of("\r\n") != std::string::npos)
            return {{}, "a one-line answer cannot hold a line break"};
        break;
    }
    if (const TPruefung problem = CheckAnswer(RulesOf(field), given))
        return {{}, problem->Text() + (field.Type == ftAuswahl ? " (" + Quoted(text) + ")" : std::string())};
    return {given.Text, {}};
}
