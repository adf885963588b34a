#pragma once
// Builds the real program window (offscreen) with test doubles for the pause and the
// dialogs, and optionally a serial facility of the test's choice.
#include <QWidget>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "app/app_context.h"

class Program;

// Answers dialogs from queues and records every call.
class ScriptedDialogs : public Dialogs {
public:
    struct Call {
        std::string kind;  // "open", "save" or "message"
        std::string title, folder, fileName, filter, text;
    };
    std::deque<std::string> answers;  // paths for open/save; empty deque answers "" (cancel)
    std::vector<Call> calls;

    std::string OpenFileName(const std::string& title, const std::string& folder,
                             const std::string& fileName, const std::string& filter) override;
    std::string SaveFileName(const std::string& title, const std::string& folder,
                             const std::string& fileName, const std::string& filter) override;
    void MessageBox(const std::string& title, const std::string& text) override;
    std::vector<Call> Messages() const;
};

// Returns at once but counts and sums what it was asked to sleep.
class InstantPause : public PauseFacility {
public:
    void Pause(int milliseconds) override {
        ++calls;
        total += milliseconds;
    }
    int calls = 0;
    long long total = 0;
};

// A serial facility with no ports at all: every open fails.
class NoPorts : public SerialFacility {
public:
    std::int32_t SerialOpen(const std::string&, int, int, int, int, int, int, int) override { return 0; }
    int SerialIsOpen(std::int32_t) override { return 0; }
    void SerialClose(std::int32_t) override {}
    int SerialWrite(std::int32_t, const std::string&) override { return 0; }
    int SerialWaiting(std::int32_t) override { return 0; }
    int SerialRead(std::int32_t, char*, int) override { return 0; }
    void CloseAll() override {}
};

class GuiHarness {
public:
    // serial and pause may be nullptr: then NoPorts and InstantPause are used.
    explicit GuiHarness(SerialFacility* serial = nullptr, PauseFacility* pause = nullptr);
    ~GuiHarness();

    App& app();
    Controls& controls();
    QWidget* Widget(ControlId id);  // nullptr for an id without a control
    QWidget* Window();
    Program& program();
    // Lets queued control events reach the dispatcher.
    void ProcessEvents();

    ScriptedDialogs dialogs;
    NoPorts noPorts;
    InstantPause instantPause;

private:
    std::unique_ptr<Program> program_;
};
