/*
 * Builds and runs the program's modal message dialog and sends the program's message calls to it.
 * The constructor takes the desktop's message font, derives margins, spacings and button sizes
 * from its average character width and line height, measures the wrapped text, places icon, label
 * and buttons by hand and fixes the window size before centring it on the primary screen.
 * AddButtons makes one button for each requested code, in code order, each closing the dialog with
 * its result. Esc and closing through the frame lead to the cancel button or mrCancel.
 */
#include "dialogs/FInfo.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <algorithm>
#include <cmath>

#include "config/UMeldung.h"
#include "dialogs/UQtText.h"

namespace {

// Icon size in pixels; it is also the least text height, so a one-line message is as tall as its
// icon.
constexpr int kIconSize = 32;

// number * numerator / denominator, rounded to the nearest integer.
int MulDiv(int number, int numerator, int denominator)
{
    // Computed in double and rounded half away from zero: MulDiv(10, 15, 8) is 18.75, giving 19.
    return static_cast<int>(std::lround(static_cast<double>(number) * numerator / denominator));
}

// Tabs become blanks up to the next multiple of eight columns, so the text measures
// and shows alike (a label has no tab stops of its own).
QString ExpandTabs(const QString& text)
{
    QString out;
    int column = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char('\t')) {
            // At column 3 a tab gives 5 blanks, reaching column 8; at column 8 it gives a full 8.
            const int blanks = 8 - column % 8;
            out.append(QString(blanks, QLatin1Char(' ')));
            column += blanks;
            continue;
        }
        out.append(c);
        // A line break starts counting columns again from zero.
        column = c == QLatin1Char('\n') ? 0 : column + 1;
    }
    return out;
}

QStyle::StandardPixmap IconOf(TMsgKind kind)
{
    switch (kind) {
    case TMsgKind::Warning: return QStyle::SP_MessageBoxWarning;
    case TMsgKind::Error: return QStyle::SP_MessageBoxCritical;
    case TMsgKind::Information: return QStyle::SP_MessageBoxInformation;
    case TMsgKind::Confirmation: return QStyle::SP_MessageBoxQuestion;
    case TMsgKind::Custom: break;
    }
    // SP_CustomBase stands for "no icon" here; the constructor then hides the picture.
    return QStyle::SP_CustomBase;
}

QString TitleOf(TMsgKind kind)
{
    const char* key = MsgKindTitleKey(kind);
    // Kinds without a title key take the application's display name.
    if (!key || !*key)
        return QGuiApplication::applicationDisplayName();
    return ToQString(GetText("Basics", key));
}

QRect ScreenGeometry()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen, a 1024 by 768 area is assumed.
    return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
}

}  // namespace

TFMInfo::TFMInfo(const std::string& text, TMsgKind kind, TMsgButtons buttons, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    , image_(new QLabel(this))
    , info_(new QLabel(this))
{
    setModal(true);
    image_->setObjectName(QStringLiteral("IMDlgTyp"));
    info_->setObjectName(QStringLiteral("LAInfo"));
    info_->setWordWrap(true);
    info_->setTextFormat(Qt::PlainText);
    info_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    info_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    setFont(QApplication::font("QMessageBox"));
    const QFontMetrics metrics(font());
    // The average character width is the width of "nWi" divided by three; horizontal sizes are
    // given in quarters of it and vertical ones in eighths of the line height.
    const int w = metrics.horizontalAdvance(QStringLiteral("nWi")) / 3;
    const int h = metrics.height();
    // With w = 7 and h = 16: margins 14 and 16, spacings 18 and 20, buttons 88 by 28, button gap
    // 9.
    const int hMargin = MulDiv(8, w, 4);
    const int vMargin = MulDiv(8, h, 8);
    const int hSpacing = MulDiv(10, w, 4);
    const int vSpacing = MulDiv(10, h, 8);
    const int buttonWidth = MulDiv(50, w, 4);
    const int buttonHeight = MulDiv(14, h, 8);
    const int buttonSpacing = MulDiv(5, w, 4);

    int count = 0;
    // Each code below kMsgButtonCount that the set contains counts once.
    for (int code = 0; code < kMsgButtonCount; ++code)
        count += buttons.Contains(static_cast<TMsgButton>(code)) ? 1 : 0;
    // Three buttons of 88 with gaps of 9 give 3 * 88 + 2 * 9 = 282; no buttons give 0.
    const int groupWidth = buttonWidth * count + buttonSpacing * std::max(0, count - 1);

    const QString message = ExpandTabs(ToDisplayLines(text));
    // The text wraps at half the screen width; the height starts at zero and grows with the text.
    const QRect needed = metrics.boundingRect(QRect(0, 0, ScreenGeometry().width() / 2, 0),
                                              Qt::TextWordWrap | Qt::TextExpandTabs, message);
    info_->setText(message);
    // The label gets one spacing more than the measured text width.
    const int textWidth = hSpacing + needed.width();
    // The label lays text out on its own; never give it less height than it needs.
    const int textHeight = std::max({kIconSize, needed.height(), info_->heightForWidth(textWidth)});

    const QStyle::StandardPixmap icon = IconOf(kind);
    if (icon != QStyle::SP_CustomBase) {
        image_->setPixmap(style()->standardIcon(icon).pixmap(kIconSize, kIconSize));
        image_->setGeometry(hMargin, vMargin, kIconSize, kIconSize);
    } else {
        image_->hide();
    }

    // The wider of the icon and text row and the button row, plus a margin on each side.
    const int clientWidth = std::max(hSpacing + kIconSize + textWidth, groupWidth) + 2 * hMargin;
    const int clientHeight = textHeight + buttonHeight + vSpacing + 2 * vMargin;
    setWindowTitle(TitleOf(kind));
    info_->setGeometry(hMargin + kIconSize + hSpacing, vMargin, textWidth, textHeight);

    // The button row sits right-aligned, one margin from the right and bottom edges.
    const QRect row(clientWidth - groupWidth - hMargin, clientHeight - vMargin - buttonHeight, groupWidth,
                    buttonHeight);
    AddButtons(buttons, row, buttonWidth, buttonSpacing);
    setFixedSize(clientWidth, clientHeight);
    // Centred on the primary screen, not on the parent window.
    move(ScreenGeometry().center() - QPoint(clientWidth / 2, clientHeight / 2));
}

void TFMInfo::AddButtons(TMsgButtons buttons, QRect area, int buttonWidth, int spacing)
{
    const TMsgButton defaultButton = MsgDefaultButton(buttons);
    const TMsgButton cancelButton = MsgCancelButton(buttons);
    int x = area.left();
    for (int code = 0; code < kMsgButtonCount; ++code) {
        const auto button = static_cast<TMsgButton>(code);
        if (!buttons.Contains(button))
            continue;
        // The caption comes from the "Basics" language section under the button's name, which is
        // also its object name.
        auto* push = new QPushButton(ToQString(GetText("Basics", MsgButtonName(button))), this);
        push->setObjectName(QString::fromLatin1(MsgButtonName(button)));
        push->setGeometry(x, area.top(), buttonWidth, area.height());
        const int result = MsgButtonResult(button);
        // A button without a result (Help) leaves the dialog open.
        connect(push, &QPushButton::clicked, this, [this, result] {
            if (result != mrNone)
                done(result);
        });
        if (button == defaultButton) {
            push->setDefault(true);
            // Focus goes to the default button, so Enter presses it.
            push->setFocus();
        }
        // cancelButton_ stays null when the set has no cancel button.
        if (button == cancelButton)
            cancelButton_ = push;
        x += buttonWidth + spacing;
    }
}

void TFMInfo::reject()
{
    done(mrCancel);
}

void TFMInfo::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // The cancel button's own result is returned, which need not be mrCancel.
        if (cancelButton_)
            cancelButton_->click();
        else
            reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

int TFMInfo::MsgDlg(const std::string& text, TMsgKind kind, TMsgButtons buttons, int /*helpContext*/)
{
    // The active window becomes the parent; exec blocks until a button or the frame closes the
    // dialog.
    TFMInfo dialog(text, kind, buttons, QApplication::activeWindow());
    return dialog.exec();
}

int TQtMeldungen::MsgDlg(const std::string& text, TMsgKind kind, TMsgButtons buttons, int helpContext)
{
    return TFMInfo::MsgDlg(text, kind, buttons, helpContext);
}

void TQtMeldungen::StockMessage(const std::string& text, TStockIcon icon)
{
    // An error icon gives a critical box, every other icon an information box, each with OK alone.
    QMessageBox box(icon == TStockIcon::Error ? QMessageBox::Critical : QMessageBox::Information,
                    QGuiApplication::applicationDisplayName(), ToQString(text), QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}
