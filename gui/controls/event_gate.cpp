// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/controls/event_gate.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMetaObject>

EventGate::EventGate(QWidget* window, std::function<void(ControlId)> dispatch)
    : dispatch_(std::move(dispatch)), window_(window) {
    QCoreApplication::instance()->installEventFilter(this);
}

void EventGate::Raise(ControlId id) {
    QMetaObject::invokeMethod(
        this,
        [this, id] {
            Take([this, id] {
                if (observer) observer(id);
                dispatch_(id);
            });
        },
        Qt::QueuedConnection);
}

void EventGate::RaiseAction(std::function<void()> action) {
    QMetaObject::invokeMethod(
        this, [this, action = std::move(action)] { Take(action); }, Qt::QueuedConnection);
}

void EventGate::Take(const std::function<void()>& handle) {
    // Events raised while a handler runs (focus changes while a dialog is up) are
    // dropped: no handler ever starts beside another.
    if (Busy()) return;
    handling_ = true;
    handle();
    handling_ = false;
    CloseIfPending();
}

void EventGate::Hold() {
    held_ = true;
    stopAsked_ = false;
    if (onHeld) onHeld(true);
}

void EventGate::Release() {
    held_ = false;
    if (onHeld) onHeld(false);
    CloseIfPending();
}

void EventGate::CloseIfPending() {
    if (closePending_ && !Busy()) Close();
}

void EventGate::Close() {
    closePending_ = false;
    if (onClosing) onClosing();
    QCoreApplication::exit(0);
}

void EventGate::RequestClose() {
    if (!Busy()) {
        Close();
        return;
    }
    if (!closePending_ && onClosePending) onClosePending();
    closePending_ = true;
}

namespace {
bool IsUserInput(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        // A drag ignored shows the no-drop cursor, and its drop never arrives.
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return true;
        default:
            return false;
    }
}
}  // namespace

bool EventGate::eventFilter(QObject* watched, QEvent* event) {
    if (Busy() && IsUserInput(event->type()) && watched->isWidgetType() && window_ &&
        static_cast<QWidget*>(watched)->window() == window_.data()) {
        // Esc is the one key a transfer takes, to stop after the CV in hand; asked for
        // once per transfer, as a held key repeats. The press goes no further.
        if (held_ && !handling_ && event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && onEscape && !stopAsked_) {
            stopAsked_ = true;
            onEscape();
        }
        return true;  // the user waits while the controller is busy; dialogs still take input
    }
    return QObject::eventFilter(watched, event);
}
