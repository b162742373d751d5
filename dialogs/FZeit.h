// The time answer dialog: a time typed in the field's pattern (or stepped with the arrow
// keys) whose time of day must lie within the limits.
#pragma once

#include <QAbstractSpinBox>

#include <optional>
#include <string>

#include "core/UTAObjs.h"
#include "dialogs/UAntwortDialog.h"

struct TZeitParams {
    TAntwortRahmen Frame;
    std::string Question;
    double Time = 0;                // in: the time to show; out: the chosen time of day, 0 <= t < 1
    double Minimum = NoLowerLimit;  // fractions of a day
    double Maximum = NoUpperLimit;
    std::string Format;  // time pattern; empty: the long time format of the settings
};

// A time of day as text in a pattern. Any text may be typed: it is read as a whole
// (ReadTypedTime) when asked for, never section by section while it is typed, so a
// half-typed entry cannot turn into another time. The arrow keys, the spin buttons and
// the wheel step the part of the time under the cursor (hours, minutes, seconds, the
// AM/PM half of the day; the minutes while the whole text is selected) round the clock
// and show the result in the pattern.
class TZeitEingabe : public QAbstractSpinBox {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TZeitEingabe)

public:
    explicit TZeitEingabe(QWidget* parent = nullptr);

    // The pattern the time is shown and read by; empty: the regional settings.
    void SetFormat(const std::string& format);
    // Shows the time of day of value.
    void SetTime(double value);
    // The shown text read as a time of the pattern; nothing when it is none.
    std::optional<double> TypedTime() const;

    QValidator::State validate(QString& input, int& pos) const override;
    void stepBy(int steps) override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    StepEnabled stepEnabled() const override;

private:
    // The pattern the time is written in.
    std::string DisplayPattern() const;
    int WidestTextWidth() const;

    std::string format_;
    double time_ = 0;  // the time last shown: stepping starts here when the text is none
};

class TFMZeit : public TAntwortDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFMZeit)

public:
    static constexpr int PickerWidth = 91;
    static constexpr int PickerHeight = 21;

    explicit TFMZeit(QWidget* parent = nullptr);

    // Shows the dialog for the request; true and the chosen time in Time on OK.
    static bool Execute(TZeitParams& params);

    void Setup(const TZeitParams& params);
    double Result() const { return result_; }

protected:
    bool CheckInput() override;
    int ContentHeight(int labelBottom) const override;
    void PlaceContent(int labelBottom) override;

private:
    TZeitEingabe* picker_;
    double minimum_ = NoLowerLimit;
    double maximum_ = NoUpperLimit;
    std::string format_;
    double result_ = 0;
};
