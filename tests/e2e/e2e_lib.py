"""Drives the real customizer and the stand-in server under an X server.

A Session starts tezu12-imserver with a fresh users folder; the server makes
the user's settings and style files and starts the customizer. Tests click and
type with xdotool, find windows with python-xlib, and assert on the server's
JSON log and on the files on disk. Every screenshot and the server's log and
standard error go to the test's artifacts folder.

Run a test script as:  script.py --customizer BIN --server BIN --artifacts DIR CASE
"""

import argparse
import json
import os
import pwd
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import traceback

SKIP = 77  # ctest's skip code (SKIP_RETURN_CODE)
WAIT = 20.0  # seconds any single condition may take before the test fails

# Points to click, as offsets from the origin of the window they are in
# (taken from the widgets' fixed geometry and checked on screenshots).
MAIN = {  # the style list window
    "select": (380, 59), "add": (380, 99), "del": (380, 139), "rename": (380, 179),
    "ok": (380, 337), "cancel": (490, 337),
}
MAIN_ROW0 = (60, 56)  # middle of the list's first row
MARKER_X, MARKER_W = 30, 14  # the columns of the marker before each name
ROW_H = 17  # height of a list row (every list here uses the same font)
ADD = {  # the add dialog
    "new": (30, 25), "exist": (221, 25), "name": (305, 83), "file": (255, 119),
    "ref": (401, 119), "key_model": (426, 193), "romaji_model": (426, 229),
    "ok": (195, 296), "cancel": (305, 296),
}
MODEL_ROW0 = (41, 11)  # first row of a model drop-down's list
REMOTE = {"ok": (162, 221), "cancel": (272, 221)}  # the remote file dialog
REMOTE_ROW0 = (54, 23)
CHGNAME = {"name": (260, 31), "ok": (146, 131), "cancel": (256, 131)}  # the rename dialog

# Shell names of the dialogs (their WM_CLASS instance).
ADD_DLG = "IDD_STYLE_ADD_popup"
REMOTE_DLG = "RemoteFileDialog_popup"
CHGNAME_DLG = "IDD_CHGNAME_popup"
BOX_DLG = "warning_popup"

SETTINGS = "tezu12.conf"
SEC_STYLE = "スタイル"
KEY_CURRENT = "現在のスタイル"
SEC_CUSTOM = "カスタマイズ"
KEY_KEY = "キー"
KEY_ROMAJI = "ローマ字"
KEY_SHIFT = "ローマ字シフトキー自動英字入力"

READ, WRITE, REPLY, DIR_ENTRY, ADD_STYLE, ADD_REPLY, CLOSE = 2306, 2305, 2305, 32, 2308, 2307, 0
REQ_CATALOGUE, REQ_TABLES = 1, 2


class Failure(Exception):
    pass


def check(cond, what):
    if not cond:
        raise Failure(what)


def full_width(n):
    """スタイル１０ style slot keys: every digit full width."""
    return "".join(chr(0xFF10 + int(d)) for d in str(n))


def slot_key(n):
    return SEC_STYLE + full_width(n)


def login_name():
    # As both programs find it: getlogin(), else the password entry.
    try:
        name = os.getlogin()
        if name:
            return name
    except OSError:
        pass
    return pwd.getpwuid(os.getuid()).pw_name


def decode_euc(data):
    """Bytes in the settings' code set (EUC-JP with NEC row 13) as text,
    converted by iconv like the server's own log."""
    r = subprocess.run(["iconv", "-f", "EUC-JP-MS", "-t", "UTF-8"], input=data,
                       stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=10)
    check(r.returncode == 0, "iconv cannot read the file: %s" % r.stderr.decode(errors="replace"))
    return r.stdout.decode("utf-8")


def encode_euc(text):
    r = subprocess.run(["iconv", "-f", "UTF-8", "-t", "EUC-JP-MS"], input=text.encode("utf-8"),
                       stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=10)
    check(r.returncode == 0, "iconv cannot encode: %s" % r.stderr.decode(errors="replace"))
    return r.stdout


def parse_profile(text):
    """{section: {key: value}} with the first occurrence of each key."""
    sections = {}
    cur = None
    for line in text.splitlines():
        line = line.rstrip("\r")
        if line.startswith("[") and "]" in line:
            cur = sections.setdefault(line[1:line.index("]")], {})
        elif cur is not None and "=" in line:
            k, v = line.split("=", 1)
            cur.setdefault(k, v)
    return sections


class Top:
    """A viewable top-level window."""

    def __init__(self, wid, instance, klass, x, y, w, h):
        self.id, self.instance, self.klass = wid, instance, klass
        self.x, self.y, self.w, self.h = x, y, w, h

    def __repr__(self):
        return "%s/%s %dx%d+%d+%d" % (self.instance, self.klass, self.w, self.h, self.x, self.y)


class Screen:
    def __init__(self):
        from Xlib import X, display, error
        self._X, self._error = X, error
        self.dpy = display.Display()
        self.root = self.dpy.screen().root

    def toplevels(self):
        out = []
        for w in self.root.query_tree().children:
            try:
                if w.get_attributes().map_state != self._X.IsViewable:
                    continue
                cls = w.get_wm_class() or ("", "")
                g = w.get_geometry()
            except self._error.XError:
                continue  # gone meanwhile
            out.append(Top(w.id, cls[0], cls[1], g.x, g.y, g.width, g.height))
        return out

    def find(self, instance=None, klass=None):
        for t in self.toplevels():
            if (instance is None or t.instance == instance) and (klass is None or t.klass == klass):
                return t
        return None

    def close(self):
        self.dpy.close()


def test_locale():
    """The locale both programs run under: TEZU_E2E_LANG (ctest runs some
    cases again under ja_JP.UTF-8), else the Japanese EUC one."""
    return os.environ.get("TEZU_E2E_LANG") or "ja_JP.eucJP"


class Session:
    def __init__(self, args, case, seed=None, lang=None):
        self.args = args
        self.case = case
        self.lang = lang or test_locale()
        self.art = os.path.join(args.artifacts, case)
        shutil.rmtree(self.art, ignore_errors=True)
        os.makedirs(self.art)
        self.tmp = tempfile.mkdtemp(prefix="tezu-e2e-")
        self.users = os.path.join(self.tmp, "users")
        self.user = login_name()
        self.folder = os.path.join(self.users, self.user)
        self.log_path = os.path.join(self.art, "server.log")
        self.shots = 0
        self.proc = None
        self.screen = Screen()
        self.seed = seed

    # -- processes ---------------------------------------------------------

    def start(self):
        """Starts the server, which makes the user's files, starts the
        customizer and sends start; returns once the window is up and the
        start-up exchange has been answered."""
        if self.seed:
            # Files set up before the server runs: --init-user makes the rest.
            os.makedirs(self.folder)
            self.seed(self)
        env = self.env()
        self.stderr = open(os.path.join(self.art, "stderr.txt"), "ab")
        cmd = [self.args.server, "--users-dir", self.users, "--user", self.user, "--init-user",
               "--show", "--customizer", self.args.customizer, "--log", self.log_path]
        # Its own process group: the customizer is the server's child, and
        # both are ended together at the end.
        self.proc = subprocess.Popen(cmd, env=env, stdin=subprocess.DEVNULL,
                                     stdout=self.stderr, stderr=self.stderr,
                                     start_new_session=True)
        self.wait_startup(0)

    def env(self):
        # Both programs keep their text in EUC-JP whatever the locale; the
        # customizer's widgets show it in the locale's code set.
        env = dict(os.environ)
        env.pop("LC_ALL", None)
        env.pop("LC_CTYPE", None)
        env["LANG"] = self.lang
        return env

    def warnings(self):
        """Lines of the programs' standard error that are toolkit warnings
        (a font set with missing charsets, a failed conversion)."""
        self.stderr.flush()
        with open(os.path.join(self.art, "stderr.txt"), "rb") as f:
            lines = f.read().decode(errors="replace").splitlines()
        return [l for l in lines if l.startswith("Warning:") or "X Toolkit Warning" in l]

    def region(self, win, x, y, w, h):
        """The pixels of a rectangle relative to win (raw ZPixmap bytes)."""
        from Xlib import X
        return self.screen.root.get_image(win.x + x, win.y + y, w, h, X.ZPixmap,
                                          0xFFFFFFFF).data

    def wait_startup(self, since):
        """Waits for the window and for the catalogue and table replies sent
        after log position since; returns the table request."""
        self.wait_window()
        self.wait_msg("catalogue request", since, "in", READ, ints=[READ, 31, REQ_CATALOGUE])
        n, req = self.wait_msg("table request", since, "in", READ,
                               ints=[READ, 3, REQ_TABLES])
        self.wait_msg("table reply", n, "out", REPLY, ints=[REPLY, 3, REQ_TABLES])
        return req

    def stop(self):
        if self.proc is None:
            return
        if self.proc.poll() is None:
            self.proc.terminate()  # the server ends its customizer
            try:
                self.proc.wait(timeout=5)
            except subprocess.TimeoutExpired:
                pass
        try:
            os.killpg(self.proc.pid, signal.SIGKILL)  # whatever is left of this run
        except ProcessLookupError:
            pass
        try:
            self.proc.wait(timeout=5)
        except subprocess.TimeoutExpired:
            pass
        self.proc = None
        self.stderr.close()

    def close(self, failed):
        self.stop()
        self.screen.close()
        if failed and os.path.isdir(self.users):
            shutil.copytree(self.users, os.path.join(self.art, "users"), symlinks=True)
        shutil.rmtree(self.tmp, ignore_errors=True)

    def restart(self):
        """Second start (SIGUSR1 to the server); returns the log position it
        began at."""
        since = len(self.log())
        self.proc.send_signal(signal.SIGUSR1)
        self.wait_msg("second start", since, "out", "start")
        self.wait_startup(since)
        return since

    # -- waiting -------------------------------------------------------------

    def wait(self, cond, what, timeout=WAIT):
        end = time.monotonic() + timeout
        while True:
            got = cond()
            if got:
                return got
            if self.proc is not None and self.proc.poll() is not None:
                raise Failure("server ended (status %s) while waiting for %s"
                              % (self.proc.returncode, what))
            if time.monotonic() > end:
                raise Failure("timed out after %gs waiting for %s" % (timeout, what))
            time.sleep(0.05)

    def log(self):
        """The server's log as a list of messages (a line still being written
        is left for the next read)."""
        try:
            with open(self.log_path, "rb") as f:
                data = f.read()
        except FileNotFoundError:
            return []
        out = []
        for line in data.split(b"\n")[:-1]:
            out.append(json.loads(line.decode("utf-8")))
        return out

    @staticmethod
    def matches(m, direction, code, ints=None):
        if m.get("dir") != direction:
            return False
        if code is None:
            return True
        if isinstance(code, str):
            return m.get("type") == code
        got = m.get("ints", [])
        if not got or got[0] != code:
            return False
        return ints is None or got[:len(ints)] == ints

    def find_msg(self, since, direction, code, ints=None, pred=None):
        for i, m in enumerate(self.log()[since:], since):
            if self.matches(m, direction, code, ints) and (pred is None or pred(m)):
                return i + 1, m
        return None

    def wait_msg(self, what, since, direction, code, ints=None, pred=None):
        """Waits for a message after log position since; returns the position
        after it and the message."""
        return self.wait(lambda: self.find_msg(since, direction, code, ints, pred), what)

    def requests(self, since):
        """Messages from the customizer after log position since."""
        return [m for m in self.log()[since:] if m.get("dir") == "in"]

    def settle(self, since, quiet=0.5, timeout=WAIT):
        """Waits until the log has not grown for `quiet` seconds; returns its
        messages after since. Used where a test asserts that nothing more
        was sent."""
        end = time.monotonic() + timeout
        n, t = -1, time.monotonic()
        while time.monotonic() < end:
            cur = len(self.log())
            if cur != n:
                n, t = cur, time.monotonic()
            elif time.monotonic() - t >= quiet:
                return self.log()[since:]
            time.sleep(0.05)
        raise Failure("the server log kept growing for %gs" % timeout)

    # -- windows -------------------------------------------------------------

    def main(self):
        for t in self.screen.toplevels():
            if t.klass == "TabBookTest" and t.w >= 600:
                return t
        return None

    def wait_window(self):
        return self.wait(self.main, "the style list window to be shown")

    def close_window(self, button):
        """Presses OK or Cancel of the style list window; returns what the
        customizer sent from then on, once the window is hidden."""
        since = len(self.log())
        self.click(self.main(), MAIN[button])
        self.wait_hidden()
        self.wait_msg("done after the close notification", since, "out", "done")
        return self.requests(since)

    def wait_hidden(self):
        self.wait(lambda: self.main() is None, "the style list window to be hidden")

    def dialog(self, instance, what):
        return self.wait(lambda: self.screen.find(instance=instance), what)

    def popup(self):
        """The list of an open drop-down (an override-redirect window)."""
        return self.wait(lambda: next((t for t in self.screen.toplevels()
                                       if not t.klass and t.w > 100), None),
                         "a drop-down list to open")

    def answer_box(self, what, question, ok=True):
        """Presses 了解 (ok) or 取消し of the message box that is up: a box
        with one button has it in the middle; a question has 了解 at the left
        and 取消し at the right."""
        box = self.dialog(BOX_DLG, what)
        self.steady(box)
        if not question:
            pos = (box.w // 2, box.h - 32)
        else:
            pos = (46, box.h - 32) if ok else (box.w - 47, box.h - 32)
        self.click(box, pos)
        self.dialog_gone(BOX_DLG, "%s to close" % what)

    def pixels_vary(self, win, x, y, w, h):
        """Whether the rectangle (relative to win) holds more than one colour."""
        from Xlib import X
        data = self.screen.root.get_image(win.x + x, win.y + y, w, h, X.ZPixmap,
                                          0xFFFFFFFF).data
        return any(data[i:i + 4] != data[:4] for i in range(0, len(data), 4))

    def marked_rows(self, count):
        """Rows of the style list, among the first count, that show the
        current style's marker " * " (something drawn before the name)."""
        win = self.main()
        check(win is not None, "the style list window is not shown")
        self.steady(win)
        return [i for i in range(count)
                if self.pixels_vary(win, MARKER_X, MAIN_ROW0[1] + i * ROW_H - 5, MARKER_W, 10)]

    def dialog_gone(self, instance, what):
        def gone():
            if instance != BOX_DLG and self.screen.find(instance=BOX_DLG):
                raise Failure("a message box came up while waiting for %s" % what)
            return self.screen.find(instance=instance) is None

        self.wait(gone, what)

    # -- input ---------------------------------------------------------------

    def xdotool(self, *args):
        r = subprocess.run(["timeout", "10", "xdotool"] + [str(a) for a in args],
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        check(r.returncode == 0, "xdotool %s failed (%d): %s"
              % (" ".join(map(str, args)), r.returncode, r.stderr.decode(errors="replace")))

    def click(self, win, pos, count=1):
        x, y = win.x + pos[0], win.y + pos[1]
        # (--sync would wait forever when the pointer is there already.)
        self.xdotool("mousemove", x, y)
        self.wait(lambda: self.pointer() == (x, y), "the pointer to reach %d,%d" % (x, y))
        if count == 1:
            self.xdotool("click", "1")
        else:
            self.xdotool("click", "--repeat", count, "--delay", 60, "1")

    def pointer(self):
        p = self.screen.root.query_pointer()
        return (p.root_x, p.root_y)

    def keys(self, *names):
        self.xdotool("key", "--delay", 20, *names)

    def type(self, text):
        check(all(32 <= ord(c) < 127 for c in text), "only ASCII can be typed reliably")
        self.xdotool("type", "--delay", 20, text)

    def replace_text(self, win, pos, text, old_chars=40):
        """Clicks into a text field, empties it and types text."""
        self.click(win, pos)
        self.keys("End")
        self.xdotool("key", "--delay", 5, "--repeat", old_chars, "BackSpace")
        self.type(text)

    @staticmethod
    def row(first, index):
        """Middle of row index of a list whose first row's middle is first."""
        return (first[0], first[1] + index * ROW_H)

    def steady(self, win, quiet=0.15):
        """Waits until win's pixels have stopped changing for quiet seconds:
        it has drawn itself."""
        from Xlib import X
        state = {"img": None, "at": 0.0}

        def still():
            img = self.screen.root.get_image(win.x, win.y, win.w, win.h, X.ZPixmap,
                                             0xFFFFFFFF).data
            now = time.monotonic()
            if img != state["img"]:
                state["img"], state["at"] = img, now
                return False
            return now - state["at"] >= quiet

        self.wait(still, "%s to finish drawing" % (win.instance or "a popup"))

    def shot(self, label, win=None):
        """Saves the screen as NN-label.png in the artifacts folder, once win
        (default: the style list window) has drawn itself."""
        win = win or self.main()
        if win is not None:
            self.steady(win)
        self.shots += 1
        path = os.path.join(self.art, "%02d-%s.png" % (self.shots, label))
        xwd = subprocess.Popen(["xwd", "-root", "-silent"], stdout=subprocess.PIPE)
        r = subprocess.run(["/usr/bin/convert", "xwd:-", "png:" + path], stdin=xwd.stdout,
                           stderr=subprocess.PIPE, timeout=30)
        xwd.stdout.close()
        xwd.wait(timeout=30)
        check(r.returncode == 0 and xwd.returncode == 0,
              "screenshot %s failed: %s" % (path, r.stderr.decode(errors="replace")))
        return path

    # -- files ---------------------------------------------------------------

    def path(self, name):
        return os.path.join(self.folder, name)

    def profile(self, name):
        with open(self.path(name), "rb") as f:
            return parse_profile(decode_euc(f.read()))

    def set_entry(self, name, section, key, value):
        """Replaces the value of an existing key in a profile file."""
        with open(self.path(name), "rb") as f:
            lines = decode_euc(f.read()).split("\n")
        cur, found = None, False
        for i, line in enumerate(lines):
            if line.startswith("[") and "]" in line:
                cur = line[1:line.index("]")]
            elif cur == section and line.split("=", 1)[0] == key:
                lines[i] = key + "=" + value
                found = True
                break
        check(found, "%s has no [%s] %s" % (name, section, key))
        with open(self.path(name), "wb") as f:
            f.write(encode_euc("\n".join(lines)))

    def snapshot(self):
        """Every file of the user's folder with its bytes."""
        out = {}
        for name in sorted(os.listdir(self.folder)):
            with open(self.path(name), "rb") as f:
                out[name] = f.read()
        return out

    def catalogue(self):
        """[(name, file)] of the settings file in slot order, and the current
        style's name."""
        sec = self.profile(SETTINGS)[SEC_STYLE]
        out = []
        for n in range(1, 31):
            v = sec.get(slot_key(n), "")
            if v:
                name, _, path = v.rpartition(",")
                out.append((name, path))
        return out, sec.get(KEY_CURRENT, "")


def run(cases):
    """Entry point of a test script: runs one case by name."""
    p = argparse.ArgumentParser()
    p.add_argument("--customizer", required=True)
    p.add_argument("--server", required=True)
    p.add_argument("--artifacts", required=True)
    p.add_argument("case", choices=sorted(cases))
    args = p.parse_args()
    if not os.environ.get("DISPLAY"):
        print("no DISPLAY: skipped (scripts/test.sh runs this under Xvfb)")
        sys.exit(SKIP)
    missing = [t for t in ("xdotool", "xwd", "iconv", "/usr/bin/convert") if not shutil.which(t)]
    if missing:
        print("FAILED: not installed: %s" % " ".join(missing), file=sys.stderr)
        sys.exit(1)
    # A test killed on timeout still ends the programs it started.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("terminated"))
    func, seed = cases[args.case] if isinstance(cases[args.case], tuple) else (cases[args.case], None)
    s = Session(args, args.case, seed)
    failed = True
    try:
        func(s)
        failed = False
    except (Exception, SystemExit) as e:  # report and keep what helps to see why
        print("FAILED: %s" % e, file=sys.stderr)
        if not isinstance(e, (Failure, SystemExit)):
            traceback.print_exc()
        try:
            s.shot("failure")
        except Exception:
            pass
        tail = s.log()[-12:]
        if tail:
            print("last server log lines:", file=sys.stderr)
            for m in tail:
                print("  " + json.dumps(m, ensure_ascii=False)[:300], file=sys.stderr)
    finally:
        s.close(failed)
    print("artifacts in %s" % s.art)
    sys.exit(1 if failed else 0)
