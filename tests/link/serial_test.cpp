// SPDX-License-Identifier: GPL-3.0-or-later
// The POSIX serial facility over real pseudo-terminals: line settings, bytes both ways,
// exclusive access across processes, a device that hangs up, and a full line.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>

#include <climits>
#include <cstring>
#include <fstream>

#include "core/system_reason.h"
#include "link/posix_serial.h"
#include "link/sleep_pause.h"
#include "tests/link/port_open_check.h"
#include "tests/link/pty_support.h"

namespace {

struct PathCase {
    std::string name;
    std::string path;
};

TEST(SerialDevicePath, MapsPortNamesToDevices) {
    const PathCase cases[] = {
        {"COM1", "/dev/ttyS0"},
        {"COM4", "/dev/ttyS3"},
        {"COM12", "/dev/ttyS11"},
        {"COM0", "/dev/COM0"},    // COM ports count from 1
        {"COM01", "/dev/COM01"},  // not a COM name, so no second spelling of ttyS0
        {"COM", "/dev/COM"},
        {"COM1x", "/dev/COM1x"},
        // The COM names in any case, as on the PC they come from.
        {"com1", "/dev/ttyS0"},
        {"Com4", "/dev/ttyS3"},
        {"cOM2", "/dev/ttyS1"},
        {"coma", "/dev/coma"},
        {"ttyUSB0", "/dev/ttyUSB0"},
        {"/dev/pts/7", "/dev/pts/7"},
        {"../etc/passwd", "../etc/passwd"},  // a typed path is used as typed
        {"..", "/dev/.."},
        {"", ""},
        {std::string("ttyS0\0/x", 8), ""},  // a NUL would shorten the path behind our back
    };
    for (const auto& c : cases) EXPECT_EQ(SerialDevicePath(c.name), c.path) << c.name;
    // The classic names the window offers first, and nothing beyond them.
    EXPECT_EQ(PortNames(0), "COM1");
    EXPECT_EQ(PortNames(3), "COM4");
    EXPECT_EQ(PortNames(4), "");
}

TEST(SerialDevicePath, UsesTheWholeNameUpToThePathLimit) {
    // Names in /dev/serial/by-id run to 80 characters and more.
    const std::string byId =
        "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0-" + std::string(20, 'x');
    EXPECT_EQ(SerialDevicePath(byId), byId);
    const std::string bare(200, 'a');
    EXPECT_EQ(SerialDevicePath(bare), "/dev/" + bare);
    const std::string longest = "/" + std::string(PATH_MAX - 2, 'x');
    EXPECT_EQ(SerialDevicePath(longest), longest);
    // One more and the system could not take it as a path: it names nothing.
    EXPECT_EQ(SerialDevicePath(longest + "x"), "");
}

class SerialPortTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_FALSE(pty.path.empty()) << "no pseudo-terminal"; }

    PtyPair pty;
    PosixSerial serial;
};

TEST_F(SerialPortTest, PortNumberZeroAndClosedPortsAreHarmless) {
    EXPECT_EQ(serial.SerialIsOpen(0), 0);
    serial.SerialClose(0);
    serial.SerialClose(4711);
    char c = 0;
    EXPECT_EQ(serial.SerialWaiting(0), 0);
    EXPECT_EQ(serial.SerialRead(0, &c, 1), 0);
    EXPECT_EQ(serial.SerialWrite(0, "000\r"), 0);

    const auto port = OpenLikeTheProbe(serial, pty.path);
    ASSERT_NE(port, 0);
    EXPECT_NE(serial.SerialIsOpen(port), 0);
    EXPECT_EQ(serial.SerialWrite(port, ""), 0);
    serial.SerialClose(port);
    EXPECT_EQ(serial.SerialIsOpen(port), 0);
    EXPECT_EQ(serial.SerialWaiting(port), 0);
    EXPECT_EQ(serial.SerialRead(port, &c, 1), 0);
    EXPECT_EQ(serial.SerialWrite(port, "000\r"), 0);
    serial.SerialClose(port);  // twice is harmless too

    // Numbers are not handed out twice, so a stale number never names the next port.
    const auto again = OpenLikeTheProbe(serial, pty.path);
    EXPECT_NE(again, 0);
    EXPECT_NE(again, port);
}

TEST_F(SerialPortTest, OpensNothingThatIsNoTerminalAndSaysWhy) {
    using Kind = FailReason;
    TempFolder folder;
    const std::string plainFile = (folder.path / "plain.txt").string();
    std::ofstream(plainFile) << "no tty";
    const struct {
        std::string name;
        Kind kind;
    } cases[] = {
        {"", Kind::NoName},
        {(folder.path / "missing").string(), Kind::Missing},
        {plainFile, Kind::NotATerminal},
        {"pts", Kind::IsAFolder},  // /dev/pts is a folder
        {pty.path + std::string("\0", 1), Kind::NoName},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OpenLikeTheProbe(serial, c.name), 0) << c.name;
        EXPECT_EQ(serial.LastOpenError().value_or(Failure{}).reason, c.kind) << c.name;
    }
    OpenLikeTheProbe(serial, (folder.path / "missing").string());
    // In German, whatever language the system speaks.
    ASSERT_TRUE(serial.LastOpenError());
    EXPECT_EQ(FailureWords(*serial.LastOpenError()), "nicht vorhanden");
    // A successful open clears the reason of the one before.
    const auto port = OpenLikeTheProbe(serial, pty.path);
    EXPECT_NE(port, 0);
    EXPECT_FALSE(serial.LastOpenError().has_value());
}

TEST_F(SerialPortTest, PortTheUserMayNotOpenSaysPermission) {
    // A child that is not root opens a tty it has no rights on: as root it becomes nobody,
    // otherwise it takes its own rights away from the tty first.
    const pid_t pid = fork();
    if (pid == 0) {
        if (geteuid() == 0) {
            if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(10);
        } else if (chmod(pty.path.c_str(), 0) != 0) {
            _exit(11);
        }
        PosixSerial own;
        const bool refused = OpenLikeTheProbe(own, pty.path) == 0;
        _exit(refused && own.LastOpenError().value_or(Failure{}).reason == FailReason::Permission
                  ? 0
                  : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(SerialPortTest, RefusedSettingsLeaveThePortFree) {
    LineSettings badSpeed = kControllerLine, badSize = kControllerLine, badParity = kControllerLine;
    badSpeed.baud = 12345;
    badSize.dataBits = 9;
    badParity.parity = static_cast<LineSettings::Parity>(3);
    EXPECT_EQ(serial.SerialOpen(pty.path, badSpeed), 0);
    EXPECT_EQ(serial.SerialOpen(pty.path, badSize), 0);
    EXPECT_EQ(serial.SerialOpen(pty.path, badParity), 0);
    EXPECT_EQ(serial.LastOpenError().value_or(Failure{}).reason, FailReason::Settings);
    // Neither the lock nor the exclusive flag of a failed open may linger.
    EXPECT_NE(OpenLikeTheProbe(serial, pty.path), 0);
}

TEST_F(SerialPortTest, ALongLinkNameOpensWhole) {
    // A link as udev makes them in /dev/serial/by-id, 70 characters long with its folder.
    TempFolder folder;
    ASSERT_FALSE(folder.path.empty());
    const std::string prefix = folder.path.string() + "/usb-FTDI_FT232R_USB_UART_";
    ASSERT_LT(prefix.size(), 60u);
    const std::string link = prefix + std::string(70 - prefix.size(), 'A');
    ASSERT_EQ(link.size(), 70u);
    ASSERT_EQ(symlink(pty.path.c_str(), link.c_str()), 0);
    const auto port = OpenLikeTheProbe(serial, link);
    EXPECT_NE(port, 0) << link;
    EXPECT_EQ(serial.SerialWrite(port, "000\r"), 4);
    EXPECT_EQ(pty.Receive(4, 1000), "000\r");
    serial.SerialClose(port);

    // Nothing is cut off: with more behind the name it is another name, and missing.
    EXPECT_EQ(OpenLikeTheProbe(serial, link + "-junk"), 0);
    EXPECT_EQ(serial.LastOpenError().value_or(Failure{}).reason, FailReason::Missing);
}

struct StopBitsCase {
    int stopBits;
    bool two;
};

TEST_F(SerialPortTest, SetsRawLineAt9600Baud) {
    // 1.5 stop bits (any value but 1 and 2) has no termios form and becomes two.
    const StopBitsCase cases[] = {{1, false}, {2, true}, {0, true}, {15, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stopBits);
        const auto port = OpenLikeTheProbe(serial, pty.path, c.stopBits);
        ASSERT_NE(port, 0);
        // On Linux the master reports the settings of its slave.
        termios tio{};
        ASSERT_EQ(tcgetattr(pty.master, &tio), 0);
        EXPECT_EQ(cfgetospeed(&tio), static_cast<speed_t>(B9600));
        EXPECT_EQ(cfgetispeed(&tio), static_cast<speed_t>(B9600));
        EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
        EXPECT_EQ(tio.c_cflag & PARENB, 0u);
        EXPECT_EQ(tio.c_cflag & CRTSCTS, 0u);
        EXPECT_EQ((tio.c_cflag & CSTOPB) != 0, c.two);
        EXPECT_EQ(tio.c_cflag & (CLOCAL | CREAD), static_cast<tcflag_t>(CLOCAL | CREAD));
        EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
        EXPECT_EQ(tio.c_iflag & (IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP), 0u);
        EXPECT_EQ(tio.c_oflag & OPOST, 0u);
        EXPECT_EQ(tio.c_cc[VMIN], 0);
        EXPECT_EQ(tio.c_cc[VTIME], 1);
        serial.SerialClose(port);
    }
}

TEST_F(SerialPortTest, CarriesBytesUnchangedBothWays) {
    const auto port = OpenLikeTheProbe(serial, pty.path);
    ASSERT_NE(port, 0);

    EXPECT_EQ(serial.SerialWrite(port, "005\r"), 4);
    EXPECT_EQ(serial.SerialWrite(port, "d"), 1);
    EXPECT_EQ(pty.Receive(5, 1000), "005\rd");  // no CR to LF, nothing added

    const std::string reply("CV:005 Dez:017\r\n\0\xE4\xFF", 19);
    ASSERT_TRUE(pty.Send(reply));
    EXPECT_EQ(WaitForWaiting(serial, port, 19, 1000), 19);
    EXPECT_EQ(DrainWaiting(serial, port), reply);
    EXPECT_EQ(serial.SerialWaiting(port), 0);
    // The port does not echo: the master gets back nothing of what it sent.
    EXPECT_EQ(pty.Receive(1, 50), "");

    // Asking for more than waits gives what is there, at once.
    ASSERT_TRUE(pty.Send("ab"));
    ASSERT_EQ(WaitForWaiting(serial, port, 2, 1000), 2);
    char buffer[16] = {};
    EXPECT_EQ(serial.SerialRead(port, buffer, sizeof buffer), 2);
    EXPECT_EQ(std::string(buffer, 2), "ab");
}

TEST_F(SerialPortTest, SecondOpenInTheSameProcessIsRefused) {
    const auto first = OpenLikeTheProbe(serial, pty.path);
    ASSERT_NE(first, 0);
    PosixSerial other;
    EXPECT_EQ(OpenLikeTheProbe(serial, pty.path), 0);
    EXPECT_EQ(serial.LastOpenError().value_or(Failure{}).reason, FailReason::Busy);
    EXPECT_EQ(OpenLikeTheProbe(other, pty.path), 0);
    EXPECT_EQ(other.LastOpenError().value_or(Failure{}).reason, FailReason::Busy);
    // The refused opens must not have disturbed the holder.
    EXPECT_EQ(serial.SerialWrite(first, "x"), 1);
    serial.SerialClose(first);
    const auto again = OpenLikeTheProbe(other, pty.path);
    EXPECT_NE(again, 0);
    other.SerialClose(again);
}

TEST_F(SerialPortTest, AnotherProcessIsRefusedWhileThePortIsHeld) {
    // An observer that had the slave open before, like the emulator does: it tells whether
    // the exclusive flag is up, which is what stops a normal user.
    const int observer = open(pty.path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(observer, 0);
    int exclusive = -1;

    const auto port = OpenLikeTheProbe(serial, pty.path);
    ASSERT_NE(port, 0);
    ASSERT_EQ(ioctl(observer, TIOCGEXCL, &exclusive), 0);
    EXPECT_EQ(exclusive, 1);
    EXPECT_EQ(SecondProgramOpens(pty.path), 3);  // tests run as root here: the lock must hold

    serial.SerialClose(port);
    ASSERT_EQ(ioctl(observer, TIOCGEXCL, &exclusive), 0);
    EXPECT_EQ(exclusive, 0);
    EXPECT_EQ(SecondProgramOpens(pty.path), 0);
    close(observer);
}

double CpuMilliseconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

TEST_F(SerialPortTest, HungUpDeviceReadsAsNothingWaiting) {
    const auto port = OpenLikeTheProbe(serial, pty.path);
    ASSERT_NE(port, 0);
    ASSERT_TRUE(pty.Send("CV:0"));
    ASSERT_EQ(WaitForWaiting(serial, port, 4, 1000), 4);

    pty.CloseMaster();  // the adapter is pulled: bytes not yet read are gone with it

    const auto start = TestClock::now();
    const double cpuStart = CpuMilliseconds();
    // The link's collection loop asks again and again; every answer must be 0, at once.
    for (int i = 0; i < 2000; ++i) ASSERT_EQ(serial.SerialWaiting(port), 0) << i;
    char c = 0;
    for (int i = 0; i < 20; ++i) EXPECT_EQ(serial.SerialRead(port, &c, 1), 0);
    EXPECT_EQ(serial.SerialWrite(port, "000\r"), 0);
    EXPECT_LT(MillisecondsSince(start), 200.0);
    EXPECT_LT(CpuMilliseconds() - cpuStart, 200.0);

    // Still a port until the caller closes it; the close then is clean.
    EXPECT_NE(serial.SerialIsOpen(port), 0);
    serial.SerialClose(port);
    EXPECT_EQ(serial.SerialIsOpen(port), 0);
}

TEST_F(SerialPortTest, WriteGivesUpAtItsTimeOutWhenTheLineIsFull) {
    // A second writer on the slave fills the queue towards the master, which never reads.
    const int filler = open(pty.path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(filler, 0);
    const auto port = OpenLikeTheProbe(serial, pty.path);
    ASSERT_NE(port, 0);
    // The kernel moves queued bytes on to the master's line discipline in the background and
    // so makes room again: fill until a pause brings no more room.
    const std::string block(4096, 'x');
    for (int round = 0, wrote = 1; round < 100 && wrote > 0; ++round) {
        wrote = 0;
        while (write(filler, block.data(), block.size()) > 0) ++wrote;
        while (write(filler, block.data(), 1) == 1) ++wrote;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }

    // Four bytes have 100 ms each and 10 ms more.
    const auto start = TestClock::now();
    const int written = serial.SerialWrite(port, "005\r");
    const double elapsed = MillisecondsSince(start);
    EXPECT_LT(written, 4);
    EXPECT_GE(elapsed, 400.0);
    EXPECT_LT(elapsed, 1000.0);
    close(filler);
}

TEST(SleepPause, SleepsTheFullTimeAndLittleMore) {
    SleepPause pause;
    const auto start = TestClock::now();
    pause.Pause(30);
    const double elapsed = MillisecondsSince(start);
    EXPECT_GE(elapsed, 30.0);
    EXPECT_LT(elapsed, 60.0);  // generous: the machine may be busy

    const auto zero = TestClock::now();
    pause.Pause(0);
    pause.Pause(-5);
    EXPECT_LT(MillisecondsSince(zero), 1.0);
}

}  // namespace
