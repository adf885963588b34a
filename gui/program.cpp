// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/program.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "core/system_reason.h"
#include "editor/views.h"
#include "gui/controls/control_table.h"
#include "gui/controls/event_gate.h"
#include "gui/controls/qt_controls.h"
#include "gui/controls/window_keys.h"
#include "gui/dialogs/loco_list_window.h"
#include "gui/dialogs/qt_dialogs.h"
#include "gui/handlers/cv_list_handlers.h"
#include "gui/handlers/dispatch.h"
#include "gui/handlers/edit_guard.h"
#include "gui/handlers/transfer_runner.h"
#include "gui/main_window.h"
#include "gui/pace_setting.h"
#include "gui/remembered_settings.h"
#include "gui/user_guide.h"
#include "link/posix_serial.h"
#include "link/sleep_pause.h"

namespace {
constexpr int FilesPageIndex = 0;
constexpr int ControllerPageIndex = 1;
}  // namespace

bool InstallQtGermanTranslation() {
    static QTranslator qtGerman;
    if (!qtGerman.load("qtbase_de", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    return QCoreApplication::installTranslator(&qtGerman);
}

Program::Program(SerialFacility& serial, PauseFacility* pause, Dialogs* dialogs)
    : serial_(serial),
      controls_(std::make_unique<QtControls>()),
      window_(std::make_unique<MainWindow>()) {
    // The pause runs on the transfer's worker thread, so it may simply sleep.
    if (!pause) {
        ownPause_ = std::make_unique<SleepPause>();
        pause = ownPause_.get();
    }
    if (!dialogs) {
        ownDialogs_ = std::make_unique<QtDialogs>(window_.get());
        dialogs = ownDialogs_.get();
    }
    editor_ = std::make_unique<EditorState>(*controls_);
    transfers_ = std::make_unique<TransferRunner>(serial, *pause);
    gate_ = std::make_unique<EventGate>(
        window_.get(), [this](ControlId id) { DispatchControlEvent(*context_, id); });
    gate_->onEscape = [this] { transfers_->RequestStop(); };
    gate_->onHeld = [this](bool held) { ShowBusy(held); };
    // Closing loses nothing: edits neither written nor saved wait in the history, as they
    // do before a read or a load replaces them. Silent, as the history always is here.
    gate_->onClosing = [this] { KeepEdits(*editor_); };
    // A close during a transfer waits for its end; the user sees at once that it was heard.
    gate_->onClosePending = [this] {
        // Where the Esc hint stands, broken as it is to fit its two lines.
        controls_->SetText(Id::EscHint, "Wird nach dem Zugriff\rgeschlossen...");
    };
    context_ =
        std::make_unique<HandlerContext>(HandlerContext{*editor_, *dialogs, *transfers_, *gate_});
    context_->userGuide = UserGuidePath();
    context_->showLocoList = [this] {
        if (!locoList_) locoList_ = new LocoListWindow(*context_, window_.get());
        locoList_->Open();
    };
    window_->SetGate(gate_.get());
    window_->onFileDropped = [this](const std::string& path) {
        gate_->RaiseAction([this, path] { LoadCvListFrom(*context_, path); });
    };
}

Program::~Program() { CleanUp(); }

LocoListWindow* Program::locoList() { return locoList_.data(); }

bool Program::Start() {
    // The window opens before any control exists; the controls appear in it as they come.
    window_->show();
    if (!window_->isVisible()) return false;
    window_->Centre();
    window_->BuildControls(*controls_, *gate_);
    InstallWindowKeys(window_.get(), *gate_, [this] { ShowUserGuide(*context_); });
    for (int i = 0; i < PortNameCount; ++i) controls_->AddItem(Id::PortCombo, PortNames(i), i);
    // Where the controller was found last time, so the port need not be picked again.
    controls_->SetText(Id::PortCombo, StartPortName());
    // Shown only while a transfer runs, below the buttons it stands for.
    if (QWidget* hint = controls_->Widget(Id::EscHint)) hint->hide();
    controls_->SetState(Id::FastBox, FastPaceRemembered() ? 1 : 0);
    // The CV image is all zeros from here on; PwmText is a constant table.
    controls_->SetState(Id::MainTabs, ControllerPageIndex);
    LoadControlsFromCvs(*editor_);
    DrawCharts(*editor_);
    return true;
}

void Program::OpenAtStart(
    const std::string& path,
    std::function<void(const std::string& path, const Failure& why)> notLoaded) {
    controls_->SetState(Id::MainTabs, FilesPageIndex);
    gate_->RaiseAction([this, path, notLoaded = std::move(notLoaded)] {
        const Status loaded = LoadCvListFrom(*context_, path);
        if (loaded) return;
        if (notLoaded) notLoaded(path, loaded.Why());
        // Started from the file manager, nobody reads stderr: the window says why too.
        context_->dialogs.MessageBox(
            kLoadCvListTitle,
            "Die CV-Liste lässt sich nicht öffnen: " + path + ": " + FailureWords(loaded.Why()));
    });
}

void Program::ShowBusy(bool busy) {
    // Input is dropped by the gate anyway; this is what the user sees of it. The focus
    // goes back where it was, since disabling a button moves it on.
    if (busy) focusBeforeBusy_ = QApplication::focusWidget();
    for (const PageRow& page : ControlTable())
        for (const ControlRow& row : page.controls)
            if (row.kind == ControlKind::PushButton)
                if (QWidget* button = controls_->Widget(row.id)) button->setEnabled(!busy);
    if (QWidget* hint = controls_->Widget(Id::EscHint)) hint->setVisible(busy);
    if (locoList_) locoList_->ShowBusy(busy);
    if (!busy && focusBeforeBusy_) focusBeforeBusy_->setFocus(Qt::OtherFocusReason);
}

void Program::CleanUp() {
    transfers_.reset();
    serial_.CloseAll();
    gate_.reset();
    window_.reset();
}
