#include "app/UWaiting.h"

#include <QEvent>

namespace {

bool IsUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd: return true;
    default: return false;
    }
}

}  // namespace

bool TInputBlocker::eventFilter(QObject* watched, QEvent* event)
{
    // So is a close request from the frame: the window cannot go while it works.
    const bool closeFromFrame = event->type() == QEvent::Close && event->spontaneous();
    return IsUserInput(event->type()) || closeFromFrame || QObject::eventFilter(watched, event);
}
