// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Carries control events from the widgets to DispatchControlEvent, one at a time.
// An event is queued when the user acts and taken by the loop afterwards, so a widget
// has finished its own work before a handler changes it. While a handler runs, user
// input to the main window is dropped, paint events still flow, and a close request
// waits until the handler has returned.
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "core/app_context.h"

class EventGate : public QObject {
public:
    EventGate(App& app, QWidget* window);

    void Raise(ControlId id);
    bool Busy() const { return busy_; }
    // The close box, the system menu's Close or Alt+F4.
    void RequestClose();
    bool ClosePending() const { return closePending_; }

    // Sees every control event that is taken, before its handler runs (tests).
    std::function<void(ControlId)> observer;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Take(ControlId id);
    App& app_;
    QPointer<QWidget> window_;
    bool busy_ = false;
    bool closePending_ = false;
};
