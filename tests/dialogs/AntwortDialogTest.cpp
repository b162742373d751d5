/*
 * Tests the modal answer dialogs for text or numbers, dates, times, list choices and multi-line
 * memos. Each dialog is either built with Setup and driven directly through its widgets, accept
 * and Result, or run with Execute while a TModalAction works on the open modal window, and the
 * parameters then carry the answer back. Widgets are found by object name with Child, and the
 * messages a dialog shows are collected in meldungen, which the tests clear, count and read with
 * LastMessage. Numbers, limits and examples in messages follow the installed locale settings:
 * comma decimals unless TScopedLocaleSettings installs the US ones.
 */
#include <QCalendarWidget>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTest>

#include <optional>

#include "DialogTest.h"
#include "config/UMeldung.h"
#include "support/TestTippen.h"
#include "dialogs/FDatum.h"
#include "dialogs/FEingabe.h"
#include "dialogs/FListbox.h"
#include "dialogs/FMemo.h"
#include "dialogs/FZeit.h"

namespace {

QRect Screen()
{
    // The sizing tests compare the dialog's placement and size with this rectangle.
    return QGuiApplication::primaryScreen()->geometry();
}

// --- Text and number dialog -----------------------------------------------------------

class EingabeTest : public DialogTest {
protected:
    // Sets up a dialog, types text and presses OK; true when the dialog accepted.
    bool Answer(TEingabeParams params, const QString& typed, std::string* result = nullptr)
    {
        // A new dialog is built on every call, so no state carries over from an earlier answer.
        TFMEingabe dialog;
        dialog.Setup(params);
        // Typed key by key over the whole entry, as a user does.
        QLineEdit* line =
            params.VList.empty() ? Child<QLineEdit>(&dialog, "ED") : Child<QComboBox>(&dialog, "CB")->lineEdit();
        // Selecting everything first makes the typing replace the starting answer.
        line->selectAll();
        TypeText(line, typed);
        // Clicking OK runs the dialog's checks; a refused value leaves result() unaccepted and
        // adds one message.
        Child<QPushButton>(&dialog, "BTOk")->click();
        // Result() is copied even when the dialog refused the value.
        if (result)
            *result = dialog.Result();
        // result() is Qt's accept or reject code, while Result() is the dialog's answer text.
        return dialog.result() == QDialog::Accepted;
    }
};

TEST_F(EingabeTest, ShowsQuestionAndAnswerInAPlainEditLimitedToMaxChar)
{
    TEingabeParams params;
    // The label shows the CRLF as a single line break.
    params.Question = "Ihr Name?\r\nVor- und Nachname";
    params.Answer = "Müller";
    // "Müller" is six characters, so of the typed "abc" only "ab" still fits within eight.
    params.MaxChar = 8;
    TFMEingabe dialog;
    dialog.Setup(params);
    EXPECT_EQ(Child<QLabel>(&dialog, "LAFrage")->text(), QString::fromUtf8("Ihr Name?\nVor- und Nachname"));
    QLineEdit* ed = Child<QLineEdit>(&dialog, "ED");
    EXPECT_EQ(ed->text(), QString::fromUtf8("Müller"));
    ed->end(false);
    TypeText(ed, QStringLiteral("abc"));
    EXPECT_EQ(ed->text(), QString::fromUtf8("Müllerab"));
    EXPECT_TRUE(ed->isVisibleTo(&dialog));
    EXPECT_FALSE(Child<QComboBox>(&dialog, "CB")->isVisibleTo(&dialog));
    // The entry's background is a colour set by the dialog, not one taken from the style.
    EXPECT_EQ(ed->palette().color(QPalette::Base), QColor(213, 255, 255));
    // Help is disabled, and OK is the default button, so Enter in the dialog triggers it.
    EXPECT_FALSE(Child<QPushButton>(&dialog, "BTHilfe")->isEnabled());
    EXPECT_TRUE(Child<QPushButton>(&dialog, "BTOk")->isDefault());
    EXPECT_TRUE(dialog.windowFlags() & Qt::FramelessWindowHint);
}

TEST_F(EingabeTest, AStartingAnswerLongerThanMaxCharIsNotCut)
{
    TEingabeParams params;
    params.Answer = "Sehr lange Antwort";
    // A limit shorter than the starting answer cuts nothing at Setup, and accept returns the text
    // whole.
    params.MaxChar = 4;
    TFMEingabe dialog;
    dialog.Setup(params);
    QLineEdit* ed = Child<QLineEdit>(&dialog, "ED");
    EXPECT_EQ(ed->text(), QStringLiteral("Sehr lange Antwort"));
    dialog.accept();
    EXPECT_EQ(dialog.Result(), "Sehr lange Antwort");
    // Typing can add nothing beyond the starting text.
    ed->end(false);
    TypeText(ed, QStringLiteral("x"));
    EXPECT_EQ(ed->text(), QStringLiteral("Sehr lange Antwort"));
}

TEST_F(EingabeTest, WithoutLimitsAnyTextPasses)
{
    std::string result;
    TEingabeParams params;  // like a "String" field, or a number field without limits
    // An empty answer is accepted and comes back as an empty string.
    EXPECT_TRUE(Answer(params, QString(), &result));
    EXPECT_EQ(result, "");
    // A format without limits adds no number check, so "zwölf" passes.
    params.Format = "%0.0f";
    EXPECT_TRUE(Answer(params, QStringLiteral("zwölf"), &result));
    EXPECT_EQ(result, "zwölf");
    EXPECT_TRUE(meldungen.Meldungen.empty());
}

// One row of a limit table: the limits, the format that sets the decimals of the messages, the
// typed text and the expected message.
struct TLimitCase {
    double Minimum;
    double Maximum;
    const char* Format;
    const char* Typed;
    const char* Message;  // nullptr: accepted
};

// On a "." machine the German examples' "0,00" and a typed "12,50" are numbers too.
TEST_F(EingabeTest, NumbersTakeEitherDecimalSeparatorOnAPointMachine)
{
    // Under US settings both ',' and '.' are read as decimal separators, while messages write '.'.
    // With a minimum of 100 and the "0.1" format, the example is "100.0" instead of "12.50".
    TScopedLocaleSettings us(UsSettings());
    const TLimitCase cases[] = {
        {0, NoUpperLimit, "", "0,00", nullptr},
        {0, NoUpperLimit, "", "12,50", nullptr},
        {0, NoUpperLimit, "", "12.50", nullptr},
        {0, 10, "", "12,50", "Please enter a value of at most 10.00."},
        {0, NoUpperLimit, "", "zwölf", "Please enter a number such as 12.50."},
        {100, NoUpperLimit, "0.1", "x", "Please enter a number such as 100.0."},
    };
    for (const TLimitCase& c : cases) {
        meldungen.Meldungen.clear();
        // Fields that are not named keep their defaults, VList among them, so the plain edit is
        // used.
        TEingabeParams params{.Minimum = c.Minimum, .Maximum = c.Maximum, .Format = c.Format};
        std::string result;
        EXPECT_EQ(Answer(params, QString::fromUtf8(c.Typed), &result), c.Message == nullptr) << c.Typed;
        if (c.Message) {
            ASSERT_EQ(meldungen.Meldungen.size(), 1u) << c.Typed;
            EXPECT_EQ(meldungen.Meldungen[0].Text, c.Message);
        } else {
            // The accepted text comes back as typed; "12,50" is not rewritten with a point.
            EXPECT_EQ(result, c.Typed) << "kept as typed";
        }
    }
}

TEST_F(EingabeTest, NumbersOutsideTheLimitsAreRefusedWithAMessage)
{
    // German settings write messages with ','. The "" format gives two decimals ("10,00"), "%0.0f"
    // gives none and "0.1" gives one. An empty entry is refused once limits exist, grouped digits
    // such as "1.000,5" are refused, "1,5" passes under "%0.0f", and both limits count as allowed
    // (10 and 20 pass).
    const TLimitCase cases[] = {
        {1, NoUpperLimit, "%0.0f", "abc", "Please enter a number such as 12."},
        {1, 100, "", "", "Please enter a number such as 12,50."},
        {1, 100, "", "12.50", nullptr},  // the other region's separator is a decimal too
        {1, 100, "", "1.000,5", "Please enter a number such as 12,50."},
        {1, NoUpperLimit, "%0.0f", "1", nullptr},
        {1, NoUpperLimit, "%0.0f", "1,5", nullptr},
        {1, NoUpperLimit, "%0.0f", "0", "Please enter a value of at least 1."},
        {10, 20, "", "10", nullptr},
        {10, 20, "", "20", nullptr},
        {10, 20, "", "9,99", "Please enter a value of at least 10,00."},
        {10, 20, "", "20,01", "Please enter a value of at most 20,00."},
        {NoLowerLimit, 2.5, "0.1", "3", "Please enter a value of at most 2,5."},
    };
    for (const TLimitCase& c : cases) {
        meldungen.Meldungen.clear();
        TEingabeParams params;
        params.Minimum = c.Minimum;
        params.Maximum = c.Maximum;
        params.Format = c.Format;
        std::string result;
        const bool accepted = Answer(params, QString::fromUtf8(c.Typed), &result);
        EXPECT_EQ(accepted, c.Message == nullptr) << c.Typed;
        if (c.Message) {
            ASSERT_EQ(meldungen.Meldungen.size(), 1u) << c.Typed;
            EXPECT_EQ(meldungen.Meldungen[0].Text, c.Message);
            // Limit refusals are information messages with only an OK button.
            EXPECT_EQ(meldungen.Meldungen[0].Kind, TMsgKind::Information);
            EXPECT_EQ(meldungen.Meldungen[0].Buttons, TMsgButtons{TMsgButton::OK});
        } else {
            EXPECT_TRUE(meldungen.Meldungen.empty()) << c.Typed;
            // An accepted number adds no message and comes back exactly as typed.
            EXPECT_EQ(result, c.Typed);
        }
    }
}

TEST_F(EingabeTest, AValueListTurnsTheLineIntoADropDownWithFreeTyping)
{
    TEingabeParams params;
    params.Answer = "Frau";
    // A value list switches the entry to the drop-down, and the starting answer "Frau" is shown
    // although it is not in the list.
    params.VList = {"Herr"};
    params.MaxChar = 10;
    TFMEingabe dialog;
    dialog.Setup(params);
    const QComboBox* cb = Child<QComboBox>(&dialog, "CB");
    EXPECT_TRUE(cb->isVisibleTo(&dialog));
    EXPECT_FALSE(Child<QLineEdit>(&dialog, "ED")->isVisibleTo(&dialog));
    EXPECT_EQ(cb->count(), 1);
    EXPECT_EQ(cb->currentText(), QStringLiteral("Frau"));

    std::string result;
    // A value that is not in the list is taken as free text.
    EXPECT_TRUE(Answer(params, QStringLiteral("Divers"), &result));
    EXPECT_EQ(result, "Divers");
}

// Names in any script are typed and taken as they are; MaxChar counts characters, also
// those that take two UTF-16 units (beyond the Basic Multilingual Plane).
TEST_F(EingabeTest, TextInAnyScriptIsTakenAndMaxCharCountsItsCharacters)
{
    // MaxChar 0 means no limit. With 4, "𠮷野家 😀" keeps four characters, "𠮷野家 ", although 𠮷 takes
    // two UTF-16 units.
    const struct {
        const char* Typed;
        int MaxChar;
        const char* Taken;
    } cases[] = {
        {"Antonín Dvořák", 0, "Antonín Dvořák"},
        {"Łódź Sp. z o.o.", 0, "Łódź Sp. z o.o."},
        {"Αθήνα", 5, "Αθήνα"},
        {"Москва, ул. Тверская", 6, "Москва"},
        {"東京都千代田区", 3, "東京都"},
        {"𠮷野家 😀", 4, "𠮷野家 "},
        {"Zürich €", 0, "Zürich €"},
    };
    // Each case runs in the plain edit and again in the drop-down.
    for (const bool list : {false, true}) {
        for (const auto& c : cases) {
            TEingabeParams params;
            params.MaxChar = c.MaxChar;
            if (list)
                params.VList = {"Αθήνα"};
            std::string result;
            EXPECT_TRUE(Answer(params, QString::fromUtf8(c.Typed), &result)) << c.Typed;
            EXPECT_EQ(result, c.Taken) << c.Typed << (list ? " in the drop-down" : "");
        }
    }
    // No limits are set, so no row may show a message.
    EXPECT_TRUE(meldungen.Meldungen.empty());
}

TEST_F(EingabeTest, EscAndCancelLeaveWithoutChecking)
{
    TEingabeParams params;
    // A minimum of 1 would refuse "abc" on OK; Cancel leaves without that check.
    params.Minimum = 1;
    TFMEingabe dialog;
    dialog.Setup(params);
    Child<QLineEdit>(&dialog, "ED")->setText(QStringLiteral("abc"));
    Child<QPushButton>(&dialog, "BTAbbrechen")->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(meldungen.Meldungen.empty());
}

void PressKey(QWidget* widget, int key)
{
    // Only a press is sent, directly and synchronously to the widget, with no release.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
}

TEST_F(EingabeTest, EnterInTheInputPressesOkAndEscCancels)
{
    for (const bool list : {false, true}) {
        TEingabeParams params;
        params.Answer = "alt";
        if (list)
            params.VList = {"eins"};
        // Finds the entry inside the dialog that Execute opened; both widgets are QLineEdits, so
        // the casts below hold in either mode.
        const auto input = [list](QWidget* modal) -> QWidget* {
            return list ? Child<QComboBox>(modal, "CB")->lineEdit()
                        : static_cast<QWidget*>(Child<QLineEdit>(modal, "ED"));
        };
        // Enter in the entry acts as OK, so Execute returns true and writes "neu" into
        // params.Answer.
        TModalAction enter([&](QWidget* modal) {
            qobject_cast<QLineEdit*>(input(modal))->setText(QStringLiteral("neu"));
            PressKey(input(modal), Qt::Key_Return);
        });
        EXPECT_TRUE(TFMEingabe::Execute(params)) << list;
        EXPECT_EQ(params.Answer, "neu");
        // Escape cancels, so Execute returns false and params.Answer keeps "neu" rather than
        // "verworfen".
        TModalAction escape([&](QWidget* modal) {
            qobject_cast<QLineEdit*>(input(modal))->setText(QStringLiteral("verworfen"));
            PressKey(input(modal), Qt::Key_Escape);
        });
        EXPECT_FALSE(TFMEingabe::Execute(params)) << list;
        EXPECT_EQ(params.Answer, "neu");
        // Both actions must have run, or the results above would not come from the pressed keys.
        EXPECT_TRUE(enter.Ran() && escape.Ran());
        if (list) {
            // A third run with "neu", which is not in the list, as the answer: the drop-down still
            // holds only its one entry, and rejecting ends the modal loop.
            TModalAction check([&](QWidget* modal) {
                EXPECT_EQ(Child<QComboBox>(modal, "CB")->count(), 1);  // typing added no entry
                static_cast<QDialog*>(modal)->reject();
            });
            // The return value is not used; only the check inside the action matters.
            TFMEingabe::Execute(params);
        }
    }
}

// --- Sizing and placing -----------------------------------------------------------------

TEST_F(EingabeTest, FitToScreenKeepsTheDialogOnTheScreen)
{
    const QRect screen = Screen();
    TEingabeParams params;
    params.Question = "Frage";

    // The frame gives the position and width; the dialog works out the height itself.
    params.Frame.X = 10, params.Frame.Y = 20, params.Frame.Width = 300;
    TFMEingabe placed;
    placed.Setup(params);
    // A frame that fits the screen is used as given.
    EXPECT_EQ(placed.geometry().topLeft(), QPoint(10, 20));
    EXPECT_EQ(placed.width(), 300);
    EXPECT_EQ(placed.height(), 4 * TAntwortDialog::ButtonHeight);  // a short question: the floor height

    params.Frame.Width = 50;  // below the minimum: twice the button column
    TFMEingabe narrow;
    narrow.Setup(params);
    // 200 is the minimum width the dialog allows.
    EXPECT_EQ(narrow.width(), 200);

    params.Frame.Width = screen.width() + 100;  // wider than the screen: exactly as wide
    TFMEingabe wide;
    wide.Setup(params);
    EXPECT_EQ(wide.width(), screen.width());
    // The dialog moves to x 0 so that its whole width is on the screen.
    EXPECT_EQ(wide.x(), 0);

    // Near the bottom-right corner, x is pulled in until the right edge meets the screen edge, and
    // the bottom is kept a tenth of the screen height above the screen's bottom. For a
    // 1080-pixel-high screen that bottom is at 1080 - 108 = 972.
    params.Frame.X = screen.width() - 50, params.Frame.Y = screen.height() - 10, params.Frame.Width = 300;
    TFMEingabe corner;
    corner.Setup(params);
    EXPECT_EQ(corner.x(), screen.width() - 300);
    EXPECT_EQ(corner.geometry().bottom() + 1, screen.height() - screen.height() / 10);

    params.Frame.X = -1, params.Frame.Y = -1;  // the default position: centred
    TFMEingabe centred;
    centred.Setup(params);
    // Centred within one pixel, which allows for rounding when the width difference is odd.
    EXPECT_LE(std::abs(centred.geometry().center().x() - screen.center().x()), 1);
}

TEST_F(EingabeTest, ALongQuestionWrapsAndMakesTheDialogTallerButNeverAboveTheScreen)
{
    const QRect screen = Screen();
    TEingabeParams params;
    // The dialog starts five pixels above the screen's bottom and has a question thirty sentences
    // long.
    params.Frame.X = 0, params.Frame.Y = screen.height() - 5, params.Frame.Width = 300;
    for (int i = 0; i < 30; ++i)
        params.Question += "Eine recht lange Frage, die umbrechen muss. ";
    TFMEingabe dialog;
    dialog.Setup(params);
    const QLabel* label = Child<QLabel>(&dialog, "LAFrage");
    // The question wraps onto more than three lines of the label's font.
    EXPECT_GT(label->height(), 3 * label->fontMetrics().height());
    // The dialog grows to hold the wrapped label with the entry below it.
    EXPECT_GT(dialog.height(), label->geometry().bottom() + Child<QLineEdit>(&dialog, "ED")->height());
    // The taller dialog is moved up so that it stays on the screen.
    EXPECT_GE(dialog.y(), 0);
    // The label leaves room for the button column.
    EXPECT_LE(label->width() + TAntwortDialog::ButtonColumnWidth, dialog.width());

    for (int i = 0; i < 5; ++i)
        params.Question += params.Question;  // taller than the screen
    TFMEingabe tall;
    tall.Setup(params);
    EXPECT_EQ(tall.y(), 0);  // the question's start stays readable
}

// --- Date dialog ------------------------------------------------------------------------

class DatumTest : public DialogTest {};

TEST_F(DatumTest, ShowsTheDayAndGivesBackWholeDays)
{
    TDatumParams params;
    // The part after the decimal point is the time of day, and the calendar shows only the day.
    params.Date = 36526.75;  // 1 January 2000, 18:00
    params.Frame.Width = 100;
    TFMDatum dialog;
    dialog.Setup(params);
    QCalendarWidget* calendar = Child<QCalendarWidget>(&dialog, "MC");
    EXPECT_EQ(calendar->selectedDate(), QDate(2000, 1, 1));
    // Weeks start on Monday and show ISO week numbers.
    EXPECT_EQ(calendar->firstDayOfWeek(), Qt::Monday);
    EXPECT_EQ(calendar->verticalHeaderFormat(), QCalendarWidget::ISOWeekNumbers);
    // The requested width of 100 is not used; the width is the button column plus the calendar.
    EXPECT_EQ(dialog.width(), TAntwortDialog::ButtonColumnWidth + TFMDatum::CalendarWidth);
    EXPECT_GE(dialog.height(), 10 * TAntwortDialog::ButtonHeight);

    calendar->setSelectedDate(QDate(2024, 2, 29));
    Child<QPushButton>(&dialog, "BTOk")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Trace: 24 years including six leap years give 8766 days to 1 January 2024, and January plus
    // February to the 29th add 59 more, so 36526 + 8825 = 45351. The day's fraction is dropped,
    // leaving whole days.
    EXPECT_EQ(dialog.Result(), 45351.0);
}

TEST_F(DatumTest, DaysOutsideTheLimitsAreRefused)
{
    TDatumParams params;
    params.Date = 36526;
    params.Minimum = 36526;  // 1 January 2000
    params.Maximum = 36556;  // 31 January 2000
    // The format writes the limits in messages as "01.01.2000"; both limits count as allowed.
    params.Format = "dd.mm.yyyy";
    const std::pair<QDate, const char*> cases[] = {
        {QDate(1999, 12, 31), "Please choose a date no earlier than 01.01.2000."},
        {QDate(2000, 2, 1), "Please choose a date no later than 31.01.2000."},
        {QDate(2000, 1, 1), nullptr},
        {QDate(2000, 1, 31), nullptr},
    };
    for (const auto& [date, message] : cases) {
        meldungen.Meldungen.clear();
        TFMDatum dialog;
        dialog.Setup(params);
        Child<QCalendarWidget>(&dialog, "MC")->setSelectedDate(date);
        dialog.accept();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, message == nullptr) << date.toString().toStdString();
        // LastMessage is empty when no message was shown.
        EXPECT_EQ(LastMessage(), message ? message : "");
    }
    // Without a pattern the limit is written in the short date format.
    params.Format.clear();
    TFMDatum dialog;
    dialog.Setup(params);
    Child<QCalendarWidget>(&dialog, "MC")->setSelectedDate(QDate(1999, 1, 1));
    dialog.accept();
    // The German short date format happens to write the limit the same way.
    EXPECT_EQ(LastMessage(), "Please choose a date no earlier than 01.01.2000.");
}

TEST_F(DatumTest, EnterOnTheCalendarConfirmsOnce)
{
    TDatumParams params;
    // 45352 is 1 March 2024, one day after 45351, and the minimum is that same day.
    params.Date = 45352;
    params.Minimum = 45352;
    TModalAction action([](QWidget* modal) {
        auto* calendar = Child<QCalendarWidget>(modal, "MC");
        QWidget* days = calendar->findChild<QTableView*>();
        ASSERT_NE(days, nullptr);
        calendar->setSelectedDate(QDate(2024, 2, 28));
        // The first Enter picks 28 February, which is refused with a message while the dialog
        // stays open.
        PressKey(days, Qt::Key_Return);
        calendar->setSelectedDate(QDate(2024, 3, 2));
        // The second Enter picks 2 March, which is allowed and ends the dialog.
        PressKey(days, Qt::Key_Return);
    });
    EXPECT_TRUE(TFMDatum::Execute(params));
    EXPECT_EQ(params.Date, 45353.0);
    ASSERT_EQ(meldungen.Meldungen.size(), 1u);  // the refused day, told once
    EXPECT_EQ(LastMessage(), "Please choose a date no earlier than 01.03.2024.");
}

TEST_F(DatumTest, TheCalendarGrowsWithTheMaximisedWindowAndShrinksBack)
{
    TDatumParams params;
    params.Date = 45352;
    params.Frame.Width = 400;
    TFMDatum dialog;
    dialog.Setup(params);
    dialog.show();
    QCalendarWidget* calendar = Child<QCalendarWidget>(&dialog, "MC");
    const QSize normal = calendar->size();
    const QRect normalGeometry = dialog.geometry();
    // Clicking the button maximises the window, and processing events applies the new size.
    Child<QPushButton>(&dialog, "BTMaximal")->click();
    QApplication::processEvents();
    // The test is skipped when the platform plugin does not maximise windows.
    if (!dialog.isMaximized())
        GTEST_SKIP() << "this platform plugin does not maximise windows";
    EXPECT_GT(calendar->width(), normal.width());
    EXPECT_GT(calendar->height(), normal.height());
    Child<QPushButton>(&dialog, "BTNormal")->click();
    QApplication::processEvents();
    // The restore button brings back the exact earlier geometry and calendar size.
    EXPECT_EQ(dialog.geometry(), normalGeometry);
    EXPECT_EQ(calendar->size(), normal);
}

// --- Time dialog ------------------------------------------------------------------------

class ZeitTest : public DialogTest {
protected:
    // A dialog for format, opened on start (fractions of a day) and set up.
    void Open(TFMZeit& dialog, const std::string& format, double start)
    {
        // The time is a fraction of a day, optionally with a date in front, and the format is a
        // pattern like "hh:nn".
        TZeitParams params;
        params.Time = start;
        params.Format = format;
        dialog.Setup(params);
    }

    // Types text over the whole entry, key by key, as a user does.
    static void TypeOver(TZeitEingabe* picker, const QString& text)
    {
        // Selecting everything makes the typing replace the shown time.
        picker->selectAll();
        TypeText(picker, text);
    }

    // The spin box's inner line edit is where the tests set the cursor position.
    static QLineEdit* Line(TZeitEingabe* picker) { return picker->findChild<QLineEdit*>(); }
};

// Hours, minutes and seconds as a fraction of a day.
double At(int hours, int minutes, int seconds = 0)
{
    // For example, At(8, 15) is 29700 / 86400 = 0.34375.
    return ((hours * 60 + minutes) * 60 + seconds) / 86400.0;
}

TEST_F(ZeitTest, ShowsTheTimeInTheFieldsPattern)
{
    // In these patterns "nn" stands for minutes, quoted text is shown as it is, "t" picks the
    // short time format and "" the long one.
    const std::pair<const char*, const char*> cases[] = {
        {"hh:nn", "20:05"},
        {"h:nn:ss", "20:05:09"},
        {"hh:nn 'Uhr'", "20:05 Uhr"},  // quoted text keeps its letters
        {"h:nn am/pm", "8:05 pm"},     // with a marker the hour counts to 12
        {"hh.nn \"h\"", "20.05 h"},
        {"t", "20:05"},    // the short time format of the settings
        {"", "20:05:09"},  // empty: the long time format
    };
    for (const auto& [pattern, expected] : cases) {
        TFMZeit dialog;
        Open(dialog, pattern, 45352 + At(20, 5, 9));  // a value with a date: only its time counts
        EXPECT_EQ(Child<TZeitEingabe>(&dialog, "DT")->text().toStdString(), expected) << pattern;
    }
    // Under US settings the empty pattern shows the 12-hour long time with the settings' PM text.
    TScopedLocaleSettings us(UsSettings());
    TFMZeit dialog;
    Open(dialog, "", At(20, 5, 9));
    EXPECT_EQ(Child<TZeitEingabe>(&dialog, "DT")->text().toStdString(), "8:05:09 PM");
}

TEST_F(ZeitTest, ShowsTheTimeOfDayAndChecksItsLimits)
{
    TZeitParams params;
    params.Time = 45352 + 8.25 / 24;  // a value with a date: only its time counts
    params.Minimum = 8.0 / 24;
    params.Maximum = 18.0 / 24;
    params.Format = "hh:nn";
    TFMZeit dialog;
    dialog.Setup(params);
    TZeitEingabe* picker = Child<TZeitEingabe>(&dialog, "DT");
    // 8.25 hours is 8:15, and the date part 45352 is not shown.
    EXPECT_EQ(picker->text(), QStringLiteral("08:15"));
    // Accepting without typing reads the shown text back as the same time.
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted) << "the time shown reads back";
    EXPECT_DOUBLE_EQ(dialog.Result(), 8.25 / 24);

    // The result is reset so that the earlier acceptance does not hide the refusals that follow.
    dialog.setResult(QDialog::Rejected);
    TypeOver(picker, QStringLiteral("07:59"));
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    // The limit in the message is written in the field's pattern.
    EXPECT_EQ(LastMessage(), "Please enter a time no earlier than 08:00.");
    TypeOver(picker, QStringLiteral("18:01"));
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(LastMessage(), "Please enter a time no later than 18:00.");
    TypeOver(picker, QStringLiteral("18:00"));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // 18:00 equals the maximum, which is allowed, and gives 0.75.
    EXPECT_DOUBLE_EQ(dialog.Result(), 0.75);
    // The two refusals gave one message each.
    EXPECT_EQ(meldungen.Meldungen.size(), 2u);
}

TEST_F(ZeitTest, TypedTextThatIsNoTimeOfTheFormatIsRefused)
{
    TFMZeit dialog;
    Open(dialog, "hh:nn", 10.5 / 24);
    TZeitEingabe* picker = Child<TZeitEingabe>(&dialog, "DT");
    // Refused in order: a marker the pattern lacks, missing minutes, a one-digit minute, and
    // trailing text.
    for (const char* text : {"5:00 AM", "7", "17:1", "17:15x"}) {
        TypeOver(picker, QString::fromLatin1(text));
        ASSERT_EQ(picker->text(), QString::fromLatin1(text)) << "the picker shows what was typed";
        dialog.accept();
        EXPECT_NE(dialog.result(), QDialog::Accepted) << text;
        EXPECT_EQ(LastMessage(), "Please enter the time in the form \"10:30\".") << text;
    }
    TypeOver(picker, QStringLiteral("17:00"));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(dialog.Result(), 17.0 / 24);
}

// What the keys type is read as a whole when OK is pressed: taken as it reads, or
// refused with an example of the form (the fixture's clock says 10:30).
TEST_F(ZeitTest, TypedTimesAreTakenAsTheyReadOrRefused)
{
    struct TCase {
        bool Us;  // US settings (decimal point, 12-hour clock) instead of German ones
        const char* Format;
        const char* Typed;
        std::optional<double> Taken;  // nothing: refused
        const char* Example = "";     // the form the refusal shows
    };
    // Hours above 23 and minutes above 59 are refused. The pattern's literal text may be left out
    // or written in any letter case, but extra text is refused. A pattern with a marker needs it
    // and counts hours to 12, so "12:10 am" is 0:10 and "21:30 pm" is refused. Seconds in the
    // pattern must be typed. An empty pattern takes either the long or the short format, and "now"
    // in any case takes the clock's 10:30.
    const TCase cases[] = {
        {false, "hh:nn", "21:15", At(21, 15)},
        {false, "hh:nn", "25:00", std::nullopt, "10:30"},
        {false, "hh:nn", "12:61", std::nullopt, "10:30"},
        {false, "hh:nn", "abc", std::nullopt, "10:30"},
        {false, "hh:nn \"Uhr\"", "21:15", At(21, 15)},  // the literal text may be left out
        {false, "hh:nn \"Uhr\"", "21:15 Uhr", At(21, 15)},
        {false, "hh:nn \"Uhr\"", "21:15 Uhr!", std::nullopt, "10:30 Uhr"},
        {false, "hh:nn \"ч\"", "21:15 Ч", At(21, 15)},  // literal text in another script and case
        {false, "\"𠮷時刻\" hh:nn", "21:15", At(21, 15)},
        {false, "h:nn am/pm", "9:30 AM", At(9, 30)},  // the marker in any letter case
        {false, "h:nn am/pm", "9:30 am", At(9, 30)},
        {false, "h:nn am/pm", "9:30 Am", At(9, 30)},
        {false, "h:nn am/pm", "9:30 PM", At(21, 30)},
        {false, "h:nn am/pm", "12:10 am", At(0, 10)},
        {false, "h:nn am/pm", "9:30", std::nullopt, "10:30 am"},
        {false, "h:nn am/pm", "21:30 pm", std::nullopt, "10:30 am"},
        {false, "hh:nn:ss", "21:15:30", At(21, 15, 30)},
        {false, "hh:nn:ss", "21:15", std::nullopt, "10:30:00"},
        {false, "hh.nn", "21.15", At(21, 15)},
        {false, "", "21:15:30", At(21, 15, 30)},  // the long and the short time format
        {false, "", "21:15", At(21, 15)},
        {false, "", "9:15 PM", std::nullopt, "10:30:00"},
        {false, "hh:nn", "Now", At(10, 30)},
        {false, "", "now", At(10, 30)},
        {true, "", "9:15:20 pm", At(21, 15, 20)},
        {true, "", "9:15 PM", At(21, 15)},
        {true, "", "21:15", std::nullopt, "10:30:00 AM"},
        {true, "hh.nn", "21.15", At(21, 15)},
        {true, "h:nn am/pm", "9:30 AM", At(9, 30)},
        {true, "hh:nn \"Uhr\"", "25:00 Uhr", std::nullopt, "10:30 Uhr"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Typed) + " in \"" + c.Format + "\"" + (c.Us ? " (US)" : ""));
        // The optional installs the US settings only for US rows and removes them at the end of
        // the iteration.
        std::optional<TScopedLocaleSettings> us;
        if (c.Us)
            us.emplace(UsSettings());
        TFMZeit dialog;
        // Every dialog starts at 8:00, which no accepted row yields, so "now" shows the clock and
        // not the start time.
        Open(dialog, c.Format, At(8, 0));
        TZeitEingabe* picker = Child<TZeitEingabe>(&dialog, "DT");
        TypeOver(picker, QString::fromUtf8(c.Typed));
        ASSERT_EQ(picker->text(), QString::fromUtf8(c.Typed)) << "the picker shows what was typed";
        // The count is taken before OK so that each refusal must add exactly one message.
        const std::size_t messages = meldungen.Meldungen.size();
        dialog.accept();
        if (c.Taken) {
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(dialog.Result(), *c.Taken);
            EXPECT_EQ(meldungen.Meldungen.size(), messages);
        } else {
            EXPECT_NE(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(LastMessage(), std::string("Please enter the time in the form \"") + c.Example + "\".");
            EXPECT_EQ(meldungen.Meldungen.size(), messages + 1);
        }
    }
}

// Up and Down step the part under the cursor (with the whole entry selected, the
// minutes) round the clock, from the time typed or else the time shown, and show the
// result in the field's pattern, which OK then takes.
TEST_F(ZeitTest, ArrowKeysStepThePartUnderTheCursorAndKeepThePattern)
{
    constexpr int kAll = -1;  // the whole entry selected
    struct TCase {
        const char* Format;
        double Start;
        const char* Typed;  // typed over the entry first; nullptr: nothing typed
        int Cursor;
        Qt::Key Key;
        const char* Shown;
        double Taken;
    };
    // Steps wrap round the clock, from 0:00 down to 23:59 and from 23:59 up to 0:00. Cursor 1 lies
    // in the hours and 4 in the minutes. Typed "abc" is no time, so the step starts from the shown
    // 08:00. In am/pm patterns, a step on the marker (cursor 7) moves twelve hours, and a step
    // from 59 seconds carries into the minutes.
    const TCase cases[] = {
        {"hh:nn", At(8, 15), nullptr, kAll, Qt::Key_Up, "08:16", At(8, 16)},
        {"hh:nn", At(8, 15), nullptr, kAll, Qt::Key_Down, "08:14", At(8, 14)},
        {"hh:nn", At(8, 15), nullptr, 1, Qt::Key_Up, "09:15", At(9, 15)},
        {"hh:nn", At(8, 15), nullptr, 4, Qt::Key_Down, "08:14", At(8, 14)},
        {"hh:nn", At(0, 0), nullptr, kAll, Qt::Key_Down, "23:59", At(23, 59)},
        {"hh:nn \"Uhr\"", At(23, 59), nullptr, kAll, Qt::Key_Up, "00:00 Uhr", 0},
        {"hh:nn \"Uhr\"", At(8, 0), "21:15", kAll, Qt::Key_Up, "21:16 Uhr", At(21, 16)},
        {"hh:nn \"Uhr\"", At(8, 0), "abc", kAll, Qt::Key_Up, "08:01 Uhr", At(8, 1)},
        {"h:nn am/pm", At(11, 59), nullptr, kAll, Qt::Key_Up, "12:00 pm", At(12, 0)},
        {"h:nn am/pm", At(0, 30), nullptr, 0, Qt::Key_Down, "11:30 pm", At(23, 30)},
        {"h:nn am/pm", At(9, 30), nullptr, 7, Qt::Key_Up, "9:30 pm", At(21, 30)},
        {"h:nn am/pm", At(9, 30), "9:30 AM", 2, Qt::Key_Up, "9:31 am", At(9, 31)},
        {"hh:nn:ss", At(8, 15, 59), nullptr, 8, Qt::Key_Up, "08:16:00", At(8, 16)},
        // The cursor counts UTF-16 units, the pattern's text is UTF-8: position 8 stands in
        // the minutes after a literal of four characters, five units and eleven bytes.
        {"\"𠮷時刻\" hh:nn", At(8, 15), nullptr, 8, Qt::Key_Up, "𠮷時刻 08:16", At(8, 16)},
        {"\"𠮷時刻\" hh:nn", At(8, 15), nullptr, 6, Qt::Key_Up, "𠮷時刻 09:15", At(9, 15)},
        {"hh:nn \"ч\"", At(8, 0), "21:15 ч", kAll, Qt::Key_Up, "21:16 ч", At(21, 16)},
        {"", At(8, 15, 30), nullptr, 1, Qt::Key_Up, "09:15:30", At(9, 15, 30)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Format) + " " + c.Shown);
        TFMZeit dialog;
        Open(dialog, c.Format, c.Start);
        TZeitEingabe* picker = Child<TZeitEingabe>(&dialog, "DT");
        if (c.Typed)
            TypeOver(picker, QString::fromUtf8(c.Typed));
        // kAll selects the whole entry; otherwise the cursor is placed in the inner line edit.
        if (c.Cursor == kAll)
            picker->selectAll();
        else
            Line(picker)->setCursorPosition(c.Cursor);
        // keyClick sends both the press and the release of the key.
        QTest::keyClick(picker, c.Key);
        EXPECT_EQ(picker->text().toStdString(), c.Shown);
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        // An exact compare: OK must give the same double that At gives for the shown time.
        EXPECT_EQ(dialog.Result(), c.Taken);
    }
    EXPECT_TRUE(meldungen.Meldungen.empty());
}

TEST_F(ZeitTest, RepeatedStepsStayInTheSamePartAndTheSpinButtonsStepToo)
{
    TFMZeit dialog;
    Open(dialog, "h:nn am/pm", At(9, 58));
    // The dialog is shown so that the spin buttons get real geometry for the clicks below.
    dialog.show();
    TZeitEingabe* picker = Child<TZeitEingabe>(&dialog, "DT");
    // Position 3 of "9:58 am" lies in the minutes.
    Line(picker)->setCursorPosition(3);  // in the minutes
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(picker, Qt::Key_Up);
    // Three steps up from 9:58 go through 9:59 and 10:00 to 10:01.
    EXPECT_EQ(picker->text(), QStringLiteral("10:01 am")) << "the hour grew a digit";
    QTest::keyClick(picker, Qt::Key_Up);
    EXPECT_EQ(picker->text(), QStringLiteral("10:02 am")) << "still the minutes";

    // Builds the option a spin box passes to its style, so that the style can report where its
    // buttons are and the clicks can go to their centres.
    QStyleOptionSpinBox option;
    option.initFrom(picker);
    option.subControls = QStyle::SC_All;
    option.buttonSymbols = picker->buttonSymbols();
    option.frame = picker->hasFrame();
    // With both directions enabled, the style lays out both buttons as active.
    option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    for (const auto& [button, shown] :
         {std::pair(QStyle::SC_SpinBoxDown, "10:01 am"), std::pair(QStyle::SC_SpinBoxUp, "10:02 am")}) {
        const QRect area = picker->style()->subControlRect(QStyle::CC_SpinBox, &option, button, picker);
        // A style that gives no such button would return an invalid rectangle.
        ASSERT_TRUE(area.isValid());
        QTest::mouseClick(picker, Qt::LeftButton, {}, area.center());
        EXPECT_EQ(picker->text().toStdString(), shown);
    }
}

// --- Choice dialog ----------------------------------------------------------------------

class ListboxTest : public DialogTest {
protected:
    TListboxParams Params(const std::string& answer)
    {
        TListboxParams params;
        params.Answer = answer;
        // "Birne" and "birne" differ only in case; a case-blind preselection picks the first one,
        // index 1.
        params.VList = {"Apfel", "Birne", "birne"};
        return params;
    }
};

TEST_F(ListboxTest, PreselectsIgnoringCaseAndReturnsTheEntryAsListed)
{
    TFMListbox dialog;
    dialog.Setup(Params("BIRNE"));
    const QListWidget* list = Child<QListWidget>(&dialog, "LB");
    // The list's background is set to white.
    EXPECT_EQ(list->palette().color(QPalette::Base), QColor(Qt::white));
    ASSERT_EQ(list->selectedItems().size(), 1);
    EXPECT_EQ(list->row(list->selectedItems().first()), 1);
    // With no question, the question label is hidden.
    EXPECT_FALSE(Child<QLabel>(&dialog, "LAFrage")->isVisibleTo(&dialog));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.ResultIndex(), 1);
    EXPECT_EQ(dialog.Result(), "Birne");
}

TEST_F(ListboxTest, WithoutASelectionOkAsksForOne)
{
    TFMListbox dialog;
    // "Kiwi" matches no entry, so nothing is preselected.
    dialog.Setup(Params("Kiwi"));
    QListWidget* list = Child<QListWidget>(&dialog, "LB");
    dialog.show();  // focus makes the first row current, which is not a choice
    list->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(list->selectedItems().isEmpty());
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(meldungen.Meldungen.size(), 1u);
    EXPECT_EQ(LastMessage(), "Please choose an entry from the list.");
    // A missing choice is an error message, unlike the information shown for limits, and the
    // dialog stays open.
    EXPECT_EQ(meldungen.Meldungen[0].Kind, TMsgKind::Error);
    EXPECT_TRUE(dialog.isVisible());

    // A double click on an entry confirms it.
    QWidget* viewport = list->viewport();
    // A double click on row 2 accepts "birne" exactly as listed.
    const QPoint at = list->visualItemRect(list->item(2)).center();
    // Press, release and double click are sent in the order Qt delivers them for a real double
    // click.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick}) {
        QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    }
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Result(), "birne");
    EXPECT_EQ(dialog.ResultIndex(), 2);
}

TEST_F(ListboxTest, EnterConfirmsTheSelectedEntry)
{
    TListboxParams params = Params("birne");
    // Enter on the list confirms the preselected "Birne", so Execute returns index 1 and writes
    // the listed text into the answer.
    TModalAction enter([](QWidget* modal) { PressKey(Child<QListWidget>(modal, "LB"), Qt::Key_Return); });
    EXPECT_EQ(TFMListbox::Execute(params), 1);
    EXPECT_EQ(params.Answer, "Birne");
}

TEST_F(ListboxTest, ExecuteAndChooseFromListReturnTheIndexOrMinusOne)
{
    TListboxParams params = Params("apfel");
    TModalAction cancel([](QWidget* modal) { Child<QPushButton>(modal, "BTAbbrechen")->click(); });
    // Cancelling returns -1 and leaves the answer as it was.
    EXPECT_EQ(TFMListbox::Execute(params), -1);
    EXPECT_TRUE(cancel.Ran());
    EXPECT_EQ(params.Answer, "apfel");

    QColor colour;
    QPoint place;
    TModalAction pick([&](QWidget* modal) {
        auto* list = Child<QListWidget>(modal, "LB");
        colour = list->palette().color(QPalette::Base);
        place = modal->pos();
        list->setCurrentRow(1);
        Child<QPushButton>(modal, "BTOk")->click();
    });
    std::string value = "APFEL";
    // "APFEL" matches none of the entries, so nothing is preselected and the action picks row 1.
    // The invalid colour leaves the list with DesignedColour, and 30, 40 becomes the dialog's
    // position.
    EXPECT_EQ(TFMListbox::ChooseFromList("Sprache", QColor(), 30, 40, {"ENGLISH", "Deutsch"}, value), 1);
    EXPECT_TRUE(pick.Ran());
    EXPECT_EQ(value, "Deutsch");
    EXPECT_EQ(colour, TFMListbox::DesignedColour);
    EXPECT_EQ(place, QPoint(30, 40));
}

// --- Multi-line dialog ------------------------------------------------------------------

class MemoTest : public DialogTest {
protected:
    // Builds a memo for maxRow lines at a fixed width and returns the height it gets.
    int HeightFor(int maxRow)
    {
        TMemoParams params;
        params.MaxRow = maxRow;
        params.Frame.Width = 400;
        TFMMemo dialog;
        dialog.Setup(params);
        return dialog.height();
    }
};

TEST_F(MemoTest, KeepsTheLinesAndJoinsThemWithCrLf)
{
    TMemoParams params;
    // CRLF separates the lines; the literal is split in two only in the source.
    params.Answer = "Zeile 1\r\nZeile 2\r\n  eingerü"
                    "ckt";
    TFMMemo dialog;
    dialog.Setup(params);
    QPlainTextEdit* me = Child<QPlainTextEdit>(&dialog, "ME");
    EXPECT_EQ(me->toPlainText(), QString::fromUtf8("Zeile 1\nZeile 2\n  eingerückt"));
    me->appendPlainText(QStringLiteral("Zeile 4"));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Lines are joined with CRLF, and no CRLF follows the last one.
    EXPECT_EQ(dialog.Result(),
              "Zeile 1\r\nZeile 2\r\n  eingerü"
              "ckt\r\nZeile 4");  // nothing added at the end
}

TEST_F(MemoTest, IsSizedForOneToTwentyLines)
{
    // MaxRow is limited to between 1 and 20 lines, so 50 sizes like 20 and 0 like 1.
    EXPECT_EQ(HeightFor(50), HeightFor(20));
    EXPECT_EQ(HeightFor(0), HeightFor(1));
    EXPECT_GT(HeightFor(5), HeightFor(4));
    EXPECT_GT(HeightFor(20), HeightFor(19));
}

TEST_F(MemoTest, TheMemoFillsTheWindowBetweenTwoLinesOfSpace)
{
    TMemoParams params;
    params.Question = "Bemerkungen";
    params.MaxRow = 6;
    params.Frame.Width = 500;
    TFMMemo dialog;
    dialog.Setup(params);
    const QPlainTextEdit* me = Child<QPlainTextEdit>(&dialog, "ME");
    // One line is the larger of the designed line height and the font's line spacing; one such
    // line of space sits above and below the memo.
    const int line = std::max(TFMMemo::DesignedLineHeight, me->fontMetrics().lineSpacing());
    const QLabel* label = Child<QLabel>(&dialog, "LAFrage");
    EXPECT_EQ(me->y(), label->geometry().bottom() + 1 + line);
    EXPECT_EQ(me->geometry().bottom() + 1, dialog.height() - line);
    // The memo is MaxRow lines high.
    EXPECT_EQ(me->height(), 6 * line);
    dialog.show();
    dialog.resize(dialog.width() + 100, dialog.height() + 100);
    QApplication::processEvents();
    // All of the added height goes to the memo.
    EXPECT_EQ(me->height(), 6 * line + 100);
}

}  // namespace
