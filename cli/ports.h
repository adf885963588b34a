// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which serial devices this machine has, for "ravelta-cli ports". Looks at /dev and /sys
// only: no device is opened, so a console on a built-in port is never disturbed.
#include <array>
#include <string>
#include <vector>

struct SerialDevice {
    std::string path;    // as the port field takes it: /dev/ttyUSB0
    std::string target;  // for a name in /dev/serial/by-id: the device it points to
    bool builtIn = false;
    bool mayOpen = true;  // the user has read and write access
};

struct ComPort {
    std::string device;  // /dev/ttyS0 for COM1
    bool present = false;
    bool hasUart = false;
};

struct PortScan {
    std::vector<SerialDevice> devices;
    std::array<ComPort, 4> com;
};

// Scans root + "/dev" and root + "/sys/class/tty"; root is empty for this machine (a
// test gives a folder of its own). The paths in the result leave the root out.
PortScan ScanPorts(const std::string& root = "");

// The listing the command prints, in German, with the hint about the group "dialout"
// when a device is there that the user may not open.
std::vector<std::string> PortsLines(const PortScan& scan);
