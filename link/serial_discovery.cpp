// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/serial_discovery.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <fstream>

#include "link/posix_serial.h"

namespace fs = std::filesystem;

namespace {

// rfind starting at position 0 can match only at the start, so this tests the prefix without
// searching the rest.
bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

bool IsAdapterTty(const std::string& name) {
    return StartsWith(name, "ttyUSB") || StartsWith(name, "ttyACM");
}

// ttyUSB2 before ttyUSB10.
bool NaturalLess(const std::string& a, const std::string& b) {
    // Splits off the trailing digits: "ttyUSB10" becomes ("ttyUSB", 10), and a name without digits
    // gets -1, so "ttyS" sorts before "ttyS0". Only the first nine digits are converted, which
    // keeps stol within range.
    const auto split = [](const std::string& s) {
        std::size_t digits = s.size();
        while (digits > 0 && std::isdigit(static_cast<unsigned char>(s[digits - 1]))) --digits;
        const std::string number = s.substr(digits);
        return std::make_pair(s.substr(0, digits),
                              number.empty() ? -1L : std::stol(number.substr(0, 9)));
    };
    // Pairs compare the text first and then the number, so ttyUSB2 (2) comes before ttyUSB10 (10).
    return split(a) < split(b);
}

// Only a refusal counts: a name whose device is gone is not one the user lacks access to.
bool MayOpen(const fs::path& path) {
    // errno is read only after access failed; a failure such as ENOENT still counts as openable.
    return access(path.c_str(), R_OK | W_OK) == 0 || (errno != EACCES && errno != EPERM);
}

// A sysfs attribute: its first line without the line end; empty when there is none.
std::string Attribute(const fs::path& path) {
    // A missing file leaves the stream failed, and getline then gives an empty line.
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
    return line;
}

// The kernel gives every built-in port a tty, with a UART or not; its type 0 means none.
bool HasUart(const SystemRoots& roots, const std::string& name) {
    std::ifstream type(roots.sys + "/class/tty/" + name + "/type");
    int value = 0;
    // A missing file or a type that is not a number reads as no UART.
    return static_cast<bool>(type >> value) && value != 0;
}

std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    // A missing or unreadable folder ends the loop, leaving the names read so far, possibly none.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end(), NaturalLess);
    return names;
}

// The name of the driver bound to a sysfs device, from its "driver" link.
std::string DriverOf(const fs::path& device) {
    std::error_code error;
    const fs::path link = fs::read_symlink(device / "driver", error);
    // No "driver" link, as for an unbound device, gives the empty name.
    return error ? std::string() : link.filename().string();
}

// The USB device a tty's device or an interface belongs to: the nearest folder above it
// with a vendor id. The port of a USB-serial driver sits below its interface, which sits
// below the USB device; a CDC ACM tty's device is the interface itself.
std::optional<fs::path> UsbDeviceAbove(const fs::path& start) {
    fs::path folder = start;
    // Climbs at most four levels and stops at the root, where no relative part is left.
    for (int level = 0; level < 4 && folder.has_relative_path(); ++level) {
        std::error_code error;
        if (fs::exists(folder / "idVendor", error)) return folder;
        folder = folder.parent_path();
    }
    return std::nullopt;
}

void ReadUsbIdentity(const fs::path& usbDevice, UsbAdapter& adapter) {
    adapter.vendorId = Attribute(usbDevice / "idVendor");
    adapter.productId = Attribute(usbDevice / "idProduct");
    adapter.manufacturer = Attribute(usbDevice / "manufacturer");
    adapter.product = Attribute(usbDevice / "product");
    adapter.serial = Attribute(usbDevice / "serial");
}

std::optional<UsbAdapter> AdapterOfTty(const SystemRoots& roots, const std::string& name) {
    std::error_code error;
    // canonical follows the device link, so the climb above goes through the real sysfs folders.
    const fs::path device = fs::canonical(roots.sys + "/class/tty/" + name + "/device", error);
    if (error) return std::nullopt;
    const std::optional<fs::path> usb = UsbDeviceAbove(device);
    if (!usb) return std::nullopt;
    UsbAdapter adapter;
    ReadUsbIdentity(*usb, adapter);
    adapter.driver = DriverOf(device);
    // ftdi_sio shows the latency timer on the port; other drivers have none.
    const std::string latency = Attribute(device / "latency_timer");
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    // Only one to five digits are taken, so stoi can neither throw nor overflow; any other text
    // leaves latencyTimerMs as it is.
    if (!latency.empty() && latency.size() < 6 &&
        std::all_of(latency.begin(), latency.end(), digit))
        adapter.latencyTimerMs = std::stoi(latency);
    return adapter;
}

// USB-serial chips that brltty and ModemManager are known to take: FTDI, Prolific,
// Silicon Labs CP210x, WCH CH340/CH341/CH9102.
bool KnownSerialChip(const std::string& vendor, const std::string& product) {
    struct Id {
        const char* vendor;
        const char* product;
    };
    static constexpr Id kChips[] = {
        {"0403", "6001"}, {"0403", "6010"}, {"0403", "6011"}, {"0403", "6014"}, {"0403", "6015"},
        {"067b", "2303"}, {"067b", "23a3"}, {"10c4", "ea60"}, {"10c4", "ea70"}, {"1a86", "7523"},
        {"1a86", "5523"}, {"1a86", "7522"}, {"1a86", "55d4"},
    };
    // Ids are compared as exact strings, so the sysfs text must match the table letter for letter.
    return std::any_of(std::begin(kChips), std::end(kChips),
                       [&](const Id& id) { return vendor == id.vendor && product == id.product; });
}

bool IsAcmInterface(const fs::path& interface) {
    // Both attributes are compared as the two-character text the Attribute reader returns, with
    // the line end already stripped.
    return Attribute(interface / "bInterfaceClass") == "02" &&
           Attribute(interface / "bInterfaceSubClass") == "02";
}

// A tty below a USB device, found without following links (sysfs has loops of them).
bool HasTtyBelow(const fs::path& usbDevice) {
    std::error_code error;
    // The iterator does not follow directory links by default, and the depth check stops descent
    // below level four.
    fs::recursive_directory_iterator it(usbDevice, error), end;
    for (; !error && it != end; it.increment(error)) {
        if (it.depth() > 4) {
            it.disable_recursion_pending();
            continue;
        }
        if (IsAdapterTty(it->path().filename().string())) return true;
    }
    return false;
}

}  // namespace

SystemRoots SystemRoots::Under(const std::string& folder) {
    // For example, Under("/tmp/t") gives "/tmp/t/dev", "/tmp/t/sys" and "/tmp/t/proc", for scans
    // of a prepared tree.
    return {folder + "/dev", folder + "/sys", folder + "/proc"};
}

std::string InDevRoot(const SystemRoots& roots, const std::string& devPath) {
    if (devPath == "/dev") return roots.dev;
    // substr(4) keeps the slash: "/dev/ttyUSB0" becomes roots.dev + "/ttyUSB0". Because of the
    // slash in the prefix, a path such as "/devices" stays unchanged.
    if (StartsWith(devPath, "/dev/")) return roots.dev + devPath.substr(4);
    return devPath;
}

std::string OutOfDevRoot(const SystemRoots& roots, const std::string& path) {
    if (path == roots.dev) return "/dev";
    // The reverse of InDevRoot: a path under roots.dev goes back to its "/dev" form; any other
    // path stays unchanged.
    if (StartsWith(path, roots.dev + "/")) return "/dev" + path.substr(roots.dev.size());
    return path;
}

PortScan ScanPorts(const SystemRoots& roots) {
    PortScan scan;
    const fs::path dev = roots.dev;
    // First pass: tty names in the dev folder, kept in natural order by Names.
    for (const std::string& name : Names(dev)) {
        const bool usb = IsAdapterTty(name);
        // A ttyS name counts only with a UART behind it; a built-in tty without one is skipped.
        const bool builtIn = StartsWith(name, "ttyS") && HasUart(roots, name);
        if (!usb && !builtIn) continue;
        // Direct device entries have no target; only the by-id links below get one.
        SerialDevice device{"/dev/" + name, "", builtIn, MayOpen(dev / name), std::nullopt};
        if (usb) device.adapter = AdapterOfTty(roots, name);
        scan.devices.push_back(device);
    }
    const fs::path byId = dev / "serial" / "by-id";
    for (const std::string& name : Names(byId)) {
        std::error_code error;
        const fs::path link = fs::read_symlink(byId / name, error);
        std::string target;
        if (!error) {
            // An absolute link is moved under roots.dev and a relative one is taken from the by-id
            // folder; the result is brought back to "/dev/..." form so it matches device paths. A
            // broken link keeps the empty target.
            const fs::path resolved =
                link.is_absolute() ? fs::path(InDevRoot(roots, link.string())) : byId / link;
            target = OutOfDevRoot(roots, fs::weakly_canonical(resolved, error).string());
        }
        scan.devices.push_back(
            {"/dev/serial/by-id/" + name, target, false, MayOpen(byId / name), std::nullopt});
    }
    for (int i = 0; i < PortNameCount; ++i) {
        ComPort& com = scan.com[static_cast<std::size_t>(i)];
        com.device = SerialDevicePath(PortNames(i));
        std::error_code error;
        com.present = fs::exists(InDevRoot(roots, com.device), error);
        // substr(5) strips "/dev/", giving the tty name, for example "ttyS0" for COM1.
        com.hasUart = com.present && HasUart(roots, com.device.substr(5));
    }
    return scan;
}

std::vector<std::string> StableNamesOf(const PortScan& scan, const std::string& device) {
    std::vector<std::string> names;
    for (const SerialDevice& d : scan.devices)
        if (!d.target.empty() && d.target == device) names.push_back(d.path);
    return names;
}

std::vector<OfferedPort> OfferedPorts(const PortScan& scan) {
    std::vector<OfferedPort> offered;
    for (const SerialDevice& d : scan.devices) {
        // substr(5) drops "/dev/"; a by-id path leaves "serial/by-id/..." and fails the adapter
        // test, so only ttyUSB and ttyACM devices are offered.
        if (!IsAdapterTty(d.path.substr(5))) continue;
        const std::vector<std::string> stable = StableNamesOf(scan, d.path);
        offered.push_back({d.path, stable.empty() ? std::string() : stable.front()});
    }
    return offered;
}

std::string StableName(const std::string& portName, const SystemRoots& roots) {
    const std::string path = SerialDevicePath(portName);
    // A name that already is a by-id path, or one that names no device, comes back unchanged.
    if (path.empty() || StartsWith(path, "/dev/serial/by-id/")) return portName;
    std::error_code error;
    const fs::path device = fs::canonical(InDevRoot(roots, path), error);
    // A device that does not resolve, for example one that is gone, keeps the name as given;
    // otherwise a full scan runs on each call.
    if (error) return portName;
    const std::vector<std::string> names =
        StableNamesOf(ScanPorts(roots), OutOfDevRoot(roots, device.string()));
    return names.empty() ? portName : names.front();
}

std::vector<std::string> CompletablePortNames(const PortScan& scan) {
    std::vector<std::string> names;
    for (int i = 0; i < PortNameCount; ++i) names.push_back(PortNames(i));
    for (const SerialDevice& d : scan.devices)
        if (SerialDevicePath(d.path) == d.path) names.push_back(d.path);
    return names;
}

std::vector<AdapterWithoutTty> AdaptersWithoutTty(const SystemRoots& roots) {
    std::vector<AdapterWithoutTty> found;
    for (const std::string& name : Names(roots.sys + "/bus/usb/devices")) {
        // Interfaces ("1-2:1.0") and root hubs ("usb1") are no adapters of their own.
        if (name.find(':') != std::string::npos || StartsWith(name, "usb")) continue;
        std::error_code error;
        const fs::path device = fs::canonical(roots.sys + "/bus/usb/devices/" + name, error);
        if (error) continue;
        UsbAdapter adapter;
        ReadUsbIdentity(device, adapter);
        // A known chip counts as serial from its ids alone; any other device needs an ACM
        // interface.
        bool serial = KnownSerialChip(adapter.vendorId, adapter.productId);
        for (const std::string& child : Names(device)) {
            if (child.find(':') == std::string::npos) continue;
            const bool acm = IsAcmInterface(device / child);
            if (!serial && !acm) continue;
            serial = true;
            // Takes the driver of the first qualifying interface that has one bound.
            if (adapter.driver.empty()) adapter.driver = DriverOf(device / child);
        }
        // Reported only when no ttyUSB or ttyACM name appears within the search depth below the
        // device, together with its sysfs name.
        if (serial && !HasTtyBelow(device)) found.push_back({adapter, name});
    }
    return found;
}
