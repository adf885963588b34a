// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A serial facility that answers each written command from a script, with bytes that
// wait after the pause, bytes that arrive while the reply is being read, and bytes that
// arrive too late and open the next reply; and the emulator's controller model to answer
// like the real controller.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/text_ops.h"
#include "link/exchange.h"
#include "link/pause.h"
#include "link/serial_facility.h"
#include "tools/emulator/controller_model.h"

struct ScriptedReply {
    std::string now;     // waiting in the input queue once the pause is over
    std::string during;  // arrives after the first byte of the reply was read
    std::string late;    // arrives after this exchange, ahead of the next command's reply
};

class ScriptedSerial : public SerialFacility {
  public:
    struct OpenCall {
        std::string name;
        LineSettings line;
    };

    // Names that open; anything else fails like a missing device.
    std::set<std::string> present = {"COM1"};
    std::int32_t handle = 7;
    // Answers each command; without it the port stays silent.
    std::function<ScriptedReply(const std::string& command)> respond;
    // Endless bytes: the queue is never empty.
    bool babble = false;
    // The device hung up: the port says its line is lost.
    bool lineLost = false;
    // Reports bytes waiting that no read can deliver.
    bool lyingStatus = false;

    std::vector<OpenCall> opens;
    std::vector<std::string> written;
    int closes = 0;
    long long bytesRead = 0;

    bool IsOpenNow() const { return open_; }
    // Bytes that come in between two exchanges, as a late tail of a reply does.
    void Arrive(const std::string& bytes) { Append(bytes); }

    std::int32_t SerialOpen(const std::string& name, const LineSettings& line) override {
        opens.push_back({name, line});
        if (open_) {
            lastError_ = Failure{FailReason::Busy, EBUSY};
            return 0;
        }
        if (!present.count(name)) {
            lastError_ = Failure{FailReason::Missing, ENOENT};
            return 0;
        }
        lastError_ = {};
        open_ = true;
        return handle;
    }
    std::optional<Failure> LastOpenError() const override { return lastError_; }
    int SerialIsOpen(std::int32_t port) override { return Valid(port) ? 1 : 0; }
    void SerialClose(std::int32_t port) override {
        if (!Valid(port)) return;
        open_ = false;
        ++closes;
    }
    int SerialWrite(std::int32_t port, const std::string& text) override {
        if (!Valid(port) || text.empty()) return 0;
        written.push_back(text);
        Append(late_);
        late_.clear();
        during_.clear();
        if (respond) {
            const ScriptedReply reply = respond(text);
            Append(reply.now);
            during_ = reply.during;
            late_ = reply.late;
        }
        return static_cast<int>(text.size());
    }
    int SerialWaiting(std::int32_t port) override {
        if (!Valid(port)) return 0;
        if (babble) return 1;
        if (lyingStatus) return 3;
        return static_cast<int>(queue_.size());
    }
    int SerialRead(std::int32_t port, char* buffer, int length) override {
        if (!Valid(port) || length < 1) return 0;
        if (babble) {
            *buffer = 'b';
            ++bytesRead;
            return 1;
        }
        if (queue_.empty()) return 0;
        *buffer = queue_.front();
        queue_.pop_front();
        ++bytesRead;
        Append(during_);
        during_.clear();
        return 1;
    }
    void CloseAll() override { SerialClose(handle); }
    bool SerialLineLost(std::int32_t port) override { return Valid(port) && lineLost; }

  private:
    bool Valid(std::int32_t port) const { return open_ && port == handle && port != 0; }
    void Append(const std::string& bytes) {
        queue_.insert(queue_.end(), bytes.begin(), bytes.end());
    }

    bool open_ = false;
    std::optional<Failure> lastError_;
    std::deque<char> queue_;
    std::string during_;
    std::string late_;
};

// The emulator's controller model behind a scripted port, so the tests and the emulator
// share one idea of how the controller answers: a number command shows that CV, "d" asks
// for the value, and the next number command stores it and shows the CV again. A reply
// the model delays beyond the pause arrives late, ahead of the next one.
class ModelController {
  public:
    explicit ModelController(FaultPlan plan = {}) : model(plan) {}

    static std::string Show(int cv, int value) { return ShowText(cv, value); }
    int Cv(int cv) const { return model.cvs.Read(cv); }
    void SetCv(int cv, int value) { model.cvs.Store(cv, value); }

    ScriptedReply operator()(const std::string& command) {
        ScriptedReply reply;
        for (const EmulatorAction& action : model.Feed(command))
            if (action.kind == EmulatorAction::Reply)
                (action.delayMs >= ExchangePauseMs ? reply.late : reply.now) += action.bytes;
        return reply;
    }

    ControllerModel model;
};

// A scripted port the controller model answers, with a value of its own in each CV so that
// a reply for the wrong CV shows. The model takes every command, so it stays in step even
// where a test puts another reply on the line.
struct ControllerOnPort {
    ControllerOnPort() {
        serial.respond = [this](const std::string& command) {
            ScriptedReply reply = controller(command);
            if (override) override(command, reply);
            return reply;
        };
        for (int cv = 0; cv < CvCount; ++cv) controller.SetCv(cv, StartValue(cv));
    }
    // The port's answer refers to this object.
    ControllerOnPort(const ControllerOnPort&) = delete;
    ControllerOnPort& operator=(const ControllerOnPort&) = delete;

    // What the controller holds in `cv` before a test changes it.
    static int StartValue(int cv) { return (cv * 7 + 3) & 0xFF; }

    ScriptedSerial serial;
    ModelController controller;
    // Changes the controller's reply to a command, or leaves it as it is.
    std::function<void(const std::string& command, ScriptedReply& reply)> override;
};
