#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The running window as a screen reader meets it: the AT-SPI tree asked with pyatspi, as
Orca asks it, and the keyboard driven with xdotool, as a blind user drives it.

Run by atspi_test.sh, which starts the session bus, the AT-SPI bus, a virtual display and
the program. Prints the tree's summary (objects per role, nameless objects), then checks:
no nameless object and no English name; the 22 spin boxes are spin buttons with value,
range, step and text and without children; the port field is named "Port"; the progress
bar is named and announces its value during a read; the charts and light pictures are
images described in words; Tab walks a page in its order, Ctrl+Tab switches pages; after
loading the example CV list through the window's own dialog every spin button holds what
the CV image says; "Datenblatt speichern", pressed by its name, writes through the save
dialog a sheet whose text is the text ravelta-cli sheet writes of the list; Up in a spin
button and a typed number are announced as value changes; after a read from the emulator,
the buttons that compare, write only the changes, undo and load from the history, pressed
by their names, do what they say; "Lokliste..." opens a window whose every control is
named, listing the loco read with the read in its timeline.

Usage: atspi_test.py CVLIST EMULATOR CLI WORKDIR
"""
import collections
import os
import re
import subprocess
import sys
import time

import pyatspi

from atspi_support import check, failures, is_one, key, list_lines, pump, showing, wait_for, walk
from atspi_support import dialog as dialog_of

CVLIST, EMULATOR, CLI, WORK = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4]


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "30", text], check=True)
    pump(0.15)


known = {}  # (role, name) -> object, from the walk below: the window's objects live as long as it


def find(role, name):
    return known.get((role, name))


def text_of(obj):
    return obj.queryText().getText(0, -1)


# ------------------------------------------------------------------ the window appears

app = None
end = time.monotonic() + 30
while app is None and time.monotonic() < end:
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        candidate = desktop.getChildAtIndex(i)
        if candidate is not None and candidate.name == "ravelta":
            app = candidate
    time.sleep(0.1)
if app is None:
    print("FAIL: the program did not appear on the AT-SPI bus")
    sys.exit(1)


def spin_buttons():
    return [o for o in walk(app) if o.getRoleName() == "spin button"]


wait_for(lambda: len(spin_buttons()) == 22, 30, "the window's 22 spin buttons")

# ------------------------------------------------------------------ the tree

objects = list(walk(app))
known.update(((o.getRoleName(), o.name), o) for o in objects)
roles = collections.Counter(o.getRoleName() for o in objects)
nameless = [o for o in objects if not o.name]
print("tree: %d objects; %s" % (len(objects), ", ".join("%s %d" % kv for kv in sorted(roles.items()))))
print("nameless objects: %d" % len(nameless))
for o in nameless:
    check(False, "a %s without a name, below %s '%s'" % (o.getRoleName(), o.parent.getRoleName(), o.parent.name))
# Words Qt brings along in English (button and action labels of its own widgets).
english = re.compile(r"\b(Scroll|Left|Right|Up|Down|Open|Close|Cancel|Save|Look|Button|Page)\b")
for o in objects:
    check(not english.search(o.name or ""), "an English name: %s '%s'" % (o.getRoleName(), o.name))
check(roles["spin button"] == 22, "22 spin buttons, not %d" % roles["spin button"])
check(roles["image"] == 10, "10 images (2 charts, 8 light pictures), not %d" % roles["image"])

# Every spin box by its name, with the range the window gives it.
ranges = {"Loknummer": (0, 99), "Trägheit": (5, 50), "PWM-Frequenz": (1, 4), "Start mit Lichtmodus": (1, 4)}
for k in range(1, 7):
    ranges["Motorkennlinie, Punkt %d, Fahrstufe" % k] = {1: (50, 50), 6: (0, 0)}.get(k, (0, 50))
    ranges["Motorkennlinie, Punkt %d, Fahrwert" % k] = (0, 255)
for f in range(1, 4):
    for half in ("Aus", "Ein"):
        ranges["Funktion %d, %s in ms" % (f, half)] = (0, 255)
spins = {s.name: s for s in spin_buttons()}
check(sorted(spins) == sorted(ranges), "the spin buttons' names: %s" % sorted(spins))
for name, (low, high) in ranges.items():
    spin = spins.get(name)
    if spin is None:
        continue
    value = spin.queryValue()
    check((value.minimumValue, value.maximumValue) == (low, high),
          "%s: range %g..%g, not %d..%d" % (name, value.minimumValue, value.maximumValue, low, high))
    check(value.minimumIncrement == 1, "%s: step %g" % (name, value.minimumIncrement))
    check(spin.childCount == 0, "%s: %d children (the arrows belong to the spin button)" % (name, spin.childCount))
    action = spin.queryAction()
    actions = [action.getName(i) for i in range(action.nActions)]
    check("Increase" in actions and "Decrease" in actions, "%s: actions %s" % (name, actions))
    check(spin.getState().contains(pyatspi.STATE_FOCUSABLE), "%s: not focusable" % name)

port = [o for o in objects if o.getRoleName() == "combo box"]
check(len(port) == 1 and port[0].name == "Port", "the port field: %s" % [(p.name) for p in port])
port_text = [c for c in walk(port[0]) if c.getRoleName() == "text"] if port else []
check(len(port_text) == 1 and text_of(port_text[0]) == "COM1", "the port field's text is COM1")
progress = find("progress bar", "Fortschritt")
if check(progress is not None, "a progress bar named Fortschritt"):
    value = progress.queryValue()
    check((value.minimumValue, value.maximumValue, value.currentValue) == (0, 127, 0),
          "the progress bar: %g..%g at %g" % (value.minimumValue, value.maximumValue, value.currentValue))
# The curve tools and the take-over, by the names a screen reader says.
for name in ("Gerade", "Enden angleichen", "Vergleichskurve...", "Übernehmen von..."):
    check(find("push button", name) is not None, "a button named %s" % name)
check(find("label", "Keine Vergleichskurve") is not None,
      "the line under the chart says that there is no reference curve")
for o in objects:
    if o.getRoleName() == "image":
        check(bool(o.description), "the image '%s' has no description" % o.name)

# ------------------------------------------------------------------ events and keyboard

focused = []  # (role, name) of each object that took the focus, in order
values = []  # (name, value) of each value change
texts = []  # (role, name, kind) of each text change


def on_event(event):
    try:
        source = event.source
        if event.type.startswith("object:state-changed:focused") and event.detail1 == 1:
            focused.append((source.getRoleName(), source.name))
        elif event.type.startswith("object:property-change:accessible-value"):
            values.append((source.name, source.queryValue().currentValue))
        elif event.type.startswith("object:text-changed"):
            texts.append((source.getRoleName(), source.name, event.type.split(":")[-1]))
    except Exception:  # its source has gone meanwhile (a closed dialog's field)
        pass


pyatspi.Registry.registerEventListener(on_event, "object:state-changed:focused",
                                       "object:property-change:accessible-value", "object:text-changed")
pump(1.0)
window = subprocess.run(["xdotool", "search", "--name", "^Ravelta$"], capture_output=True, text=True).stdout.split()[0]


def focus_window():
    """The display has no window manager: nothing gives the window the keyboard back when
    a dialog of it closes, as a desktop would."""
    subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
    pump(0.3)


focus_window()
tabs = [o for o in objects if o.getRoleName() == "page tab list"][0]
pages = {o.name: o for o in objects if o.getRoleName() == "filler" and o.parent.getRoleName() == "layered pane"}


def to_page(name):
    """Ctrl+Tab until the page shows, then the focus to the row of tabs, from where Tab
    walks the page from its start."""
    for _ in range(4):
        if showing(pages[name]):
            break
        key("ctrl+Tab")
    check(showing(pages[name]), "Ctrl+Tab did not reach the page %s" % name)
    tabs.queryComponent().grabFocus()
    wait_for(lambda: tabs.getState().contains(pyatspi.STATE_FOCUSED), 5, "the focus on the row of tabs")
    pump(0.2)


def tab_to(role, name, most):
    del focused[:]
    for _ in range(most):
        seen = len(focused)
        key("Tab")
        if wait_for(lambda: len(focused) > seen, 5, "a focus change after Tab") and focused[-1] == (role, name):
            return True
    return check(False, "Tab never reached %s '%s', but %s" % (role, name, focused))


# Ctrl+Tab from the row of tabs: the controller page to the motor page.
check(showing(pages["Lokfahrtregler"]), "the controller page shows at start")
to_page("Lokfahrtregler")
read_button = find("push button", "Lokfahrtregler auslesen")
if check(read_button is not None, "a button named Lokfahrtregler auslesen"):
    check(read_button.description == "Tastenkürzel: Strg+R",
          "the read button's description '%s' does not name Strg+R" % read_button.description)
key("ctrl+Tab")
wait_for(lambda: showing(pages["Motor-Einstellungen"]), 5, "Ctrl+Tab to the motor page")

# Tab walks the motor page in its order and comes back to the row of tabs.
expected = [("push button", "Kurve berechnen")]
for k in range(1, 7):
    expected += [("spin button", "Motorkennlinie, Punkt %d, Fahrstufe" % k),
                 ("spin button", "Motorkennlinie, Punkt %d, Fahrwert" % k)]
expected += [("push button", n) for n in ("Gerade", "Enden angleichen", "Vergleichskurve...")]
expected += [("spin button", n) for n in ("Loknummer", "Trägheit", "PWM-Frequenz")]
expected += [("page tab list", "Motor-Einstellungen")]
del focused[:]
for step in expected:
    seen = len(focused)
    key("Tab")
    wait_for(lambda: len(focused) > seen, 5, "the focus after Tab towards %s" % step[1])
check(focused == expected, "Tab order of the motor page:\n  %s\nnot\n  %s" % (focused, expected))

# Ctrl+Tab twice more, then the list is loaded as a keyboard user loads it: Tab to
# "CV-Liste laden", Space, the file's path, Return.
to_page("PC-Dateien")
tab_to("push button", "CV-Liste laden", 1)
key("space")
wait_for(lambda: focused and focused[-1][0] == "text", 10, "the file dialog's name field")
pump(0.5)
type_text(CVLIST)
key("Return")
values_list = find("list", "Tatsächlicher Inhalt der CVs")
# Beside their names the buttons with a key say it, as the screen reader reads them.
for name, keys in (("CV-Liste laden", "Strg+O"), ("CV-Liste speichern", "Strg+S"),
                   ("Datenblatt speichern", "Strg+P")):
    button = find("push button", name)
    if check(button is not None, "a button named %s" % name):
        check(button.description == "Tastenkürzel: " + keys,
              "%s: the description '%s' does not name %s" % (name, button.description, keys))


def image():
    """The CV image as the window's own CV value list shows it: "i  v" per line, a "?"
    after the value of a CV the window does not know."""
    cvs = {}
    for i in range(values_list.childCount):
        index, value = values_list.getChildAtIndex(i).name.split()
        cvs[int(index)] = int(value.rstrip("?"))
    return cvs


in_file = {}
with open(CVLIST, encoding="cp1252") as lines:
    for line in lines:
        index, value = line.split(",")
        in_file[int(index)] = int(value)
wait_for(lambda: image() == in_file, 10, "the example list in the CV value list")
focus_window()


def clamp(value, low, high):
    return max(low, min(high, value))


PWM_TEXTS = ["", "28,8 kHz", "3,6 kHz", "450 Hz", "112 Hz"]


def check_spins_hold_the_image(when):
    """Each spin button's value (and text) is what the CV image says."""
    cv = image()
    steps = [50, 42, 35, 28, 20, 0]  # every load puts the support points back there
    want = {}
    for k in range(6):
        want["Motorkennlinie, Punkt %d, Fahrstufe" % (k + 1)] = (steps[k], str(steps[k]))
        want["Motorkennlinie, Punkt %d, Fahrwert" % (k + 1)] = (cv[64 + steps[k]], str(cv[64 + steps[k]]))
    loco = clamp(cv[1] + 10 * cv[2], 0, 99)
    want["Loknummer"] = (loco, str(loco))
    want["Trägheit"] = (clamp(cv[3], 5, 50), str(clamp(cv[3], 5, 50)))
    want["PWM-Frequenz"] = (clamp(cv[4], 1, 4), PWM_TEXTS[cv[4]] if cv[4] < 5 else "")
    want["Start mit Lichtmodus"] = (clamp(cv[5], 1, 4), str(clamp(cv[5], 1, 4)))
    for i in range(6):
        want["Funktion %d, %s in ms" % (i // 2 + 1, "Aus" if i % 2 == 0 else "Ein")] = (cv[10 + i], str(10 * cv[10 + i]))
    for name, (value, text) in want.items():
        spin = spins[name]
        held = spin.queryValue().currentValue
        check(held == value and text_of(spin) == text,
              "%s: %s holds %g, shows '%s'; the image says %d, '%s'" % (when, name, held, text_of(spin), value, text))
    # The curve chart describes the support points as their spin buttons hold them.
    curve = find("image", "Motorkennlinie")
    for k in range(1, 7):
        point = "Punkt %d: Fahrstufe %d, Fahrwert %d" % (k, spins["Motorkennlinie, Punkt %d, Fahrstufe" % k].queryValue().currentValue,
                                                       spins["Motorkennlinie, Punkt %d, Fahrwert" % k].queryValue().currentValue)
        check(point in curve.description, "%s: the curve's description lacks '%s': %s" % (when, point, curve.description))


check_spins_hold_the_image("after loading the list")


def pdf_text(path):
    return subprocess.run(["pdftotext", "-layout", path, "-"], capture_output=True, text=True).stdout


# The data sheet of the loaded list: the button pressed by its name, the file named in the
# save dialog as a keyboard user names it; its text is what ravelta-cli writes of the list.
sheet = find("push button", "Datenblatt speichern")
if check(sheet is not None, "a push button named Datenblatt speichern"):
    window_sheet = os.path.join(WORK, "fenster.pdf")
    del focused[:]
    action = sheet.queryAction()
    action.doAction([action.getName(i) for i in range(action.nActions)].index("Press"))
    wait_for(lambda: focused and focused[-1][0] == "text", 10, "the save dialog's name field")
    pump(0.5)
    key("ctrl+a")
    type_text(window_sheet)
    key("Return")
    wait_for(lambda: os.path.exists(window_sheet), 10, "the window's data sheet at %s" % window_sheet)
    focus_window()
    cli_sheet = os.path.join(WORK, "cli.pdf")
    subprocess.run([CLI, "sheet", "-q", CVLIST, "-o", cli_sheet], check=True)
    window_text = pdf_text(window_sheet) if os.path.exists(window_sheet) else ""
    check("Lok 47" in window_text, "the window's sheet names Lok 47")
    check(window_text == pdf_text(cli_sheet), "the window's sheet reads as ravelta-cli's:\n%s\n---\n%s"
          % (window_text, pdf_text(cli_sheet)))

# Each light picture names the lamps at its ends as the check boxes of its row stand.
for row in range(1, 5):
    for side, places in (("links", ("links", "Mitte links")), ("rechts", ("Mitte rechts", "rechts"))):
        picture = find("image", "Lichtmodus %d, Bild %s" % (row, side))
        lamps = []
        for place in places:
            lit = [colour for colour, letter in (("weiß", "W"), ("rot", "R"))
                   if find("check box", "Lichtmodus %d, %s %s" % (row, letter, place)).getState().contains(pyatspi.STATE_CHECKED)]
            lamps.append("%s: %s" % (place, " und ".join(lit) if lit else "aus"))
        check(picture.description.endswith("Lampen " + ", ".join(lamps) + "."),
              "light picture %d %s: '%s', boxes %s" % (row, side, picture.description, lamps))

# Up in Loknummer and a typed number are announced as value changes of that spin button,
# the typing as text changes of the spin button itself.
to_page("Motor-Einstellungen")
tab_to("spin button", "Loknummer", 17)
del values[:]
del texts[:]
key("Up")
wait_for(lambda: ("Loknummer", 48.0) in values, 5, "Loknummer's value 48 announced after Up (it was 47)")
type_text("12")
pump(0.5)
check(spins["Loknummer"].queryValue().currentValue == 48, "typing alone moved the value")
check(("spin button", "Loknummer", "insert") in texts, "typed text announced by the spin button: %s" % texts)
key("Return")
wait_for(lambda: ("Loknummer", 12.0) in values, 5, "Loknummer's typed 12 announced (it shows '%s')" % text_of(spins["Loknummer"]))
wait_for(lambda: image()[1] == 2 and image()[2] == 1, 5, "CV 1 = 2 and CV 2 = 1 after typing 12")

report = find("list", "Report")


def report_lines():
    return list_lines(report)


def press(role, name, within=None):
    """Presses a button found by its name, as a screen reader or a test robot does."""
    found = [o for o in walk(within or app) if is_one(o, role, name)]
    if not check(len(found) == 1, "one %s named '%s', not %d" % (role, name, len(found))):
        return False
    action = found[0].queryAction()
    action.doAction([action.getName(i) for i in range(action.nActions)].index("Press"))
    return True


def dialog(title, seconds=10):
    """The top-level window of that title once it shows."""
    return dialog_of(app, title, seconds)


def first_line_is(text, seconds):
    if wait_for(lambda: report_lines()[:1] == [text], seconds, "the report's first line '%s'" % text):
        return True
    print("  the report begins: %s" % report_lines()[:3])
    return False


def drive_the_tasks():
    """The buttons that keep a setup from being lost, by their names: a compare, one CV
    changed and written alone after the question, the undo of that write, and an older
    snapshot loaded from the history."""
    for name in ("Mit Lokfahrtregler vergleichen", "Nur Änderungen schreiben",
                 "Letztes Schreiben rückgängig", "Verlauf..."):
        check(find("push button", name) is not None, "a push button named '%s'" % name)
    press("push button", "Mit Lokfahrtregler vergleichen")
    first_line_is("Keine Unterschiede: der Lokfahrtregler hält, was das Fenster zeigt.", 60)
    pump(0.5)
    # One CV changed in the window: inertia one up.
    inertia = spins["Trägheit"]
    old = inertia.queryValue().currentValue
    inertia.queryValue().currentValue = old + 1
    wait_for(lambda: image()[3] == old + 1, 5, "CV 3 = %d after the change" % (old + 1))
    press("push button", "Nur Änderungen schreiben")
    question = dialog("Nur Änderungen schreiben", 60)
    if question is not None:
        texts = [o.name for o in walk(question) if o.getRoleName() == "label"]
        check(any("Trägheit: Fenster %d, Lokfahrtregler %d" % (old + 1, old) in t for t in texts),
              "the question lists the change: %s" % texts)
        press("push button", "Ja", question)
    first_line_is("Geschrieben und geprüft: CV 3", 60)
    pump(0.5)
    press("push button", "Letztes Schreiben rückgängig")
    wait_for(lambda: report_lines()[:1] and report_lines()[0].startswith("Zurückgeschrieben"), 60,
             "the undo's first line")
    check(report_lines()[:1] and report_lines()[0].endswith("): CV 3"),
          "the undo wrote CV 3 back: %s" % report_lines()[:1])
    pump(0.5)
    # The read of the emulator's list is in the history: loaded, the window shows it again.
    press("push button", "Verlauf...")
    history = dialog("Verlauf")
    if history is not None:
        listing = [o for o in walk(history) if o.getRoleName() == "list" and o.name == "Einträge des Verlaufs"]
        entries = [listing[0].getChildAtIndex(i).name for i in range(listing[0].childCount)] if listing else []
        reads = [i for i, name in enumerate(entries) if "  gelesen  Lok 47  128 CVs" in name]
        if check(reads, "the history lists a read of loco 47: %s" % entries[:8]):
            # As a keyboard user picks it: the dialog's window, the list, Down to the line.
            found = subprocess.run(["xdotool", "search", "--name", "^Verlauf$"], capture_output=True,
                                   text=True).stdout.split()
            if found:
                subprocess.run(["xdotool", "windowfocus", "--sync", found[0]], check=False)
            listing[0].queryComponent().grabFocus()
            pump(0.3)
            key("Home")
            for _ in range(reads[0]):
                key("Down")
            pump(0.3)
        press("push button", "In das Fenster laden", history)
        wait_for(lambda: image()[3] == old, 10, "CV 3 = %d again after loading the read" % old)


def visit_the_lokliste():
    """"Lokliste...", pressed by its name, opens the Lokliste's own window: every control
    in it named, the loco read above listed, its timeline showing the read."""
    press("push button", "Lokliste...")
    lokliste = dialog("Lokliste")
    if lokliste is None:
        return
    objects = list(walk(lokliste))
    # A table's cells speak their text; an empty note is an empty cell, not a control.
    cells = ("table cell", "table column header", "table row header", "list item")
    for o in objects:
        # Qt makes the first child of a table the corner where the row and column headers
        # meet, a panel of its own that no widget of ours stands behind: it cannot be named.
        corner = o.getRoleName() == "panel" and o.parent.getRoleName() == "table" and o.getIndexInParent() == 0
        if o.getRoleName() not in cells and not corner:
            check(bool(o.name), "in the Lokliste a %s without a name, below %s '%s'"
                  % (o.getRoleName(), o.parent.getRoleName(), o.parent.name))
    named = {(o.getRoleName(), o.name) for o in objects}
    for role, name in (("text", "Suchen"), ("table", "Loks"), ("text", "Name"),
                       ("spin button", "Loknummer"), ("text", "Notizen"), ("text", "Einbau"),
                       ("label", "Foto"), ("push button", "Foto wählen..."),
                       ("list", "Verlauf der Lok"), ("text", "Grund"),
                       ("push button", "Diesen Stand wiederherstellen"),
                       ("push button", "In das Fenster laden"),
                       ("push button", "Datenblatt speichern"),
                       ("push button", "Alle Datenblätter"), ("push button", "Schließen")):
        check((role, name) in named, "the Lokliste has a %s named '%s'" % (role, name))
    check(("table cell", "Lok 47") in named, "the Lokliste lists 'Lok 47' after its read")
    # The search, typed into as a screen reader's user types: the loco read is found and
    # chosen, its timeline shown.
    search = [o for o in objects if o.getRoleName() == "text" and o.name == "Suchen"]
    if search:
        search[0].queryEditableText().setTextContents("47")
        pump(0.5)
    objects = list(walk(lokliste))
    timeline = [o for o in objects if o.getRoleName() == "list" and o.name == "Verlauf der Lok"]
    lines = [timeline[0].getChildAtIndex(i).name for i in range(timeline[0].childCount)] if timeline else []
    check(any("Lesen  128 CVs" in line for line in lines), "loco 47's timeline shows its read: %s" % lines[:4])
    press("push button", "Schließen", lokliste)


# A read from the controller emulator (holding the example list): the progress bar moves
# and says so, and afterwards the spin buttons hold the image read.
emulator = subprocess.Popen([EMULATOR, "--cvs", CVLIST], stdout=subprocess.PIPE, text=True)
try:
    device = emulator.stdout.readline().strip()
    to_page("Lokfahrtregler")
    tab_to("combo box", "Port", 7)
    key("ctrl+a")
    type_text(device)
    check(text_of(port_text[0]) == device, "the port field holds %s" % device)
    del values[:]
    read = find("push button", "Lokfahrtregler auslesen")
    action = read.queryAction()
    action.doAction([action.getName(i) for i in range(action.nActions)].index("Press"))
    wait_for(lambda: image()[1] == 7, 60, "the read to bring CV 1 = 7 back")
    pump(1.0)
    moved = [v for n, v in values if n == "Fortschritt"]
    print("the progress bar announced %d values during the read" % len(moved))
    check(len(moved) > 100 and max(moved) == 127, "the progress bar announced %d values up to %s" % (len(moved), max(moved, default=None)))
    check(image() == in_file, "the image read is the emulator's list")
    check_spins_hold_the_image("after the read")
    pump(1.0)
    drive_the_tasks()
    visit_the_lokliste()
finally:
    emulator.terminate()
    emulator.wait()

print("%d failures" % len(failures))
sys.exit(1 if failures else 0)
