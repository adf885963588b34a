// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/ports.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "cli/commands.h"
#include "cli/terminal.h"
#include "link/posix_serial.h"

namespace fs = std::filesystem;

namespace {

bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// ttyUSB2 before ttyUSB10.
bool NaturalLess(const std::string& a, const std::string& b) {
    const auto split = [](const std::string& s) {
        std::size_t digits = s.size();
        while (digits > 0 && std::isdigit(static_cast<unsigned char>(s[digits - 1]))) --digits;
        const std::string number = s.substr(digits);
        return std::make_pair(s.substr(0, digits),
                              number.empty() ? -1L : std::stol(number.substr(0, 9)));
    };
    return split(a) < split(b);
}

bool MayOpen(const fs::path& path) { return access(path.c_str(), R_OK | W_OK) == 0; }

// The kernel gives every built-in port a tty, with a UART or not; its type 0 means none.
bool HasUart(const std::string& root, const std::string& name) {
    std::ifstream type(root + "/sys/class/tty/" + name + "/type");
    int value = 0;
    return static_cast<bool>(type >> value) && value != 0;
}

std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end(), NaturalLess);
    return names;
}

}  // namespace

PortScan ScanPorts(const std::string& root) {
    PortScan scan;
    const fs::path dev = root + "/dev";
    for (const std::string& name : Names(dev)) {
        const bool usb = StartsWith(name, "ttyUSB") || StartsWith(name, "ttyACM");
        const bool builtIn = StartsWith(name, "ttyS") && HasUart(root, name);
        if (usb || builtIn)
            scan.devices.push_back({"/dev/" + name, "", builtIn, MayOpen(dev / name)});
    }
    const fs::path byId = dev / "serial" / "by-id";
    for (const std::string& name : Names(byId)) {
        std::error_code error;
        const fs::path link = fs::read_symlink(byId / name, error);
        std::string target;
        if (!error) {
            target =
                fs::weakly_canonical(
                    link.is_absolute() ? fs::path(root) / link.relative_path() : byId / link, error)
                    .string();
            if (!root.empty() && StartsWith(target, root)) target = target.substr(root.size());
        }
        scan.devices.push_back({"/dev/serial/by-id/" + name, target, false, MayOpen(byId / name)});
    }
    for (int i = 0; i < PortNameCount; ++i) {
        ComPort& com = scan.com[static_cast<std::size_t>(i)];
        com.device = SerialDevicePath(PortNames(i));
        std::error_code error;
        com.present = fs::exists(root + com.device, error);
        com.hasUart = com.present && HasUart(root, com.device.substr(5));
    }
    return scan;
}

std::vector<std::string> PortsLines(const PortScan& scan) {
    std::vector<std::string> lines = {"Serielle Geräte:"};
    bool refused = false;
    for (const SerialDevice& d : scan.devices) {
        std::string line = "  " + d.path;
        if (!d.target.empty()) line += " -> " + d.target;
        if (d.builtIn) line += " (eingebaut, mit UART)";
        if (!d.mayOpen) {
            line += " (kein Zugriff)";
            refused = true;
        }
        lines.push_back(line);
    }
    if (scan.devices.empty())
        lines.push_back("  keine gefunden (ist der USB-Seriell-Adapter eingesteckt?)");
    lines.push_back("");
    lines.push_back("Portnamen im Portfeld und bei -p:");
    for (int i = 0; i < PortNameCount; ++i) {
        const ComPort& com = scan.com[static_cast<std::size_t>(i)];
        const char* state = !com.present  ? "nicht vorhanden"
                            : com.hasUart ? "mit UART"
                                          : "ohne UART, kein Anschluss dahinter";
        lines.push_back("  " + PortNames(i) + " = " + com.device + " (" + state + ")");
    }
    lines.push_back(
        "  ein Name mit \"/\" ist ein Pfad (/dev/ttyUSB0), jeder andere liegt in /dev (ttyUSB0)");
    if (refused) {
        lines.push_back("");
        lines.push_back(
            "Hinweis: Auf Geräte mit \"kein Zugriff\" darf dieser Benutzer nicht zugreifen. Meist");
        lines.push_back(
            "fehlt die Gruppe dialout: sudo usermod -aG dialout $USER, dann ab- und wieder "
            "anmelden.");
    }
    return lines;
}

int PortsCommand(const Invocation&) {
    for (const std::string& line : PortsLines(ScanPorts())) PrintLine(line);
    return kExitOk;
}
