#!/usr/bin/python3
"""What a screen reader learns of the running program through AT-SPI.

  atspi.py controls        role|name|description of each named control, then
                           the folder list's and the file list's items
  atspi.py extents NAME    x y w h on the screen of the file list's entry NAME
  atspi.py focus KEY...    sends the keys (xdotool) and prints the entries that
                           took the accessible focus, in order, with the one
                           selected at the end
  atspi.py press NAME      runs the press action of the file list's entry NAME,
                           or else of the control NAME
  atspi.py text NAME       the text of the control NAME
  atspi.py notices KEY...  sends the keys (xdotool) and prints each notification
                           that told it shows, by its name (line feeds as \\n)
  atspi.py events KEY...   sends the keys (xdotool) and prints, in order, each
                           object that took the focus ("focus ROLE|NAME"), each
                           value change of a combo box ("value NAME") and each
                           notice ("notice NAME"); then each combo box's
                           value ("shown NAME|TEXT")
  atspi.py folders         the folder list's entries: name and states
"""
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib


def application():
    for _ in range(100):
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == "Quelmaro" and app.childCount > 0:
                return app
        time.sleep(0.2)
    sys.exit("the program never appeared on the accessibility bus")


def controls():
    return list(application().getChildAtIndex(0))


def control(role):
    for c in controls():
        if c.getRoleName() == role:
            return c
    sys.exit(f"no {role} among the controls")


def states(o):
    return {pyatspi.stateToString(s) for s in o.getState().getStates()}


def file_entries():
    """The file list's entries: the first cell of each row of the report."""
    table = control("table").queryTable()
    return [table.getAccessibleAt(row, 0) for row in range(table.nRows)]


def entry(name):
    for e in file_entries():
        if e.name == name:
            return e
    sys.exit(f"no entry {name}")


def print_controls():
    window = application().getChildAtIndex(0)
    print(f"{window.getRoleName()}|{window.name}|{window.description}")
    for c in controls():
        if c.name and c.getRoleName() != "label":
            print(f"{c.getRoleName()}|{c.name}|{c.description}")
    folders = [c.name for c in control("tree") if c.getRoleName() != "table column header"]
    print("folders|" + " ".join(folders))
    table = control("table").queryTable()
    headers = [table.getColumnDescription(c) for c in range(table.nColumns)]
    print("columns|" + " ".join(headers))
    for row in range(table.nRows):
        cells = [table.getAccessibleAt(row, c) for c in range(table.nColumns)]
        print(f"{cells[0].getRoleName()}|" + "|".join(c.name for c in cells))


def listen(listener, event, keys):
    """Sends the keys while listener hears the events named event."""
    def drive():
        subprocess.run(["xdotool", "key", "--delay", "300", *keys], check=True)
        GLib.timeout_add(1500, pyatspi.Registry.stop)
        return False

    application()
    pyatspi.Registry.registerEventListener(listener, event)
    # The program hears of the new listener at its next turn of the event loop.
    GLib.timeout_add(1000, drive)
    pyatspi.Registry.start()


def print_focus(keys):
    moves = []

    def on_focus(event):
        if event.source.getRoleName() == "table cell":
            moves.append(event.source.name)

    listen(on_focus, "focus:", keys)
    print("focus " + " ".join(moves))
    print("selected " + " ".join(e.name for e in file_entries() if "selected" in states(e)))
    print("focused " + " ".join(e.name for e in file_entries() if "focused" in states(e)))


def print_notices(keys):
    told = []

    def on_showing(event):
        if event.detail1 == 1 and event.source.getRoleName() == "notification":
            told.append(event.source.name.replace("\n", "\\n"))

    listen(on_showing, "object:state-changed:showing", keys)
    for name in told:
        print("notice " + name)


def value(o):
    return o.queryText().getText(0, -1)


def print_events(keys):
    heard = []

    def on_event(event):
        o = event.source
        role = o.getRoleName()
        if event.type.startswith("object:state-changed:focused") and event.detail1 == 1:
            heard.append(f"focus {role}|{o.name}")
        elif event.type.startswith("object:state-changed:showing") and event.detail1 == 1 \
                and role == "notification":
            heard.append("notice " + o.name.replace("\n", "\\n"))
        elif event.type.startswith("object:selection-changed") and role == "combo box":
            # Its value is read after the keys: only that it changed is told here.
            heard.append(f"value {o.name}")

    # Qt's bridge sends a combo box's value change (as a selection change) only
    # to a client that listens to value changes.
    for event in ("object:state-changed:focused", "object:state-changed:showing", "object:selection-changed",
                  "object:value-changed"):
        pyatspi.Registry.registerEventListener(on_event, event)
    listen(lambda event: None, "object:state-changed:focused", keys)
    for line in heard:
        print(line)
    for c in controls():
        if c.getRoleName() == "combo box":
            print(f"shown {c.name}|{value(c)}")


def print_folders():
    for c in control("tree"):
        if c.getRoleName() == "table column header":
            continue
        marks = [s for s in ("expanded", "collapsed", "selected", "focused") if s in states(c)]
        print(" ".join([c.name] + marks))


def main():
    what = sys.argv[1]
    if what == "controls":
        print_controls()
    elif what == "extents":
        box = entry(sys.argv[2]).queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        print(box.x, box.y, box.width, box.height)
    elif what == "focus":
        print_focus(sys.argv[2:])
    elif what == "notices":
        print_notices(sys.argv[2:])
    elif what == "events":
        print_events(sys.argv[2:])
    elif what == "folders":
        print_folders()
    elif what == "text":
        named = [c for c in controls() if c.name == sys.argv[2]]
        if not named:
            sys.exit(f"no control {sys.argv[2]}")
        print(named[0].queryText().getText(0, -1))
    elif what == "press":
        named = [c for c in controls() if c.name == sys.argv[2]]
        action = (named[0] if named else entry(sys.argv[2])).queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        action.doAction([n.lower() for n in names].index("press"))


main()
