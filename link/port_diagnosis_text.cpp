// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/port_diagnosis_text.h"

namespace {

// Glue goes only between parts, judged by whether the text so far is empty: {"a", "b"} with ", "
// gives "a, b", no parts give "", and a leading empty part gets no glue after it.
std::string Joined(const std::vector<std::string>& parts, const std::string& glue) {
    std::string text;
    for (const std::string& part : parts) text += (text.empty() ? "" : glue) + part;
    return text;
}

// "FTDI FT232R USB UART (0403:6001)", as far as the adapter names itself.
std::string AdapterName(const UsbAdapter& adapter) {
    // The id pair is always added, so the name is never empty; a missing manufacturer or product
    // is simply left out, as in "FT232R USB UART (0403:6001)".
    std::vector<std::string> words;
    if (!adapter.manufacturer.empty()) words.push_back(adapter.manufacturer);
    if (!adapter.product.empty()) words.push_back(adapter.product);
    words.push_back("(" + adapter.vendorId + ":" + adapter.productId + ")");
    return Joined(words, " ");
}

// Each holder becomes "name (PID n)". One holder named ModemManager is enough to make the fix
// disabling that service; otherwise the fix says to end the program or programs, singular only for
// exactly one holder.
PortDiagnosisWords HeldWords(const PortDiagnosis& d) {
    std::vector<std::string> names;
    bool modemManager = false;
    for (const ProcessInfo& p : d.holders) {
        names.push_back(p.name + " (PID " + std::to_string(p.pid) + ")");
        modemManager = modemManager || p.name == "ModemManager";
    }
    // The fix starts empty, and one of the two branches below always fills it.
    PortDiagnosisWords words{d.device + " ist belegt von " + Joined(names, ", "), ""};
    if (modemManager)
        words.fix =
            "ModemManager prüft den Adapter als Modem: sudo systemctl disable --now "
            "ModemManager";
    else
        words.fix = (d.holders.size() == 1 ? "das Programm beenden" : "die Programme beenden") +
                    std::string(" oder dort den Port schließen");
    return words;
}

// The sentence agrees in number with the adapter count. Both services running is tested first so
// that both fixes come together, and each fix ends with replugging, since a claimed adapter gets
// no tty until it is plugged in again.
PortDiagnosisWords AdapterWithoutTtyWords(const PortDiagnosis& d) {
    std::vector<std::string> adapters;
    for (const AdapterWithoutTty& a : d.adaptersWithoutTty)
        adapters.push_back(AdapterName(a.adapter));
    std::string cause =
        (adapters.size() == 1 ? "der USB-Seriell-Adapter " : "die USB-Seriell-Adapter ") +
        Joined(adapters, ", ") +
        (adapters.size() == 1 ? " ist angesteckt, hat aber" : " sind angesteckt, haben aber") +
        " kein Gerät in /dev";
    const std::string brlttyFix = "sudo apt-get remove brltty (wer keine Braillezeile nutzt)";
    const std::string modemFix = "sudo systemctl disable --now ModemManager";
    const std::string replug = ", dann den Adapter neu einstecken";
    if (d.brlttyRuns && d.modemManagerRuns)
        return {cause + "; brltty und ModemManager laufen, die solche Adapter an sich nehmen",
                brlttyFix + " und " + modemFix + replug};
    if (d.brlttyRuns)
        return {cause + "; brltty läuft, das solche Adapter für Braillezeilen an sich nimmt",
                brlttyFix + replug};
    if (d.modemManagerRuns)
        return {cause + "; ModemManager läuft, das solche Adapter als Modem an sich nimmt",
                modemFix + replug};
    return {cause + "; kein Treiber hat ihn angenommen",
            "den Adapter neu einstecken; sudo dmesg zeigt, was das System dazu meldet"};
}

// "/dev/ttyUSB1 (FTDI FT232R USB UART, Seriennummer A10KZP3X)": a port that is there, as
// the user finds the adapter on the desk.
std::string PresentPortName(const PortDiagnosis& d, std::size_t i) {
    // presentAdapters may be shorter than presentPorts; a missing or empty entry gives the bare
    // path. An adapter with only a serial gives "/dev/ttyUSB1 (Seriennummer X)", and one with no
    // name and no serial gives the bare path again, because vendor and product ids are not used
    // here.
    const std::string& port = d.presentPorts[i];
    if (i >= d.presentAdapters.size() || !d.presentAdapters[i]) return port;
    const UsbAdapter& adapter = *d.presentAdapters[i];
    std::vector<std::string> words;
    if (!adapter.manufacturer.empty()) words.push_back(adapter.manufacturer);
    if (!adapter.product.empty()) words.push_back(adapter.product);
    std::string name = Joined(words, " ");
    if (!adapter.serial.empty())
        name += (name.empty() ? "" : ", ") + std::string("Seriennummer ") + adapter.serial;
    return name.empty() ? port : port + " (" + name + ")";
}

// Every present port is listed with its adapter, and the cause and fix agree in number with how
// many there are.
PortDiagnosisWords OtherPortsWords(const PortDiagnosis& d) {
    std::vector<std::string> ports;
    for (std::size_t i = 0; i < d.presentPorts.size(); ++i) ports.push_back(PresentPortName(d, i));
    return {d.device + " gibt es nicht; angeschlossen " +
                std::string(ports.size() == 1 ? "ist " : "sind ") + Joined(ports, ", "),
            ports.size() == 1 ? "diesen Port nehmen" : "einen davon als Port nehmen"};
}

}  // namespace

// Unknown falls out of the switch to empty words, and DiagnosisSentence reads empty words as
// nothing to add to the open error.
PortDiagnosisWords WordsFor(const PortDiagnosis& d) {
    switch (d.cause) {
        case PortCause::JoinGroup:
            return {
                d.device + " gehört der Gruppe " + d.group + ", in der " + d.user + " nicht ist",
                "sudo usermod -aG " + d.group + " " + d.user +
                    ", dann ab- und wieder anmelden (erst eine neue Anmeldung bringt die "
                    "Gruppe)"};
        case PortCause::LoginAgain:
            return {d.user + " ist in der Gruppe " + d.group + " von " + d.device +
                        ", diese Anmeldung aber noch nicht",
                    "ab- und wieder anmelden"};
        case PortCause::OwnerOnly:
            return {d.device + " darf nur " + d.owner + " öffnen, keine Gruppe", ""};
        case PortCause::HeldBy:
            return HeldWords(d);
        case PortCause::HeldByUnseen:
            return {"welches Programm " + d.device +
                        " offen hat, zeigt das System diesem "
                        "Benutzer nicht",
                    "sudo fuser -v " + d.device + " zeigt es"};
        case PortCause::AdapterWithoutTty:
            return AdapterWithoutTtyWords(d);
        case PortCause::OtherPortsPresent:
            return OtherPortsWords(d);
        case PortCause::NoAdapter:
            return {d.device + " gibt es nicht; kein USB-Seriell-Adapter zu sehen",
                    "den Adapter einstecken"};
        case PortCause::Unknown:
            break;
    }
    return {};
}

// An empty cause gives an empty sentence. The fix is appended after "; Abhilfe: " only when it is
// not empty, so OwnerOnly, whose fix is empty, gives its cause alone.
std::string DiagnosisSentence(const PortDiagnosis& diagnosis) {
    const PortDiagnosisWords words = WordsFor(diagnosis);
    if (words.cause.empty()) return {};
    return words.fix.empty() ? words.cause : words.cause + "; Abhilfe: " + words.fix;
}

// The report line uses the same text as the sentence, so both front ends word a diagnosis alike.
std::string DiagnosisReportLine(const PortDiagnosis& diagnosis) {
    return DiagnosisSentence(diagnosis);
}
