/*
 * Tests the message dialog TFMInfo. Each case builds a dialog from a text, a message kind and a
 * set of buttons, then checks how the buttons are laid out and which is the default, which result
 * each way of closing gives, the title and icon, and how the dialog sizes itself to its text. The
 * last two tests swap in an empty language to check the text shown for missing keys, and a Qt
 * message target to check that MsgDlg and StockMessage reach the screen. Each test puts back
 * whatever global it replaced.
 */
#include "dialogs/FInfo.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include "DialogTest.h"
#include "config/UMeldung.h"

namespace {

// Helpers shared by the message dialog tests; children are found by object name, and each button's
// name is its language key, such as "OK".
class InfoTest : public DialogTest {
protected:
    // Sends only a key press, with no release, straight to the widget; sendEvent delivers it
    // before it returns, so the test can check the result on the next line.
    static void PressKey(QWidget* widget, int key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(widget, &press);
    }
    static QPushButton* Button(const TFMInfo& dialog, const char* name) { return Child<QPushButton>(&dialog, name); }
    // The primary screen's width is the upper bound the sizing test holds the dialog to.
    static int ScreenWidth() { return QGuiApplication::primaryScreen()->geometry().width(); }
};

// One layout case: the buttons asked for, the expected object names from left to right, the
// expected default button, and the result Escape must give.
struct TButtonCase {
    TMsgButtons Buttons;
    std::vector<const char*> Order;  // left to right
    const char* Default;             // nullptr: none
    int OnEscape;
};

TEST_F(InfoTest, ButtonsAreLaidOutInOrderWithTheirDefaultAndCancelButton)
{
    // The order in the set does not set the layout: {Cancel, OK} still lays out OK before Cancel.
    // Escape gives mrCancel when Cancel is present, and also for Abort/Retry/Ignore, which has no
    // Cancel. Yes/No and a lone No give mrNo, and a lone OK gives mrOk.
    const TButtonCase cases[] = {
        {{TMsgButton::OK}, {"OK"}, "OK", mrOk},
        {{TMsgButton::Cancel, TMsgButton::OK}, {"OK", "Cancel"}, "OK", mrCancel},
        {{TMsgButton::Cancel, TMsgButton::No, TMsgButton::Yes}, {"Yes", "No", "Cancel"}, "Yes", mrCancel},
        {{TMsgButton::Yes, TMsgButton::No}, {"Yes", "No"}, "Yes", mrNo},
        {{TMsgButton::No}, {"No"}, nullptr, mrNo},  // the default would be Retry
        {{TMsgButton::Abort, TMsgButton::Retry, TMsgButton::Ignore}, {"Abort", "Retry", "Ignore"}, "Retry", mrCancel},
    };
    for (const TButtonCase& c : cases) {
        TFMInfo dialog("Message", TMsgKind::Confirmation, c.Buttons);
        const QList<QPushButton*> buttons = dialog.findChildren<QPushButton*>();
        // findChildren also returns hidden buttons, so an exact count rules out buttons beyond
        // those listed.
        ASSERT_EQ(buttons.size(), static_cast<qsizetype>(c.Order.size()));
        // Starting at -1 lets a first button at x 0 pass; after that each x must be strictly
        // greater, which proves the left-to-right order.
        int lastX = -1;
        for (const char* name : c.Order) {
            QPushButton* button = Button(dialog, name);
            ASSERT_NE(button, nullptr);
            EXPECT_GT(button->x(), lastX) << name;
            lastX = button->x();
            // With a null Default every button must be non-default; otherwise only the named one
            // may be.
            EXPECT_EQ(button->isDefault(), c.Default && std::string(c.Default) == name) << name;
        }
        // The row ends at the right margin, the same distance as the text from the left.
        const QPushButton* last = Button(dialog, c.Order.back());
        // In Qt, geometry().right() is x + width - 1, so the extra -1 gives the gap to the
        // dialog's right edge. It is compared with the icon label's x, the left margin.
        EXPECT_EQ(dialog.width() - last->geometry().right() - 1, Child<QLabel>(&dialog, "IMDlgTyp")->x());

        // The dialog is shown first so that isVisible can turn false once Escape closes it.
        dialog.show();
        PressKey(&dialog, Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), c.OnEscape) << c.Order.front();
    }
}

TEST_F(InfoTest, EachButtonReturnsItsResultButHelpDoesNotClose)
{
    const std::pair<const char*, int> results[] = {
        {"Yes", mrYes},     {"No", mrNo},         {"OK", mrOk},   {"Cancel", mrCancel},   {"Abort", mrAbort},
        {"Retry", mrRetry}, {"Ignore", mrIgnore}, {"All", mrAll}, {"NoToAll", mrNoToAll}, {"YesToAll", mrYesToAll},
    };
    for (const auto& [name, result] : results) {
        // All eleven buttons are present at once, so each name is checked in the same crowded
        // layout.
        TFMInfo dialog("Message", TMsgKind::Warning,
                       {TMsgButton::Yes, TMsgButton::No, TMsgButton::OK, TMsgButton::Cancel, TMsgButton::Abort,
                        TMsgButton::Retry, TMsgButton::Ignore, TMsgButton::All, TMsgButton::NoToAll,
                        TMsgButton::YesToAll, TMsgButton::Help});
        dialog.show();
        // Help is clicked before each real button to show that it leaves the dialog open.
        Button(dialog, "Help")->click();
        EXPECT_TRUE(dialog.isVisible());
        Button(dialog, name)->click();
        EXPECT_FALSE(dialog.isVisible()) << name;
        EXPECT_EQ(dialog.result(), result) << name;
        // The caption comes from the language section "Basics" under the button's object name.
        EXPECT_EQ(Button(dialog, name)->text().toStdString(), GetText("Basics", name));
    }
}

TEST_F(InfoTest, ClosingThroughTheFrameGivesCancelWhateverTheButtons)
{
    // Yes/No has no Cancel button, yet closing the frame must still give mrCancel.
    TFMInfo dialog("Save the changes?", TMsgKind::Confirmation, {TMsgButton::Yes, TMsgButton::No});
    dialog.show();
    dialog.close();
    EXPECT_EQ(dialog.result(), mrCancel);
}

TEST_F(InfoTest, KindGivesTitleAndIcon)
{
    // A known display name lets the Custom kind's title be compared exactly.
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Tavix"));
    const std::pair<TMsgKind, const char*> kinds[] = {
        {TMsgKind::Warning, "Warning"},
        {TMsgKind::Error, "Error"},
        {TMsgKind::Information, "Information"},
        {TMsgKind::Confirmation, "Confirm"},
    };
    for (const auto& [kind, title] : kinds) {
        TFMInfo dialog("x", kind, {TMsgButton::OK});
        EXPECT_EQ(dialog.windowTitle().toStdString(), title);
        EXPECT_FALSE(Child<QLabel>(&dialog, "IMDlgTyp")->pixmap().isNull()) << title;
    }
    // The Custom kind takes the application display name as its title and hides the icon label.
    TFMInfo custom("x", TMsgKind::Custom, {TMsgButton::OK});
    EXPECT_EQ(custom.windowTitle(), QStringLiteral("Tavix"));
    // Shown first, because isVisible is false for any widget of a window that was never shown.
    custom.show();
    EXPECT_FALSE(Child<QLabel>(&custom, "IMDlgTyp")->isVisible());
    // The text keeps its place beside where the icon would be.
    TFMInfo error("x", TMsgKind::Error, {TMsgButton::OK});
    // The text label's geometry must match that of a dialog that has an icon.
    EXPECT_EQ(Child<QLabel>(&custom, "LAInfo")->geometry(), Child<QLabel>(&error, "LAInfo")->geometry());
}

TEST_F(InfoTest, SizesItselfToTheText)
{
    // Even an empty text gets a label 32 pixels high.
    TFMInfo empty("", TMsgKind::Information, {TMsgButton::OK});
    EXPECT_EQ(Child<QLabel>(&empty, "LAInfo")->height(), 32);

    // Eighty copies of "word " make 400 characters, far wider than half a screen, so the label
    // must wrap.
    std::string longText;
    for (int i = 0; i < 80; ++i)
        longText += "word ";
    TFMInfo wrapped(longText, TMsgKind::Information, {TMsgButton::OK});
    const QLabel* label = Child<QLabel>(&wrapped, "LAInfo");
    const int lineHeight = QFontMetrics(wrapped.font()).height();
    EXPECT_LE(label->width(), ScreenWidth() / 2 + 2 * lineHeight);  // half the screen plus the spacing
    EXPECT_GE(label->height(), 3 * lineHeight);                     // wrapped onto several lines
    EXPECT_GE(label->heightForWidth(label->width()), 0);
    // If heightForWidth at the label's own width is no more than its height, every wrapped line
    // fits.
    EXPECT_LE(label->heightForWidth(label->width()), label->height());  // nothing cut off
    EXPECT_LE(wrapped.width(), ScreenWidth());

    // Tabs are expanded to the next multiple of eight columns before measuring.
    TFMInfo tabbed("a\tb\r\nlonger\tc", TMsgKind::Information, {TMsgButton::OK});
    // Worked through: "a" then a tab runs to column 8, which is seven spaces; "longer" is six
    // columns, so its tab adds two spaces. The "\r\n" becomes "\n".
    EXPECT_EQ(Child<QLabel>(&tabbed, "LAInfo")->text(), QStringLiteral("a       b\nlonger  c"));
    TFMInfo plain("a b", TMsgKind::Information, {TMsgButton::OK});
    // The tabbed text must measure wider than "a b", which shows the label was sized after the
    // tabs were expanded.
    EXPECT_GT(Child<QLabel>(&tabbed, "LAInfo")->width(), Child<QLabel>(&plain, "LAInfo")->width());
}

TEST_F(InfoTest, MissingCaptionKeysShowTheMissingKeyText)
{
    // A language loaded from a folder that does not exist has no keys. SetSprache returns the
    // language it replaces, and that language is put back at the end.
    TSprache empty(std::string(TAVIX_DATA_SOURCE) + "/no-such-folder/");
    TSprache* previous = SetSprache(&empty);
    TFMInfo dialog("x", TMsgKind::Error, {TMsgButton::OK});
    EXPECT_EQ(Child<QPushButton>(&dialog, "OK")->text(), QStringLiteral("#_OK"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("#_Error"));
    // Only EXPECT checks come before this, so the old language is put back even when one of them
    // fails.
    SetSprache(previous);
}

TEST_F(InfoTest, TheProgramsMessageTargetShowsTheDialogAndTheStockBox)
{
    // The Qt message target takes the place of the fixture's; the previous one is put back at the
    // end of the test.
    TQtMeldungen qt;
    TMeldungsZiel* previous = SetMeldungsZiel(&qt);
    std::string shownText;
    // The action receives the modal dialog that MsgDlg opens. It must exist before the call,
    // because the dialog blocks until a button closes it.
    TModalAction answerNo([&](QWidget* modal) {
        shownText = Child<QLabel>(modal, "LAInfo")->text().toStdString();
        Child<QPushButton>(modal, "No")->click();
    });
    // MsgDlg returns the result of the button that closed the dialog, here No.
    EXPECT_EQ(MsgDlg("Save the changes to \"Brief.TXL\"?", TMsgKind::Confirmation,
                     {TMsgButton::Yes, TMsgButton::No, TMsgButton::Cancel}),
              mrNo);
    EXPECT_TRUE(answerNo.Ran());
    EXPECT_EQ(shownText, "Save the changes to \"Brief.TXL\"?");

    // Single-byte text reaches the screen as the characters it stands for.
    QString stockText;
    // An ASSERT inside the lambda returns only from the lambda, so Ran and the text check below
    // still run.
    TModalAction closeStock([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        stockText = box->text();
        EXPECT_EQ(box->icon(), QMessageBox::Critical);
        box->button(QMessageBox::Ok)->click();
    });
    StockMessage("Die Datei fehlt: Größ"
                 "e.xml",
                 TStockIcon::Error);
    EXPECT_TRUE(closeStock.Ran());
    // The text shown is compared with the same words read from UTF-8.
    EXPECT_EQ(stockText, QString::fromUtf8("Die Datei fehlt: Größe.xml"));
    SetMeldungsZiel(previous);
}

}  // namespace
