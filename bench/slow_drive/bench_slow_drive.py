#!/usr/bin/python3
"""The program on a slow drive, seen from outside: the real window in a private
X server, drive D a FUSE test drive (tests/e2e/tools/slow_drive.cpp) that delays
and counts.

  figure slow_listing_2000_vs_serial_lookups  2000 files, 10 ms per lookup, 200 ms
      per listing, types in the listing: from the folder's first call on the drive
      to its last entry in the file list (the list's row count through AT-SPI),
      over 2000 lookups one after another (20 s); target <= 0.05
  figure slow_listing_2000_untyped_vs_serial_lookups  the same for a listing that
      gives no types, so every entry needs a lookup: this kernel serves the first
      lookups of names in one folder one at a time, so about 1 is the floor here
      and more means more than one lookup per entry
  figure stalled_listing_worst_ping_ms  the slowest _NET_WM_PING answer while a
      folder's 20 s listing runs; target <= 100
  figure trickle_preview_vs_transfer  a 1.7 MB JPEG arriving at 160 KB/s: from its
      first open on the drive to the picture in the preview (screenshots), over
      its transfer time; target <= 1.1

  bench_slow_drive.py PROGRAM WM_PING SLOW_DRIVE   (run by scripts/with-xvfb)
Exits 77, saying why, where no FUSE drive can be mounted.
"""
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

PROGRAM, WM_PING, SLOW_DRIVE = sys.argv[1:4]
LOOKUP_S, FILES, LISTING_S, STALL_S, RATE = 0.01, 2000, 0.2, 20, 160_000
TIMEOUT_S = 120


def wait_for(check, seconds, step=0.01):
    ends = time.monotonic() + seconds
    while time.monotonic() < ends:
        found = check()
        if found:
            return found
        time.sleep(step)
    return None


class Bench:
    def __init__(self, work):
        self.work = work
        self.mount = os.path.join(work, "d")
        self.counts = os.path.join(work, "counts")
        self.drive = self.bus = self.app = None

    def first(self, path, kind=None):
        """When the first call (of KIND, else any) reached PATH on the drive, or None."""
        with open(self.counts) as f:
            times = [float(w[2]) for w in map(str.split, f)
                     if w[0] == "first" and w[3] == path and kind in (None, w[1])]
        return min(times, default=None)

    def drive_up(self):
        picture = os.path.join(self.work, "rojo.jpg")
        subprocess.run(["convert", "-size", "1560x1170", "xc:red", "-attenuate", "0.5", "+noise", "Gaussian",
                        "-quality", "97", picture], check=True)
        self.picture_bytes = os.path.getsize(picture)
        tree = {"cache": 0.2, "entries": [
            {"path": "nas", "list_delay": LISTING_S, "lookup_delay": LOOKUP_S},
            {"path": "nas/foto_%04d.jpg", "count": FILES, "text": "x"},
            {"path": "sin_tipo", "list_delay": LISTING_S, "lookup_delay": LOOKUP_S, "types": False},
            {"path": "sin_tipo/foto_%04d.jpg", "count": FILES, "text": "x"},
            {"path": "lento", "list_delay": STALL_S},
            {"path": "lento/foto_%02d.jpg", "count": 30, "text": "x"},
            {"path": "fotos/rojo.jpg", "from": picture, "rate": RATE}]}
        with open(os.path.join(self.work, "tree.json"), "w") as f:
            json.dump(tree, f)
        os.mkdir(self.mount)
        log = open(os.path.join(self.work, "drive.log"), "w")
        self.drive = subprocess.Popen([SLOW_DRIVE, os.path.join(self.work, "tree.json"), self.mount, self.counts],
                                      stdout=log, stderr=log)
        if not wait_for(lambda: os.path.exists(self.counts) or self.drive.poll() is not None, 10):
            sys.exit("the test drive did not mount in time")
        if not os.path.exists(self.counts):
            with open(os.path.join(self.work, "drive.log")) as f:
                print(f.read().strip(), file=sys.stderr)
            sys.exit(77 if self.drive.wait() == 77 else 1)

    def bus_up(self):
        run = os.path.join(self.work, "run")
        os.mkdir(run, 0o700)
        os.environ.update(XDG_RUNTIME_DIR=run, DBUS_SESSION_BUS_ADDRESS=f"unix:path={run}/bus",
                          QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        self.bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--nopidfile",
                                     f"--address={os.environ['DBUS_SESSION_BUS_ADDRESS']}"],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for(lambda: os.path.exists(f"{run}/bus"), 10)

    def start(self, path):
        """Starts the program on PATH of drive D; its window's id."""
        c = os.path.join(self.work, "c")
        os.makedirs(c, exist_ok=True)
        env = dict(os.environ, QUELMARO_DRIVES=f"C={c};D={self.mount}", HOME=self.work)
        self.app = subprocess.Popen([PROGRAM, os.path.join(self.mount, path)], env=env,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        found = subprocess.run(["timeout", "30", "xdotool", "search", "--sync", "--onlyvisible", "--name",
                                "^Quelmaro$"], capture_output=True, text=True).stdout.split()
        if not found:
            sys.exit(f"no window for {path}")
        return found[0]

    def stop(self):
        if self.app:
            self.app.terminate()
            try:
                self.app.wait(10)
            except subprocess.TimeoutExpired:
                self.app.kill()
                self.app.wait()
            self.app = None

    def down(self):
        self.stop()
        if self.drive:
            self.drive.kill()  # first, so nothing hangs on it
            self.drive.wait()
            subprocess.run(["umount", "-l", self.mount], stderr=subprocess.DEVNULL)
        if self.bus:
            self.bus.kill()
            self.bus.wait()

    def listing_ratio(self, folder):
        self.start(folder)
        import pyatspi  # after the bus is set up: it connects on import

        def rows():
            desktop = pyatspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                app = desktop.getChildAtIndex(i)
                if app is not None and app.name == "Quelmaro" and app.childCount > 0:
                    for control in app.getChildAtIndex(0):
                        if control.getRoleName() == "table":
                            return control.queryTable()
            return None

        table = wait_for(rows, 30, 0.05)
        if table is None:
            sys.exit("the file list never appeared on the accessibility bus")
        listed = wait_for(lambda: table.nRows >= FILES and time.monotonic(), TIMEOUT_S)
        began = self.first("/" + folder)
        self.stop()
        if not listed:
            print(f"the folder was not listed within {TIMEOUT_S} s", file=sys.stderr)
            listed = began + TIMEOUT_S
        return (listed - began) / (FILES * LOOKUP_S)

    def worst_ping(self):
        window = self.start("lento")
        began = time.monotonic()
        pinged = subprocess.run([WM_PING, window, str(STALL_S + 1), "600000"], capture_output=True, text=True)
        self.stop()
        if pinged.returncode != 0:
            sys.exit(f"wm_ping: {pinged.stdout.strip()}")
        # Pings while the listing ran, or they say nothing.
        listed = self.first("/lento", "listings")
        if listed is None or listed > began + 1:
            sys.exit("the slow folder was not being listed while the window was pinged")
        return float(pinged.stdout)

    def trickle_ratio(self):
        window = self.start("fotos/rojo.jpg")
        opened = wait_for(lambda: self.first("/fotos/rojo.jpg", "opens"), 30)

        def red_shown():
            # The middle of the preview, averaged over its noise.
            taken = time.monotonic()
            shot = subprocess.run(["import", "-window", window, "-crop", "40x40+416+152", "-depth", "8", "ppm:-"],
                                  capture_output=True).stdout
            pixels = shot[-40 * 40 * 3:] if shot.startswith(b"P6") else b""
            rgb = [sum(pixels[i::3]) / (40 * 40) for i in range(3)] if len(pixels) == 40 * 40 * 3 else [0, 0, 0]
            red = rgb[0] > 180 and rgb[1] < 80 and rgb[2] < 80
            return taken if red else None

        shown = wait_for(red_shown, TIMEOUT_S, 0.02)
        self.stop()
        transfer = self.picture_bytes / RATE
        if not opened or not shown:
            print(f"the picture was not previewed within {TIMEOUT_S} s", file=sys.stderr)
            return (TIMEOUT_S if opened else float("inf")) / transfer
        return (shown - opened) / transfer


def main():
    work = tempfile.mkdtemp(prefix="bench-slow-drive-")
    os.chmod(work, 0o755)
    bench = Bench(work)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    try:
        bench.drive_up()
        bench.bus_up()
        print(f"figure slow_listing_2000_vs_serial_lookups {bench.listing_ratio('nas'):.3f}", flush=True)
        print(f"figure slow_listing_2000_untyped_vs_serial_lookups {bench.listing_ratio('sin_tipo'):.3f}", flush=True)
        print(f"figure stalled_listing_worst_ping_ms {bench.worst_ping():.0f}", flush=True)
        print(f"figure trickle_preview_vs_transfer {bench.trickle_ratio():.3f}", flush=True)
    finally:
        bench.down()
        shutil.rmtree(work, ignore_errors=True)


main()
