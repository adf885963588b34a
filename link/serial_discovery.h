// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which serial devices this machine has and what stands behind each: the listing of
// "ravelta-cli ports", the names its shell completion offers, and the adapters the window's
// port list offers. Looks at /dev and /sys only: no device is opened, so a console on a
// built-in port is never disturbed.
#include <array>
#include <optional>
#include <string>
#include <vector>

// Where the system shows its devices, drivers and processes. The program uses the real
// folders; tests give made-up trees.
struct SystemRoots {
    std::string dev = "/dev";
    std::string sys = "/sys";
    std::string proc = "/proc";
    // dev, sys and proc below one folder.
    static SystemRoots Under(const std::string& folder);
};

// A USB adapter as sysfs describes it. Texts are as the adapter names itself, trimmed;
// any of them may be empty.
struct UsbAdapter {
    std::string vendorId;   // "0403"
    std::string productId;  // "6001"
    std::string manufacturer;
    std::string product;
    std::string serial;
    std::string driver;       // "ftdi_sio", "cp210x", "ch341", "pl2303", "cdc_acm"; empty: none
    int latencyTimerMs = -1;  // FTDI adapters only; -1 where sysfs shows none
};

struct SerialDevice {
    std::string path;    // as the port field takes it: /dev/ttyUSB0
    std::string target;  // for a name in /dev/serial/by-id: the device it points to
    bool builtIn = false;
    bool mayOpen = true;  // the user has read and write access
    // For /dev/ttyUSB* and /dev/ttyACM*: the adapter behind it, where sysfs shows one.
    std::optional<UsbAdapter> adapter;
};

struct ComPort {
    std::string device;  // /dev/ttyS0 for COM1
    bool present = false;
    bool hasUart = false;
};

struct PortScan {
    // /dev/ttyACM*, /dev/ttyUSB* and built-in ports with a UART in natural order, then
    // the names in /dev/serial/by-id.
    std::vector<SerialDevice> devices;
    std::array<ComPort, 4> com;
};

PortScan ScanPorts(const SystemRoots& roots = {});

// The names in /dev/serial/by-id that lead to this device (/dev/ttyUSB0).
std::vector<std::string> StableNamesOf(const PortScan& scan, const std::string& device);

// What the window's port list offers after COM1 to COM4: the USB and ACM adapters.
struct OfferedPort {
    std::string device;      // /dev/ttyUSB0
    std::string stableName;  // its first name in /dev/serial/by-id, or empty
};
std::vector<OfferedPort> OfferedPorts(const PortScan& scan);

// The name a port is best remembered by: the name in /dev/serial/by-id that leads to the
// same device as portName ("/dev/ttyUSB0", "ttyUSB0", another link to it), since the
// kernel may give a re-plugged adapter another ttyUSB number but keeps that name. The
// name as given where it has none (COM1, a pseudo-terminal) or is one already.
std::string StableName(const std::string& portName, const SystemRoots& roots = {});

// The port names a shell completes after -p: COM1 to COM4, then every device of the scan
// whose name the port field takes whole (a name of more than 59 characters is cut).
std::vector<std::string> CompletablePortNames(const PortScan& scan);

// A USB device in sysfs that is a serial adapter (a known USB-serial chip, or a CDC ACM
// interface) but has no tty: a program took it from its driver, or no driver took it.
struct AdapterWithoutTty {
    UsbAdapter adapter;     // driver: that of its interface now ("usbfs" when a program holds it)
    std::string sysfsName;  // "1-2"
};
std::vector<AdapterWithoutTty> AdaptersWithoutTty(const SystemRoots& roots = {});

// The /dev path in the made-up tree and back: "/dev/ttyUSB0" <-> roots.dev + "/ttyUSB0".
// Paths outside /dev stay as they are.
std::string InDevRoot(const SystemRoots& roots, const std::string& devPath);
std::string OutOfDevRoot(const SystemRoots& roots, const std::string& path);
