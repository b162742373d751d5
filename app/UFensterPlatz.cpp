/*
 * Keeps the main window's bounds, the log's height and the list's column widths between runs
 * through TKonf, and pulls a window back onto a screen. RestorePlacement reads exactly the entries
 * StorePlacement writes. KeepWindowOnScreen finds the screen and the frame, and leaves the
 * arithmetic to PlaceOnScreen.
 */
#include "app/UFensterPlatz.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QTreeWidget>
#include <QWindow>

#include <algorithm>
#include <string>
#include <vector>

#include "config/UKonfig.h"
#include "env/VControl.h"

void RestorePlacement(TKonf& konf, QMainWindow& window, QSplitter& splitter, QTreeWidget& list)
{
    const TWindowState state = konf.ReadWindowState("FMHaupt");
    if (state.Maximized) {
        // When maximized, no stored bounds are applied; the window keeps its current normal
        // geometry.
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
    } else {
        QRect bounds = window.geometry();
        // Each negative value leaves that part of the current geometry unchanged.
        if (state.Left >= 0)
            bounds.moveLeft(state.Left);
        if (state.Top >= 0)
            bounds.moveTop(state.Top);
        if (state.Width >= 0)
            bounds.setWidth(state.Width);
        if (state.Height >= 0)
            bounds.setHeight(state.Height);
        window.setGeometry(bounds);
    }
    const TWindowState memo = konf.ReadWindowState("ME");
    if (memo.Height >= 0) {
        // The larger of the two heights serves as the total, so a splitter that is not laid out
        // yet still gets a usable split: with a total of 600 and a log of 150, the list gets 450;
        // a log taller than the total leaves the list 0.
        const int total = std::max(splitter.height(), window.geometry().height());
        splitter.setSizes({std::max(0, total - memo.Height), memo.Height});
    }
    const std::vector<std::string> columns = konf.ReadColumns("LV");
    // Only as many columns as both the setting and the list have; a text that is not an integer
    // from 0 to 100000 keeps that column's width.
    for (std::size_t i = 0; i < columns.size() && static_cast<int>(i) < list.columnCount(); ++i) {
        int width = -1;
        if (ReadInteger(columns[i], width) && width >= 0 && width <= 100000)
            list.setColumnWidth(static_cast<int>(i), width);
    }
}

void StorePlacement(TKonf& konf, const QMainWindow& window, const QWidget& log, const QTreeWidget& list)
{
    TWindowState state;
    state.Maximized = window.isMaximized();
    // A maximized window stores its normal bounds, the ones it returns to when restored.
    const QRect bounds = window.isMaximized() ? window.normalGeometry() : window.geometry();
    state.Left = bounds.left();
    state.Top = bounds.top();
    state.Width = bounds.width();
    state.Height = bounds.height();
    konf.WriteWindowState("FMHaupt", state);
    // "ME" reuses the same state with only Height replaced; RestorePlacement reads only that
    // Height from it.
    state.Height = log.height();
    konf.WriteWindowState("ME", state);
    std::vector<std::string> widths;
    for (int i = 0; i < list.columnCount(); ++i)
        widths.push_back(std::to_string(list.columnWidth(i)));
    konf.WriteColumns("LV", widths);
}

QRect PlaceOnScreen(const QRect& window, const QRect& available, const QMargins& frame)
{
    // With no available area there is nothing to fit into.
    if (available.isEmpty())
        return window;
    QRect placed = window;
    // Fits the client inside the area less the frame, never below 1: 2000 wide on 1920 with
    // 4-pixel sides gives 1912.
    placed.setWidth(std::max(1, std::min(window.width(), available.width() - frame.left() - frame.right())));
    placed.setHeight(std::max(1, std::min(window.height(), available.height() - frame.top() - frame.bottom())));
    const QRect outer = placed.marginsAdded(frame);
    const QRect titleBar(outer.left(), outer.top(), outer.width(), frame.top());
    const QRect inside = outer.intersected(available);
    const qint64 outerArea = qint64(outer.width()) * outer.height();
    const qint64 insideArea = qint64(inside.width()) * inside.height();
    const bool titleBarOff = !available.contains(titleBar);
    // More than a third outside: an outer area of 900 with 500 inside gives 3 × 400 = 1200 > 900.
    const bool mostlyOff = 3 * (outerArea - insideArea) > outerArea;
    if (titleBarOff || mostlyOff || placed.size() != window.size()) {
        const QSize outerSize = placed.marginsAdded(frame).size();
        // Centres the outer rectangle; adding the frame's left and top turns its corner into the
        // client's: a left of 0, width 1920, outer 808 and frame 4 gives 4 + 556 = 560.
        placed.moveTopLeft(QPoint(available.left() + frame.left() + (available.width() - outerSize.width()) / 2,
                                  available.top() + frame.top() + (available.height() - outerSize.height()) / 2));
    }
    return placed;
}

void KeepWindowOnScreen(QWidget& window)
{
    if (window.isMaximized())
        return;
    // The screen under the window's centre, else the primary one; with neither, nothing moves.
    const QScreen* target = QGuiApplication::screenAt(window.geometry().center());
    if (!target)
        target = QGuiApplication::primaryScreen();
    if (!target)
        return;
    // The frame's real size is known once the window exists on the screen; until then
    // the style's title bar and a thin border stand in for it.
    QMargins frame = window.windowHandle() ? window.windowHandle()->frameMargins() : QMargins();
    if (frame.isNull()) {
        // Estimate: a 4-pixel border on every side, with the style's title bar height added above.
        const int border = 4;
        frame = QMargins(border, window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window) + border,
                         border, border);
    }
    window.setGeometry(PlaceOnScreen(window.geometry(), target->availableGeometry(), frame));
}
