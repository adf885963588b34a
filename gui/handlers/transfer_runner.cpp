// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/handlers/transfer_runner.h"

#include <QMetaObject>
#include <vector>

namespace {
// Hands the events gathered so far to the window's thread in one call as the worker goes
// to sleep for a reply. The window then updates while the line is quiet; woken for every
// event, it competed with the worker and the controller during the exchanges, and on two
// cores one exchange in ten waited 3 to 10 ms for a processor.
class DeliveringPause : public PauseFacility {
  public:
    DeliveringPause(PauseFacility& inner, std::function<void()> deliver)
        : inner_(inner), deliver_(std::move(deliver)) {}
    void Pause(int milliseconds) override {
        deliver_();
        inner_.Pause(milliseconds);
    }
    // The fast pace waits in slices while a reply comes in: the first slice of an exchange
    // hands over its command's events, the others find nothing to hand over.
    void Wait(std::chrono::microseconds slice) override {
        deliver_();
        inner_.Wait(slice);
    }
    Clock::time_point Now() override { return inner_.Now(); }

  private:
    PauseFacility& inner_;
    std::function<void()> deliver_;
};
}  // namespace

TransferRunner::TransferRunner(SerialFacility& serial, PauseFacility& pause)
    : serial_(serial), pause_(pause) {}

TransferRunner::~TransferRunner() {
    // Calls still queued for this object are dropped by Qt once it is gone.
    if (worker_.joinable()) {
        worker_.request_stop();
        worker_.join();
    }
}

bool TransferRunner::StartJob(ErasedJob job, EventHandler onEvent) {
    if (running_) return false;
    if (worker_.joinable()) worker_.join();  // the last one has ended: its end was delivered
    running_ = true;
    pending_.clear();
    onEvent_ = std::move(onEvent);
    worker_ =
        std::jthread([this, job = std::move(job), diagnoser = diagnoser_](std::stop_token stop) {
            DeliveringPause pause(pause_, [this] { Deliver(); });
            TransferSession session(
                serial_, pause, [this](const SessionEvent& event) { pending_.push_back(event); });
            session.DiagnoseFailedOpen(diagnoser);
            Delivery done = job(session, stop);
            Deliver();
            QMetaObject::invokeMethod(
                this,
                [this, done = std::move(done)] {
                    running_ = false;
                    done();
                },
                Qt::QueuedConnection);
        });
    return true;
}

void TransferRunner::Deliver() {
    if (pending_.empty()) return;
    QMetaObject::invokeMethod(
        this,
        [onEvent = onEvent_, events = std::move(pending_)] {
            for (const SessionEvent& e : events) onEvent(e);
        },
        Qt::QueuedConnection);
    pending_.clear();
}

bool TransferRunner::AskOnWindow(const std::function<bool()>& question) {
    Deliver();
    bool answer = false;
    QMetaObject::invokeMethod(
        this, [&answer, &question] { answer = question(); }, Qt::BlockingQueuedConnection);
    return answer;
}

void TransferRunner::RequestStop() {
    if (running_) worker_.request_stop();
}
