// The window while it waits for the word processor: the hourglass, and the user's input
// held off until the wait is over.
#pragma once

#include <QApplication>
#include <QObject>

// The hourglass while the word processor is asked something, restored in every case.
class TBusyCursor {
public:
    TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
};

// Swallows the user's input while the window waits for the word processor. The wait
// runs in the thread of the event loop, so whatever is clicked or typed meanwhile would
// otherwise run as commands once it is over.
class TInputBlocker : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
