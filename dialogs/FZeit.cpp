#include "dialogs/FZeit.h"

#include <QLineEdit>

#include <algorithm>
#include <cmath>
#include <vector>

#include "config/UMeldung.h"
#include "core/UEingabePruefung.h"
#include "datetime/UCalendar.h"
#include "datetime/UDatumzeit.h"
#include "dialogs/UQtText.h"

namespace {

// A part of a shown time and where it stands in the widget's text (end exclusive, in
// Qt's text positions).
struct TZeitTeil {
    TDTKind Kind;
    int Start;
    int End;
};

bool IsClockPart(TDTKind kind)
{
    return kind == TDTKind::Hour || kind == TDTKind::Minute || kind == TDTKind::Second || kind == TDTKind::MilliSec ||
        kind == TDTKind::AmPm;
}

// The parts of the time that text shows, matched from its start as far as the pattern
// fits it: a text typed in another form still has the parts before the first misfit.
std::vector<TZeitTeil> ShownParts(const QString& shown, const std::string& pattern)
{
    const std::string text = FromQString(shown);
    // The date engine counts bytes of UTF-8, the cursor UTF-16 code units.
    auto qtPosition = [&text](int offset) { return static_cast<int>(QString::fromUtf8(text.data(), offset).size()); };
    std::vector<TZeitTeil> parts;
    TDTFmtObjects tokens;
    if (ParseFormat(ExpandFormat(pattern), tokens) != 0)
        return parts;
    int position = 1;
    for (std::size_t i = 0; i < tokens.Size(); ++i) {
        const int next = tokens[i].Match(text, position);
        if (next < 1)
            break;
        if (IsClockPart(tokens[i].TokenKind()))
            parts.push_back({tokens[i].TokenKind(), qtPosition(position - 1), qtPosition(next - 1)});
        position = next;
    }
    return parts;
}

// The part the cursor stands in or just after: the last one that starts at or before
// it, else the first.
TDTKind PartAt(const std::vector<TZeitTeil>& parts, int cursor)
{
    TDTKind kind = parts.front().Kind;
    for (const TZeitTeil& part : parts)
        if (part.Start <= cursor)
            kind = part.Kind;
    return kind;
}

// What a step moves when no part is chosen: the minutes, or the coarsest part shown.
TDTKind DefaultPart(const std::vector<TZeitTeil>& parts)
{
    for (const TDTKind kind : {TDTKind::Minute, TDTKind::Hour})
        if (std::any_of(parts.begin(), parts.end(), [kind](const TZeitTeil& part) { return part.Kind == kind; }))
            return kind;
    return parts.empty() ? TDTKind::Minute : parts.front().Kind;
}

int StepMSecs(TDTKind kind)
{
    switch (kind) {
    case TDTKind::Hour: return 60 * 60 * 1000;
    case TDTKind::Second: return 1000;
    case TDTKind::MilliSec: return 1;
    case TDTKind::AmPm: return MSecsPerDay / 2;
    default: return 60 * 1000;
    }
}

// The time of day steps later (earlier) by steps units, round the clock.
double Stepped(double time, int steps, int unitMSecs)
{
    const long long day = MSecsPerDay;
    const long long moved = std::llround(time * MSecsPerDay) + static_cast<long long>(steps) * unitMSecs;
    return static_cast<double>((moved % day + day) % day) / MSecsPerDay;
}

}  // namespace

TZeitEingabe::TZeitEingabe(QWidget* parent) : QAbstractSpinBox(parent) {}

void TZeitEingabe::SetFormat(const std::string& format)
{
    format_ = format;
    updateGeometry();
}

void TZeitEingabe::SetTime(double value)
{
    time_ = TimePart(value);
    lineEdit()->setText(ToQString(DTFormatDateTime(DisplayPattern(), time_)));
}

std::optional<double> TZeitEingabe::TypedTime() const
{
    return ReadTypedTime(FromQString(text()), format_);
}

QValidator::State TZeitEingabe::validate(QString& /*input*/, int& /*pos*/) const
{
    // Whether the text is a time is decided for the whole text on OK, not key by key.
    return QValidator::Acceptable;
}

void TZeitEingabe::stepBy(int steps)
{
    const std::string pattern = DisplayPattern();
    const bool wholeSelected = lineEdit()->selectedText() == text();
    const std::optional<double> typed = TypedTime();
    if (typed)
        time_ = *typed;
    // The part under the cursor of the text as typed; with the whole text selected, or
    // none of it readable, the part a step means by default.
    const std::vector<TZeitTeil> typedParts = ShownParts(text(), pattern);
    const TDTKind part = wholeSelected || typedParts.empty()
        ? DefaultPart(ShownParts(ToQString(DTFormatDateTime(pattern, time_)), pattern))
        : PartAt(typedParts, lineEdit()->cursorPosition());

    SetTime(Stepped(time_, steps, StepMSecs(part)));
    if (wholeSelected) {
        selectAll();
        return;
    }
    for (const TZeitTeil& shown : ShownParts(text(), pattern))
        if (shown.Kind == part)
            lineEdit()->setCursorPosition(shown.End);
}

QSize TZeitEingabe::sizeHint() const
{
    QSize hint = QAbstractSpinBox::sizeHint();
    hint.rwidth() += WidestTextWidth();
    return hint;
}

QSize TZeitEingabe::minimumSizeHint() const
{
    QSize hint = QAbstractSpinBox::minimumSizeHint();
    hint.rwidth() += WidestTextWidth();
    return hint;
}

QAbstractSpinBox::StepEnabled TZeitEingabe::stepEnabled() const
{
    return isReadOnly() ? StepNone : StepUpEnabled | StepDownEnabled;
}

std::string TZeitEingabe::DisplayPattern() const
{
    return format_.empty() ? std::string("tt") : format_;
}

// The base class leaves room for no text at all: the widest time the pattern writes.
int TZeitEingabe::WidestTextWidth() const
{
    int widest = 0;
    for (const int hour : {10, 12, 22, 23}) {
        const double time = (((hour * 60 + 58) * 60 + 58) * 1000 + 888) / static_cast<double>(MSecsPerDay);
        widest = std::max(widest, fontMetrics().horizontalAdvance(ToQString(DTFormatDateTime(DisplayPattern(), time))));
    }
    return widest;
}

TFMZeit::TFMZeit(QWidget* parent) : TAntwortDialog(parent, false), picker_(new TZeitEingabe(this))
{
    resize(354, 106);
    picker_->setObjectName(QStringLiteral("DT"));
    picker_->resize(PickerWidth, PickerHeight);
    StyleInput(picker_);
}

bool TFMZeit::Execute(TZeitParams& params)
{
    return RunModal<TFMZeit>(params, &TZeitParams::Time);
}

void TFMZeit::Setup(const TZeitParams& params)
{
    SetQuestion(params.Question);
    SetupFrame(params.Frame, false);
    minimum_ = params.Minimum;
    maximum_ = params.Maximum;
    format_ = params.Format;
    picker_->SetFormat(params.Format);
    picker_->SetTime(params.Time);
    picker_->selectAll();  // typing replaces the time shown
    picker_->setFocus();
}

bool TFMZeit::CheckInput()
{
    // The text is read as a whole by the field's pattern: taken as it reads, or refused,
    // never taken as some other time.
    const std::optional<double> typed = picker_->TypedTime();
    if (!typed) {
        const TEingabeMeldung problem = UnreadableTimeMessage(format_);
        MsgDlg(problem.Text(), problem.Kind, {TMsgButton::OK});
        return false;
    }
    const TAntwortRegeln rules{.Type = ftZeit, .Minimum = minimum_, .Maximum = maximum_, .Format = format_};
    if (const TPruefung problem = CheckAnswer(rules, {.Value = *typed})) {
        MsgDlg(problem->Text(), problem->Kind, {TMsgButton::OK});
        return false;
    }
    result_ = *typed;
    return true;
}

int TFMZeit::ContentHeight(int labelBottom) const
{
    return labelBottom + 2 * PickerHeight;
}

void TFMZeit::PlaceContent(int labelBottom)
{
    // The picker grows with its font where 21 pixels would cut its text.
    const int height = std::max(PickerHeight, picker_->sizeHint().height());
    picker_->setGeometry(Margin, labelBottom + PickerHeight / 2, std::max(PickerWidth, picker_->sizeHint().width()),
                         height);
}
