// SPDX-License-Identifier: GPL-3.0-or-later
// The controller handlers on the real window, with a scripted port and an instant pause:
// what the window makes of a transfer (report list, summary on top, progress bar, message
// box, image and views) for the probe, the read and the write with their failures, and
// the report list's save and clear. The transcript itself is the session's test's.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>

#include "core/settings.h"
#include "gui/handlers/handlers.h"
#include "gui/handlers/transfer_runner.h"
#include "gui/program.h"
#include "link/port_diagnosis_text.h"
#include "link/reply_fields.h"
#include "tests/link/probe_lines.h"
#include "tests/link/scripted_serial.h"
#include "tests/support/gui_harness.h"

namespace {

const std::string kProbeRule(37, '=');
const std::string kSuccessRule(54, '=');
const std::string kFailureRule(54, '#');
const std::string kSuccessText = " Der Zugriff auf den Lokfahrtregler war erfolgreich...";
const std::string kMessageTitle = "Fehler beim Zugriff auf Lokfahrtregler";
const std::string kVerifyOk = "............................Verify ok...";
const std::string kVerifyError = "............................Verify Error...";

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void PutFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

class LinkHandlers : public ::testing::Test, protected ControllerOnPort {
  protected:
    LinkHandlers() {
        h.instantPause.onPause = [this] {
            // What the bar shows while a command waits for its reply: the worker waits
            // while the window's thread, which has shown every event before this one, looks.
            auto* bar = static_cast<QProgressBar*>(h.Widget(Id::ProgressBar));
            QMetaObject::invokeMethod(
                bar, [this, bar] { progressInPause.push_back(bar->value()); },
                Qt::BlockingQueuedConnection);
        };
        h.controls().SetText(Id::PortCombo, "COM1");
    }

    // Clicks a button's handler and lets its transfer run to its end.
    void Click(void (*handler)(HandlerContext&)) {
        handler(h.window());
        h.Settle();
    }
    // The failures the summary on top of the report counts.
    int ErrorsShown() {
        const auto log = Log();
        if (log.size() < 2) return -1;
        if (log[1] == kSuccessText) return 0;
        // "Achtung, es ist 1 Fehler aufgetreten...", "Achtung, es sind 2 Fehler ..."
        std::istringstream words(log[1]);
        std::string achtung, es, verb;
        int count = -1;
        words >> achtung >> es >> verb >> count;
        return count;
    }

    Controls& c() { return h.controls(); }
    EditorState& editor() { return h.editor(); }

    std::vector<std::string> Items(ControlId id) {
        std::vector<std::string> items;
        for (int i = 0; i < c().CountItems(id); ++i) items.push_back(c().ItemText(id, i));
        return items;
    }
    std::vector<std::string> Log() { return Items(Id::ReportList); }
    std::vector<std::string> LogFrom(std::size_t first, std::size_t count) {
        const auto log = Log();
        if (first + count > log.size()) return {};
        return {log.begin() + static_cast<long>(first),
                log.begin() + static_cast<long>(first + count)};
    }

    std::vector<int> progressInPause;
    GuiHarness h{&serial};
};

// ---------------------------------------------------------------- probe and exchange

TEST_F(LinkHandlers, TestPortLogsTheProbeAppendsAndClosesThePort) {
    c().AddItem(Id::ReportList, "older line");
    Click(TestPortClicked);

    std::vector<std::string> expected = {"older line"};
    const auto probe = FoundProbe(StartValue(0));
    expected.insert(expected.end(), probe.begin(), probe.end());
    EXPECT_EQ(Log(), expected);

    ASSERT_EQ(serial.opens.size(), 1u);
    const auto& open = serial.opens[0];
    EXPECT_EQ(open.name, "COM1");
    EXPECT_EQ(open.line, kControllerLine);
    EXPECT_EQ(serial.written, std::vector<std::string>{"000\r"});
    EXPECT_FALSE(serial.IsOpenNow());
    EXPECT_EQ(h.instantPause.calls, 1);
    EXPECT_EQ(h.instantPause.total, 100);
    EXPECT_TRUE(h.dialogs.Messages().empty());
}

TEST_F(LinkHandlers, ProbeOutcomes) {
    serial.present = {"COM1", "ttyUSB7"};
    // A port that does not open: nothing is sent.
    for (const std::string port : {"COM9", ""}) {
        SCOPED_TRACE("port \"" + port + "\"");
        c().ClearItems(Id::ReportList);
        serial.written.clear();
        c().SetText(Id::PortCombo, port);
        Click(TestPortClicked);
        EXPECT_EQ(Log(),
                  std::vector<std::string>({kProbeRule, "Lok an " + port + " suchen",
                                            "Suche Port an " + port + " mit Zugriffsnummer: 0...",
                                            "nicht gefunden..."}));
        EXPECT_FALSE(serial.IsOpenNow());
        EXPECT_TRUE(serial.written.empty());
    }

    // A port that opens: the probe's command goes out, and this comes back.
    struct Case {
        const char* what;
        std::string port;
        ScriptedReply reply;
        std::size_t received;
        std::vector<std::string> tail;  // the log after the count of bytes received
    };
    const std::string nuls("\0\0\0", 3);
    const Case cases[] = {
        {"typed name",
         "ttyUSB7",
         {"CV:000 Dez:003", "", ""},
         14,
         {"CV:000 Dez:003", "CV:000 Dez:003",
          "Lokfahrtregler gefunden (Positionen Kenner CV und Dez: 1,8)"}},
        {"silent", "COM1", {}, 0, {"", "Lokfahrtregler nicht gefunden... "}},
        {"only NUL bytes", "COM1", {nuls, "", ""}, 3, {"", "Lokfahrtregler nicht gefunden... "}},
        {"no markers",
         "COM1",
         {"hallo\r\n", "", ""},
         7,
         {"hallo\r\n", "hallo\r\n", "nix: [hallo\r\n]"}},
        {"Dez: only before CV:",
         "COM1",
         {"Dez:003 CV:000", "", ""},
         14,
         {"Dez:003 CV:000", "Dez:003 CV:000", "nix: [Dez:003 CV:000]"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        c().ClearItems(Id::ReportList);
        serial.written.clear();
        const ScriptedReply reply = k.reply;
        override = [reply](const std::string&, ScriptedReply& out) { out = reply; };
        c().SetText(Id::PortCombo, k.port);
        Click(TestPortClicked);

        std::vector<std::string> expected = ProbeSent(k.port, k.received);
        expected.insert(expected.end(), k.tail.begin(), k.tail.end());
        EXPECT_EQ(Log(), expected);
        EXPECT_FALSE(serial.IsOpenNow());
        EXPECT_EQ(serial.written, std::vector<std::string>{"000\r"});
    }
}

TEST_F(LinkHandlers, EndlessSenderDoesNotHoldTheProbe) {
    serial.babble = true;
    Click(TestPortClicked);
    const auto log = Log();
    ASSERT_EQ(log.size(), 9u);
    EXPECT_EQ(log[6], std::string(64 * 1024, 'b'));
    EXPECT_EQ(log[8], "nix: [" + std::string(64 * 1024, 'b') + "]");
    EXPECT_FALSE(serial.IsOpenNow());
}

// ---------------------------------------------------------------- read and write

TEST_F(LinkHandlers, ReadOfAllCvs) {
    controller.SetCv(Cv::LocoUnits, 3);
    controller.SetCv(Cv::LocoTens, 4);
    c().AddItem(Id::ReportList, "cleared by the read");
    Click(ReadClicked);

    // The summary on top of the session's lines: the probe, the opening and 128 exchanges.
    const auto log = Log();
    ASSERT_EQ(log.size(), 3u + 9u + 5u + 2u * 128u);
    EXPECT_EQ(LogFrom(0, 4),
              std::vector<std::string>({kSuccessRule, kSuccessText, kSuccessRule, kProbeRule}));
    EXPECT_EQ(log.back(), ModelController::Show(127, controller.Cv(127)));

    std::vector<std::string> list;
    for (int i = 0; i < CvCount; ++i) {
        list.push_back(std::to_string(i) + "," + std::to_string(controller.Cv(i)));
        EXPECT_EQ(editor().cvImage.Read(i), controller.Cv(i)) << i;
    }
    EXPECT_EQ(serial.written.size(), 129u);
    EXPECT_EQ(Items(Id::FileCvList), list);
    EXPECT_EQ(c().GetText(Id::FileStatusText), "Vom Lokfahrtregler eingelesene CVs");
    EXPECT_EQ(c().ToolTip(Id::FileCvList), "Vom Lokfahrtregler eingelesene CVs");
    // A data sheet of these CVs will say they were read, and when.
    EXPECT_TRUE(std::regex_match(
        SourceLine(h.window().sheetSource),
        std::regex(R"(Vom Lokfahrtregler gelesen am \d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d)")))
        << SourceLine(h.window().sheetSource);
    // The progress bar stood at CV i while CV i was asked for, and is back at 0.
    ASSERT_EQ(progressInPause.size(), 129u);
    for (int i = 0; i < CvCount; ++i)
        EXPECT_EQ(progressInPause[static_cast<std::size_t>(i) + 1], i);
    EXPECT_EQ(c().GetState(Id::ProgressBar), 0);
    EXPECT_FALSE(serial.IsOpenNow());
    EXPECT_EQ(serial.closes, 1);
    EXPECT_EQ(h.instantPause.calls, 129);
    EXPECT_TRUE(h.dialogs.Messages().empty());
    // The editor controls and the value list show the new image.
    EXPECT_EQ(c().GetState(Id::LocoNumberSpin), 43);
    EXPECT_EQ(c().ItemText(Id::CvValueList, 5), "5  " + std::to_string(StartValue(5)));
}

TEST_F(LinkHandlers, WriteOfAllCvs) {
    for (int i = 0; i < CvCount; ++i) editor().cvImage.Store(i, (i * 5 + 1) & 0xFF);
    // The window holds another loco than the controller: asked, and yes.
    h.dialogs.questionAnswers = {true};
    Click(WriteClicked);

    ASSERT_EQ(h.dialogs.Questions().size(), 1u);
    const auto log = Log();
    // The summary, what changed, the probe, the write's opening, the two exchanges that
    // ask for the loco number, then 128 CVs.
    ASSERT_EQ(log.size(), 3u + 1u + 9u + 4u + 2u * 2u + 8u * 128u);
    EXPECT_EQ(LogFrom(0, 5),
              std::vector<std::string>({kSuccessRule, kSuccessText, kSuccessRule,
                                        "Geändert: CV 0-126 (rückgängig mit „Letztes "
                                        "Schreiben rückgängig“)",
                                        kProbeRule}));
    EXPECT_EQ(LogFrom(4 + 9 + 4, 1),
              std::vector<std::string>({"sende [001\r] " +
                                        std::to_string(ModelController::Show(1, 10).size()) +
                                        " Bytes empfangen..."}));
    EXPECT_EQ(log[log.size() - 2], kVerifyOk);
    EXPECT_EQ(serial.written.size(), 1u + 2u + 3u * 128u);
    for (int i = 0; i < CvCount; ++i) {
        EXPECT_EQ(controller.Cv(i), (i * 5 + 1) & 0xFF) << i;
        EXPECT_EQ(editor().cvImage.Read(i), (i * 5 + 1) & 0xFF) << i;
    }
    EXPECT_EQ(h.instantPause.calls, 387);
    EXPECT_EQ(c().GetState(Id::ProgressBar), 0);
    EXPECT_FALSE(serial.IsOpenNow());
    EXPECT_TRUE(h.dialogs.Messages().empty());
}

// "Schnell" ticked by the user: the window reads and writes at the fast pace, with the
// report of the 100 ms pace, and the next start of the window finds it ticked.
TEST_F(LinkHandlers, TheFastBoxChoosesTheFastPaceAndIsKept) {
    for (int i = 0; i < CvCount; ++i) editor().cvImage.Store(i, (i * 5 + 1) & 0xFF);
    // Loco 116 in the window, 180 on the controller: yes, both times.
    h.dialogs.questionAnswers = {true, true};
    Click(WriteClicked);
    const auto fixedWrite = Log();
    Click(ReadClicked);
    const auto fixedRead = Log();
    EXPECT_EQ(h.instantPause.calls, 387 + 129);
    EXPECT_EQ(c().GetState(Id::FastBox), 0);

    // On the box itself: a check box takes clicks on its box and its text alone.
    const QPoint onTheBox(8, 10);
    QTest::mouseClick(h.Widget(Id::FastBox), Qt::LeftButton, {}, onTheBox);
    h.ProcessEvents();
    ASSERT_EQ(c().GetState(Id::FastBox), 1);
    h.instantPause.calls = 0;
    // The controller as the first write found it.
    for (int i = 0; i < CvCount; ++i) controller.SetCv(i, StartValue(i));
    Click(WriteClicked);
    EXPECT_EQ(Log(), fixedWrite);
    Click(ReadClicked);
    EXPECT_EQ(Log(), fixedRead);
    // Only the two probes and the write's first "d" waited the 100 ms.
    EXPECT_EQ(h.instantPause.calls, 3);

    {
        GuiHarness again(&serial);
        EXPECT_EQ(again.controls().GetState(Id::FastBox), 1);
        QTest::mouseClick(again.Widget(Id::FastBox), Qt::LeftButton, {}, onTheBox);
        again.ProcessEvents();
    }
    GuiHarness third(&serial);
    EXPECT_EQ(third.controls().GetState(Id::FastBox), 0);
    const std::string config = qEnvironmentVariable("XDG_CONFIG_HOME").toStdString();
    EXPECT_NE(FileBytes(config + "/ravelta/ravelta.conf").find("fast=false"), std::string::npos);
}

// One row per way a read or write can fail; each checks the count, the summary on top,
// the message box, what was stored and how many commands the controller was sent.
TEST_F(LinkHandlers, FailureTable) {
    enum Op { Read, Write };
    // Answers a command in place of the controller, or leaves it to the controller by
    // giving false. A fault stays with its CV, so the two retry passes meet it again.
    using Answer = std::function<bool(const std::vector<std::string>& sent, ScriptedReply& out)>;
    struct Row {
        const char* what;
        Op op;
        std::string port;
        Answer answer;
        int errors;
        std::size_t commandsSent;
        std::vector<int> unchanged;  // CVs whose image value the run must keep
    };
    // The reply to the command that asks for the CV (after the probe).
    auto read = [](std::map<int, std::string> replies) -> Answer {
        return [replies](const std::vector<std::string>& sent, ScriptedReply& out) {
            for (const auto& [cv, text] : replies)
                if (sent.size() > 1 && sent.back() == NumberCommand(cv)) {
                    out = {text, "", ""};
                    return true;
                }
            return false;
        };
    };
    // The verify: the reply to the value that follows "d" after the CV's number.
    auto verify = [](int cv, std::string text) -> Answer {
        return [cv, text](const std::vector<std::string>& sent, ScriptedReply& out) {
            const std::size_t n = sent.size();
            if (n < 3 || sent[n - 2] != "d" || sent[n - 3] != NumberCommand(cv)) return false;
            out = {text, "", ""};
            return true;
        };
    };
    auto all = [](std::string text, std::size_t from) -> Answer {
        return [text, from](const std::vector<std::string>& sent, ScriptedReply& out) {
            if (sent.size() - 1 < from) return false;
            out = {text, "", ""};
            return true;
        };
    };
    // A read: the probe, 128 CVs, two retries of each CV that keeps failing. A write: the
    // probe, the loco number's two CVs, three commands per CV, and its retries likewise.
    const Row rows[] = {
        {"read, port missing", Read, "COM9", nullptr, 1, 0, {0, 5}},
        {"write, port missing", Write, "COM9", nullptr, 1, 0, {}},
        {"read, no controller answering", Read, "COM1", all("", 0), 1, 1, {0, 5}},
        {"write, reply without markers to the probe", Write, "COM1", all("hallo", 0), 1, 1, {}},
        {"read, one wrong CV number",
         Read,
         "COM1",
         read({{33, "CV:032 Dez:200\r\n"}}),
         1,
         129 + 2,
         {33}},
        {"read, Dez: only before CV:",
         Read,
         "COM1",
         read({{9, "Dez:200 CV:009\r\n"}}),
         1,
         129 + 2,
         {9}},
        {"read, value fields 300 and -1",
         Read,
         "COM1",
         read({{10, "CV:010 Dez:300\r\n"}, {11, "CV:011 Dez:-1 \r\n"}}),
         2,
         129 + 2 * 2,
         {10, 11}},
        {"read, silent after the probe",
         Read,
         "COM1",
         all("", 1),
         128,
         129 + 2 * 128,
         {0, 1, 2, 64, 127}},
        {"write, value field 300",
         Write,
         "COM1",
         verify(2, "CV:002 Dez:300\r\n"),
         1,
         3 + 384 + 2 * 3,
         {}},
        {"write, Dez: before CV: still verifies",
         Write,
         "COM1",
         verify(2, "Dez:011 CV:002\r\n"),
         0,
         3 + 384,
         {}},
        // No selection shows its CV: nothing but the numbers goes out, in each of 3 passes.
        {"write, empty replies", Write, "COM1", all("", 1), 128, 3 + 3 * 128, {}},
    };
    const auto image = [](int i) { return (i * 5 + 1) & 0xFF; };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        serial.written.clear();
        h.dialogs.calls.clear();
        controller = ModelController{};
        c().SetText(Id::PortCombo, row.port);
        for (int i = 0; i < CvCount; ++i) editor().cvImage.Store(i, image(i));
        const Answer answer = row.answer;
        override = [this, answer](const std::string&, ScriptedReply& out) {
            return answer && answer(serial.written, out);
        };
        // Loco 116 in the window, 0 on the controller: yes, write it over.
        h.dialogs.questionAnswers = {true};
        Click(row.op == Read ? ReadClicked : WriteClicked);

        EXPECT_EQ(ErrorsShown(), row.errors);
        EXPECT_EQ(serial.written.size(), row.commandsSent);
        EXPECT_FALSE(serial.IsOpenNow());
        EXPECT_EQ(c().GetState(Id::ProgressBar), 0);
        const auto messages = h.dialogs.Messages();
        if (row.errors == 0) {
            EXPECT_EQ(LogFrom(0, 3),
                      std::vector<std::string>({kSuccessRule, kSuccessText, kSuccessRule}));
            EXPECT_TRUE(messages.empty());
        } else {
            const std::string verb = row.errors == 1 ? "ist " : "sind ";
            const std::string count = std::to_string(row.errors);
            EXPECT_EQ(LogFrom(0, 3),
                      std::vector<std::string>(
                          {kFailureRule, "Achtung, es " + verb + count + " Fehler aufgetreten...",
                           kFailureRule}));
            // A read that reached the CVs says which it could not read, right under the summary.
            // A write that reached the CVs says what it changed there.
            const bool reached = row.commandsSent > 1;
            const std::string under = !reached         ? kProbeRule
                                      : row.op == Read ? "Nicht gelesen: CV "
                                                       : "Geändert: CV ";
            if (row.op == Write && reached && row.errors == 128) {
                // No reply showed an old value: nothing is said of what changed, only that
                // no CV was written, each in its line.
                const auto lines = LogFrom(3, 129);
                EXPECT_EQ(lines[0], "CV 0 nicht geschrieben: der alte Wert kam nicht");
                EXPECT_EQ(lines[127], "CV 127 nicht geschrieben: der alte Wert kam nicht");
                EXPECT_EQ(lines[128], kProbeRule);
            } else {
                EXPECT_EQ(LogFrom(3, 1)[0].rfind(under, 0), 0u) << LogFrom(3, 1)[0];
            }
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].title, kMessageTitle);
            // The count, and under it which CVs failed, in the words on top of the report.
            const std::string counted = "Es " + verb + count + " Fehler aufgetreten.";
            const std::string why = row.op == Read      ? "Nicht gelesen: CV "
                                    : row.errors == 128 ? "CV 0 nicht geschrieben: "
                                                        : "Prüfung fehlgeschlagen für ";
            if (reached)
                EXPECT_EQ(messages[0].text.rfind(counted + "\n\n" + why, 0), 0u)
                    << messages[0].text;
            else
                // Not only a count: why, and what to check.
                EXPECT_EQ(messages[0].text,
                          counted + "\n\n" +
                              (row.port == std::string("COM9")
                                   ? "Port COM9 lässt sich nicht öffnen: nicht vorhanden"
                                   : std::string("Lokfahrtregler nicht gefunden an COM1: ") +
                                         (row.commandsSent == 1 && row.answer &&
                                                  std::string(row.what).find("markers") !=
                                                      std::string::npos
                                              ? "die Antwort enthält weder „CV:“ noch „Dez:“"
                                              : "keine Antwort auf die Abfrage von CV 0") +
                                         "\nBitte prüfen: der richtige Port gewählt, das Kabel "
                                         "eingesteckt, der Lokfahrtregler eingeschaltet"));
        }
        for (int cv : row.unchanged) EXPECT_EQ(editor().cvImage.Read(cv), image(cv)) << "CV " << cv;
        if (row.op == Read && row.commandsSent > 1 && row.errors < 128) {
            // the other CVs were read, and the file view shows the image as it now is: a CV
            // that failed keeps its value, marked as not known
            EXPECT_EQ(editor().cvImage.Read(40), controller.Cv(40));
            const auto list = Items(Id::FileCvList);
            ASSERT_EQ(list.size(), 128u);
            for (int cv : row.unchanged)
                EXPECT_EQ(list[static_cast<std::size_t>(cv)],
                          std::to_string(cv) + "," + std::to_string(image(cv)) + "?");
        }
    }
}

TEST_F(LinkHandlers, FailedOpenLogsNumberZeroAndNoAccessHeader) {
    c().SetText(Id::PortCombo, "COM9");
    Click(ReadClicked);
    EXPECT_EQ(Log(),
              std::vector<std::string>(
                  {kFailureRule, "Achtung, es ist 1 Fehler aufgetreten...", kFailureRule,
                   kProbeRule, "Lok an COM9 suchen", "Suche Port an COM9 mit Zugriffsnummer: 0...",
                   "nicht gefunden...", "-----  Lokfahrtregler auslesen  -----",
                   "Portname: >COM9<, Zugriffsnummer 0"}));
}

// The window asks why a port did not open (on the machine it runs on; here a cause made
// up): the cause and its fix stand right after "nicht gefunden...", nothing else changes.
TEST_F(LinkHandlers, FailedOpenNamesItsCauseAfterNotFound) {
    PortDiagnosis group;
    group.cause = PortCause::JoinGroup;
    group.device = "/dev/ttyUSB0";
    group.user = "anna";
    group.group = "dialout";
    std::vector<std::string> asked;
    h.program().transfers().DiagnoseFailedOpens(
        [&asked, group](const std::string& name, const Failure& error) {
            asked.push_back(name + (error.reason == FailReason::Missing ? " missing" : " other"));
            return group;
        });
    const std::string line = DiagnosisReportLine(group);
    ASSERT_NE(line.find("sudo usermod -aG dialout anna"), std::string::npos) << line;
    c().SetText(Id::PortCombo, "COM9");
    Click(ReadClicked);
    EXPECT_EQ(asked, std::vector<std::string>{"COM9 missing"});
    EXPECT_EQ(Log(),
              std::vector<std::string>(
                  {kFailureRule, "Achtung, es ist 1 Fehler aufgetreten...", kFailureRule,
                   kProbeRule, "Lok an COM9 suchen", "Suche Port an COM9 mit Zugriffsnummer: 0...",
                   "nicht gefunden...", line, "-----  Lokfahrtregler auslesen  -----",
                   "Portname: >COM9<, Zugriffsnummer 0"}));
}

TEST_F(LinkHandlers, SilentControllerGetsTheAccessHeaderButNoCv) {
    override = [](const std::string&, ScriptedReply& out) {
        out = {};
        return true;
    };
    h.dialogs.questionAnswers = {true};  // yes, the window's start image
    Click(WriteClicked);
    const auto log = Log();
    ASSERT_EQ(log.size(), 3u + 8u + 1u + 3u);
    EXPECT_EQ(std::vector<std::string>(log.begin() + 10, log.end()),
              std::vector<std::string>({"Lokfahrtregler nicht gefunden... ",
                                        "Portname: >COM1<, Zugriffsnummer 7", "",
                                        "Zugriff erfolgt auf COM1:7", ""}));
}

TEST_F(LinkHandlers, LateReplyOpensTheNextReplyAndBothCvsFail) {
    for (int i = 0; i < CvCount; ++i) editor().cvImage.Store(i, 99);
    override = [](const std::string& command, ScriptedReply& out) {
        if (command != "003\r") return false;
        out = {"", "", "CV:003 Dez:010\r\n"};
        return true;
    };
    Click(ReadClicked);
    EXPECT_EQ(ErrorsShown(), 2);
    EXPECT_EQ(editor().cvImage.Read(3), 99);
    EXPECT_EQ(editor().cvImage.Read(4), 99);
    EXPECT_EQ(editor().cvImage.Read(5), StartValue(5));
    // CV 3: nothing waiting after the pause; CV 4: the late bytes first, then its own reply
    const auto log = Log();
    const std::size_t cv3 = 4 + 9 + 5 + 2 * 3;
    const std::string both = "CV:003 Dez:010\r\n" + ModelController::Show(4, 31);
    EXPECT_EQ(std::vector<std::string>(log.begin() + static_cast<long>(cv3),
                                       log.begin() + static_cast<long>(cv3 + 4)),
              std::vector<std::string>(
                  {"sende [003\r] 0 Bytes empfangen...", "",
                   "sende [004\r] " + std::to_string(both.size()) + " Bytes empfangen...", both}));
    EXPECT_EQ(LogFrom(1, 3), std::vector<std::string>({"Achtung, es sind 2 Fehler aufgetreten...",
                                                       kFailureRule, "Nicht gelesen: CV 3-4"}));
    EXPECT_EQ(Items(Id::FileCvList)[3], "3,99?");
}

TEST_F(LinkHandlers, WriteVerifyErrorLinesShowTheCutFields) {
    for (int i = 0; i < CvCount; ++i) editor().cvImage.Store(i, 0);
    h.dialogs.questionAnswers = {true};  // yes, the window's start image
    // CVs 0 to 2 are answered here, the rest by the controller: each shows 0 when asked,
    // "d" is echoed, and the value command of CV 0 gets nothing, that of CV 1 a reply
    // without "CV:", that of CV 2 one without "Dez:". The faults stay for the retries.
    const auto cvOf = [](const std::string& command) {
        for (int cv = 0; cv < 3; ++cv)
            if (command == NumberCommand(cv)) return cv;
        return -1;
    };
    override = [this, cvOf](const std::string& command, ScriptedReply& out) {
        const std::vector<std::string>& sent = serial.written;
        const std::size_t n = sent.size();
        if (n == 1) return false;  // the probe
        const bool value = n >= 3 && sent[n - 2] == "d";
        if (value && cvOf(sent[n - 3]) < 0) return false;
        if (value) {
            out = {
                std::vector<std::string>{"", "ab007 Dez:000",
                                         "CV:002  42"}[static_cast<std::size_t>(cvOf(sent[n - 3]))],
                "", ""};
            return true;
        }
        if (command == "d" && cvOf(sent[n - 2]) >= 0) {
            out = {command, "", ""};
            return true;
        }
        if (const int cv = cvOf(command); cv >= 0) {
            out = {ModelController::Show(cv, 0), "", ""};
            return true;
        }
        return false;
    };
    Click(WriteClicked);

    std::vector<std::vector<std::string>> errors;
    const auto log = Log();
    for (std::size_t k = 0; k + 3 < log.size(); ++k)
        if (log[k] == kVerifyError) errors.push_back({log[k + 1], log[k + 2], log[k + 3]});
    // The first pass and each of the two retries.
    const std::vector<std::vector<std::string>> pass = {
        {"0 , 0", "0 , 0", ""}, {"1 , 7", "0 , 0", ""}, {"2 , 2", "0 , 2", ""}};
    std::vector<std::vector<std::string>> expected;
    for (int i = 0; i < 3; ++i) expected.insert(expected.end(), pass.begin(), pass.end());
    EXPECT_EQ(errors, expected);
    EXPECT_EQ(ErrorsShown(), 3);
    EXPECT_EQ(LogFrom(1, 1),
              std::vector<std::string>({"Achtung, es sind 3 Fehler aufgetreten..."}));
}

// ---------------------------------------------------------------- report list and file

class ReportFile : public LinkHandlers {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("Report_.txt").toStdString();
        for (const char* line :
             {"a", "", "sende [000\r] 16 Bytes empfangen...", "CV:000 Dez:003\r\n", "„ß"})
            c().AddItem(Id::ReportList, line);
    }
    QTemporaryDir dir;
    std::string path;
    // The lines are text; the file holds them in Windows-1252.
    const std::string kBytes =
        "a\r\rsende [000\r] 16 Bytes empfangen...\rCV:000 Dez:003\r\n\r\x84\xdf\r";
};

TEST_F(ReportFile, SavesEachLineWithACarriageReturnOverALongerFile) {
    PutFile(path, std::string(500, 'x'));
    h.dialogs.answers.push_back(path);
    Click(SaveReportClicked);
    EXPECT_EQ(FileBytes(path), kBytes);
    ASSERT_EQ(h.dialogs.calls.size(), 1u);
    const auto& call = h.dialogs.calls[0];
    EXPECT_EQ(call.kind, "save");
    EXPECT_EQ(call.title, "RS232-Report-Liste in Datei speichern");
    EXPECT_EQ(call.folder, "");
    EXPECT_EQ(call.fileName, "Report_.txt");
    EXPECT_EQ(call.filter, "*.txt");
    EXPECT_EQ(Log().size(), 5u);
}

TEST_F(ReportFile, EmptyLogReplacesTheFileByAnEmptyOne) {
    PutFile(path, "old");
    Click(ClearReportClicked);
    EXPECT_EQ(c().CountItems(Id::ReportList), 0);
    h.dialogs.answers.push_back(path);
    Click(SaveReportClicked);
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(path)));
    EXPECT_EQ(FileBytes(path), "");
}

TEST_F(ReportFile, NameWithoutExtensionIsUsedAsItStands) {
    const std::string bare = dir.filePath("bericht").toStdString();
    h.dialogs.answers.push_back(bare);
    Click(SaveReportClicked);
    EXPECT_EQ(FileBytes(bare), kBytes);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("bericht.txt")));
}

TEST_F(ReportFile, CancelWritesNothing) {
    PutFile(path, "old");
    Click(SaveReportClicked);  // no answer queued: the dialog is cancelled
    EXPECT_EQ(FileBytes(path), "old");
    EXPECT_TRUE(h.dialogs.Messages().empty());
}

// What a failed save leaves on disk is file_io_test's; here: the user is told which file
// and why.
TEST_F(ReportFile, FailedSaveNamesTheFileAndTheReason) {
    const std::string inside = dir.filePath("no-such-folder/Report_.txt").toStdString();
    h.dialogs.answers.push_back(inside);
    Click(SaveReportClicked);
    const auto messages = h.dialogs.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, "Reportliste speichern");
    EXPECT_EQ(messages[0].text, "Die Reportliste konnte nicht in die Datei \"" + inside +
                                    "\" geschrieben werden:\nnicht vorhanden");
}

}  // namespace
