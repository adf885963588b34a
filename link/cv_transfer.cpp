#include "link/cv_transfer.h"

#include "core/text_ops.h"
#include "link/report_file.h"

namespace {

std::vector<int> AllCvs() {
    std::vector<int> cvs;
    for (int i = 0; i < CvCount; ++i) cvs.push_back(i);
    return cvs;
}

void ReadOneCv(LinkSession& link, int cv, CvImage& image, TransferResult& result) {
    const ExchangeReply reply = Exchange(link, NumberCommand(cv));
    const ReplyFields fields = ParseReadReply(reply.text, cv);
    if (fields.ok) {
        image.Store(cv, fields.value);
    } else {
        ++result.errorCount;
        result.failedCvs.push_back(cv);
    }
}

void WriteOneCv(LinkSession& link, int cv, const CvImage& image, TransferResult& result) {
    const std::string dots(28, '.');
    const int value = image.Read(cv);
    Exchange(link, NumberCommand(cv));
    Exchange(link, "d");
    const ExchangeReply reply = Exchange(link, NumberCommand(value));
    const ReplyFields fields = ParseWriteReply(reply.text, cv, value);
    if (fields.ok) {
        link.events.ReportLine(dots + "Verify ok...");
    } else {
        ++result.errorCount;
        result.failedCvs.push_back(cv);
        link.events.ReportLine(dots + "Verify Error...");
        link.events.ReportLine(NumberText(cv) + " , " + NumberText(fields.number));
        link.events.ReportLine(NumberText(value) + " , " + NumberText(fields.value));
    }
    link.events.ReportLine("");
}

// The common course of a read and a write: the probe, the header lines, the CVs one by one
// on an open port where the probe found the controller, and the port closed on every path.
template <typename OneCv>
TransferResult Transfer(SerialFacility& serial, PauseFacility& pause, const std::string& portName,
                        LinkEvents& events, const char* title, const std::vector<int>& cvs,
                        OneCv oneCv) {
    LinkSession link{serial, pause, events};
    TransferResult result;
    result.cvsAsked = static_cast<int>(cvs.size());
    result.probe = ProbeController(link, portName);
    const std::string handle = NumberText(result.probe.port);
    if (title != nullptr) events.ReportLine(title);
    events.ReportLine("Portname: >" + portName + "<, Zugriffsnummer " + handle);
    if (serial.SerialIsOpen(link.port) == 0) {
        result.errorCount = 1;
    } else {
        events.ReportLine("");
        events.ReportLine("Zugriff erfolgt auf " + portName + ":" + handle);
        events.ReportLine("");
        if (!result.probe.found) {
            result.errorCount = 1;
        } else {
            for (const int cv : cvs) {
                if (events.StopRequested()) {
                    result.stopped = true;
                    break;
                }
                events.Progress(result.cvsDone, result.cvsAsked, cv);
                oneCv(link, cv, result);
                ++result.cvsDone;
            }
        }
    }
    serial.SerialClose(link.port);
    result.summary = SummaryLines(result.errorCount);
    return result;
}

}  // namespace

TransferResult ReadAllCvs(SerialFacility& serial, PauseFacility& pause, const std::string& portName,
                          CvImage& image, LinkEvents& events) {
    return Transfer(serial, pause, portName, events, "-----  Lokfahrtregler auslesen  -----",
                    AllCvs(), [&image](LinkSession& link, int cv, TransferResult& result) {
                        ReadOneCv(link, cv, image, result);
                    });
}

TransferResult WriteAllCvs(SerialFacility& serial, PauseFacility& pause,
                           const std::string& portName, const CvImage& image, LinkEvents& events) {
    return WriteCvs(serial, pause, portName, image, AllCvs(), events);
}

TransferResult WriteCvs(SerialFacility& serial, PauseFacility& pause, const std::string& portName,
                        const CvImage& image, const std::vector<int>& cvs, LinkEvents& events) {
    // A CV number outside the image names nothing the controller keeps: it is not sent.
    std::vector<int> valid;
    for (const int cv : cvs)
        if (CvImage::InRange(cv)) valid.push_back(cv);
    // The write has no title line of its own.
    return Transfer(serial, pause, portName, events, nullptr, valid,
                    [&image](LinkSession& link, int cv, TransferResult& result) {
                        WriteOneCv(link, cv, image, result);
                    });
}
