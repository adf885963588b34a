// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs one transfer session at a time on a worker thread, so the window's thread stays in
// its event loop: it repaints, moves the progress bar and keeps dropping user input. The
// session's events and its end reach the window's thread as queued calls, in order: the
// events of an exchange as its command waits for the reply, the rest before the end. The
// end is the job's own outcome, of whatever type its task gives.
#include <QObject>
#include <functional>
#include <stop_token>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "link/pause.h"
#include "link/serial_facility.h"
#include "link/transfer_session.h"

class TransferRunner : public QObject {
  public:
    using EventHandler = std::function<void(const SessionEvent&)>;

    TransferRunner(SerialFacility& serial, PauseFacility& pause);
    // Stops a transfer still running after its current CV and waits for the worker.
    ~TransferRunner() override;

    // Starts `job`, a callable (TransferSession&, std::stop_token) -> Outcome, on the
    // worker; onEvent and onDone (const Outcome&) run on the window's thread. False, and
    // nothing started, while another transfer runs.
    template <typename Job, typename Done>
    bool Start(Job job, EventHandler onEvent, Done onDone) {
        using Outcome = std::invoke_result_t<Job&, TransferSession&, std::stop_token>;
        static_assert(std::is_copy_constructible_v<Outcome>, "an outcome travels by copy");
        return StartJob(
            [job = std::move(job), onDone = std::move(onDone)](
                TransferSession& session, std::stop_token stop) mutable -> Delivery {
                return [onDone, outcome = job(session, stop)] { onDone(outcome); };
            },
            std::move(onEvent));
    }
    // Asks the running transfer to stop before its next CV.
    void RequestStop();
    // From the job, on the worker: shows the events so far, then runs `question` on the
    // window's thread (a question box) and waits for its answer. The line stays quiet
    // meanwhile; the controller waits for the next command as long as it takes.
    bool AskOnWindow(const std::function<bool()>& question);
    // Each later session looks for the cause of a port that does not open (on the worker:
    // it reads /dev, /sys and /proc), and the report names it.
    void DiagnoseFailedOpens(PortDiagnoser diagnoser) { diagnoser_ = std::move(diagnoser); }

  private:
    // The end of a job as the window's thread takes it: its outcome, bound to what is done
    // with it there.
    using Delivery = std::function<void()>;
    using ErasedJob = std::function<Delivery(TransferSession&, std::stop_token)>;
    bool StartJob(ErasedJob job, EventHandler onEvent);
    // Hands the events gathered so far to the window's thread in one queued call.
    void Deliver();

    SerialFacility& serial_;
    PauseFacility& pause_;
    PortDiagnoser diagnoser_;
    std::jthread worker_;
    // The events of the running job not yet handed to the window; the worker's alone.
    std::vector<SessionEvent> pending_;
    EventHandler onEvent_;
    bool running_ = false;
};
