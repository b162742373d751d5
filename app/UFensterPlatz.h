// Where the main window stands: its place, size, divider and column widths kept in the
// settings between runs, and kept on a screen that shows it.
#pragma once

#include <QMargins>
#include <QRect>

class QMainWindow;
class QSplitter;
class QTreeWidget;
class QWidget;
class TKonf;

// Where a window of the given client bounds and frame goes on the available screen
// area: where it is, unless its title bar or more than a third of it would lie outside,
// or it is larger than the area; then it is fitted to the area and centred.
QRect PlaceOnScreen(const QRect& window, const QRect& available, const QMargins& frame);

// The window's place and size ("FMHaupt"), the log's height below the splitter ("ME")
// and the list's column widths ("LV"), as the settings keep them.
void RestorePlacement(TKonf& konf, QMainWindow& window, QSplitter& splitter, QTreeWidget& list);
void StorePlacement(TKonf& konf, const QMainWindow& window, const QWidget& log, const QTreeWidget& list);

// Moves the window onto the screen it mostly stands on (see PlaceOnScreen), unless it is
// maximized.
void KeepWindowOnScreen(QWidget& window);
