/*
 * Validates a field definition typed into the editor and converts between that text form and a
 * TTAFeld. TPruefer gathers the messages; each of its checks does nothing once a message exists,
 * so a run normally stops at the first failing step. CheckDateTime can still report both of its
 * bounds, and the choice rule runs regardless. CheckEditorInput builds the list of messages,
 * WriteEditorInput copies accepted text into a working field, and EditorInputOf fills the editor
 * from a field, with LimitValue and LimitText converting limits in each direction.
 */
#include "core/UEditorPruefung.h"

#include <cmath>

#include "config/UMeldung.h"
#include "core/UZahlen.h"
#include "datetime/UClock.h"
#include "datetime/UDatumzeit.h"
#include "env/UUnicode.h"
#include "env/VControl.h"

namespace {

// The language section that every label and message key here is looked up in.
constexpr const char* kSection = "FMEditor";

std::string Label(const char* key)
{
    return GetText(kSection, key);
}

TEingabeMeldung Info(const char* key, std::vector<std::string> args)
{
    return TEingabeMeldung{kSection, key, std::move(args), TMsgKind::Information};
}

TEingabeMeldung Error(const char* key)
{
    return TEingabeMeldung{kSection, key, {}, TMsgKind::Error};
}

// The messages of one editor run; a step runs only while every earlier one passed.
class TPruefer {
public:
    // An empty message list is the gate every later check tests, so once anything is reported the
    // remaining steps are skipped.
    bool Passed() const { return messages_.empty(); }
    std::vector<TEingabeMeldung> Take() { return std::move(messages_); }
    void Add(TEingabeMeldung message) { messages_.push_back(std::move(message)); }

    // A whole number from lo to hi.
    void CheckInteger(const std::string& text, long long lo, long long hi, const std::string& label)
    {
        if (!Passed())
            return;
        // Unreadable text reports "Invalid" with the label. A readable number outside lo..hi
        // reports "IBetween" with both bounds, e.g. MaxChar "0" against 1..kMaxCharLimit.
        int value = 0;
        if (!TextToInteger(text, value))
            Add(Info("Invalid", {label}));
        else if (value < lo || value > hi)
            Add(Info("IBetween", {label, IntegerToText(lo), IntegerToText(hi)}));
    }

    // A number from lo to hi, the bounds shown in the general number format.
    void CheckFloat(const std::string& text, const std::string& label, double lo, double hi)
    {
        if (!Passed())
            return;
        double value = 0;
        if (!TextToNumber(text, value))
            Add(Info("Invalid", {label}));
        else if (value < lo || value > hi)
            Add(Info("Between", {label, NumberToText(lo), NumberToText(hi)}));
    }

    // A date (time) by the pattern within min and max (0: no bound); gives its value,
    // 0 when unreadable. A faulty pattern is reported once and ends the checks.
    double CheckDateTime(const std::string& text, const std::string& label, const std::string& pattern, double min,
                         double max, bool time)
    {
        if (!Passed())
            return 0;
        int error = 0;
        double value = DTStrToDateTime(text, pattern, error);
        // A negative error is reported as a faulty pattern, naming the pattern. A positive one is
        // reported as unreadable text, with the current moment formatted by the pattern as an
        // example.
        if (error < 0) {
            Add(Info(time ? "InvalidTimeFormat" : "InvalidDateFormat", {pattern}));
            return 0;
        }
        if (error > 0) {
            Add(Info(time ? "InvalidTime" : "InvalidDate",
                     {label, pattern, DTFormatDateTime(pattern, CurrentDateTime())}));
            return 0;
        }
        // Only the time of day counts for times, so the date part of the absolute value is dropped
        // before the bounds are compared.
        if (time)
            value = TimePart(std::fabs(value));
        const char* shortFormat = time ? "t" : "ddddd";
        // The two bounds are tested independently, so one value can add two messages. A bound of 0
        // counts as no bound, so midnight or the zero date never limits.
        if (min != 0 && value < min)
            Add(Info("Greater", {label, DTFormatDateTime(shortFormat, min)}));
        if (max != 0 && value > max)
            Add(Info("Smaller", {label, DTFormatDateTime(shortFormat, max)}));
        return value;
    }

private:
    std::vector<TEingabeMeldung> messages_;
};

// Gives the fallback for unreadable text, so bounds for later checks can be derived even from a
// limit that was not checked.
int IntegerOr(const std::string& text, int fallback)
{
    int value = fallback;
    return TextToInteger(text, value) ? value : fallback;
}

double NumberOr(const std::string& text, double fallback)
{
    double value = fallback;
    return TextToNumber(text, value) ? value : fallback;
}

void CheckNumberLimits(TPruefer& check, const TEditorEingabe& input)
{
    const std::string minimum = Trimmed(input.Minimum);
    const std::string maximum = Trimmed(input.Maximum);
    const std::string answer = Trimmed(input.Default);
    if (input.Type == ftInteger) {
        if (!minimum.empty())
            check.CheckInteger(input.Minimum, -kIntegerLimit, kIntegerLimit, Label("Minimum"));
        // The minimum becomes the lower bound of the maximum and the default; an unreadable one
        // widens it to the full range. E.g. minimum "10" and maximum "5" reports IBetween with 10
        // and kIntegerLimit.
        const long long lo = IntegerOr(input.Minimum, -kIntegerLimit);
        if (!maximum.empty())
            check.CheckInteger(input.Maximum, lo, kIntegerLimit, Label("Maximum"));
        const long long hi = IntegerOr(input.Maximum, kIntegerLimit);
        if (!answer.empty())
            check.CheckInteger(input.Default, lo, hi, Label("TSVorgabe"));
        return;
    }
    // Reached only for ftReal, with the same order of checks as for integers but with the no-limit
    // sentinels as the outer range.
    if (!minimum.empty())
        check.CheckFloat(input.Minimum, Label("Minimum"), NoLowerLimit, NoUpperLimit);
    const double lo = NumberOr(input.Minimum, NoLowerLimit);
    if (!maximum.empty())
        check.CheckFloat(input.Maximum, Label("Maximum"), lo, NoUpperLimit);
    const double hi = NumberOr(input.Maximum, NoUpperLimit);
    if (!answer.empty())
        check.CheckFloat(input.Default, Label("TSVorgabe"), lo, hi);
}

void CheckDateTimeLimits(TPruefer& check, const TEditorEingabe& input)
{
    const bool time = input.Type == ftZeit;
    // Without a format no date or time can be read, so this is the only message for the field.
    if (Trimmed(input.Format).empty()) {
        check.Add(Error("FormatError"));
        return;
    }
    const double latest = time ? kLatestTime : kLatestDate;
    double min = 0;
    double max = 0;
    if (!Trimmed(input.Minimum).empty())
        min = check.CheckDateTime(input.Minimum, Label("Minimum"), input.Format, 0, latest, time);
    if (!Trimmed(input.Maximum).empty())
        max = check.CheckDateTime(input.Maximum, Label("Maximum"), input.Format, min, latest, time);
    // The exact, untrimmed "Now" or "Today" keyword of Basics is accepted as a default without
    // reading it by the format.
    const std::string keyword = GetText("Basics", time ? "Now" : "Today");
    if (!Trimmed(input.Default).empty() && input.Default != keyword)
        check.CheckDateTime(input.Default, Label("TSVorgabe"), input.Format, min, max, time);
}

}  // namespace

int CharacterCount(const std::string& text)
{
    return static_cast<int>(Utf8Length(text));
}

// Counts lines separated by CR, LF or a CR LF pair; a trailing break adds no empty line and empty
// text has 0. E.g. "a\r\nb\n" moves start to 3, then to 5 (the size), giving 2.
int LineCount(const std::string& text)
{
    int lines = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        ++lines;
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos)
            break;
        start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
    }
    return lines;
}

std::vector<TEingabeMeldung> CheckEditorInput(const TEditorEingabe& input, const std::vector<std::string>& valueList)
{
    TPruefer check;
    check.CheckInteger(input.MaxChar, 1, kMaxCharLimit, Label("MaxChar"));
    // Reached only when MaxChar parsed, so the 0 fallback never applies here; characters are
    // counted as UTF-8 code points.
    if (check.Passed() && CharacterCount(input.Default) > IntegerOr(input.MaxChar, 0))
        check.Add(Error("DefaultLengthError"));
    if (check.Passed()) {
        switch (input.Type) {
        case ftMemo:
            check.CheckInteger(input.MaxRow, 1, kMaxRowLimit, Label("MaxRows"));
            if (check.Passed() && LineCount(input.Default) > IntegerOr(input.MaxRow, 0))
                check.Add(Error("DefaultRowsError"));
            break;
        case ftInteger:
        case ftReal: CheckNumberLimits(check, input); break;
        case ftDatum:
        case ftZeit: CheckDateTimeLimits(check, input); break;
        default: break;
        }
    }
    // The choice rule holds whatever came before: an empty default needs an empty value.
    if (input.Type == ftAuswahl && FindChoice(valueList, input.Default) < 0)
        check.Add(Error("SelectionError"));
    // Moves the messages out, leaving the checker empty.
    return check.Take();
}

namespace {

// A limit as WriteBack reads it; unset is the sentinel of its side.
double LimitValue(const TEditorEingabe& input, const std::string& text, bool lower)
{
    // Blank text stays unset, e.g. an empty Minimum gives NoLowerLimit.
    const double unset = lower ? NoLowerLimit : NoUpperLimit;
    if (Trimmed(text).empty())
        return unset;
    switch (input.Type) {
    case ftInteger: {
        const int extreme = lower ? -kIntegerLimit : kIntegerLimit;
        const int value = IntegerOr(text, extreme);
        // An integer limit equal to the extreme, or unreadable, is stored as the unset sentinel,
        // so the editor later shows it empty again.
        return value == extreme ? unset : value;
    }
    case ftReal: return NumberOr(text, unset);
    case ftDatum:
    case ftZeit: {
        // The read error is not consulted here; whatever value DTStrToDateTime gives is reduced to
        // its date part or to the time of day.
        int error = 0;
        const double value = DTStrToDateTime(text, input.Format, error);
        return input.Type == ftDatum ? DatePart(value) : TimePart(std::fabs(value));
    }
    default: return unset;
    }
}

}  // namespace

void WriteEditorInput(const TEditorEingabe& input, TTAFeld& working)
{
    working.ID = input.ID;
    working.Type = input.Type;
    working.Question = input.Question;
    working.Answer = input.Default;
    if (TTAFeld::HasLimits(input.Type)) {
        working.Minimum = LimitValue(input, input.Minimum, true);
        working.Maximum = LimitValue(input, input.Maximum, false);
    }
    // Unreadable MaxChar or MaxRow text falls back to 80 or 4. Limits, rows and format that the
    // type lacks keep the working field's previous values.
    working.MaxChar = IntegerOr(input.MaxChar, 80);
    if (TTAFeld::HasRows(input.Type))
        working.MaxRow = IntegerOr(input.MaxRow, 4);
    if (TTAFeld::HasFormat(input.Type))
        working.Format = input.Format;
}

// The reverse of WriteEditorInput: numbers become text, and parts the type lacks stay at
// TEditorEingabe's defaults.
TEditorEingabe EditorInputOf(const TTAFeld& field)
{
    TEditorEingabe input;
    input.ID = field.ID;
    input.Type = field.Type;
    input.Question = field.Question;
    input.Default = field.Answer;
    if (TTAFeld::HasLimits(field.Type)) {
        // Limits are formatted with the field's own format, so a date limit shows in the pattern
        // CheckDateTime later reads it with.
        input.Minimum = TTAFeld::LimitText(field.Format, field.Type, field.Minimum);
        input.Maximum = TTAFeld::LimitText(field.Format, field.Type, field.Maximum);
    }
    input.MaxChar = IntegerToText(field.MaxChar);
    if (TTAFeld::HasRows(field.Type))
        input.MaxRow = IntegerToText(field.MaxRow);
    if (TTAFeld::HasFormat(field.Type))
        input.Format = field.Format;
    return input;
}
