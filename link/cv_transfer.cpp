// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/cv_transfer.h"

#include <algorithm>

#include "core/text_ops.h"
#include "link/report_file.h"

namespace {

const char* const kReadTitle = "-----  Lokfahrtregler auslesen  -----";

// The CVs in ascending order, so a full read or write goes through them by number.
std::vector<int> AllCvs() {
    std::vector<int> cvs;
    for (int i = 0; i < CvCount; ++i) cvs.push_back(i);
    return cvs;
}

// Only CVs the image holds can be sent: a number outside it names nothing the
// controller keeps.
std::vector<int> ValidCvs(const std::vector<int>& cvs) {
    // The input's order and duplicates are kept; only numbers that CvImage::InRange rejects are
    // dropped.
    std::vector<int> valid;
    for (const int cv : cvs)
        if (CvImage::InRange(cv)) valid.push_back(cv);
    return valid;
}

// One access to the controller: the probe and the header lines when it begins, then any
// number of passes over CVs, and the port closed on every path when it ends.
class ControllerAccess {
  public:
    ControllerAccess(SerialFacility& serial, PauseFacility& pause, const std::string& portName,
                     LinkEvents& events, const char* title)
        : link_{serial, pause, events} {
        // The probe runs in the constructor, so every access begins with it, and the handle it
        // gives is the number shown in the report.
        result_.probe = ProbeController(link_, portName);
        const std::string handle = NumberText(result_.probe.port);
        if (title != nullptr) events.ReportLine(title);
        events.ReportLine("Portname: >" + portName + "<, Zugriffsnummer " + handle);
        // A port that is not open counts as one error and skips the header lines.
        if (serial.SerialIsOpen(link_.port) == 0) {
            result_.errorCount = 1;
            return;
        }
        events.ReportLine("");
        events.ReportLine("Zugriff erfolgt auf " + portName + ":" + handle);
        events.ReportLine("");
        // An open port without a found controller is likewise one error, and Pass then handles no
        // CV.
        if (!result_.probe.found) result_.errorCount = 1;
    }
    // Closing in the destructor covers every path out of the access, including an exception before
    // Finish.
    ~ControllerAccess() { link_.serial.SerialClose(link_.port); }
    // Copies are forbidden, so one object alone closes its port.
    ControllerAccess(const ControllerAccess&) = delete;
    ControllerAccess& operator=(const ControllerAccess&) = delete;

    // The CVs are gone through only on an open port where the probe found the controller.
    bool Reached() const { return result_.probe.found && !result_.stopped; }

    // Gives the CVs whose read failed.
    std::vector<int> Read(const std::vector<int>& cvs, CvImage& image) {
        std::vector<int> failed;
        // Read only lists its failures: ReadAllCvs turns each into an error with Failed, while
        // WriteChangedCvs uses them just to choose what to write.
        Pass(LinkPass::Reading, cvs, [&](int cv) {
            const ExchangeReply reply = Exchange(link_, NumberCommand(cv));
            const ReplyFields fields = ParseReadReply(reply.text, cv);
            if (fields.ok)
                image.Store(cv, fields.value);
            else
                failed.push_back(cv);
        });
        return failed;
    }

    void Write(const std::vector<int>& cvs, const CvImage& image) {
        LinkEvents& report = link_.events;
        const std::string dots(28, '.');
        Pass(LinkPass::Writing, cvs, [&](int cv) {
            const int value = image.Read(cv);
            Exchange(link_, NumberCommand(cv));
            Exchange(link_, "d");
            // Only the reply to the value is parsed for the verify.
            const ExchangeReply reply = Exchange(link_, NumberCommand(value));
            const ReplyFields fields = ParseWriteReply(reply.text, cv, value);
            if (fields.ok) {
                report.ReportLine(dots + "Verify ok...");
            } else {
                Failed(cv);
                report.ReportLine(dots + "Verify Error...");
                report.ReportLine(NumberText(cv) + " , " + NumberText(fields.number));
                report.ReportLine(NumberText(value) + " , " + NumberText(fields.value));
            }
            report.ReportLine("");
        });
    }

    void Failed(int cv) {
        ++result_.errorCount;
        result_.failedCvs.push_back(cv);
    }

    TransferResult Finish() {
        link_.serial.SerialClose(link_.port);
        // The summary rests on errorCount alone.
        result_.summary = SummaryLines(result_.errorCount);
        return result_;
    }

  private:
    // The stop is asked before each CV, so a CV's commands are never cut apart.
    template <typename OneCv>
    void Pass(LinkPass pass, const std::vector<int>& cvs, OneCv oneCv) {
        // A pass on an access that was not reached, or was stopped, does nothing and leaves
        // cvsAsked as it was.
        if (!Reached()) return;
        // cvsAsked adds up over passes: in WriteChangedCvs the read adds 128 and a write of three
        // CVs adds 3, giving 131.
        result_.cvsAsked += static_cast<int>(cvs.size());
        int done = 0;
        for (const int cv : cvs) {
            // The stop is checked before each CV, and since stopped makes Reached false, any later
            // pass returns at once.
            if (link_.events.StopRequested()) {
                result_.stopped = true;
                return;
            }
            // Progress comes before the CV's exchanges, with done counting the CVs finished in
            // this pass, so the first of n reports 0 of n.
            link_.events.Progress(pass, done, static_cast<int>(cvs.size()), cv);
            oneCv(cv);
            ++done;
            ++result_.cvsDone;
            result_.lastCv = cv;
        }
    }

    LinkSession link_;
    TransferResult result_;
};

}  // namespace

TransferResult ReadAllCvs(SerialFacility& serial, PauseFacility& pause, const std::string& portName,
                          CvImage& image, LinkEvents& events) {
    ControllerAccess access(serial, pause, portName, events, kReadTitle);
    // Each CV that could not be read becomes one error here.
    for (const int cv : access.Read(AllCvs(), image)) access.Failed(cv);
    return access.Finish();
}

TransferResult WriteAllCvs(SerialFacility& serial, PauseFacility& pause,
                           const std::string& portName, const CvImage& image, LinkEvents& events) {
    return WriteCvs(serial, pause, portName, image, AllCvs(), events);
}

TransferResult WriteCvs(SerialFacility& serial, PauseFacility& pause, const std::string& portName,
                        const CvImage& image, const std::vector<int>& cvs, LinkEvents& events) {
    // The write has no title line of its own.
    ControllerAccess access(serial, pause, portName, events, nullptr);
    access.Write(ValidCvs(cvs), image);
    return access.Finish();
}

ChangedWriteResult WriteChangedCvs(SerialFacility& serial, PauseFacility& pause,
                                   const std::string& portName, const CvImage& wanted,
                                   const std::vector<int>& chosen, LinkEvents& events) {
    ChangedWriteResult changed;
    ControllerAccess access(serial, pause, portName, events, kReadTitle);
    // The read goes into changed.before, so the wanted image is never overwritten by the
    // controller's values.
    const std::vector<int> unread = access.Read(AllCvs(), changed.before);
    // Nothing is written after a stop or without a controller: Reached() says so.
    if (access.Reached()) {
        for (const int cv : ValidCvs(chosen)) {
            // Example: chosen {5, 9}, the read of 9 failed and before holds wanted's value for 5;
            // then only 9 is written, and it is listed as unread.
            const bool unknown = std::find(unread.begin(), unread.end(), cv) != unread.end();
            if (unknown) changed.unreadCvs.push_back(cv);
            if (unknown || changed.before.Read(cv) != wanted.Read(cv))
                changed.writtenCvs.push_back(cv);
        }
    }
    // When the access was not reached, writtenCvs is empty and the pass returns at once anyway.
    access.Write(changed.writtenCvs, wanted);
    changed.transfer = access.Finish();
    return changed;
}
