# SPDX-License-Identifier: GPL-3.0-or-later
"""What a test needs to drive the running window over AT-SPI: the checks it keeps, the
waits that let the window's events arrive, the keyboard through xdotool, and the window's
objects found by role and name, its buttons pressed and its dialogs found by their title."""
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL: " + message, flush=True)
    return condition


def pump(seconds):
    """Lets AT-SPI events arrive for a while."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if not context.iteration(False):
            time.sleep(0.01)


def wait_for(predicate, seconds, what):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        try:
            if predicate():
                return True
        except Exception:  # an object that went away while asked: ask again
            pass
        pump(0.05)
    return check(False, "waited %g s in vain for %s" % (seconds, what))


def key(*keys):
    subprocess.run(["xdotool", "key", "--clearmodifiers", "--delay", "30"] + list(keys), check=True)
    pump(0.15)


def walk(obj):
    """Every object below obj; one that goes away while it is walked (a row of a list the
    window refills, a closed dialog) is left out with its children, as a screen reader
    would skip it, instead of ending the test."""
    yield obj
    try:
        children = [obj.getChildAtIndex(i) for i in range(obj.childCount)]
    except Exception:
        return
    for child in children:
        if child is not None:
            yield from walk(child)


def is_one(obj, role, name):
    """Whether obj has that role and name; an object gone meanwhile is none."""
    try:
        return obj.getRoleName() == role and obj.name == name
    except Exception:
        return False


def showing(obj):
    return obj.getState().contains(pyatspi.STATE_SHOWING)


def the_program(name="ravelta", seconds=30):
    """The program's application object once it is on the bus; ends the test without it."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            candidate = desktop.getChildAtIndex(i)
            if candidate is not None and candidate.name == name:
                return candidate
        time.sleep(0.1)
    print("FAIL: the program did not appear on the AT-SPI bus")
    sys.exit(1)


def find_all(within, role, name):
    return [o for o in walk(within) if is_one(o, role, name)]


def press(within, role, name):
    """Presses a button found by its name, as a screen reader or a test robot does."""
    found = find_all(within, role, name)
    if not check(len(found) == 1, "one %s named '%s', not %d" % (role, name, len(found))):
        return False
    action = found[0].queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    action.doAction(names.index("Press") if "Press" in names else 0)
    return True


def dialog(app, title, seconds=10):
    """The top-level window of that title once it shows, or None."""
    found = []

    def there():
        del found[:]
        found.extend(o for o in app if o is not None and o.name == title and showing(o))
        return bool(found)
    wait_for(there, seconds, "the window '%s'" % title)
    return found[0] if found else None


def labels(within):
    return [o.name for o in walk(within) if o.getRoleName() == "label"]


def list_lines(listing):
    """A list's lines as far as they are there: the list may change while it is read."""
    lines = []
    try:
        for i in range(listing.childCount):
            child = listing.getChildAtIndex(i)
            if child is None:
                break
            lines.append(child.name)
    except Exception:
        pass
    return lines
