// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/posix_serial.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>

#include "core/controller_geometry.h"

namespace {

// The port field offers COM1 to COM4, the names users know from their PC's serial ports;
// like there, "com1" is the same port.
bool ComPortNumber(const std::string& name, int& number) {
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    if (name.size() < 4 || name.size() > 6 || upper(name[0]) != 'C' || upper(name[1]) != 'O' ||
        upper(name[2]) != 'M')
        return false;
    if (name[3] == '0') return false;  // no leading zero: "COM01" is not a COM name
    int n = 0;
    for (std::size_t i = 3; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return false;
        n = n * 10 + (name[i] - '0');
    }
    number = n;
    return n >= 1;
}

bool SpeedFor(int baud, speed_t& speed) {
    struct Entry {
        int baud;
        speed_t speed;
    };
    static constexpr Entry kSpeeds[] = {{1200, B1200},   {2400, B2400},    {4800, B4800},
                                        {9600, B9600},   {19200, B19200},  {38400, B38400},
                                        {57600, B57600}, {115200, B115200}};
    for (const auto& e : kSpeeds) {
        if (e.baud == baud) {
            speed = e.speed;
            return true;
        }
    }
    return false;
}

bool SizeFor(int dataBits, tcflag_t& size) {
    static constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
    if (dataBits < 5 || dataBits > 8) return false;
    size = kSizes[dataBits - 5];
    return true;
}

// Mark and space parity have no portable termios form, so the settings offer neither; a
// value outside the three is refused like any other setting the line cannot take.
bool ParityFlags(LineSettings::Parity parity, tcflag_t& flags) {
    switch (parity) {
        case LineSettings::Parity::None:
            flags = 0;
            return true;
        case LineSettings::Parity::Odd:
            flags = PARENB | PARODD;
            return true;
        case LineSettings::Parity::Even:
            flags = PARENB;
            return true;
    }
    return false;
}

// Undoes what a successful open set up. The exclusive flag lives on the tty, not on our
// descriptor: a pseudo-terminal whose other end stays open would otherwise keep refusing
// every later open by a normal user.
void Release(int fd, bool exclusiveSet) {
    if (exclusiveSet) ioctl(fd, TIOCNXCL);
    close(fd);  // also drops the flock
}

bool ApplyLineSettings(int fd, const LineSettings& line) {
    speed_t speed{};
    tcflag_t size{};
    tcflag_t parityFlags{};
    if (!SpeedFor(line.baud, speed) || !SizeFor(line.dataBits, size) ||
        !ParityFlags(line.parity, parityFlags))
        return false;

    termios tio{};
    if (tcgetattr(fd, &tio) != 0) return false;

    // Raw bytes both ways: no echo, no line editing, no signals, no CR/LF translation and no
    // software flow control, so every byte of a reply reaches the program as it came.
    tio.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                          ICRNL | IXON | IXOFF | IXANY);
    // Input parity checking on, so that a line set up with a parity bit drops bad bytes; without
    // one it checks nothing.
    tio.c_iflag |= INPCK;
    tio.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    tio.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    tio.c_cflag |= size | parityFlags | CLOCAL | CREAD;
    // One stop bit for 1, two for 2. Any other value asked for one and a half, which termios
    // cannot express; two is the nearest setting a receiver still accepts.
    if (line.stopBits != 1) tio.c_cflag |= CSTOPB;

    // Time-outs. The link reads only after FIONREAD reported waiting bytes, so a read never
    // has to wait for data that is not there yet:
    //  - longest gap between two received bytes (100 ms): VTIME 1 with VMIN 0, a read that
    //    finds nothing gives up after 100 ms;
    //  - read total, 10 ms per byte plus 100 ms: covered by the same VTIME, since the bytes
    //    asked for are already in the queue when the read starts;
    //  - write total, 100 ms per byte plus 10 ms: SerialWrite bounds its own wait with poll,
    //    termios has no write time-out.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 1;

    if (cfsetispeed(&tio, speed) != 0 || cfsetospeed(&tio, speed) != 0) return false;
    return tcsetattr(fd, TCSANOW, &tio) == 0;
}

}  // namespace

std::string SerialDevicePath(const std::string& name) {
    if (name.empty() || name.find('\0') != std::string::npos) return {};
    int number = 0;
    if (ComPortNumber(name, number)) return "/dev/ttyS" + std::to_string(number - 1);
    // A bare name can only pick a device in /dev and never leave it; a name with a slash is a
    // path the user typed on purpose (a USB adapter, a pseudo-terminal), and opening what the
    // user names is the job. Either way only a terminal device gets past the open.
    const std::string path = name.find('/') != std::string::npos ? name : "/dev/" + name;
    // The name is used whole; one the system could not take as a path names no device.
    if (path.size() >= PATH_MAX) return {};
    return path;
}

const std::string& PortNames(int index) {
    static const std::string names[PortNameCount] = {"COM1", "COM2", "COM3", "COM4"};
    static const std::string none;
    return index >= 0 && index < PortNameCount ? names[index] : none;
}

PosixSerial::~PosixSerial() { CloseAll(); }

std::int32_t PosixSerial::SerialOpen(const std::string& name, const LineSettings& line) {
    // No handshake: no RTS/CTS, no XON/XOFF (see LineSettings).
    using Kind = FailReason;

    const std::string path = SerialDevicePath(name);
    if (path.empty()) return Refused(Kind::NoName, 0);

    // Non-blocking only for the open itself: without CLOCAL yet, a real port would wait for
    // carrier detect here.
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return Refused(ReasonOfError(errno), errno);
    if (!isatty(fd)) {
        Release(fd, false);
        return Refused(Kind::NotATerminal, ENOTTY);
    }
    // Exclusive access. TIOCEXCL refuses later opens of the tty, but not to root; the flock
    // holds against everyone who asks for it, the second open in this process included. The
    // lock comes first so that a refused open never touches the holder's TIOCEXCL.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        Release(fd, false);
        return Refused(error == EWOULDBLOCK ? Kind::Busy : Kind::Other,
                       error == EWOULDBLOCK ? EBUSY : error);
    }
    if (ioctl(fd, TIOCEXCL) != 0) {
        const int error = errno;
        Release(fd, false);
        return Refused(Kind::Other, error);
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int error = errno;
        Release(fd, true);
        return Refused(Kind::Other, error);
    }
    errno = 0;
    if (!ApplyLineSettings(fd, line)) {
        const int error = errno;
        Release(fd, true);
        return Refused(Kind::Settings, error);
    }
    // RTS held inactive. A pseudo-terminal has no modem lines and says ENOTTY or EINVAL:
    // that is no reason to refuse the port.
    int rts = TIOCM_RTS;
    ioctl(fd, TIOCMBIC, &rts);

    // Numbers count up and are not reused within a run, so a stale number held by a caller
    // never names a port opened later.
    do {
        lastNumber_ = lastNumber_ == INT32_MAX ? 1 : lastNumber_ + 1;
    } while (ports_.count(lastNumber_) != 0);
    ports_[lastNumber_] = fd;
    lastError_ = {};
    return lastNumber_;
}

std::int32_t PosixSerial::Refused(FailReason kind, int error) {
    lastError_ = Failure{kind, error};
    return 0;
}

int PosixSerial::Descriptor(std::int32_t port) const {
    const auto it = ports_.find(port);
    return it == ports_.end() ? -1 : it->second;
}

int PosixSerial::SerialIsOpen(std::int32_t port) { return Descriptor(port) >= 0 ? 1 : 0; }

void PosixSerial::SerialClose(std::int32_t port) {
    const auto it = ports_.find(port);
    if (it == ports_.end()) return;
    Release(it->second, true);
    ports_.erase(it);
}

int PosixSerial::SerialWrite(std::int32_t port, const std::string& text) {
    const int fd = Descriptor(port);
    if (fd < 0 || text.empty()) return 0;

    using Clock = std::chrono::steady_clock;
    const auto bytes = static_cast<std::int64_t>(text.size());
    const auto deadline = Clock::now() + std::chrono::milliseconds(WriteTimeoutMsPerByte) * bytes +
                          std::chrono::milliseconds(WriteTimeoutSlackMs);

    // Non-blocking for the write alone: a blocking write of several bytes may sleep inside
    // the kernel past any time-out once the output queue is full.
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) return 0;

    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) break;  // EIO after a hang-up: nothing more will go

        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) break;
        pollfd p{fd, POLLOUT, 0};
        const int r = poll(&p, 1, static_cast<int>(left.count()));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0 || (p.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) break;
    }
    fcntl(fd, F_SETFL, flags);
    return static_cast<int>(done);
}

int PosixSerial::SerialWaiting(std::int32_t port) {
    const int fd = Descriptor(port);
    if (fd < 0) return 0;
    // The poll also pushes bytes the pseudo-terminal has taken but not yet handed to the
    // line discipline, so FIONREAD counts them. A hung-up device reports POLLHUP and then
    // fails FIONREAD with EIO: both read as "nothing waiting", because the bytes could never
    // be read and the caller would collect forever. POSIX has no latched line-error state
    // that would block the port, so there is nothing to clear here.
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) return 0;
    int waiting = 0;
    if (ioctl(fd, FIONREAD, &waiting) != 0 || waiting < 0) return 0;
    return waiting;
}

bool PosixSerial::SerialLineLost(std::int32_t port) {
    const int fd = Descriptor(port);
    if (fd < 0) return false;
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

int PosixSerial::SerialRead(std::int32_t port, char* buffer, int length) {
    const int fd = Descriptor(port);
    if (fd < 0 || buffer == nullptr || length <= 0) return 0;
    for (;;) {
        const ssize_t n = read(fd, buffer, static_cast<std::size_t>(length));
        if (n < 0 && errno == EINTR) continue;
        return n > 0 ? static_cast<int>(n) : 0;
    }
}

void PosixSerial::CloseAll() {
    for (const auto& [number, fd] : ports_) Release(fd, true);
    ports_.clear();
}
