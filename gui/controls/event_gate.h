// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Carries control events from the widgets to DispatchControlEvent, one at a time.
// An event is queued when the user acts and taken by the loop afterwards, so a widget
// has finished its own work before a handler changes it. While a handler runs, or a
// transfer it started holds the gate, user input to the main window is dropped, paint
// events still flow, and a close request waits until both have ended.
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "editor/control_ids.h"

class EventGate : public QObject {
  public:
    // dispatch runs the handler of a control event.
    EventGate(QWidget* window, std::function<void(ControlId)> dispatch);

    void Raise(ControlId id);
    // A user's action that is no control's (a file dropped on the window, a key of the
    // window's own): taken like a control event, and dropped like one while busy.
    void RaiseAction(std::function<void()> action);
    // A transfer holds the gate from its start in a handler until its end arrives.
    void Hold();
    void Release();
    // The close box, the system menu's Close or Alt+F4.
    void RequestClose();

    // Esc pressed in the window while a transfer holds the gate: the one input a transfer
    // takes, to stop it after its current CV.
    std::function<void()> onEscape;

    // Told when a transfer begins to hold the gate (true) and when it lets go (false), so
    // the window can show that it is busy and that Esc stops it.
    std::function<void(bool held)> onHeld;

    // Told when a close request has to wait for the end of a transfer, so the window can
    // show at once that it was heard.
    std::function<void()> onClosePending;
    // Told right before the window closes: the last moment to keep what would be lost.
    std::function<void()> onClosing;

    // Sees every control event that is taken, before its handler runs (tests).
    std::function<void(ControlId)> observer;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Take(const std::function<void()>& handle);
    bool Busy() const { return handling_ || held_; }
    void CloseIfPending();
    void Close();
    std::function<void(ControlId)> dispatch_;
    QPointer<QWidget> window_;
    bool handling_ = false;
    bool held_ = false;
    bool closePending_ = false;
    bool stopAsked_ = false;
};
