// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Builds the real program window (offscreen) with test doubles for the pause and the
// dialogs, and optionally a serial facility of the test's choice.
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "gui/handlers/handler_context.h"
#include "tests/support/test_doubles.h"

class Program;

class GuiHarness {
  public:
    // serial and pause may be nullptr: then NoPorts and InstantPause are used.
    explicit GuiHarness(SerialFacility* serial = nullptr, PauseFacility* pause = nullptr);
    ~GuiHarness();

    EditorState& editor();
    HandlerContext& window();
    Controls& controls();
    QWidget* Widget(ControlId id);  // nullptr for an id without a control
    QWidget* Window();
    Program& program();
    // Lets queued control events reach the dispatcher.
    void ProcessEvents();
    // Lets a transfer that a handler started run to its end, its events shown.
    void Settle();
    // Whether a transfer holds the window, as the user sees it: the Esc hint stands
    // from a transfer's start until its end has been shown.
    bool TransferShowing();

    ScriptedDialogs dialogs;
    NoPorts noPorts;
    InstantPause instantPause;

  private:
    std::unique_ptr<Program> program_;
};
