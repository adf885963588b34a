// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of ravelta-cli: one command, then its options and arguments. Help and
// messages are German like the window's; every mistake is one line on stderr and exit 2.
#include <QCommandLineParser>
#include <QStringList>
#include <algorithm>
#include <bitset>

#include "cli/commands.h"
#include "cli/ports.h"
#include "cli/terminal.h"
#include "core/controller_geometry.h"
#include "core/settings.h"
#include "core/text_ops.h"
#include "tasks/cv_sets.h"

namespace {

// The controller's numbers as the help texts say them.
const std::string CvCountText = NumberText(CvCount);
const std::string LastCvText = NumberText(LastCv);
const std::string Pause = NumberText(ExchangePauseMs) + " ms";

enum class Opt {
    Port,
    Output,
    Report,
    Json,
    Quiet,
    OnlyChanged,
    Retries,
    Fast,
    Cvs,
    Section,
    CvsEach,
    Loco,
    Force,
    Names,
    Lok,
    Before,
    Yes,
    Name,
    Notes,
    Installation,
    Photo,
    All,
    Help
};

struct OptionRow {
    Opt id;
    QStringList names;
    const char* valueName;  // nullptr for a switch
    std::string help;
};

const std::vector<OptionRow>& OptionTable() {
    static const std::vector<OptionRow> rows = {
        {Opt::Port,
         {"p", "port"},
         "PORT",
         "die Schnittstelle: COM1 bis COM4 (/dev/ttyS0 bis /dev/ttyS3), ein Name mit \"/\" als "
         "Pfad (/dev/ttyUSB0) oder ein Name in /dev (ttyUSB0); ohne -p der einzige eingesteckte "
         "USB-Seriell-Adapter"},
        {Opt::Output,
         {"o", "output"},
         "DATEI",
         "die CV-Liste, die geschrieben wird; \"-\" schreibt sie auf die Standardausgabe"},
        {Opt::Report,
         {"report"},
         "DATEI",
         "den Dialog auf der Leitung als Reportdatei speichern, wie das Fenster sie schreibt"},
        {Opt::Json, {"json"}, nullptr, "das Ergebnis als JSON auf die Standardausgabe"},
        {Opt::Quiet,
         {"q", "quiet"},
         nullptr,
         "keine Fortschrittsanzeige, keine Meldungen und keine Auflistung der Unterschiede (der "
         "Exit-Code sagt es); Fehler, JSON und angeforderte Daten kommen weiter"},
        {Opt::OnlyChanged,
         {"only-changed"},
         nullptr,
         "erst alle CVs lesen, dann nur die abweichenden schreiben und prüfen"},
        {Opt::Retries,
         {"retries"},
         "N",
         "CVs, die fehlschlagen, bis zu N weitere Male abfragen, jede nach dem Leeren des "
         "Eingangs (Vorgabe 2; 0 schaltet die Wiederholungen ab)"},
        {Opt::Fast,
         {"fast"},
         nullptr,
         "schneller Takt: jeder Befehl endet, sobald seine Antwort vollständig ist, statt nach " +
             Pause + "; bei allem Unerwarteten geht es mit " + Pause + " weiter"},
        {Opt::Cvs, {"cvs"}, "LISTE", "nur diese CVs, etwa 1,2,64-114"},
        {Opt::Section,
         {"section"},
         "NAME[,NAME]",
         "nur die CVs dieser Bereiche, durch Kommas getrennt: " + SectionNamesText() +
             " (Groß- und Kleinschreibung egal); nicht zusammen mit --cvs"},
        {Opt::CvsEach,
         {"cvs-each"},
         nullptr,
         "jeden Unterschied als eigene Zeile je CV statt in Worten zusammengefasst"},
        {Opt::Loco,
         {"loco"},
         "N",
         "nur die Einträge der Lok mit der Loknummer N oder dem Namen N aus der Lokliste"},
        {Opt::Force,
         {"force"},
         nullptr,
         "auch schreiben, wenn der Lokfahrtregler nicht mehr hält, was zuletzt geschrieben wurde"},
        {Opt::Names,
         {"names"},
         nullptr,
         "nur die Portnamen, die -p nimmt, einen je Zeile (COM1 bis COM4, dann die gefundenen "
         "Geräte); für Skripte und die Vervollständigung der Shell"},
        {Opt::Lok,
         {"lok"},
         "NAME",
         "der Eintrag der Lokliste, zu dem der Vorgang gehört, wenn mehrere Einträge die "
         "Loknummer auf der Leitung tragen (Doppeltraktion)"},
        {Opt::Before,
         {"before"},
         "\"JJJJ-MM-TT HH:MM\"",
         "der Stand der Lok vor diesem Zeitpunkt: von jeder CV der neueste Wert, der damals "
         "bekannt war"},
        {Opt::Yes,
         {"yes"},
         nullptr,
         "die Änderungen ohne Rückfrage schreiben (ohne --yes werden sie nur gezeigt)"},
        {Opt::Name, {"name"}, "TEXT", "den Namen der Lok setzen"},
        {Opt::Notes,
         {"notes"},
         "TEXT",
         "die Notiz der Lok setzen; \\n beginnt eine neue Zeile, \"\" leert sie"},
        {Opt::Installation,
         {"installation"},
         "TEXT",
         "das Feld Einbau setzen: welcher Regler, wo er sitzt"},
        {Opt::Photo,
         {"photo"},
         "DATEI",
         "ein Foto der Lok (PNG oder JPEG); eine Kopie kommt neben den Eintrag"},
        {Opt::All,
         {"all"},
         nullptr,
         "die Datenblätter aller Loks der Lokliste in einer PDF-Datei, in der Reihenfolge der "
         "Liste (ohne -o: Lokliste.pdf)"},
        {Opt::Help, {"h", "help"}, nullptr, "diese Hilfe"},
    };
    return rows;
}

struct CommandRow {
    const char* name;
    int (*run)(const Invocation&);
    const char* usage;  // after "ravelta-cli "
    int minFiles, maxFiles;
    std::vector<Opt> options;
    bool needsPort;
    const char* summary;
    std::string description;
    // What -o names where the command writes something else than a CV list.
    const char* outputHelp = nullptr;
};

const std::vector<CommandRow>& CommandTable() {
    static const std::vector<CommandRow> rows = {
        {"ports",
         PortsCommand,
         "ports [--names]",
         0,
         0,
         {Opt::Names},
         false,
         "serielle Schnittstellen auflisten",
         "Zeigt die seriellen Geräte (/dev/ttyUSB*, /dev/ttyACM*, eingebaute Schnittstellen mit\n"
         "UART), zu jedem USB-Adapter Hersteller, Produkt, Seriennummer, den festen Namen in\n"
         "/dev/serial/by-id, den Treiber und bei FTDI-Adaptern den Latenz-Timer, wohin COM1 bis\n"
         "COM4 führen, einen Hinweis, wenn ein Gerät da ist, das dieser Benutzer nicht öffnen\n"
         "darf (mit der Gruppe und dem Befehl, der hilft), und einen, wenn ein "
         "USB-Seriell-Adapter\n"
         "steckt, der kein Gerät in /dev hat (brltty, ModemManager)."},
        {"probe",
         ProbeCommand,
         "probe -p PORT",
         0,
         0,
         {Opt::Port, Opt::Report, Opt::Quiet},
         true,
         "prüfen, ob an PORT ein Lokfahrtregler antwortet",
         "Öffnet PORT und fragt CV 0 ab. Exit-Code 0: gefunden, 1: kein Lokfahrtregler."},
        {"read",
         ReadCommand,
         "read -p PORT -o DATEI",
         0,
         0,
         {Opt::Port, Opt::Output, Opt::Cvs, Opt::Section, Opt::Retries, Opt::Fast, Opt::Report,
          Opt::Lok, Opt::Quiet},
         true,
         "alle CVs lesen und als CV-Liste speichern",
         "Liest CV 0 bis " + LastCvText + " und speichert sie als CV-Liste (" + CvCountText +
             " Zeilen \" i , v \"). Die Datei wird\n" +
             "nur geschrieben, wenn alle CVs gelesen wurden, und dann ganz oder gar nicht. " +
             "Mit --cvs\n" +
             "oder --section werden nur diese CVs gelesen, und die Liste nennt nur " + "sie.\n" +
             "Exit-Code 0: gelesen, 1: CVs fehlgeschlagen (keine Datei)."},
        {"write",
         WriteCommand,
         "write [--only-changed] -p PORT DATEI",
         1,
         1,
         {Opt::Port, Opt::OnlyChanged, Opt::Cvs, Opt::Section, Opt::Retries, Opt::Fast, Opt::Report,
          Opt::Lok, Opt::Quiet},
         true,
         "die CVs einer CV-Liste schreiben und jede prüfen",
         "Schreibt alle " + CvCountText +
             " CVs der Datei wie das Fenster, jede mit Prüfung. Mit --only-changed\n" +
             "werden erst alle CVs gelesen und dann nur die geschrieben, die abweichen " +
             "(nur CVs, die\n" +
             "die Datei nennt). Mit --cvs oder --section nur diese CVs der Datei.\n" +
             "Exit-Code 0: geschrieben, 1: CVs fehlgeschlagen."},
        {"verify",
         VerifyCommand,
         "verify -p PORT DATEI",
         1,
         1,
         {Opt::Port, Opt::Json, Opt::CvsEach, Opt::Cvs, Opt::Section, Opt::Retries, Opt::Fast,
          Opt::Report, Opt::Lok, Opt::Quiet},
         true,
         "den Lokfahrtregler mit einer CV-Liste vergleichen",
         "Liest alle CVs (mit --cvs oder --section nur diese) und vergleicht sie mit den CVs,\n"
         "die die Datei nennt.\n"
         "Exit-Code 0: gleich, 1: Unterschiede oder CVs nicht lesbar."},
        {"history",
         HistoryCommand,
         "history [--loco N|NAME]",
         0,
         0,
         {Opt::Loco, Opt::Json, Opt::Quiet},
         false,
         "den Verlauf der Lese- und Schreibvorgänge zeigen",
         "Zeigt die Einträge des Verlaufs, die neuesten zuerst: Zeit, Art (gelesen; vor dem\n"
         "Schreiben: was ein Schreiben überschrieb; geschrieben: was es schrieb; Fenster: was\n"
         "im Fenster eingestellt war), Loknummer, Zahl der CVs und die Datei, eine gewöhnliche\n"
         "CV-Liste; mit --json die Art als read, before-write, written, window. Der Verlauf\n"
         "liegt in $XDG_STATE_HOME/ravelta/history (sonst ~/.local/state/ravelta/history);\n"
         "RAVELTA_HISTORY=off schaltet ihn ab. Mit --loco nur die einer Lok, nach Loknummer oder\n"
         "nach ihrem Namen in der Lokliste."},
        {"locos",
         LocosCommand,
         "locos [--json]",
         0,
         0,
         {Opt::Json, Opt::Quiet},
         false,
         "die Lokliste zeigen",
         "Zeigt jeden Eintrag der Lokliste in einer Zeile: Loknummer, Name, wann die Lok zuletzt\n"
         "gelesen oder geschrieben wurde, und die Zahl ihrer Schnappschüsse. Die Lokliste liegt\n"
         "in $XDG_DATA_HOME/ravelta/locos (sonst ~/.local/share/ravelta/locos), eine Textdatei\n"
         "je Lok; jedes Lesen und Schreiben trägt die Lok auf der Leitung ein."},
        {"loco",
         LocoCommand,
         "loco NUMMER|NAME [--json]",
         1,
         1,
         {Opt::Json, Opt::Name, Opt::Notes, Opt::Installation, Opt::Photo, Opt::Quiet},
         false,
         "eine Lok der Lokliste zeigen oder ändern",
         "Zeigt Name, Loknummer, Notiz, Einbau, Foto und den Verlauf der Lok, das Neueste\n"
         "zuerst: jedes Lesen, Schreiben und jeden Fensterstand mit dem, was er änderte. Mit\n"
         "--name, --notes, --installation und --photo werden diese Felder gesetzt.\n"
         "Exit-Code 2: keine oder mehrere Loks dieses Namens oder dieser Nummer."},
        {"restore",
         RestoreCommand,
         "restore NUMMER|NAME --before ZEIT",
         1,
         1,
         {Opt::Before, Opt::Port, Opt::Yes, Opt::Retries, Opt::Fast, Opt::Report, Opt::Quiet},
         true,
         "einen früheren Stand einer Lok wiederherstellen",
         "Setzt den Stand der Lok vor ZEIT (\"JJJJ-MM-TT HH:MM\") aus ihren Schnappschüssen\n"
         "zusammen, von jeder CV den neuesten damals bekannten Wert, liest den Lokfahrtregler\n"
         "und schreibt nur die abweichenden CVs, jede mit Prüfung. Zuerst muss der Regler die\n"
         "Loknummer dieser Lok halten; sonst wird nichts geschrieben. Ohne --yes zeigt der\n"
         "Befehl die Änderungen nur.\n"
         "Exit-Code 0: wiederhergestellt, 1: andere Lok auf der Leitung, Änderungen nicht\n"
         "bestätigt oder CVs fehlgeschlagen, 2: keine solche Lok oder kein Stand bekannt."},
        {"undo",
         UndoCommand,
         "undo -p PORT",
         0,
         0,
         {Opt::Port, Opt::Force, Opt::Retries, Opt::Fast, Opt::Report, Opt::Lok, Opt::Quiet},
         true,
         "das letzte Schreiben rückgängig machen",
         "Liest den Lokfahrtregler und schreibt die CVs zurück, die das letzte Schreiben der\n"
         "Lok an der Leitung (CV 1 und 2) laut Verlauf überschrieben hat (nur die abweichenden,\n"
         "jede mit Prüfung); hat es ein abgebrochenes Schreiben dieser Lok zu Ende geführt, den\n"
         "Stand vor jenem. Hält der Regler nicht mehr, was damals geschrieben wurde, wird nichts\n"
         "geschrieben (außer mit --force). Exit-Code 0: zurückgeschrieben, 1: Regler hält\n"
         "anderes, kein Schreiben dieser Lok oder CVs fehlgeschlagen, 2: kein Verlauf."},
        {"diff",
         DiffCommand,
         "diff A B",
         2,
         2,
         {Opt::Json, Opt::CvsEach, Opt::Quiet},
         false,
         "zwei CV-Listen vergleichen",
         "Vergleicht zwei CV-Listen ohne Lokfahrtregler. Exit-Code 0: gleich, 1: verschieden."},
        {"show",
         ShowCommand,
         "show DATEI",
         1,
         1,
         {Opt::Json},
         false,
         "eine CV-Liste in Worten zeigen",
         "Zeigt Loknummer, Trägheit, PWM-Frequenz, Start-Lichtmodus, die Lampen jedes Lichtmodus,\n"
         "die Zeiten der Funktionen in ms und die 51 Werte der Motorkennlinie."},
        {"sheet",
         SheetCommand,
         "sheet DATEI|--all [-o DATEI.pdf]",
         0,
         1,
         {Opt::All, Opt::Output, Opt::Quiet},
         false,
         "ein Datenblatt der Lok als PDF schreiben",
         "Schreibt das Datenblatt einer CV-Liste (auch eines Eintrags des Verlaufs) als PDF, A4:\n"
         "Seite 1 mit Loknummer, Herkunft der CVs, allen Einstellungen mit Wert und Einheit, der\n"
         "Motorkennlinie und den Lampen der vier Lichtmodi, Seite 2 mit allen " +
             CvCountText +
             " CVs als\n"
             "\"CV n = v\". Ohne -o heißt die Datei Datenblatt_Lok<n>.pdf und liegt neben der\n"
             "CV-Liste. Mit --all die Datenblätter aller Loks der Lokliste, jedes mit Name, Notiz\n"
             "und Foto der Lok und ihrem neuesten bekannten Stand, in einer Datei. Braucht keine\n"
             "grafische Oberfläche.",
         "das Datenblatt (PDF), das geschrieben wird; ohne -o Datenblatt_Lok<n>.pdf neben der "
         "CV-Liste; \"-\" schreibt es auf die Standardausgabe"},
    };
    return rows;
}

// The parser sees each argument byte for byte as Latin-1, which maps every byte to one
// character and back: paths and port names reach the system as the bytes they came as,
// whether UTF-8, Latin-1 or neither. The option names are ASCII either way.
QString Chars(const std::string& bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string Bytes(const QString& s) {
    const QByteArray b = s.toLatin1();
    return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

const OptionRow& RowOf(Opt id) {
    for (const OptionRow& row : OptionTable())
        if (row.id == id) return row;
    return OptionTable().back();
}

std::string OptionHelp(const OptionRow& row) {
    std::string names;
    for (const QString& name : row.names) {
        if (!names.empty()) names += ", ";
        names += (name.size() == 1 ? "-" : "--") + name.toStdString();
    }
    if (row.valueName) names += std::string(" ") + row.valueName;
    // The description starts in column 25 and wraps before column 90.
    std::string text = "  " + names + std::string(names.size() < 22 ? 22 - names.size() : 1, ' ');
    std::size_t lineStart = 0;
    std::string word;
    const std::string help = row.help + " ";
    for (const char c : help) {
        if (c != ' ') {
            word += c;
            continue;
        }
        if (text.size() - lineStart + word.size() > 88) {
            text += "\n" + std::string(24, ' ');
            lineStart = text.size() - 24;
        } else if (text.back() != ' ') {
            text += ' ';
        }
        text += word;
        word.clear();
    }
    return text;
}

void PrintOverview() {
    PrintLine(
        "Aufruf: ravelta-cli BEFEHL [Optionen]\n\n"
        "Liest, schreibt und prüft den Lokfahrtregler über eine serielle Schnittstelle und\n"
        "vergleicht CV-Listen, im Terminal und in Skripten.\n\nBefehle:");
    for (const CommandRow& c : CommandTable())
        PrintLine("  " + std::string(c.usage) + std::string(40 - std::string(c.usage).size(), ' ') +
                  c.summary);
    PrintLine(
        "\n  ravelta-cli BEFEHL --help   Hilfe zu einem Befehl\n"
        "  ravelta-cli --version       die Version\n\n"
        "Exit-Codes: 0 in Ordnung, 1 Unterschiede oder fehlgeschlagene CVs, 2 falscher Aufruf\n"
        "oder Datei/Port nicht nutzbar, 130 mit Strg+C abgebrochen.");
}

void PrintCommandHelp(const CommandRow& c) {
    PrintLine(std::string("Aufruf: ravelta-cli ") + c.usage + " [Optionen]" + "\n\n" +
              c.description);
    PrintLine("\nOptionen:");
    for (const Opt id : c.options) {
        OptionRow row = RowOf(id);
        if (id == Opt::Output && c.outputHelp) row.help = c.outputHelp;
        PrintLine(OptionHelp(row));
    }
    PrintLine(OptionHelp(RowOf(Opt::Help)));
}

const CommandRow* FindCommand(const std::string& name) {
    for (const CommandRow& c : CommandTable())
        if (name == c.name) return &c;
    return nullptr;
}

// The CVs of the sections named in "licht,Funktionen", ascending; nothing when a name
// names no section.
std::optional<std::vector<int>> SectionsCvs(const std::string& text) {
    std::bitset<CvCount> set;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const Section section = SectionNamed(text.substr(start, comma - start));
        if (section == Section::None) return std::nullopt;
        set |= SetOf(SectionCvs(section));
        start = comma + 1;
    }
    return CvsOf(set);
}

int Usage(const std::string& problem) {
    PrintError(problem);
    return kExitTrouble;
}

std::string Dashed(const QString& name) { return (name.size() == 1 ? "-" : "--") + Bytes(name); }

// QCommandLineParser fails on three things and says them in English: an unknown option
// (answered before this), a missing value and a value for a switch. This finds which,
// walking the arguments the way the parser does.
std::string ValueProblem(const CommandRow& c, const std::vector<Opt>& accepted,
                         const QStringList& args) {
    const auto find = [&](const QString& name) -> const OptionRow* {
        for (const Opt id : accepted)
            if (RowOf(id).names.contains(name)) return &RowOf(id);
        return nullptr;
    };
    const auto missing = [](const OptionRow& row, const QString& name) {
        return "nach " + Dashed(name) + " fehlt " + row.valueName;
    };
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == "--") break;
        if (arg.startsWith("--")) {
            const qsizetype equals = arg.indexOf('=');
            const QString name = arg.mid(2, equals < 0 ? -1 : equals - 2);
            const OptionRow* row = find(name);
            if (row == nullptr) continue;
            if (!row->valueName && equals >= 0)
                return Dashed(name) + " nimmt keinen Wert (" + Bytes(arg) + ")";
            if (row->valueName && equals < 0) {
                if (i + 1 == args.size()) return missing(*row, name);
                ++i;
            }
        } else if (arg.startsWith('-') && arg.size() > 1) {
            // Compacted short options: "-qp PORT", "-pPORT".
            for (qsizetype k = 1; k < arg.size(); ++k) {
                const QString name = arg.mid(k, 1);
                const OptionRow* row = find(name);
                if (row == nullptr || !row->valueName) continue;
                if (k + 1 == arg.size()) {
                    if (i + 1 == args.size()) return missing(*row, name);
                    ++i;
                }
                break;
            }
        }
    }
    return std::string("Aufruf fehlerhaft (ravelta-cli ") + c.name + " --help zeigt die Optionen)";
}

int RunCommand(const CommandRow& c, const std::vector<std::string>& arguments) {
    const std::string where = std::string(c.name) + ": ";
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    std::vector<Opt> accepted = c.options;
    accepted.push_back(Opt::Help);
    for (const Opt id : accepted) {
        const OptionRow& row = RowOf(id);
        const QString help = QString::fromStdString(row.help);
        parser.addOption(row.valueName ? QCommandLineOption(row.names, help, row.valueName)
                                       : QCommandLineOption(row.names, help));
    }
    QStringList args = {"ravelta-cli"};
    for (std::size_t i = 2; i < arguments.size(); ++i) args << Chars(arguments[i]);
    if (!parser.parse(args)) {
        if (!parser.unknownOptionNames().isEmpty()) {
            const QString name = parser.unknownOptionNames().first();
            return Usage(where + "unbekannte Option " + (name.size() == 1 ? "-" : "--") +
                         Bytes(name) + " (ravelta-cli " + c.name + " --help zeigt die Optionen)");
        }
        return Usage(where + ValueProblem(c, accepted, args));
    }
    if (parser.isSet("help")) {
        PrintCommandHelp(c);
        return kExitOk;
    }
    Invocation call;
    call.command = c.name;
    for (const QString& a : parser.positionalArguments()) call.files.push_back(Bytes(a));
    const auto value = [&](Opt id) { return Bytes(parser.value(RowOf(id).names.first())); };
    const auto has = [&](Opt id) {
        for (const Opt o : c.options)
            if (o == id) return parser.isSet(RowOf(id).names.first());
        return false;
    };
    call.port = has(Opt::Port) ? value(Opt::Port) : "";
    call.output = has(Opt::Output) ? value(Opt::Output) : "";
    call.report = has(Opt::Report) ? value(Opt::Report) : "";
    call.json = has(Opt::Json);
    call.quiet = has(Opt::Quiet);
    call.onlyChanged = has(Opt::OnlyChanged);
    call.fast = has(Opt::Fast);
    call.names = has(Opt::Names);
    call.lok = has(Opt::Lok) ? value(Opt::Lok) : "";
    call.yes = has(Opt::Yes);
    call.all = has(Opt::All);
    if (std::string(c.name) == "sheet" && call.all == !parser.positionalArguments().isEmpty())
        return Usage(where + (call.all ? "--all nimmt keine CV-Liste"
                                       : "die CV-Liste fehlt (Aufruf: ravelta-cli " +
                                             std::string(c.usage) + ")"));
    if (has(Opt::Name)) call.setName = value(Opt::Name);
    if (has(Opt::Notes)) call.setNotes = value(Opt::Notes);
    if (has(Opt::Installation)) call.setInstallation = value(Opt::Installation);
    if (has(Opt::Photo)) call.setPhoto = value(Opt::Photo);

    const int count = static_cast<int>(call.files.size());
    const bool namesLoco = std::string(c.usage).find("NUMMER|NAME") != std::string::npos;
    if (count < c.minFiles)
        return Usage(where +
                     (namesLoco         ? "die Lok fehlt (Loknummer oder Name)"
                      : c.minFiles == 2 ? "zwei CV-Listen fehlen"
                                        : "die CV-Liste fehlt") +
                     " (Aufruf: ravelta-cli " + c.usage + ")");
    if (count > c.maxFiles)
        return Usage(where + "zu viele Argumente: " +
                     Shown(call.files[static_cast<std::size_t>(c.maxFiles)]));
    if (c.needsPort && has(Opt::Port) && call.port.empty())
        return Usage(where + "der Portname ist leer");
    if (has(Opt::Output) && call.output.empty())
        return Usage(where + "der Dateiname nach -o ist leer");
    if (std::string(c.name) == "read" && !has(Opt::Output))
        return Usage(where + "-o/--output fehlt (Aufruf: ravelta-cli " + c.usage + ")");
    if (has(Opt::Retries)) {
        const std::string text = value(Opt::Retries);
        const bool digits = !text.empty() && text.size() <= 2 &&
                            text.find_first_not_of("0123456789") == std::string::npos;
        if (!digits)
            return Usage(where + "--retries braucht eine Zahl von 0 bis 99 (nicht " + Shown(text) +
                         ")");
        call.retries = std::stoi(text);
    }
    if (has(Opt::Cvs)) {
        const std::string text = value(Opt::Cvs);
        const auto cvs = ParseCvSet(text);
        if (!cvs)
            return Usage(where + "--cvs braucht CVs von 0 bis " + LastCvText +
                         ", etwa 1,2,64-114 (nicht " + Shown(text) + ")");
        call.cvs = *cvs;
        call.cvsFrom = "--cvs";
    }
    if (has(Opt::Section)) {
        if (has(Opt::Cvs))
            return Usage(where +
                         "--cvs und --section zusammen geht nicht: entweder CVs oder "
                         "Bereiche");
        const std::string text = value(Opt::Section);
        const std::optional<std::vector<int>> cvs = SectionsCvs(text);
        if (!cvs)
            return Usage(where + "--section kennt die Bereiche " + SectionNamesText() + " (nicht " +
                         Shown(text) + ")");
        call.cvs = *cvs;
        call.cvsFrom = "--section";
    }
    call.cvsEach = has(Opt::CvsEach);
    if (has(Opt::Loco)) {
        const std::string text = value(Opt::Loco);
        const bool digits = !text.empty() && text.size() <= 4 &&
                            text.find_first_not_of("0123456789") == std::string::npos;
        if (text.empty()) return Usage(where + "--loco braucht eine Loknummer oder einen Namen");
        if (digits)
            call.loco = std::stoi(text);
        else
            call.locoName = text;
    }
    if (std::string(c.name) == "restore") {
        if (!has(Opt::Before))
            return Usage(where + "--before fehlt (Aufruf: ravelta-cli " + c.usage + ")");
        call.before = value(Opt::Before);
    }
    call.force = has(Opt::Force);
    if (has(Opt::Report) && call.report.empty())
        return Usage(where + "der Dateiname nach --report ist leer");
    if (c.needsPort && !has(Opt::Port)) {
        const std::optional<std::string> port = OnlyAdapterOrSay(c.name, c.usage, call.quiet);
        if (!port) return kExitTrouble;
        call.port = *port;
    }
    // Every transfer belongs to the entry of the loco on the line; restore files its own.
    if (c.needsPort && std::string(c.name) != "restore") return RunAndFile(call, c.run);
    return c.run(call);
}

}  // namespace

bool CommandDraws(const std::vector<std::string>& arguments) {
    return arguments.size() > 1 && arguments[1] == "sheet";
}

int RunCommandLine(const std::vector<std::string>& arguments) {
    if (arguments.size() < 2) {
        PrintError("ein Befehl fehlt (ravelta-cli --help zeigt die Befehle)");
        return kExitTrouble;
    }
    const std::string& first = arguments[1];
    if (first == "--help" || first == "-h" || first == "help") {
        if (arguments.size() > 2) {
            if (const CommandRow* c = FindCommand(arguments[2])) {
                PrintCommandHelp(*c);
                return kExitOk;
            }
            return Usage("unbekannter Befehl \"" + Shown(arguments[2]) +
                         "\" (ravelta-cli --help zeigt die Befehle)");
        }
        PrintOverview();
        return kExitOk;
    }
    if (first == "--version") {
        PrintLine(std::string("ravelta-cli ") + RAVELTA_VERSION);
        return kExitOk;
    }
    if (const CommandRow* c = FindCommand(first)) return RunCommand(*c, arguments);
    if (!first.empty() && first[0] == '-')
        return Usage("unbekannte Option " + Shown(first) +
                     " vor dem Befehl (ravelta-cli --help zeigt die Befehle)");
    return Usage("unbekannter Befehl \"" + Shown(first) +
                 "\" (ravelta-cli --help zeigt die Befehle)");
}
