// SPDX-License-Identifier: GPL-3.0-or-later
// The commands of ravelta-cli and their options. Help and messages are German like the
// window's.
#include "cli/command_table.h"

#include "core/controller_geometry.h"
#include "core/settings.h"
#include "core/text_ops.h"
#include "tasks/controller_tasks.h"

namespace {

// The controller's numbers as the help texts say them.
const std::string CvCountText = NumberText(CvCount);
// LastCvText fills "Liest CV 0 bis …" in the read command's description. CvCountText, above it,
// fills the CV counts in the descriptions of read, write and sheet. Both are built from the
// geometry's constants, so the help texts follow those constants rather than fixed digits.
const std::string LastCvText = NumberText(LastCv);
// Pause appears twice in the help of --fast. If ExchangePauseMs were 50, the text would read "…
// statt nach 50 ms; bei allem Unerwarteten geht es mit 50 ms weiter".
const std::string Pause = NumberText(ExchangePauseMs) + " ms";

// The man page's sections of the commands' and the options' entries.
constexpr const char* kCommands = "BEFEHLE";
// Every option row stores kOptions as its manSection, and every command row stores kCommands. The
// check of the man page reads this field to know which section holds each entry, so a section
// heading of the page and these strings have to stay equal.
constexpr const char* kOptions = "OPTIONEN";

}  // namespace

// The rows are built on the first call and kept for the rest of the run in a function-local
// static. C++ runs that initialisation once, even with several threads. Help texts that call
// SectionNamesText or NumberText are therefore computed once, not on every lookup. Each of the 24
// enumerators of Opt has exactly one row here, and RowOf depends on that.
const std::vector<OptionRow>& OptionTable() {
    // Each row follows OptionRow's field order: id, names (a one-letter name becomes a short
    // option), value name or nullptr for a switch, help text, completion, man section and the
    // Invocation member it fills. The rows for retries, cvs, section, loco, help and version hold
    // std::monostate, so they fill no member directly. --loco, which filters by loco, and --lok,
    // which picks the entry of a double-header, differ by one letter; only --lok goes straight
    // into Invocation::lok. The --name, --notes, --installation and --photo options target
    // std::optional members, so an empty text such as --notes "" is still a value given.
    static const std::vector<OptionRow> rows = {
        {Opt::Port,
         {"p", "port"},
         "PORT",
         "die Schnittstelle: COM1 bis COM4 (/dev/ttyS0 bis /dev/ttyS3), ein Name mit \"/\" als "
         "Pfad (/dev/ttyUSB0) oder ein Name in /dev (ttyUSB0); ohne -p der einzige eingesteckte "
         "USB-Seriell-Adapter",
         Completes::Ports,
         kOptions,
         &Invocation::port},
        {Opt::Output,
         {"o", "output"},
         "DATEI",
         "die CV-Liste, die geschrieben wird; \"-\" schreibt sie auf die Standardausgabe",
         Completes::Files,
         kOptions,
         &Invocation::output},
        {Opt::Report,
         {"report"},
         "DATEI",
         "den Dialog auf der Leitung als Reportdatei speichern, wie das Fenster sie schreibt",
         Completes::Files,
         kOptions,
         &Invocation::report},
        {Opt::Json,
         {"json"},
         nullptr,
         "das Ergebnis als JSON auf die Standardausgabe",
         Completes::Nothing,
         kOptions,
         &Invocation::json},
        {Opt::Quiet,
         {"q", "quiet"},
         nullptr,
         "keine Fortschrittsanzeige, keine Meldungen und keine Auflistung der Unterschiede (der "
         "Exit-Code sagt es); Fehler, JSON und angeforderte Daten kommen weiter",
         Completes::Nothing,
         kOptions,
         &Invocation::quiet},
        {Opt::OnlyChanged,
         {"only-changed"},
         nullptr,
         "erst alle CVs lesen, dann nur die abweichenden schreiben und prüfen",
         Completes::Nothing,
         kOptions,
         &Invocation::onlyChanged},
        {Opt::Retries,
         {"retries"},
         "N",
         "CVs, die fehlschlagen, bis zu N weitere Male abfragen, jede nach dem Leeren des "
         "Eingangs (Vorgabe " +
             NumberText(kDefaultRetries) + "; 0 schaltet die Wiederholungen ab)",
         Completes::Nothing,
         kOptions,
         {}},
        {Opt::Fast,
         {"fast"},
         nullptr,
         "schneller Takt: jeder Befehl endet, sobald seine Antwort vollständig ist, statt nach " +
             Pause + "; bei allem Unerwarteten geht es mit " + Pause + " weiter",
         Completes::Nothing,
         kOptions,
         &Invocation::fast},
        {Opt::Cvs,
         {"cvs"},
         "LISTE",
         "nur diese CVs, etwa 1,2,64-114",
         Completes::Nothing,
         kOptions,
         {}},
        {Opt::Section,
         {"section"},
         "NAME[,NAME]",
         "nur die CVs dieser Bereiche, durch Kommas getrennt: " + SectionNamesText() +
             " (Groß- und Kleinschreibung egal); nicht zusammen mit --cvs",
         Completes::Sections,
         kOptions,
         {}},
        {Opt::CvsEach,
         {"cvs-each"},
         nullptr,
         "jeden Unterschied als eigene Zeile je CV statt in Worten zusammengefasst",
         Completes::Nothing,
         kOptions,
         &Invocation::cvsEach},
        {Opt::Loco,
         {"loco"},
         "N",
         "nur die Einträge der Lok mit der Loknummer N oder dem Namen N aus der Lokliste",
         Completes::Nothing,
         kOptions,
         {}},
        {Opt::Force,
         {"force"},
         nullptr,
         "auch schreiben, wenn der Lokfahrtregler nicht mehr hält, was zuletzt geschrieben wurde",
         Completes::Nothing,
         kOptions,
         &Invocation::force},
        {Opt::Names,
         {"names"},
         nullptr,
         "nur die Portnamen, die -p nimmt, einen je Zeile (COM1 bis COM4, dann die gefundenen "
         "Geräte); für Skripte und die Vervollständigung der Shell",
         Completes::Nothing,
         kOptions,
         &Invocation::names},
        {Opt::Lok,
         {"lok"},
         "NAME",
         "der Eintrag der Lokliste, zu dem der Vorgang gehört, wenn mehrere Einträge die "
         "Loknummer auf der Leitung tragen (Doppeltraktion)",
         Completes::Nothing,
         kOptions,
         &Invocation::lok},
        {Opt::Before,
         {"before"},
         "\"JJJJ-MM-TT HH:MM\"",
         "der Stand der Lok vor diesem Zeitpunkt: von jeder CV der neueste Wert, der damals "
         "bekannt war",
         Completes::Nothing,
         kOptions,
         &Invocation::before},
        {Opt::Yes,
         {"yes"},
         nullptr,
         "die Änderungen ohne Rückfrage schreiben (ohne --yes werden sie nur gezeigt)",
         Completes::Nothing,
         kOptions,
         &Invocation::yes},
        {Opt::Name,
         {"name"},
         "TEXT",
         "den Namen der Lok setzen",
         Completes::Nothing,
         kOptions,
         &Invocation::setName},
        {Opt::Notes,
         {"notes"},
         "TEXT",
         "die Notiz der Lok setzen; \\n beginnt eine neue Zeile, \"\" leert sie",
         Completes::Nothing,
         kOptions,
         &Invocation::setNotes},
        {Opt::Installation,
         {"installation"},
         "TEXT",
         "das Feld Einbau setzen: welcher Regler, wo er sitzt",
         Completes::Nothing,
         kOptions,
         &Invocation::setInstallation},
        {Opt::Photo,
         {"photo"},
         "DATEI",
         "ein Foto der Lok (PNG oder JPEG); eine Kopie kommt neben den Eintrag",
         Completes::Files,
         kOptions,
         &Invocation::setPhoto},
        {Opt::All,
         {"all"},
         nullptr,
         "die Datenblätter aller Loks der Lokliste in einer PDF-Datei, in der Reihenfolge der "
         "Liste (ohne -o: Lokliste.pdf)",
         Completes::Nothing,
         kOptions,
         &Invocation::all},
        {Opt::Help, {"h", "help"}, nullptr, "diese Hilfe", Completes::Nothing, kOptions, {}},
        {Opt::Version, {"version"}, nullptr, "die Version", Completes::Nothing, kOptions, {}},
    };
    // The vector lives until the program ends, so callers may keep references or pointers to its
    // rows.
    return rows;
}

// The table uses the same once-built static as OptionTable. Each row follows CommandRow: name, run
// function, usage, minFiles and maxFiles, the message for too few arguments, allowed options,
// required options, needsPort, summary, description, argument completion, man section,
// insteadOfArguments, filed, and outputHelp, which defaults to nullptr. Worked values: write has 1
// and 1, so it takes exactly one CV list; diff has 2 and 2. sheet has 0 and 1 together with
// insteadOfArguments All, so "sheet --all" takes no file and "sheet x.cv" takes one.
const std::vector<CommandRow>& CommandTable() {
    // needsPort is true for probe, read, write, verify, restore and undo. filed is true for all of
    // these except restore, so restore is the only command that talks to the controller but is not
    // marked for filing under the loco on the line. Only read lists a required option (-o), and
    // only restore does too (--before). Only sheet sets outputHelp and insteadOfArguments. sheet
    // is also the only row with minFiles 0 that still carries a missing-arguments message. The
    // '\n' characters inside descriptions set where --help breaks its lines.
    static const std::vector<CommandRow> rows = {
        {"ports",
         PortsCommand,
         "ports [--names]",
         0,
         0,
         nullptr,
         {Opt::Names},
         {},
         false,
         "serielle Schnittstellen auflisten",
         "Zeigt die seriellen Geräte (/dev/ttyUSB*, /dev/ttyACM*, eingebaute Schnittstellen mit\n"
         "UART), zu jedem USB-Adapter Hersteller, Produkt, Seriennummer, den festen Namen in\n"
         "/dev/serial/by-id, den Treiber und bei FTDI-Adaptern den Latenz-Timer, wohin COM1 bis\n"
         "COM4 führen, einen Hinweis, wenn ein Gerät da ist, das dieser Benutzer nicht öffnen\n"
         "darf (mit der Gruppe und dem Befehl, der hilft), und einen, wenn ein "
         "USB-Seriell-Adapter\n"
         "steckt, der kein Gerät in /dev hat (brltty, ModemManager).",
         Completes::Nothing,
         kCommands,
         std::nullopt,
         false},
        {"probe",
         ProbeCommand,
         "probe -p PORT",
         0,
         0,
         nullptr,
         {Opt::Port, Opt::Report, Opt::Quiet},
         {},
         true,
         "prüfen, ob an PORT ein Lokfahrtregler antwortet",
         "Öffnet PORT und fragt CV 0 ab. Exit-Code 0: gefunden, 1: kein Lokfahrtregler.",
         Completes::Nothing,
         kCommands,
         std::nullopt,
         true},
        {"read",
         ReadCommand,
         "read -p PORT -o DATEI",
         0,
         0,
         nullptr,
         {Opt::Port, Opt::Output, Opt::Cvs, Opt::Section, Opt::Retries, Opt::Fast, Opt::Report,
          Opt::Lok, Opt::Quiet},
         {Opt::Output},
         true,
         "alle CVs lesen und als CV-Liste speichern",
         "Liest CV 0 bis " + LastCvText + " und speichert sie als CV-Liste (" + CvCountText +
             " Zeilen \" i , v \"). Die Datei wird\n" +
             "nur geschrieben, wenn alle CVs gelesen wurden, und dann ganz oder gar nicht. " +
             "Mit --cvs\n" +
             "oder --section werden nur diese CVs gelesen, und die Liste nennt nur " + "sie.\n" +
             "Exit-Code 0: gelesen, 1: CVs fehlgeschlagen (keine Datei).",
         Completes::Nothing,
         kCommands,
         std::nullopt,
         true},
        {"write",
         WriteCommand,
         "write [--only-changed] -p PORT DATEI",
         1,
         1,
         "die CV-Liste fehlt",
         {Opt::Port, Opt::OnlyChanged, Opt::Cvs, Opt::Section, Opt::Retries, Opt::Fast, Opt::Report,
          Opt::Lok, Opt::Quiet},
         {},
         true,
         "die CVs einer CV-Liste schreiben und jede prüfen",
         "Schreibt alle " + CvCountText +
             " CVs der Datei wie das Fenster, jede mit Prüfung. Mit --only-changed\n" +
             "werden erst alle CVs gelesen und dann nur die geschrieben, die abweichen " +
             "(nur CVs, die\n" +
             "die Datei nennt). Mit --cvs oder --section nur diese CVs der Datei.\n" +
             "Exit-Code 0: geschrieben, 1: CVs fehlgeschlagen.",
         Completes::Files,
         kCommands,
         std::nullopt,
         true},
        {"verify",
         VerifyCommand,
         "verify -p PORT DATEI",
         1,
         1,
         "die CV-Liste fehlt",
         {Opt::Port, Opt::Json, Opt::CvsEach, Opt::Cvs, Opt::Section, Opt::Retries, Opt::Fast,
          Opt::Report, Opt::Lok, Opt::Quiet},
         {},
         true,
         "den Lokfahrtregler mit einer CV-Liste vergleichen",
         "Liest alle CVs (mit --cvs oder --section nur diese) und vergleicht sie mit den CVs,\n"
         "die die Datei nennt.\n"
         "Exit-Code 0: gleich, 1: Unterschiede oder CVs nicht lesbar.",
         Completes::Files,
         kCommands,
         std::nullopt,
         true},
        {"history",
         HistoryCommand,
         "history [--loco N|NAME]",
         0,
         0,
         nullptr,
         {Opt::Loco, Opt::Json, Opt::Quiet},
         {},
         false,
         "den Verlauf der Lese- und Schreibvorgänge zeigen",
         "Zeigt die Einträge des Verlaufs, die neuesten zuerst: Zeit, Art (gelesen; vor dem\n"
         "Schreiben: was ein Schreiben überschrieb; geschrieben: was es schrieb; Fenster: was\n"
         "im Fenster eingestellt war), Loknummer, Zahl der CVs und die Datei, eine gewöhnliche\n"
         "CV-Liste; mit --json die Art als read, before-write, written, window. Der Verlauf\n"
         "liegt in $XDG_STATE_HOME/ravelta/history (sonst ~/.local/state/ravelta/history);\n"
         "RAVELTA_HISTORY=off schaltet ihn ab. Mit --loco nur die einer Lok, nach Loknummer oder\n"
         "nach ihrem Namen in der Lokliste.",
         Completes::Nothing,
         kCommands,
         std::nullopt,
         false},
        {"locos",
         LocosCommand,
         "locos [--json]",
         0,
         0,
         nullptr,
         {Opt::Json, Opt::Quiet},
         {},
         false,
         "die Lokliste zeigen",
         "Zeigt jeden Eintrag der Lokliste in einer Zeile: Loknummer, Name, wann die Lok zuletzt\n"
         "gelesen oder geschrieben wurde, und die Zahl ihrer Schnappschüsse. Die Lokliste liegt\n"
         "in $XDG_DATA_HOME/ravelta/locos (sonst ~/.local/share/ravelta/locos), eine Textdatei\n"
         "je Lok; jedes Lesen und Schreiben trägt die Lok auf der Leitung ein.",
         Completes::Nothing,
         kCommands,
         std::nullopt,
         false},
        {"loco",
         LocoCommand,
         "loco NUMMER|NAME [--json]",
         1,
         1,
         "die Lok fehlt (Loknummer oder Name)",
         {Opt::Json, Opt::Name, Opt::Notes, Opt::Installation, Opt::Photo, Opt::Quiet},
         {},
         false,
         "eine Lok der Lokliste zeigen oder ändern",
         "Zeigt Name, Loknummer, Notiz, Einbau, Foto und den Verlauf der Lok, das Neueste\n"
         "zuerst: jedes Lesen, Schreiben und jeden Fensterstand mit dem, was er änderte. Mit\n"
         "--name, --notes, --installation und --photo werden diese Felder gesetzt.\n"
         "Exit-Code 2: keine oder mehrere Loks dieses Namens oder dieser Nummer.",
         Completes::Nothing,
         kCommands,
         std::nullopt,
         false},
        {"restore",
         RestoreCommand,
         "restore NUMMER|NAME --before ZEIT",
         1,
         1,
         "die Lok fehlt (Loknummer oder Name)",
         {Opt::Before, Opt::Port, Opt::Yes, Opt::Retries, Opt::Fast, Opt::Report, Opt::Quiet},
         {Opt::Before},
         true,
         "einen früheren Stand einer Lok wiederherstellen",
         "Setzt den Stand der Lok vor ZEIT (\"JJJJ-MM-TT HH:MM\") aus ihren Schnappschüssen\n"
         "zusammen, von jeder CV den neuesten damals bekannten Wert, liest den Lokfahrtregler\n"
         "und schreibt nur die abweichenden CVs, jede mit Prüfung. Zuerst muss der Regler die\n"
         "Loknummer dieser Lok halten; sonst wird nichts geschrieben. Ohne --yes zeigt der\n"
         "Befehl die Änderungen nur.\n"
         "Exit-Code 0: wiederhergestellt, 1: andere Lok auf der Leitung, Änderungen nicht\n"
         "bestätigt oder CVs fehlgeschlagen, 2: keine solche Lok oder kein Stand bekannt.",
         Completes::Nothing,
         kCommands,
         std::nullopt,
         false},
        {"undo",
         UndoCommand,
         "undo -p PORT",
         0,
         0,
         nullptr,
         {Opt::Port, Opt::Force, Opt::Retries, Opt::Fast, Opt::Report, Opt::Lok, Opt::Quiet},
         {},
         true,
         "das letzte Schreiben rückgängig machen",
         "Liest den Lokfahrtregler und schreibt die CVs zurück, die das letzte Schreiben der\n"
         "Lok an der Leitung (CV 1 und 2) laut Verlauf überschrieben hat (nur die abweichenden,\n"
         "jede mit Prüfung); hat es ein abgebrochenes Schreiben dieser Lok zu Ende geführt, den\n"
         "Stand vor jenem. Hält der Regler nicht mehr, was damals geschrieben wurde, wird nichts\n"
         "geschrieben (außer mit --force). Exit-Code 0: zurückgeschrieben, 1: Regler hält\n"
         "anderes, kein Schreiben dieser Lok oder CVs fehlgeschlagen, 2: kein Verlauf.",
         Completes::Nothing,
         kCommands,
         std::nullopt,
         true},
        {"diff",
         DiffCommand,
         "diff A B",
         2,
         2,
         "zwei CV-Listen fehlen",
         {Opt::Json, Opt::CvsEach, Opt::Quiet},
         {},
         false,
         "zwei CV-Listen vergleichen",
         "Vergleicht zwei CV-Listen ohne Lokfahrtregler. Exit-Code 0: gleich, 1: verschieden.",
         Completes::Files,
         kCommands,
         std::nullopt,
         false},
        {"show",
         ShowCommand,
         "show DATEI",
         1,
         1,
         "die CV-Liste fehlt",
         {Opt::Json},
         {},
         false,
         "eine CV-Liste in Worten zeigen",
         "Zeigt Loknummer, Trägheit, PWM-Frequenz, Start-Lichtmodus, die Lampen jedes Lichtmodus,\n"
         "die Zeiten der Funktionen in ms und die 51 Werte der Motorkennlinie.",
         Completes::Files,
         kCommands,
         std::nullopt,
         false},
        {"sheet",
         SheetCommand,
         "sheet DATEI|--all [-o DATEI.pdf]",
         0,
         1,
         "die CV-Liste fehlt",
         {Opt::All, Opt::Output, Opt::Quiet},
         {},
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
         Completes::Files,
         kCommands,
         {Opt::All},
         false,
         "das Datenblatt (PDF), das geschrieben wird; ohne -o Datenblatt_Lok<n>.pdf neben der "
         "CV-Liste; \"-\" schreibt es auf die Standardausgabe"},
    };
    // Like OptionTable, the reference stays valid for the whole run.
    return rows;
}

// RowOf searches the option rows from the start. Because every Opt enumerator has a row, the
// fallback below is reached only by a value outside the enumeration. The caller always gets a
// reference, never a null.
const OptionRow& RowOf(Opt id) {
    // Ids appear once each in the table, so the first match is the only match.
    for (const OptionRow& row : OptionTable())
        if (row.id == id) return row;
    // back() is the Version row. The table is never empty, so back() is always valid.
    return OptionTable().back();
}

// The comparison is exact and case-sensitive, so "Read" or "rea" finds nothing. kHelpWord, "help",
// is not a row either, so FindCommand("help") also gives nullptr. A pointer it returns points into
// the static table and stays valid for the run.
const CommandRow* FindCommand(const std::string& name) {
    for (const CommandRow& c : CommandTable())
        if (name == c.name) return &c;
    // Callers must test for nullptr before using the row's run pointer.
    return nullptr;
}

// Only the length of the name decides: "p" gives "-p", "h" gives "-h", "port" gives "--port",
// "cvs-each" gives "--cvs-each", and an empty name would give "--".
std::string Dashed(const std::string& name) { return (name.size() == 1 ? "-" : "--") + name; }
