// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/ports.h"

#include <cstdlib>
#include <filesystem>

#include "cli/commands.h"
#include "cli/terminal.h"
#include "link/port_diagnosis_text.h"
#include "link/posix_serial.h"

namespace {

// Lines that belong to a device are indented by six spaces below its line.
constexpr const char* kIndent = "      ";

// The glue goes only between parts, so an empty list gives an empty string.
std::string Joined(const std::vector<std::string>& parts, const std::string& glue) {
    std::string text;
    for (const std::string& part : parts) text += (text.empty() ? "" : glue) + part;
    return text;
}

// The lines below a USB port: what the adapter calls itself, its stable names, its driver.
void AdapterLines(const PortScan& scan, const SerialDevice& d, std::vector<std::string>& lines) {
    // The vendor and product ids always appear in brackets. Manufacturer, product and serial
    // number are added only when known.
    if (d.adapter) {
        const UsbAdapter& a = *d.adapter;
        std::vector<std::string> words;
        if (!a.manufacturer.empty()) words.push_back(a.manufacturer);
        if (!a.product.empty()) words.push_back(a.product);
        words.push_back("(" + a.vendorId + ":" + a.productId + ")");
        std::string line = kIndent + std::string("Adapter: ") + Shown(Joined(words, " "));
        if (!a.serial.empty()) line += ", Seriennummer " + Shown(a.serial);
        lines.push_back(line);
    }
    for (const std::string& name : StableNamesOf(scan, d.path)) {
        // A port name is cut after 59 characters, so a longer name cannot be given to -p.
        const bool tooLong = SerialDevicePath(name) != name;
        lines.push_back(kIndent + std::string("fester Name: ") + Shown(name) +
                        (tooLong ? " (zu lang als Portname: " + d.path + " nehmen)" : ""));
    }
    // The driver line appears only when a driver is known. The latency timer is added only when
    // its value is zero or more.
    if (d.adapter && !d.adapter->driver.empty()) {
        std::string line = kIndent + std::string("Treiber: ") + d.adapter->driver;
        if (d.adapter->latencyTimerMs >= 0)
            line += ", Latenz-Timer " + std::to_string(d.adapter->latencyTimerMs) + " ms";
        lines.push_back(line);
    }
}

// A link whose target is itself a scanned device is not listed on its own; the device's lines
// already show it. An empty target never matches.
bool ShownBelowItsDevice(const PortScan& scan, const SerialDevice& byId) {
    for (const SerialDevice& d : scan.devices)
        if (!byId.target.empty() && d.path == byId.target) return true;
    return false;
}

}  // namespace

std::vector<std::string> PortsLines(const PortScan& scan, const SystemRoots& roots,
                                    const Account& account) {
    std::vector<std::string> lines = {"Serielle Geräte:"};
    // The first device that may not be opened is kept for the access hint at the end of the
    // listing.
    const SerialDevice* refused = nullptr;
    for (const SerialDevice& d : scan.devices) {
        if (!d.target.empty() && ShownBelowItsDevice(scan, d)) continue;
        std::string line = "  " + Shown(d.path);
        if (!d.target.empty()) {
            std::error_code error;
            // The target is looked up under the system roots. The error_code form never throws,
            // and a target that cannot be confirmed is marked "(fehlt)".
            line += " -> " + Shown(d.target) +
                    (std::filesystem::exists(InDevRoot(roots, d.target), error) ? "" : " (fehlt)");
        }
        if (d.builtIn) line += " (eingebaut, mit UART)";
        if (!d.mayOpen) {
            line += " (kein Zugriff)";
            if (!refused) refused = &d;
        }
        lines.push_back(line);
        AdapterLines(scan, d, lines);
    }
    if (scan.devices.empty())
        lines.push_back("  keine gefunden (ist der USB-Seriell-Adapter eingesteckt?)");
    // The hint about adapters without a tty appears only when a cause was found.
    const PortDiagnosis withoutTty = DiagnoseAdaptersWithoutTty(roots);
    if (withoutTty.cause != PortCause::Unknown) {
        lines.push_back("");
        lines.push_back("Hinweis: " + DiagnosisSentence(withoutTty));
    }
    lines.push_back("");
    lines.push_back("Portnamen im Portfeld und bei -p:");
    // Each port name index up to PortNameCount gets a line with its device and whether a UART is
    // behind it.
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
        // The diagnosis is made as if opening had failed for lack of permission. When it gives no
        // sentence, a plain sentence with the account's user name is used.
        const PortDiagnosis access =
            DiagnosePort(refused->path, {FailReason::Permission, 0}, roots, account);
        const std::string sentence = DiagnosisSentence(access);
        lines.push_back("Hinweis: " + (sentence.empty() ? "Auf Geräte mit \"kein Zugriff\" darf " +
                                                              account.user + " nicht zugreifen."
                                                        : sentence));
    }
    return lines;
}

std::vector<std::string> PortNameLines(const SystemRoots& roots) {
    return CompletablePortNames(ScanPorts(roots));
}

SystemRoots CliSystemRoots() {
    // A non-empty RAVELTA_SYSTEM_ROOT puts every system path under it. Unset or empty, the default
    // roots are used.
    const char* root = std::getenv("RAVELTA_SYSTEM_ROOT");
    return root && *root ? SystemRoots::Under(root) : SystemRoots{};
}

std::optional<std::string> OnlyAdapterOrSay(const std::string& command, const std::string& usage,
                                            bool quiet) {
    const SystemRoots roots = CliSystemRoots();
    const PortScan scan = ScanPorts(roots);
    const std::vector<OfferedPort> adapters = OfferedPorts(scan);
    // Only a single adapter is taken without -p, and its stable name is preferred over the device
    // path.
    if (adapters.size() == 1) {
        const OfferedPort& only = adapters.front();
        const std::string port = only.stableName.empty() ? only.device : only.stableName;
        if (!quiet) PrintNote("Port: " + Shown(port) + " (der einzige Adapter)");
        return port;
    }
    // Guessing among several could write one controller's list into another.
    PrintError(command + ": -p/--port fehlt, und " +
               (adapters.empty() ? std::string("kein USB-Seriell-Adapter ist eingesteckt")
                                 : "es stecken " + std::to_string(adapters.size()) +
                                       " USB-Seriell-Adapter; -p wählt einen") +
               " (Aufruf: ravelta-cli " + usage + ")");
    // The full port listing follows the error as notes, so the user can pick a port for -p.
    for (const std::string& line : PortsLines(scan, roots, Account::Current())) PrintNote(line);
    return std::nullopt;
}

int PortsCommand(const Invocation& call) {
    const SystemRoots roots = CliSystemRoots();
    // With the names option only the port names that can be completed are printed, each passed
    // through Shown.
    const std::vector<std::string> lines =
        call.names ? PortNameLines(roots) : PortsLines(ScanPorts(roots), roots, Account::Current());
    for (const std::string& line : lines) PrintLine(call.names ? Shown(line) : line);
    return kExitOk;
}
