// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/transfer_runner.h"

#include <QMetaObject>

TransferRunner::TransferRunner(SerialFacility& serial, PauseFacility& pause)
    : serial_(serial), pause_(pause) {}

// A worker still running is asked to stop and joined here, so it no longer uses this object after
// it is destroyed.
TransferRunner::~TransferRunner() {
    // Calls still queued for this object are dropped by Qt once it is gone.
    if (worker_.joinable()) {
        worker_.request_stop();
        worker_.join();
    }
}

bool TransferRunner::Start(Job job, EventHandler onEvent, DoneHandler onDone) {
    // Only one job at a time: a second Start while one runs returns false and starts nothing.
    if (running_) return false;
    // running_ is false here only after the queued end has been delivered, so this join waits at
    // most for the thread to finish returning.
    if (worker_.joinable()) worker_.join();  // the last one has ended: its end was delivered
    running_ = true;
    worker_ =
        std::jthread([this, job = std::move(job), onEvent = std::move(onEvent),
                      onDone = std::move(onDone), diagnoser = diagnoser_](std::stop_token stop) {
            // Each session event is queued onto this object's thread, so onEvent never runs on the
            // worker.
            TransferSession session(serial_, pause_, [this, &onEvent](const SessionEvent& event) {
                QMetaObject::invokeMethod(
                    this, [onEvent, event] { onEvent(event); }, Qt::QueuedConnection);
            });
            session.DiagnoseFailedOpen(diagnoser);
            const TransferResult result = job(session, stop);
            // The result is copied into the queued call. running_ is cleared there, on the
            // object's thread, before onDone runs, so onDone can already Start another job.
            QMetaObject::invokeMethod(
                this,
                [this, onDone, result] {
                    running_ = false;
                    if (onDone) onDone(result);
                },
                Qt::QueuedConnection);
        });
    return true;
}

void TransferRunner::RequestStop() {
    // A stop request is passed on only while a job runs; otherwise it does nothing.
    if (running_) worker_.request_stop();
}
