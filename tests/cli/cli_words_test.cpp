// SPDX-License-Identifier: GPL-3.0-or-later
// What ravelta-cli says, without running it: differences between two images, a CV list in
// words and as JSON, the progress bar's text, and the port listing from a made-up /dev.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "cli/command_support.h"
#include "cli/cv_report.h"
#include "cli/ports.h"
#include "cli/terminal.h"
#include "core/settings.h"
#include "link/port_diagnosis_text.h"
#include "tests/support/system_tree.h"

namespace {

// Each test builds its input in memory and passes it to one of the command line's text or JSON
// builders. The input is a CvImage with some CVs stored, a fixed progress state, or a SystemTree
// made up under its own roots. The test then compares the result string by string. JSON output is
// read back with Qt through Parsed, so malformed JSON fails before any field is checked. Named
// turns a list of CV numbers into the bitset of CVs a side names, and std::bitset::set throws
// std::out_of_range for a number at or past CvCount.
std::bitset<CvCount> Named(std::initializer_list<int> cvs) {
    std::bitset<CvCount> named;
    for (const int cv : cvs) named.set(static_cast<std::size_t>(cv));
    return named;
}

// On a parse error the EXPECT records a failure with the text, and the test goes on. The empty
// object returned then makes the later field checks fail instead of crashing.
QJsonObject Parsed(const std::string& json) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(json), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << json;
    return doc.object();
}

TEST(CliDifferences, ComparesWhatEitherSideNames) {
    CvImage a, b;
    a.Store(1, 5);
    b.Store(1, 7);  // differs
    a.Store(3, 20);
    b.Store(3, 20);   // equal
    a.Store(64, 9);   // only a names 64
    b.Store(100, 0);  // only b names 100, with the value an unnamed CV would have
    // Only named CVs count. CV 3 is named on both sides with equal values, so it is left out. CV
    // 100 is reported even though 0 is what an unstored CV holds, because b names it. The result
    // is ordered by CV number, and a side that does not name a CV has an empty optional.
    const auto diffs = Differences(a, Named({1, 3, 64}), b, Named({1, 3, 100}));
    ASSERT_EQ(diffs.size(), 3u);
    EXPECT_EQ(diffs[0].cv, 1);
    EXPECT_EQ(diffs[0].first, 5);
    EXPECT_EQ(diffs[0].second, 7);
    EXPECT_EQ(diffs[1].cv, 64);
    EXPECT_FALSE(diffs[1].second.has_value());
    EXPECT_EQ(diffs[2].cv, 100);
    EXPECT_FALSE(diffs[2].first.has_value());
    EXPECT_EQ(diffs[2].second, 0);

    const DifferenceSides sides{"Datei", "Lokfahrtregler"};
    // With true, each CV gets its own line, and a side that lacks the CV is reported as "fehlt".
    // The side names come from DifferenceSides.
    EXPECT_EQ(DifferenceReportLines(diffs, sides, true),
              (std::vector<std::string>{"CV 1 (Loknummer, Einer): Datei 5, Lokfahrtregler 7",
                                        "CV 64 (Motorkennlinie, Fahrstufe 0): Datei 9, "
                                        "Lokfahrtregler fehlt",
                                        "CV 100 (Motorkennlinie, Fahrstufe 36): Datei fehlt, "
                                        "Lokfahrtregler 0"}));
    // With false, CVs of one section are merged. CV 64 and CV 100 are both steps of the motor
    // curve, so they become one line counting 2 steps, which still says the controller lacks a
    // value.
    EXPECT_EQ(DifferenceReportLines(diffs, sides, false),
              (std::vector<std::string>{"Loknummer, Einer: Datei 5, Lokfahrtregler 7",
                                        "Motorkennlinie: 2 Fahrstufen weichen ab, Lokfahrtregler "
                                        "fehlt"}));

    // The JSON carries both views. "grouped" holds the merged lines with the CVs they cover.
    // "differences" holds one object per CV, keyed by the two names passed in, with null for a
    // missing side. "failed" repeats the CV list given as the fourth argument.
    const QJsonObject json = Parsed(DifferencesJson(diffs, "file", "controller", {20, 21}, sides));
    const QJsonArray grouped = json["grouped"].toArray();
    ASSERT_EQ(grouped.size(), 2);
    EXPECT_EQ(grouped[1].toObject()["section"].toString(), "Fahrverhalten");
    EXPECT_EQ(grouped[1].toObject()["text"].toString().toStdString(),
              DifferenceReportLines(diffs, sides, false)[1]);
    EXPECT_EQ(grouped[1].toObject()["cvs"].toArray(), QJsonArray({64, 100}));
    const QJsonArray list = json["differences"].toArray();
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].toObject()["cv"].toInt(), 1);
    EXPECT_EQ(list[0].toObject()["file"].toInt(), 5);
    EXPECT_EQ(list[0].toObject()["controller"].toInt(), 7);
    EXPECT_EQ(list[0].toObject()["meaning"].toString(), "Loknummer, Einer");
    EXPECT_EQ(list[0].toObject()["section"].toString(), "Loknummer");
    EXPECT_TRUE(list[1].toObject()["controller"].isNull());
    EXPECT_EQ(json["failed"].toArray(), QJsonArray({20, 21}));
}

TEST(CliShow, CvListInWordsAndAsJson) {
    CvImage image;
    // CV 6 holds 0x82 = 130, and its line lists two white lamps. CV 7 = 0 has none.
    const std::pair<int, int> cvs[] = {
        {Cv::LocoUnits, 3},          {Cv::LocoTens, 25},
        {Cv::Inertia, 20},           {Cv::Pwm, 3},
        {Cv::StartLightMode, 2},     {Cv::FirstLightMode, 0x82},  // bit 7: box 0, bit 1: box 6
        {Cv::FirstFunctionTime, 25}, {Cv::FirstFunctionTime + 1, 255},
        {Cv::CurveFirst, 7},         {Cv::CurveLast, 200}};
    for (const auto& [cv, value] : cvs) image.Store(cv, value);

    // The loco number is tens times ten plus units: 25 * 10 + 3 = 253. Function times are stored
    // in tens of milliseconds, so 25 gives 250 ms and 255 gives 2550 ms. The curve is printed ten
    // values per row with the step number as label, so its 51 values end in a row " 50: 200" with
    // one value.
    const auto lines = ShowLines(image);
    EXPECT_EQ(lines[0], "Loknummer:            253");
    EXPECT_EQ(lines[1], "Trägheit:             20");
    EXPECT_EQ(lines[2], "PWM-Frequenz:         450 Hz");
    EXPECT_EQ(lines[4],
              "Lichtmodus 1 (Taste 8, Schalter nach vorn), CV 6 = 130: W links, W rechts");
    EXPECT_EQ(lines[5], "Lichtmodus 2 (Taste 8, Schalter nach hinten), CV 7 = 0: keine Lampe");
    EXPECT_EQ(lines[8], "Funktion 1: Aus 250 ms, Ein 2550 ms");
    EXPECT_EQ(lines[12], "  0:   7   0   0   0   0   0   0   0   0   0");
    EXPECT_EQ(lines.back(), " 50: 200");

    // The named bitset only feeds the count in named_cvs. The cvs array lists all 128 values by
    // index, so index 3 holds the stored inertia of 20.
    const QJsonObject json = Parsed(ShowJson(image, Named({1, 2, 3})));
    EXPECT_EQ(json["cvs"].toArray().size(), 128);
    EXPECT_EQ(json["cvs"].toArray()[3].toInt(), 20);
    EXPECT_EQ(json["loco_number"].toInt(), 253);
    EXPECT_EQ(json["inertia"].toInt(), 20);
    EXPECT_EQ(json["pwm"].toString(), "450 Hz");
    EXPECT_EQ(json["start_light_mode"].toInt(), 2);
    EXPECT_EQ(json["named_cvs"].toInt(), 3);
    const QJsonArray modes = json["light_modes"].toArray();
    ASSERT_EQ(modes.size(), 4);
    const QJsonArray lamps = modes[0].toObject()["lamps"].toArray();
    ASSERT_EQ(lamps.size(), 2);
    EXPECT_EQ(lamps[0].toObject()["place"].toString(), "links");
    EXPECT_EQ(lamps[1].toObject()["place"].toString(), "rechts");
    EXPECT_EQ(lamps[1].toObject()["light"].toString(), "white");
    const QJsonObject f1 = json["function_times_ms"].toArray()[0].toObject();
    EXPECT_EQ(f1["off"].toInt(), 250);
    EXPECT_EQ(f1["on"].toInt(), 2550);
    const QJsonArray curve = json["curve"].toArray();
    ASSERT_EQ(curve.size(), 51);
    EXPECT_EQ(curve[0].toInt(), 7);
    EXPECT_EQ(curve[50].toInt(), 200);

    // The frequency as a number beside the text, for each position of the PWM box.
    const std::pair<int, double> khz[] = {{1, 28.8}, {2, 3.6}, {3, 0.45}, {4, 0.112}};
    // Each PWM index from 1 to 4 maps to a frequency. Index 3 is the 450 Hz seen above, here as
    // 0.45 kHz. The -1 defaults make a missing field fail the check.
    for (const auto& [index, value] : khz) {
        image.Store(Cv::Pwm, index);
        const QJsonObject withPwm = Parsed(ShowJson(image, {}));
        EXPECT_DOUBLE_EQ(withPwm["pwm_khz"].toDouble(-1), value) << "CV 4 = " << index;
        EXPECT_EQ(withPwm["pwm_index"].toInt(-1), index);
    }

    // A PWM index without a text: no text and no number is made up.
    for (const int index : {0, 9}) {
        // Indices 0 and 9 have no entry, so both JSON fields are null and the text line shows the
        // raw CV value instead.
        image.Store(Cv::Pwm, index);
        const QJsonObject without = Parsed(ShowJson(image, {}));
        EXPECT_TRUE(without["pwm"].isNull()) << index;
        EXPECT_TRUE(without["pwm_khz"].isNull()) << index;
    }
    EXPECT_EQ(ShowLines(image)[2], "PWM-Frequenz:         kein gültiger Wert (CV 4 = 9)");
}

TEST(CliProgress, BarCountsAndTimeLeft) {
    // The remaining time is rounded up to whole seconds: 12.8 gives 13 s and 19.2 gives 20 s. The
    // bar's 20 cells are filled in proportion and rounded down, so 64 of 128 fills 10 and 1 of 128
    // fills none.
    EXPECT_EQ(ProgressText(LinkPass::Reading, 0, 128, 12.8),
              "Lesen     [....................] 0/128 CVs, noch 13 s");
    EXPECT_EQ(ProgressText(LinkPass::Writing, 64, 128, 19.2),
              "Schreiben [##########..........] 64/128 CVs, noch 20 s");
    // From 60 s on, the time is shown as minutes and seconds: 98.1 rounds up to 99 s, which is
    // 1:39 min.
    EXPECT_EQ(ProgressText(LinkPass::Writing, 1, 128, 38.1 + 60),
              "Schreiben [....................] 1/128 CVs, noch 1:39 min");
    // A negative time leaves out the time part altogether.
    EXPECT_EQ(ProgressText(LinkPass::Reading, 5, 5, -1),
              "Lesen     [####################] 5/5 CVs");
}

// A bar in the last column or beyond makes the terminal wrap, and every update then
// starts a new line: narrower terminals get a shorter bar, then no time, then no word.
TEST(CliProgress, FitsTheTerminalsWidth) {
    // The full line is 58 characters, so 59 columns fit it and 58 already shortens the bar to 19
    // cells. First the bar shrinks while the time stays, down to 5 cells at 44 columns. At 43 the
    // time goes and the bar is full again. Then the bar shrinks again, the word goes, and finally
    // the counts are cut to fit.
    const struct {
        int columns;
        std::string text;
    } cases[] = {
        {80, "Schreiben [##########..........] 64/128 CVs, noch 1:39 min"},
        {59, "Schreiben [##########..........] 64/128 CVs, noch 1:39 min"},
        {58, "Schreiben [#########..........] 64/128 CVs, noch 1:39 min"},
        {44, "Schreiben [##...] 64/128 CVs, noch 1:39 min"},
        {43, "Schreiben [#########..........] 64/128 CVs"},
        {30, "Schreiben [###...] 64/128 CVs"},
        {28, "[#######.......] 64/128 CVs"},
        {25, "[#####......] 64/128 CVs"},
        {18, "64/128 CVs"},
        {5, "64/1"},
        {1, ""},
    };
    for (const auto& c : cases) {
        const std::string text = ProgressText(LinkPass::Writing, 64, 128, 98.1, c.columns);
        EXPECT_EQ(text, c.text) << c.columns << " columns";
        // Every text must end before the last column. std::max keeps the bound positive for a
        // width below 1.
        EXPECT_LT(static_cast<int>(text.size()), std::max(c.columns, 1)) << c.columns << " columns";
    }
}

TEST(CliWords, ComNamesInAnyCase) {
    // COM numbers count from 1 and ttyS numbers from 0, so com1 is /dev/ttyS0. The COM name keeps
    // the case it was typed in, and a path comes back unchanged.
    EXPECT_EQ(PortWords("com1"), "com1 (/dev/ttyS0)");
    EXPECT_EQ(PortWords("Com4"), "Com4 (/dev/ttyS3)");
    EXPECT_EQ(PortWords("/dev/ttyUSB0"), "/dev/ttyUSB0");
}

TEST(CliWords, OpenErrorsInGerman) {
    const struct {
        Failure error;
        std::string words;
    } cases[] = {
        {{FailReason::Missing, ENOENT}, "nicht vorhanden"},
        {{FailReason::Missing, ENOTDIR}, "nicht vorhanden (ein Teil des Pfades ist kein Ordner)"},
        {{FailReason::Permission, EACCES},
         "keine Berechtigung (ist der Benutzer in der Gruppe dialout?)"},
        {{FailReason::Busy, EBUSY}, "belegt, ein anderes Programm hat den Port offen"},
        {{FailReason::Other, EISDIR}, "ist ein Ordner"},
        {{FailReason::Other, 0}, "Fehler"},
        {{FailReason::NoName, 0}, "kein gültiger Portname"},
        // A reason with an umlaut reaches the terminal as it stands.
        {{FailReason::Other, ENOSPC}, "der Datenträger ist voll"},
    };
    // The words depend on both the reason and errno. ENOENT and ENOTDIR share Missing, but only
    // ENOTDIR adds a parenthesis. Other with errno 0 falls back to a bare "Fehler".
    for (const auto& c : cases) EXPECT_EQ(OpenErrorWords(c.error), c.words);
}

// With a cause found, the line names it and its fix instead of guessing at dialout, and
// says "keine Berechtigung" once.
TEST(CliWords, APortThatDidNotOpenWithItsCause) {
    PortDiagnosis group;
    group.cause = PortCause::JoinGroup;
    group.device = "/dev/ttyUSB0";
    group.user = "anna";
    group.group = "uucp";
    // Each case with a cause appends the diagnosis sentence after a semicolon.
    const std::string join = "; " + DiagnosisSentence(group);
    const struct {
        Failure error;
        PortDiagnosis diagnosis;
        std::string words;
    } cases[] = {
        {{FailReason::Permission, EACCES},
         group,
         "Port /dev/ttyUSB0: lässt sich nicht öffnen: keine Berechtigung" + join},
        {{FailReason::Permission, EROFS},
         group,
         "Port /dev/ttyUSB0: lässt sich nicht öffnen: keine Berechtigung (der Datenträger ist "
         "schreibgeschützt)" +
             join},
        {{FailReason::Permission, EACCES},
         PortDiagnosis{},
         "Port /dev/ttyUSB0: lässt sich nicht öffnen: keine Berechtigung (ist der Benutzer in der "
         "Gruppe dialout?)"},
        {{FailReason::Missing, ENOENT},
         PortDiagnosis{},
         "Port /dev/ttyUSB0: lässt sich nicht öffnen: nicht vorhanden"},
    };
    // This makes sure the sentence names the diagnosed group and user, so the cases cannot pass
    // with a sentence that lacks the command.
    ASSERT_NE(join.find("sudo usermod -aG uucp anna"), std::string::npos) << join;
    // With a cause, the dialout question is dropped, but an errno detail such as EROFS stays.
    // Without a cause, the plain open-error words appear, and for EACCES that includes the dialout
    // question.
    for (const auto& c : cases)
        EXPECT_EQ(PortNotOpenedWords("/dev/ttyUSB0", c.error, c.diagnosis), c.words);
}

// A made-up machine: an FTDI adapter with its stable name and latency timer, a CH340
// without a stable name, a built-in port with a UART and one without, a stable name whose
// device is gone, and a CH340 whose tty brltty took.
class CliPorts : public ::testing::Test {
  protected:
    // tty0 and null are plain files in the made-up /dev and never appear in the listing. The by-id
    // link points to ttyUSB7, which is never created, so it is listed as missing. The account maps
    // every group id to dialout and every user id to root.
    void SetUp() override {
        SystemTree::Usb ftdi;
        ftdi.latencyTimerMs = 1;
        tree.AddAdapter("ttyUSB2", ftdi, "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
        tree.AddAdapter("ttyUSB10", SystemTree::Ch340("1-3", "ch341"));
        // ttyS0 is listed as a device with a UART, while ttyS1 appears only in the COM table, as
        // without one. The second argument, 4 or 0, is all that differs between them.
        tree.AddBuiltIn("ttyS0", 4);
        tree.AddBuiltIn("ttyS1", 0);
        for (const char* name : {"tty0", "null"}) std::ofstream(tree.roots.dev + "/" + name);
        std::filesystem::create_symlink("../../ttyUSB7",
                                        tree.roots.dev + "/serial/by-id/usb-gone-if00");
        account.user = "anna";
        account.groupName = [](unsigned) { return std::string("dialout"); };
        account.userName = [](unsigned) { return std::string("root"); };
    }
    SystemTree tree;
    Account account;
};

TEST_F(CliPorts, ListsAdaptersWithWhatSysfsSaysAndHowComNamesMap) {
    const std::vector<std::string> expected = {
        "Serielle Geräte:",
        "  /dev/ttyS0 (eingebaut, mit UART)",
        "  /dev/ttyUSB2",
        "      Adapter: FTDI FT232R USB UART (0403:6001), Seriennummer A50285BI",
        "      fester Name: /dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0",
        "      Treiber: ftdi_sio, Latenz-Timer 1 ms",
        "  /dev/ttyUSB10",
        "      Adapter: USB Serial (1a86:7523)",
        "      Treiber: ch341",
        "  /dev/serial/by-id/usb-gone-if00 -> /dev/ttyUSB7 (fehlt)",
        "",
        "Portnamen im Portfeld und bei -p:",
        "  COM1 = /dev/ttyS0 (mit UART)",
        "  COM2 = /dev/ttyS1 (ohne UART, kein Anschluss dahinter)",
        "  COM3 = /dev/ttyS2 (nicht vorhanden)",
        "  COM4 = /dev/ttyS3 (nicht vorhanden)",
        "  ein Name mit \"/\" ist ein Pfad (/dev/ttyUSB0), jeder andere liegt in /dev (ttyUSB0)",
    };
    // ttyUSB2 comes before ttyUSB10, so device numbers are compared as numbers. ttyS2 and ttyS3
    // are absent from the tree, so COM3 and COM4 are marked as not present.
    EXPECT_EQ(PortsLines(ScanPorts(tree.roots), tree.roots, account), expected);
    // The port names offered: the COM names first, then the device paths in listing order, then
    // the by-id links, including the dangling one.
    EXPECT_EQ(PortNameLines(tree.roots),
              (std::vector<std::string>{
                  "COM1", "COM2", "COM3", "COM4", "/dev/ttyS0", "/dev/ttyUSB2", "/dev/ttyUSB10",
                  "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0",
                  "/dev/serial/by-id/usb-gone-if00"}));
}

TEST_F(CliPorts, HintsNameTheGroupOfADeviceTheUserMayNotOpenAndAnAdapterWithoutTty) {
    SystemTree::Usb taken;
    taken.bus = "1-4";
    taken.vendorId = "10c4";
    taken.productId = "ea60";
    taken.manufacturer = "Silicon Labs";
    taken.product = "CP2102 USB to UART Bridge Controller";
    taken.driver = "usbfs";
    // This adapter has no tty and runs under usbfs. Together with the brltty process, it brings up
    // the brltty hint.
    tree.AddAdapterWithoutTty(taken);
    tree.AddProcess(77, "brltty");
    // Mode 0660 leaves the device to its owner and group. With the account's lookup, the group
    // hint names dialout.
    chmod((tree.roots.dev + "/ttyUSB10").c_str(), 0660);
    PortScan scan = ScanPorts(tree.roots);
    // The index relies on the order ttyS0, ttyUSB2, ttyUSB10 seen in the listing test.
    ASSERT_EQ(scan.devices[2].path, "/dev/ttyUSB10");
    scan.devices[2].mayOpen = false;  // as anna sees it; the test may run as root
    const std::vector<std::string> lines = PortsLines(scan, tree.roots, account);
    const auto has = [&](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    EXPECT_TRUE(
        has("Hinweis: der USB-Seriell-Adapter Silicon Labs CP2102 USB to UART Bridge "
            "Controller (10c4:ea60) ist angesteckt, hat aber kein Gerät in /dev; brltty "
            "läuft, das solche Adapter für Braillezeilen an sich nimmt; Abhilfe: sudo "
            "apt-get remove brltty (wer keine Braillezeile nutzt), dann den Adapter neu "
            "einstecken"));
    EXPECT_TRUE(has("  /dev/ttyUSB10 (kein Zugriff)"));
    EXPECT_TRUE(
        has("Hinweis: /dev/ttyUSB10 gehört der Gruppe dialout, in der anna nicht ist; "
            "Abhilfe: sudo usermod -aG dialout anna, dann ab- und wieder anmelden (erst "
            "eine neue Anmeldung bringt die Gruppe)"));
    // Without a refused device and an adapter without tty, neither hint.
    const std::vector<std::string> plain =
        PortsLines(ScanPorts(tree.roots), SystemRoots::Under("/nonexistent"), account);
    for (const std::string& line : plain)
        EXPECT_EQ(line.rfind("Hinweis", 0), std::string::npos) << line;
}

}  // namespace
