#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The running window tells the truth about its CVs, driven over AT-SPI against the
emulator at the fast pace, as a new user would try it:

- a read stopped with Esc leaves CVs the window does not know, marked "?" in the CV value
  list; a write of all then asks, No the default, and No sends the emulator nothing;
- a write whose CV 3 the controller does not take leaves CV 3 out of "Geändert", names it
  on top of the report and says in the message box what the controller holds;
- after the undo of that write the window's CV value list is the controller's, and the
  status line says so;
- a close with an edit neither written nor saved leaves a "window" snapshot holding it.

Run by atspi_test.sh. Usage: window_truths_test.py CVLIST EMULATOR CLI WORKDIR CLOSER SHOT
(CLOSER sends the close box's request, SHOT saves a picture of the window).
"""
import glob
import os
import subprocess
import sys

import pyatspi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from atspi_support import (check, dialog, failures, find_all, key, labels, list_lines, press,  # noqa: E402
                           pump, the_program, wait_for, walk)

CVLIST, EMULATOR, WORK, CLOSER, SHOT = sys.argv[1], sys.argv[2], sys.argv[4], sys.argv[5], sys.argv[6]
ERROR_TITLE = "Fehler beim Zugriff auf Lokfahrtregler"

in_file = {}
with open(CVLIST, encoding="cp1252") as lines:
    for line in lines:
        index, value = line.split(",")
        in_file[int(index)] = int(value) & 0xFF

app = the_program()
wait_for(lambda: find_all(app, "list", "Tatsächlicher Inhalt der CVs"), 30, "the window's CV value list")
values_list = find_all(app, "list", "Tatsächlicher Inhalt der CVs")[0]
report = find_all(app, "list", "Report")[0]
progress = find_all(app, "progress bar", "Fortschritt")[0]
window = subprocess.run(["xdotool", "search", "--name", "^Ravelta$"], capture_output=True,
                        text=True).stdout.split()[0]


def shoot(name):
    """For looking, not for asserting: RAVELTA_SCREENSHOTS names a folder to keep them in."""
    shots = os.environ.get("RAVELTA_SCREENSHOTS")
    if shots:
        subprocess.run([SHOT, "Ravelta", os.path.join(shots, name + "-window.png")], check=False)
        if name != "Ravelta":
            subprocess.run([SHOT, name.replace("-", " "), os.path.join(shots, name + ".png")], check=False)


def to_page(name):
    tab = find_all(app, "page tab", name)
    if check(tab, "a page tab named %s" % name):
        action = tab[0].queryAction()
        action.doAction(0)
    pump(0.5)


def focus_window():
    """No window manager gives the window the keyboard back when a dialog closes."""
    subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
    pump(0.3)


def shown_values():
    """The CV value list as it stands: index -> (value, known)."""
    cvs = {}
    for line in list_lines(values_list):
        index, value = line.split()
        cvs[int(index)] = (int(value.rstrip("?")), not value.endswith("?"))
    return cvs


def known_image():
    return {cv: value for cv, (value, known) in shown_values().items() if known}


def first_lines(n):
    return list_lines(report)[:n]


def answer(title, button, text_part=None):
    """Answers the window's question or message of that title; gives its labels."""
    box = dialog(app, title, 60)
    if box is None:
        return []
    pump(0.3)
    shoot(title.replace(" ", "-"))
    texts = labels(box)
    if text_part is not None:
        check(any(text_part in t for t in texts), "'%s' says '%s': %s" % (title, text_part, texts))
    press(box, "push button", button)
    wait_for(lambda: dialog_gone(title), 10, "the window '%s' to close" % title)
    focus_window()
    return texts


def dialog_gone(title):
    return not any(o is not None and o.name == title for o in app)


def received():
    try:
        return os.path.getsize(os.path.join(WORK, "received.bin"))
    except OSError:
        return 0


def spin(name):
    return find_all(app, "spin button", name)[0]


def idle():
    """The transfer is over: its end is on top of the report and the buttons are back."""
    buttons = find_all(app, "push button", "Lokfahrtregler auslesen")
    return buttons and buttons[0].getState().contains(pyatspi.STATE_ENABLED)


# The emulator plays the example list, at 9600 baud, and does not take a value for CV 3.
emulator = subprocess.Popen([EMULATOR, "--baud-pace", "--cvs", CVLIST, "--log", os.path.join(WORK, "received.bin"),
                             "--save", os.path.join(WORK, "controller.txt"), "--fault", "keeps-value",
                             "--fault-cvs", "3"], stdout=subprocess.PIPE, text=True)
try:
    device = emulator.stdout.readline().strip()
    port = find_all(app, "combo box", "Port")[0]
    port_text = [c for c in walk(port) if c.getRoleName() == "text"][0]
    port_text.queryEditableText().setTextContents(device)
    check(port_text.queryText().getText(0, -1) == device, "the port field holds %s" % device)
    fast = find_all(app, "check box", "Schnell")[0]
    if not fast.getState().contains(pyatspi.STATE_CHECKED):
        press(app, "check box", "Schnell")
    wait_for(lambda: fast.getState().contains(pyatspi.STATE_CHECKED), 5, "Schnell ticked")

    # ---------------------------------------------------------- Esc during a read
    check(all(not known for _, known in shown_values().values()), "a fresh window knows no CV")
    focus_window()
    press(app, "push button", "Lokfahrtregler auslesen")
    wait_for(lambda: progress.queryValue().currentValue >= 25, 30, "the read to reach CV 25")
    key("Escape")
    wait_for(lambda: any(line.startswith("Zugriff abgebrochen nach CV ") for line in list_lines(report)), 30,
             "the read's stop line")
    wait_for(idle, 10, "the end of the read")
    pump(0.5)
    shown = shown_values()
    got = sorted(cv for cv, (_, known) in shown.items() if known)
    print("the stopped read got CV 0-%d" % (got[-1] if got else -1))
    check(got and got == list(range(len(got))) and 25 <= len(got) < 128,
          "the stopped read's CVs are known, the rest not: %s" % got)
    check(all(in_file[cv] == value for cv, value in known_image().items()),
          "the CVs read are the controller's")
    to_page("PC-Dateien")  # where the CV value list stands
    shoot("stopped-read")
    to_page("Lokfahrtregler")

    # A write of all asks first; Enter's answer, No, sends nothing at all.
    before = received()
    press(app, "push button", "Lokfahrtregler beschreiben")
    first_unknown = len(got)
    answer("Lokfahrtregler beschreiben", "Nein",
           "CV %d-127 wurden nicht gelesen; das Fenster hält dort 0. Trotzdem alle 128 CVs schreiben?"
           % first_unknown)
    pump(1.0)
    check(received() == before, "after No the emulator received %d bytes" % (received() - before))

    # ---------------------------------------------------------- a CV the controller does not take
    press(app, "push button", "Lokfahrtregler auslesen")
    wait_for(lambda: first_lines(2)[1:] == [" Der Zugriff auf den Lokfahrtregler war erfolgreich..."], 60,
             "a whole read")
    wait_for(idle, 10, "the end of the read")
    check(known_image() == in_file, "after a whole read the window knows every CV as the controller holds it")
    inertia, pwm = spin("Trägheit"), spin("PWM-Frequenz")
    old_inertia, old_pwm = in_file[3], in_file[4]
    inertia.queryValue().currentValue = old_inertia + 1
    pwm.queryValue().currentValue = 1 if old_pwm != 1 else 2
    new_pwm = 1 if old_pwm != 1 else 2
    wait_for(lambda: known_image().get(3) == old_inertia + 1 and known_image().get(4) == new_pwm, 5,
             "CV 3 and CV 4 edited")
    press(app, "push button", "Lokfahrtregler beschreiben")
    answer(ERROR_TITLE, "OK", "CV 3: geschrieben %d, der Lokfahrtregler hält %d" % (old_inertia + 1, old_inertia))
    wait_for(idle, 10, "the end of the write")
    top = first_lines(6)
    print("the write's report begins: %s" % top)
    check("Geändert: CV 4 (rückgängig mit „Letztes Schreiben rückgängig“)" in top, "CV 4 alone changed: %s" % top)
    check("Prüfung fehlgeschlagen für 1 CV: CV 3" in top, "CV 3 named as failed: %s" % top)

    # ---------------------------------------------------------- undo
    press(app, "push button", "Letztes Schreiben rückgängig")
    # The controller does not hold CV 3 as written: the undo asks; yes, put CV 4 back.
    answer("Letztes Schreiben rückgängig", "Ja", "(abweichend: CV 3)")
    wait_for(lambda: first_lines(1) and first_lines(1)[0].startswith("Zurückgeschrieben"), 60, "the undo's first line")
    wait_for(idle, 10, "the end of the undo")
    pump(0.5)
    check(known_image() == in_file, "after the undo the window shows the controller's CVs: %s"
          % {cv: v for cv, v in known_image().items() if in_file.get(cv) != v})
    status = [o for o in walk(app) if o.getRoleName() == "label"
              and o.name == "Nach dem Rückgängigmachen: Stand des Lokfahrtreglers"]
    check(status, "the status line says the window shows the controller after the undo")
    shoot("after-undo")

    # ---------------------------------------------------------- close with an unsaved edit
    inertia.queryValue().currentValue = 44
    wait_for(lambda: known_image().get(3) == 44, 5, "CV 3 = 44 in the window")
    pump(0.3)
    subprocess.run([CLOSER, "Ravelta"], check=True)
    wait_for(lambda: dialog_gone("Ravelta"), 10, "the window to close")
    pump(1.0)
    kept = sorted(glob.glob(os.path.join(WORK, "state", "**", "*_window.txt"), recursive=True))
    if check(kept, "a window snapshot after the close"):
        with open(kept[-1], encoding="cp1252") as snapshot:
            cvs = dict((int(i), int(v)) for i, v in (line.split(",") for line in snapshot if "," in line))
        check(cvs.get(3) == 44, "the window snapshot holds the edit CV 3 = 44: %s" % cvs.get(3))
finally:
    emulator.terminate()
    emulator.wait()

print("%d failures" % len(failures))
sys.exit(1 if failures else 0)
