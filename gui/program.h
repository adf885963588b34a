// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Start-up and clean-up of the whole program around one window.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "gui/handlers/handler_context.h"
#include "link/pause.h"
#include "link/serial_facility.h"

class EventGate;
class LocoListWindow;
class MainWindow;
class QtControls;

// Qt's own texts in German ("Suchen in", "Speichern", "Abbrechen" in the file dialogs),
// whatever the system's language, since the whole window is German. False when Qt's
// translation is not installed: those texts then stay English. Needs the application.
bool InstallQtGermanTranslation();

class Program {
  public:
    // pause and dialogs may be nullptr: then the real pause and the window's dialogs are used.
    Program(SerialFacility& serial, PauseFacility* pause, Dialogs* dialogs);
    ~Program();

    // Opens the window and builds everything up to the event loop. False when the
    // window could not be opened; the caller then ends with exit code 1.
    bool Start();
    // Stops a transfer, closes the serial ports, then the window with its controls.
    void CleanUp();
    // After Start: loads the list at `path` once the event loop runs, as "CV-Liste laden"
    // loads it, and shows the page "PC-Dateien" where it stands. notLoaded is told why a file
    // that cannot be read was not loaded.
    void OpenAtStart(const std::string& path,
                     std::function<void(const std::string& path, const Failure& why)> notLoaded);

    EditorState& editor() { return *editor_; }
    HandlerContext& context() { return *context_; }
    QtControls& controls() { return *controls_; }
    MainWindow* window() { return window_.get(); }
    EventGate& gate() { return *gate_; }
    TransferRunner& transfers() { return *transfers_; }
    // The Lokliste's window once "Lokliste..." opened it, else nullptr.
    LocoListWindow* locoList();

  private:
    // While a transfer runs the buttons look disabled and a line says that Esc stops it.
    void ShowBusy(bool busy);

    SerialFacility& serial_;
    std::unique_ptr<PauseFacility> ownPause_;
    std::unique_ptr<Dialogs> ownDialogs_;
    std::unique_ptr<QtControls> controls_;
    std::unique_ptr<MainWindow> window_;
    std::unique_ptr<EditorState> editor_;
    std::unique_ptr<TransferRunner> transfers_;
    std::unique_ptr<EventGate> gate_;
    std::unique_ptr<HandlerContext> context_;
    QPointer<QWidget> focusBeforeBusy_;
    // A child of the main window, gone with it.
    QPointer<LocoListWindow> locoList_;
};
