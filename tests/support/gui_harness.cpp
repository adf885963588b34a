// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui_harness.h"

#include <QCoreApplication>

#include "gui/controls/qt_controls.h"
#include "gui/handlers/transfer_runner.h"
#include "gui/main_window.h"
#include "gui/program.h"

GuiHarness::GuiHarness(SerialFacility* serial, PauseFacility* pause)
    : program_(std::make_unique<Program>(serial ? *serial : noPorts, pause ? pause : &instantPause,
                                         &dialogs)) {
    program_->Start();
    ProcessEvents();
}

GuiHarness::~GuiHarness() = default;

EditorState& GuiHarness::editor() { return program_->editor(); }
HandlerContext& GuiHarness::window() { return program_->context(); }
Controls& GuiHarness::controls() { return program_->editor().controls; }
QWidget* GuiHarness::Widget(ControlId id) { return program_->controls().Widget(id); }
QWidget* GuiHarness::Window() { return program_->window(); }
Program& GuiHarness::program() { return *program_; }

void GuiHarness::Settle() {
    // The worker posts its events and its end; each post wakes the wait.
    while (TransferShowing()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    ProcessEvents();
}

bool GuiHarness::TransferShowing() {
    const QWidget* hint = Widget(Id::EscHint);
    return hint && !hint->isHidden();
}

void GuiHarness::ProcessEvents() {
    // Queued control events are posted; two rounds let a handler's own posts land too.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}
