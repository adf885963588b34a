// SPDX-License-Identifier: GPL-3.0-or-later
// Port discovery and the diagnosis of a port that would not open, on made-up /dev, /sys and
// /proc trees laid out as Linux lays them out, and once on this machine's own /proc with a
// pseudo-terminal that another process holds.
#include "link/port_diagnosis.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "link/port_diagnosis_text.h"
#include "link/posix_serial.h"
#include "link/report_formatter.h"
#include "link/transfer_session.h"
#include "tests/link/one_pass.h"
#include "tests/link/pty_support.h"
#include "tests/link/scripted_serial.h"
#include "tests/support/system_tree.h"
#include "tests/support/test_doubles.h"

namespace {

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

SystemTree::Usb Ftdi() {
    SystemTree::Usb usb;
    usb.latencyTimerMs = 16;
    return usb;
}

SystemTree::Usb Arduino(const std::string& bus) {
    SystemTree::Usb usb;
    usb.bus = bus;
    usb.vendorId = "2341";
    usb.productId = "0043";
    usb.manufacturer = "Arduino (www.arduino.cc)";
    usb.product = "";
    usb.serial = "8573531303335151E0E1";
    usb.driver = "cdc_acm";
    usb.acm = true;
    return usb;
}

// One user, anna, with her login's groups and her account's; the device files of the tree
// belong to this process's group, which the account calls "dialout".
Account Anna(std::vector<unsigned> login, std::vector<unsigned> account) {
    Account a;
    a.user = "anna";
    a.loginGroups = std::move(login);
    a.accountGroups = std::move(account);
    const unsigned dialout = getegid();
    a.groupName = [dialout](unsigned gid) {
        return gid == dialout ? "dialout" : std::to_string(gid);
    };
    a.userName = [](unsigned uid) { return uid == getuid() ? "root" : std::to_string(uid); };
    a.pid = 999999;
    return a;
}

// A group nobody has.
constexpr unsigned kOther = 3999999;

const Failure kPermission{FailReason::Permission, EACCES};
const Failure kBusy{FailReason::Busy, EBUSY};
const Failure kMissing{FailReason::Missing, ENOENT};

TEST(SerialDiscovery, AdaptersWithWhatSysfsSaysOfThem) {
    SystemTree tree;
    tree.AddAdapter("ttyUSB0", Ftdi(), "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
    tree.AddAdapter("ttyUSB1", SystemTree::Ch340("1-3", "ch341"), "usb-1a86_USB_Serial-if00-port0");
    tree.AddAdapter("ttyACM0", Arduino("1-4"),
                    "usb-Arduino__www.arduino.cc__0043_8573531303335151E0E1-if00");
    tree.AddBuiltIn("ttyS0", 4);
    tree.AddBuiltIn("ttyS1", 0);

    const PortScan scan = ScanPorts(tree.roots);
    std::vector<std::string> paths;
    for (const SerialDevice& d : scan.devices) paths.push_back(d.path);
    EXPECT_EQ(paths,
              (std::vector<std::string>{
                  "/dev/ttyACM0", "/dev/ttyS0", "/dev/ttyUSB0", "/dev/ttyUSB1",
                  "/dev/serial/by-id/usb-1a86_USB_Serial-if00-port0",
                  "/dev/serial/by-id/usb-Arduino__www.arduino.cc__0043_8573531303335151E0E1-if00",
                  "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0"}));

    ASSERT_TRUE(scan.devices[2].adapter);
    const UsbAdapter& ftdi = *scan.devices[2].adapter;
    EXPECT_EQ(ftdi.vendorId + ":" + ftdi.productId, "0403:6001");
    EXPECT_EQ(ftdi.manufacturer, "FTDI");
    EXPECT_EQ(ftdi.product, "FT232R USB UART");
    EXPECT_EQ(ftdi.serial, "A50285BI");
    EXPECT_EQ(ftdi.driver, "ftdi_sio");
    EXPECT_EQ(ftdi.latencyTimerMs, 16);

    ASSERT_TRUE(scan.devices[3].adapter);
    EXPECT_EQ(scan.devices[3].adapter->driver, "ch341");
    EXPECT_EQ(scan.devices[3].adapter->latencyTimerMs, -1);
    ASSERT_TRUE(scan.devices[0].adapter);
    EXPECT_EQ(scan.devices[0].adapter->driver, "cdc_acm");
    EXPECT_EQ(scan.devices[0].adapter->serial, "8573531303335151E0E1");
    EXPECT_FALSE(scan.devices[1].adapter);  // a built-in port has none
    EXPECT_EQ(scan.devices.back().target, "/dev/ttyUSB0");
    EXPECT_EQ(
        StableNamesOf(scan, "/dev/ttyUSB0"),
        std::vector<std::string>{"/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0"});

    // The window offers the USB and ACM adapters, each with its stable name.
    const std::vector<OfferedPort> offered = OfferedPorts(scan);
    ASSERT_EQ(offered.size(), 3u);
    EXPECT_EQ(offered[0].device, "/dev/ttyACM0");
    EXPECT_EQ(offered[1].device, "/dev/ttyUSB0");
    EXPECT_EQ(offered[1].stableName,
              "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
    EXPECT_EQ(offered[2].stableName, "/dev/serial/by-id/usb-1a86_USB_Serial-if00-port0");

    // The shell completes every name a port field takes, the long stable names too: they
    // are used whole.
    EXPECT_EQ(CompletablePortNames(scan),
              (std::vector<std::string>{
                  "COM1", "COM2", "COM3", "COM4", "/dev/ttyACM0", "/dev/ttyS0", "/dev/ttyUSB0",
                  "/dev/ttyUSB1", "/dev/serial/by-id/usb-1a86_USB_Serial-if00-port0",
                  "/dev/serial/by-id/usb-Arduino__www.arduino.cc__0043_8573531303335151E0E1-if00",
                  "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0"}));
}

// A port is remembered by the name that survives a re-plug: however it was typed, the
// name in /dev/serial/by-id that leads to the same device.
TEST(SerialDiscovery, StableNameLeadsToTheSameDevice) {
    SystemTree tree;
    const std::string ftdi = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";
    tree.AddAdapter("ttyUSB0", Ftdi(), "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
    tree.AddAdapter("ttyUSB1", SystemTree::Ch340("1-3", "ch341"));
    tree.AddBuiltIn("ttyS0", 4);
    std::filesystem::create_directories(tree.roots.dev + "/serial/by-path");
    std::filesystem::create_symlink("../../ttyUSB0",
                                    tree.roots.dev + "/serial/by-path/pci-0000:00:14.0-usb-0:2");
    // A stable name whose device is gone leads nowhere, so it is no name of ttyUSB7's.
    std::filesystem::create_symlink("../../ttyUSB7", tree.roots.dev + "/serial/by-id/usb-gone");
    const struct {
        std::string typed, remembered;
    } cases[] = {
        {"/dev/ttyUSB0", ftdi},
        {"ttyUSB0", ftdi},
        {"/dev/serial/by-path/pci-0000:00:14.0-usb-0:2", ftdi},
        {ftdi, ftdi},
        {"/dev/ttyUSB1", "/dev/ttyUSB1"},  // a CH340 without a serial number has none
        {"COM1", "COM1"},
        {"/dev/ttyUSB7", "/dev/ttyUSB7"},
        {"/dev/pts/7", "/dev/pts/7"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(StableName(c.typed, tree.roots), c.remembered) << c.typed;
}

TEST(SerialDiscovery, AdaptersWithoutTtyAreSerialChipsAndAcmInterfacesOnly) {
    SystemTree tree;
    tree.AddAdapter("ttyUSB0", Ftdi());                            // has its tty
    tree.AddAdapterWithoutTty(SystemTree::Ch340("1-3", "usbfs"));  // taken by a program
    tree.AddAdapterWithoutTty(Arduino("1-4"));                     // ACM, no tty
    SystemTree::Usb mouse = SystemTree::Ch340("1-5", "usbhid");
    mouse.vendorId = "046d";
    mouse.productId = "c077";
    tree.AddAdapterWithoutTty(mouse);  // no serial adapter at all

    const std::vector<AdapterWithoutTty> found = AdaptersWithoutTty(tree.roots);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].sysfsName, "1-3");
    EXPECT_EQ(found[0].adapter.vendorId + ":" + found[0].adapter.productId, "1a86:7523");
    EXPECT_EQ(found[0].adapter.driver, "usbfs");
    EXPECT_EQ(found[1].sysfsName, "1-4");
    EXPECT_EQ(found[1].adapter.driver, "cdc_acm");
}

TEST(PortDiagnosis, NoPermissionNamesTheGroupAndTheCommand) {
    SystemTree tree;
    tree.AddAdapter("ttyUSB0", Ftdi(), "usb-FTDI_FT232R_A50285BI-if00-port0");
    const std::string device = tree.roots.dev + "/ttyUSB0";
    const unsigned dialout = getegid();
    struct Case {
        const char* what;
        mode_t mode;
        Account account;
        PortCause cause;
        std::string sentence;
    };
    const Case cases[] = {
        {"not in the group", 0660, Anna({kOther}, {kOther}), PortCause::JoinGroup,
         "/dev/ttyUSB0 gehört der Gruppe dialout, in der anna nicht ist; Abhilfe: sudo usermod "
         "-aG dialout anna, dann ab- und wieder anmelden (erst eine neue Anmeldung bringt die "
         "Gruppe)"},
        {"joined, but not in this login", 0660, Anna({kOther}, {kOther, dialout}),
         PortCause::LoginAgain,
         "anna ist in der Gruppe dialout von /dev/ttyUSB0, diese Anmeldung aber noch nicht; "
         "Abhilfe: ab- und wieder anmelden"},
        {"the group may not", 0600, Anna({kOther}, {kOther}), PortCause::OwnerOnly,
         "/dev/ttyUSB0 darf nur root öffnen, keine Gruppe"},
        {"the login has the group", 0660, Anna({dialout}, {dialout}), PortCause::Unknown, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(chmod(device.c_str(), c.mode), 0);
        // The stable name leads to the same device and the same words.
        for (const std::string name :
             {"/dev/ttyUSB0", "/dev/serial/by-id/usb-FTDI_FT232R_A50285BI-if00-port0"}) {
            const PortDiagnosis d = DiagnosePort(name, kPermission, tree.roots, c.account);
            EXPECT_EQ(d.cause, c.cause);
            EXPECT_EQ(d.device, "/dev/ttyUSB0");
            EXPECT_EQ(DiagnosisSentence(d), c.sentence);
        }
    }
}

TEST(PortDiagnosis, BusyNamesTheProgramsThatHoldThePort) {
    SystemTree tree;
    tree.AddAdapter("ttyUSB0", Ftdi(), "usb-FTDI_FT232R_A50285BI-if00-port0");
    tree.AddAdapter("ttyUSB1", SystemTree::Ch340("1-3", "ch341"));
    tree.AddProcess(1, "systemd", {"/dev/null"});
    tree.AddProcess(300, "cat", {"/dev/ttyUSB0"});
    tree.AddProcess(4711, "minicom", {"/dev/null", "/dev/ttyUSB0"});
    tree.AddProcess(999999, "ravelta-cli", {"/dev/ttyUSB0", "/dev/ttyUSB1"});  // the asking one
    tree.AddProcess(812, "ModemManager", {"/dev/ttyUSB1"});
    tree.AddLock(4711, "/dev/ttyUSB0");
    const Account anna = Anna({kOther}, {kOther});

    // The lock's holder is the one that refuses the open; another that has the port open
    // as well is not named.
    PortDiagnosis d = DiagnosePort("/dev/serial/by-id/usb-FTDI_FT232R_A50285BI-if00-port0", kBusy,
                                   tree.roots, anna);
    EXPECT_EQ(d.cause, PortCause::HeldBy);
    ASSERT_EQ(d.holders.size(), 1u);
    EXPECT_EQ(d.holders[0].pid, 4711u);
    EXPECT_TRUE(d.holders[0].locks);
    EXPECT_EQ(DiagnosisSentence(d),
              "/dev/ttyUSB0 ist belegt von minicom (PID 4711); Abhilfe: das Programm beenden oder "
              "dort den Port schließen");

    // Without a lock, every program that has it open, the asking process never; the name
    // the kernel cut after 15 characters is completed from the command line.
    tree.AddProcess(301, "ravelta-emulato", {"/dev/ttyUSB1"});
    std::ofstream(tree.roots.proc + "/301/cmdline")
        << std::string("/usr/bin/ravelta-emulator\0--cvs\0a.txt\0", 38);
    d = DiagnosePort("ttyUSB1", kBusy, tree.roots, anna);
    ASSERT_EQ(d.holders.size(), 2u);
    EXPECT_FALSE(d.holders[0].locks);
    EXPECT_EQ(DiagnosisSentence(d),
              "/dev/ttyUSB1 ist belegt von ravelta-emulator (PID 301), ModemManager (PID 812); "
              "Abhilfe: ModemManager prüft den Adapter als Modem: sudo systemctl disable --now "
              "ModemManager");

    // Another user's program: /proc keeps its descriptors from us.
    tree.AddAdapter("ttyACM0", Arduino("1-4"));
    d = DiagnosePort("/dev/ttyACM0", kBusy, tree.roots, anna);
    EXPECT_EQ(d.cause, PortCause::HeldByUnseen);
    EXPECT_EQ(WordsFor(d).fix, "sudo fuser -v /dev/ttyACM0 zeigt es");
}

TEST(PortDiagnosis, MissingLooksForAnAdapterWithoutTtyAndWhoTookIt) {
    struct Case {
        const char* what;
        bool adapterWithoutTty;
        std::vector<std::string> processes;
        bool otherAdapter;
        PortCause cause;
        std::vector<std::string> says;
    };
    const Case cases[] = {
        {"brltty took a CH340",
         true,
         {"brltty"},
         false,
         PortCause::AdapterWithoutTty,
         {"der USB-Seriell-Adapter USB Serial (1a86:7523) ist angesteckt, hat aber kein Gerät in "
          "/dev",
          "brltty läuft",
          "Abhilfe: sudo apt-get remove brltty (wer keine Braillezeile nutzt), dann "
          "den Adapter neu einstecken"}},
        {"ModemManager",
         true,
         {"ModemManager"},
         true,
         PortCause::AdapterWithoutTty,
         {"ModemManager läuft",
          "Abhilfe: sudo systemctl disable --now ModemManager, dann den "
          "Adapter neu einstecken"}},
        {"both",
         true,
         {"ModemManager", "brltty"},
         false,
         PortCause::AdapterWithoutTty,
         {"brltty und ModemManager laufen",
          "sudo apt-get remove brltty (wer keine Braillezeile nutzt) und sudo systemctl disable "
          "--now ModemManager"}},
        {"neither",
         true,
         {"bash"},
         false,
         PortCause::AdapterWithoutTty,
         {"kein Treiber hat ihn angenommen", "sudo dmesg"}},
        {"another adapter is there",
         false,
         {"brltty"},
         true,
         PortCause::OtherPortsPresent,
         // The adapter that came back under another number, as its user knows it.
         {"/dev/ttyUSB0 gibt es nicht; angeschlossen ist /dev/ttyUSB1 (FTDI FT232R USB UART, "
          "Seriennummer A50285BI); Abhilfe: diesen Port nehmen"}},
        {"no adapter at all",
         false,
         {},
         false,
         PortCause::NoAdapter,
         {"/dev/ttyUSB0 gibt es nicht; kein USB-Seriell-Adapter zu sehen; Abhilfe: den Adapter "
          "einstecken"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SystemTree tree;
        if (c.adapterWithoutTty) tree.AddAdapterWithoutTty(SystemTree::Ch340("1-3", ""));
        if (c.otherAdapter) tree.AddAdapter("ttyUSB1", Ftdi());
        unsigned pid = 100;
        for (const std::string& name : c.processes) tree.AddProcess(pid++, name);
        const PortDiagnosis d = DiagnosePort("ttyUSB0", kMissing, tree.roots, Anna({}, {}));
        EXPECT_EQ(d.cause, c.cause);
        const std::string sentence = DiagnosisSentence(d);
        for (const std::string& words : c.says) EXPECT_TRUE(Has(sentence, words)) << sentence;
    }
}

TEST(PortDiagnosis, OtherKindsAddNothingAndTheReportLineIsWindows1252InTheFile) {
    SystemTree tree;
    tree.AddAdapter("ttyUSB0", Ftdi());
    for (const auto kind :
         {FailReason::NoName, FailReason::NotATerminal, FailReason::Settings, FailReason::Other}) {
        const PortDiagnosis d = DiagnosePort("ttyUSB0", Failure{kind, 0}, tree.roots, Anna({}, {}));
        EXPECT_EQ(d.cause, PortCause::Unknown);
        EXPECT_EQ(DiagnosisSentence(d), "");
        EXPECT_EQ(DiagnosisReportLine(d), "");
    }
    chmod((tree.roots.dev + "/ttyUSB0").c_str(), 0660);
    const PortDiagnosis d = DiagnosePort("ttyUSB0", kPermission, tree.roots, Anna({}, {}));
    const std::string line = DiagnosisReportLine(d);
    EXPECT_EQ(line, DiagnosisSentence(d));
    EXPECT_TRUE(Has(line, "/dev/ttyUSB0 gehört der Gruppe dialout")) << line;
    const std::string file = ReportFileBytes({line});
    EXPECT_TRUE(Has(file, "/dev/ttyUSB0 geh\xF6rt der Gruppe dialout")) << file;
    EXPECT_FALSE(Has(file, "ö"));
}

// The window's report: a read on an adapter that brltty took says "nicht gefunden..." as
// ever, then the cause and its fix in one line; a cause that is not known adds nothing.
TEST(PortDiagnosis, TheReportNamesTheCauseRightAfterNotFound) {
    SystemTree tree;
    tree.AddAdapterWithoutTty(SystemTree::Ch340("1-3", ""));
    tree.AddProcess(100, "brltty");
    struct Case {
        const char* what;
        PortDiagnoser diagnoser;
        std::vector<std::string> added;
    };
    const PortDiagnoser onTree = [&tree](const std::string& name, const Failure& error) {
        return DiagnosePort(name, error, tree.roots, Anna({}, {}));
    };
    const std::string brltty =
        DiagnosisReportLine(DiagnosePort("ttyUSB0", kMissing, tree.roots, Anna({}, {})));
    ASSERT_TRUE(Has(brltty, "brltty läuft")) << brltty;
    const Case cases[] = {
        {"no diagnoser", nullptr, {}},
        {"on the made-up machine", onTree, {brltty}},
        {"cause unknown", [](const std::string&, const Failure&) { return PortDiagnosis{}; }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedSerial serial;
        InstantPause pause;
        ReportBuilder report;
        TransferSession session(serial, pause, [&report](const SessionEvent& e) { report.Add(e); });
        session.DiagnoseFailedOpen(c.diagnoser);
        CvImage image{};
        const TransferResult result = ReadOnce(session, "ttyUSB0", AllCvs(), image);
        EXPECT_EQ(result.status, TransferStatus::PortNotOpened);
        std::vector<std::string> expected = {std::string(37, '='), "Lok an ttyUSB0 suchen",
                                             "Suche Port an ttyUSB0 mit Zugriffsnummer: 0...",
                                             "nicht gefunden..."};
        expected.insert(expected.end(), c.added.begin(), c.added.end());
        expected.push_back("-----  Lokfahrtregler auslesen  -----");
        expected.push_back("Portname: >ttyUSB0<, Zugriffsnummer 0");
        EXPECT_EQ(report.Lines(), expected);
    }
}

// On this machine: a child process holds a pseudo-terminal with the same lock our serial
// facility takes; the open is refused as busy and /proc/locks names the child.
TEST(PortDiagnosis, BusyOnThisMachineFindsTheProcessThatLocksThePort) {
    PtyPair line;
    ASSERT_FALSE(line.path.empty());
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int fd = open(line.path.c_str(), O_RDWR | O_NOCTTY);
        const char ok = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0 ? 'y' : 'n';
        (void)!write(ready[1], &ok, 1);
        pause();
        _exit(0);
    }
    close(ready[1]);
    char ok = 0;
    ASSERT_EQ(read(ready[0], &ok, 1), 1);
    close(ready[0]);
    ASSERT_EQ(ok, 'y');

    PosixSerial serial;
    EXPECT_EQ(serial.SerialOpen(line.path, kControllerLine), 0);
    const Failure error = serial.LastOpenError().value_or(Failure{});
    EXPECT_EQ(error.reason, FailReason::Busy);
    const PortDiagnosis d = DiagnosePort(line.path, error);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);

    EXPECT_EQ(d.cause, PortCause::HeldBy);
    ASSERT_FALSE(d.holders.empty());
    EXPECT_EQ(d.holders[0].pid, static_cast<unsigned>(child));
    EXPECT_TRUE(d.holders[0].locks);
    EXPECT_EQ(d.device, line.path);
}

}  // namespace

namespace {

// The adapter went away during a transfer or between two and came back under another
// number. Linux may leave the old device file behind (a /dev made once, as in a container)
// with nothing in sysfs under it, where the open fails with ENXIO or ENODEV: a file that
// leads to no adapter is none of those that are there, neither the one asked for nor
// another.
TEST(PortDiagnosis, APortThatVanishedNamesTheAdapterThatCameBackAndNoStaleFile) {
    struct Case {
        const char* what;
        bool staleFile;
        bool cameBack;
        Failure error;
        PortCause cause;
        std::string says;
    };
    const Failure noDevice{FailReason::Missing, ENXIO};
    const Failure noDriver{FailReason::Missing, ENODEV};
    const std::string back =
        "/dev/ttyUSB0 gibt es nicht; angeschlossen ist /dev/ttyUSB1 (FTDI FT232R USB UART, "
        "Seriennummer A50285BI); Abhilfe: diesen Port nehmen";
    const std::string none =
        "/dev/ttyUSB0 gibt es nicht; kein USB-Seriell-Adapter zu sehen; Abhilfe: den Adapter "
        "einstecken";
    const Case cases[] = {
        {"its file went with it", false, true, kMissing, PortCause::OtherPortsPresent, back},
        {"its file stayed (ENXIO)", true, true, noDevice, PortCause::OtherPortsPresent, back},
        {"its file stayed (ENODEV)", true, true, noDriver, PortCause::OtherPortsPresent, back},
        {"its file stayed, nothing came back", true, false, noDevice, PortCause::NoAdapter, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SystemTree tree;
        if (c.staleFile) std::ofstream(tree.roots.dev + "/ttyUSB0");
        if (c.cameBack) tree.AddAdapter("ttyUSB1", Ftdi());
        const PortDiagnosis d = DiagnosePort("/dev/ttyUSB0", c.error, tree.roots, Anna({}, {}));
        EXPECT_EQ(d.cause, c.cause);
        EXPECT_EQ(DiagnosisSentence(d), c.says);
    }
}

}  // namespace
