#!/usr/bin/env python3
"""Checks the web page in headless Chromium against the desktop headless run.

    browser_check.py summary PAGE_DIR HOST_BINARY [FRAMES SEED]
        serves PAGE_DIR on 127.0.0.1, opens ?autoplay=1&frames=N&seed=S, reads the run
        summary from the browser's console and compares it with the headless host's.
    browser_check.py trace PAGE_DIR HOST_BINARY [FRAMES SEED]
        runs both with --trace and prints the first frame whose physics world differs.
    browser_check.py persist PAGE_DIR
        runs the page on its IndexedDB save, loads it again and finds the run's coins still there.
    browser_check.py store PAGE_DIR
        starts the page on a broken save file and checks that the game sets it aside and plays on.
    browser_check.py screenshot PAGE_DIR OUT.png [FRAMES [autoplay]]
        takes a picture of frame FRAMES (660: the title) and checks that the world is drawn on it.

The server and the browser are started and stopped here, each bounded in time.
"""
import contextlib
import functools
import http.server
import json
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import threading
import zlib

# SwiftShader draws on the CPU: on a machine busy with other tests a run takes minutes.
BROWSER_SECONDS = 480
# Same shape as the desktop window, so the design policy shows the same world.
WINDOW = "1280,800"
# What the page's run must share with the desktop's; every other field that differs is
# printed (times and what one frame draws depend on the back-end).
SAME_FIELDS = ["frames", "seed", "states_seen", "chunks_placed"]


def browser():
    for name in ("chromium", "chromium-browser"):
        path = shutil.which(name)
        if path:
            return path
    sys.exit("browser_check: no chromium on PATH")


def serve(directory, shots=None):
    handler = functools.partial(QuietHandler, directory=directory, shots=shots)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    """Serves the page; a PUT of shot.png (the page's picture of its last frame) is kept in `shots`."""

    def __init__(self, *args, shots=None, **kwargs):
        self.shots = shots
        super().__init__(*args, **kwargs)

    def do_PUT(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(min(length, 64 << 20))
        ok = self.shots is not None and self.path.split("?")[0].endswith("/shot.png")
        if ok:
            self.shots.append(body)
        self.send_response(200 if ok else 404)
        self.send_header("Content-Length", "0")
        self.end_headers()

    def log_message(self, *args):
        pass


def chromium_args(profile):
    # Software WebGL: ANGLE on SwiftShader (this Chromium no longer takes --use-gl=swiftshader alone).
    # No user touches the page here, so its sound may start without a gesture.
    return [browser(), "--headless=new", "--no-sandbox", "--use-gl=angle", "--use-angle=swiftshader",
            "--enable-unsafe-swiftshader", "--autoplay-policy=no-user-gesture-required",
            "--enable-logging=stderr", "--no-first-run",
            "--user-data-dir=" + profile, "--window-size=" + WINDOW]


CONSOLE = re.compile(r'INFO:CONSOLE[^\]]*\] "(.*)", source:')


def page_summary(page_dir, frames, seed, autoplay=True, shots=None, trace=False, corrupt=False, profile=None,
                 server=None):
    """Runs the page's machine run; with `shots` (a list), the page's picture of its last frame lands there.
    With `profile` (a folder), the run plays on the browser's saved state in that profile; with `server`,
    the page comes from that server (its origin, and so its saved state, stays the same)."""
    own_server = server is None
    if own_server:
        server = serve(page_dir, shots)
    url = "http://127.0.0.1:%d/index.html?frames=%d&seed=%d" % (server.server_port, frames, seed)
    if autoplay:
        url += "&autoplay=1"
    if shots is not None:
        url += "&shot=1"
    if trace:
        url += "&trace=1"
    if corrupt:
        url += "&corrupt=1"
    if profile is not None:
        url += "&persist=1"
    persist = profile is not None
    with (contextlib.nullcontext(profile) if persist else tempfile.TemporaryDirectory()) as profile:
        # A session of its own, so that the browser's helper processes end with it.
        proc = subprocess.Popen(chromium_args(profile) + [url], stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE, text=True, errors="replace", start_new_session=True)
        stop = lambda: os.killpg(proc.pid, signal.SIGKILL)
        timer = threading.Timer(BROWSER_SECONDS, stop)
        timer.start()
        summary, console = None, []
        try:
            for line in proc.stderr:
                m = CONSOLE.search(line)
                if not m:
                    continue
                text = m.group(1).encode().decode("unicode_escape")
                console.append(text)
                if text.startswith("{") and '"frames"' in text:
                    summary = json.loads(text)
                    if shots is None and not persist:
                        break
                if summary is not None and text.startswith("web: shot"):
                    break
                if summary is not None and persist and text == "web: saved state kept":
                    break
        finally:
            timer.cancel()
            try:
                stop()
            except ProcessLookupError:
                pass
            proc.wait()
            if own_server:
                server.shutdown()
    if summary is None:
        print("\n".join(console[-20:]))
        sys.exit("browser_check: the page printed no run summary within %d s" % BROWSER_SECONDS)
    return summary, console


def host_run(binary, frames, seed, trace=False):
    with tempfile.TemporaryDirectory() as tmp:
        out = subprocess.run([binary, "--headless", "--autoplay", "--frames", str(frames), "--seed", str(seed),
                              "--save", os.path.join(tmp, "save.db")] + (["--trace"] if trace else []),
                             capture_output=True, text=True, timeout=600, check=True)
    return out.stdout.strip().splitlines()


def host_summary(binary, frames, seed):
    return json.loads(host_run(binary, frames, seed)[-1])


def check_trace(page_dir, binary, frames, seed):
    """Prints the first frame after which the page's physics world is not the desktop's."""
    _, console = page_summary(page_dir, frames, seed, trace=True)
    web = [c for c in console if c.startswith("trace ")]
    desk = [c for c in host_run(binary, frames, seed, trace=True) if c.startswith("trace ")]
    for w, d in zip(web, desk):
        if w != d:
            print("browser_check: first difference\n  desktop %s\n  web     %s" % (d, w))
            return 1
    print("browser_check: %d frames traced, the same on both" % min(len(web), len(desk)))
    return 0


def check_summary(page_dir, binary, frames, seed):
    web, console = page_summary(page_dir, frames, seed)
    desk = host_summary(binary, frames, seed)
    bad = [k for k in SAME_FIELDS if k in desk and web.get(k) != desk[k]]
    for k in sorted(set(desk) | set(web)):
        if web.get(k) != desk.get(k):
            print("%-28s desktop %-12s web %s" % (k, json.dumps(desk.get(k)), json.dumps(web.get(k))))
    if web.get("allocs_in_play") != 0:
        bad.append("allocs_in_play (%s, not 0)" % web.get("allocs_in_play"))
    # The page's sound, from its end-of-run line: the browser decoded every sound and played effects.
    sound = next((c for c in console if c.startswith("web: sound:")), "")
    print(sound or "web: no sound line")
    decoded = re.search(r"(\d+) sounds decoded, (\d+) failed; effects (\d+) started", sound)
    if "context running" not in sound or not decoded or int(decoded.group(1)) == 0 or \
            int(decoded.group(2)) != 0 or int(decoded.group(3)) == 0:
        bad.append("sound (%s)" % (sound or "no sound line"))
    errors = [c for c in console if c.startswith("error:")]
    if errors:
        print("page errors:\n  " + "\n  ".join(errors[:10]))
    if bad:
        sys.exit("browser_check: the page's run differs from the desktop's in " + ", ".join(bad))
    if errors:
        sys.exit("browser_check: the page logged errors")
    print("browser_check: the page's run of %d frames (seed %d) matches the desktop's" % (frames, seed))


def check_store(page_dir):
    """A broken save file in the page's file system is moved aside and a fresh store is used."""
    summary, console = page_summary(page_dir, 600, 3, corrupt=True)
    moved = [c for c in console if "unreadable store moved to" in c]
    if not moved:
        print("\n".join(console[-20:]))
        sys.exit("browser_check: the broken save file was not set aside")
    if "playing" not in summary.get("states_seen", []):
        sys.exit("browser_check: the game did not play on after setting the broken save aside")
    print("browser_check: %s; the run went on (%s)" % (moved[0], ", ".join(summary["states_seen"])))


def check_persist(page_dir):
    """A run's saved state is still there when the page is loaded again (IndexedDB, one browser profile)."""
    # One server for both loads: the saved state belongs to the page's origin, its port included.
    server = serve(page_dir)
    try:
        with tempfile.TemporaryDirectory() as profile:
            first, _ = page_summary(page_dir, 3600, 3, profile=profile, server=server)
            again, console = page_summary(page_dir, 300, 3, autoplay=False, profile=profile, server=server)
    finally:
        server.shutdown()
    if first.get("coins", 0) <= 0:
        sys.exit("browser_check: the first run earned no coins to keep (%s)" % first.get("coins"))
    if again.get("coins") != first.get("coins"):
        print("\n".join(console[-20:]))
        sys.exit("browser_check: the page loaded again holds %s coins, not the %s its last run kept"
                 % (again.get("coins"), first.get("coins")))
    print("browser_check: the page loaded again holds the %d coins its last run kept" % first["coins"])


def read_png(path):
    """RGBA or RGB 8-bit PNG -> (width, height, channels, rows of bytes)."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit("browser_check: %s is no PNG" % path)
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour not in (2, 6):
                sys.exit("browser_check: unexpected PNG format")
            channels = 4 if colour == 6 else 3
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if f == 1: line[i] = (line[i] + a) & 255
            elif f == 2: line[i] = (line[i] + b) & 255
            elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return width, height, channels, rows


def check_screenshot(page_dir, out, frames, autoplay):
    shots = []
    page_summary(page_dir, frames, 3, autoplay=autoplay, shots=shots)
    if not shots:
        sys.exit("browser_check: the page sent no picture")
    with open(out, "wb") as f:
        f.write(shots[-1])
    width, height, channels, rows = read_png(out)
    colours = set()
    for y in range(0, height, 4):
        row = rows[y]
        for x in range(0, width, 4):
            colours.add(row[x * channels:x * channels + 3])
    # A blank, black or one-colour page has a handful of colours; the world has hundreds.
    print("browser_check: %s is %dx%d with %d colours" % (out, width, height, len(colours)))
    if len(colours) < 64:
        sys.exit("browser_check: the title shows no world (%d colours)" % len(colours))


def main(argv):
    if len(argv) >= 4 and argv[1] == "summary":
        frames = int(argv[4]) if len(argv) > 4 else 3600
        seed = int(argv[5]) if len(argv) > 5 else 3
        check_summary(argv[2], argv[3], frames, seed)
    elif len(argv) >= 4 and argv[1] == "trace":
        frames = int(argv[4]) if len(argv) > 4 else 3600
        seed = int(argv[5]) if len(argv) > 5 else 3
        sys.exit(check_trace(argv[2], argv[3], frames, seed))
    elif len(argv) >= 3 and argv[1] == "store":
        check_store(argv[2])
    elif len(argv) >= 3 and argv[1] == "persist":
        check_persist(argv[2])
    elif len(argv) >= 4 and argv[1] == "screenshot":
        frames = int(argv[4]) if len(argv) > 4 else 660
        check_screenshot(argv[2], argv[3], frames, len(argv) > 5 and argv[5] == "autoplay")
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
