#!/usr/bin/python3
"""The style list window run for real: start-up, choosing a style, OK and
Cancel, hiding and showing again, and the server's confinement."""

import os
import subprocess
import time

from e2e_lib import (ADD, CLOSE, KEY_CURRENT, KEY_KEY, KEY_ROMAJI, KEY_SHIFT, MAIN, MAIN_ROW0,
                     Failure, READ, REPLY, REQ_TABLES, SEC_CUSTOM, SEC_STYLE, SETTINGS, WAIT, WRITE,
                     Session, check, encode_euc, run, slot_key)

TABLE_KEYS = [SEC_CUSTOM, KEY_KEY, KEY_ROMAJI, KEY_SHIFT]


def table_request(s, since, path):
    """Waits for the key and romaji request for path and its reply; returns
    the reply."""
    n, req = s.wait_msg("the key and romaji request for %s" % path, since, "in", READ,
                        ints=[READ, 3, REQ_TABLES])
    check(req["strings"] == [path] + TABLE_KEYS,
          "key and romaji request %s, expected one for %s" % (req["strings"], path))
    _, reply = s.wait_msg("the key and romaji reply", n, "out", REPLY,
                          ints=[REPLY, 3, REQ_TABLES])
    return reply


def check_marker(s, row, count):
    marked = s.marked_rows(count)
    check(marked == [row], "current style marker on rows %s, expected on row %d" % (marked, row))


def ints_of(msgs):
    return [m["ints"] for m in msgs]


def case_start(s):
    s.start()
    s.shot("style-list")
    warned = s.warnings()
    check(not warned, "warnings at start-up under %s: %s" % (s.lang, warned))
    styles, current = s.catalogue()
    reqs = s.requests(0)
    check(len(reqs) == 2, "start-up sent %d requests, expected 2: %s" % (len(reqs), ints_of(reqs)))
    cat = reqs[0]
    check(cat["ints"] == [READ, 31, 1], "first request %s, expected the catalogue read" % cat["ints"])
    expected = [s.path(SETTINGS), SEC_STYLE, KEY_CURRENT] + [slot_key(n) for n in range(1, 31)]
    check(cat["strings"] == expected, "catalogue request strings %s" % cat["strings"])
    check(current == styles[0][0], "settings made by the server name %s current" % current)
    table_request(s, 0, styles[0][1])
    check_marker(s, 0, len(styles))
    notes = [m for m in s.log() if m.get("dir") == "note" or "dropped" in m]
    check(not notes, "the server refused or dropped something: %s" % notes)

    # A second customizer on the display leaves at once, and the first stays.
    try:
        r = subprocess.run([s.args.customizer, "-xrm", "*usersDirectory: " + s.users],
                           env=s.env(), stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                           timeout=WAIT)
    except subprocess.TimeoutExpired:
        raise Failure("a second customizer still ran after %gs" % WAIT)
    check(r.returncode == 0, "second customizer ended with status %d: %s"
          % (r.returncode, r.stdout.decode(errors="replace")))
    check(s.main() is not None and len(s.requests(0)) == 2,
          "the second customizer disturbed the first")


def case_choose(s):
    s.start()
    styles, _ = s.catalogue()
    w = s.main()
    # (how, row, whether a request is expected)
    steps = [("double-click", 1, True), ("select-button", 3, True),
             ("double-click", 3, False)]  # the current one again: nothing to do
    for how, row, sends in steps:
        since = len(s.log())
        if how == "double-click":
            s.click(w, s.row(MAIN_ROW0, row), count=2)
        else:
            s.click(w, s.row(MAIN_ROW0, row))
            s.click(w, MAIN["select"])
        if sends:
            table_request(s, since, styles[row][1])
        sent = s.requests(since) if sends else [m for m in s.settle(since) if m["dir"] == "in"]
        check(len(sent) == (1 if sends else 0),
              "%s on row %d sent %s" % (how, row, ints_of(sent)))
        check_marker(s, row, len(styles))
        s.shot("chosen-%d-%s" % (row, how))


def case_ok_after_change(s):
    s.start()
    styles, _ = s.catalogue()
    chosen_name, chosen = styles[1]
    # The chosen style's tables, told apart from every other style's.
    s.set_entry(os.path.basename(chosen), SEC_CUSTOM, KEY_SHIFT, "する")
    own = s.profile(os.path.basename(chosen))[SEC_CUSTOM]
    before = s.snapshot()

    since = len(s.log())
    s.click(s.main(), s.row(MAIN_ROW0, 1), count=2)
    table_request(s, since, chosen)
    s.shot("chosen")
    sent = s.close_window("ok")

    conf = s.path(SETTINGS)
    expected = [([WRITE, 31], conf), ([WRITE, 0], conf), ([WRITE, 1], chosen),
                ([WRITE, 2], chosen), ([WRITE, 0], chosen), ([CLOSE], None)]
    got = [(m["ints"], m["strings"][0] if m["strings"] else None) for m in sent]
    check(got == expected, "OK sent %s,\nexpected %s" % (got, expected))

    # What went out: the catalogue with the new current style, the tables.
    pairs = sent[0]["strings"][2:]
    check(pairs[:2] == [KEY_CURRENT, chosen_name], "current style written as %s" % pairs[:2])
    entries = dict(zip(pairs[2::2], pairs[3::2]))
    for n in range(1, 31):
        want = "%s,%s" % styles[n - 1] if n <= len(styles) else ""
        check(entries.get(slot_key(n)) == want,
              "%s written as %r, expected %r" % (slot_key(n), entries.get(slot_key(n)), want))
    key_write, romaji_write = sent[2]["strings"], sent[3]["strings"]
    check(key_write[1:3] == [SEC_CUSTOM, KEY_KEY] and key_write[3],
          "key write %s" % key_write[1:3])
    check(romaji_write[1:3] == [SEC_CUSTOM, KEY_ROMAJI] and romaji_write[4] == KEY_SHIFT,
          "romaji write %s" % romaji_write[1:])

    # What reached the disk: the chosen style's own tables, as they were read.
    after_styles, after_current = s.catalogue()
    check(after_current == chosen_name, "settings file's current style is %s" % after_current)
    check(after_styles == styles, "catalogue on disk changed: %s" % after_styles)
    tables = s.profile(os.path.basename(chosen))[SEC_CUSTOM]
    check(tables.get(KEY_KEY) == key_write[3] == own[KEY_KEY],
          "key table on disk is not the style's own table")
    check(tables.get(KEY_ROMAJI) == romaji_write[3] == own[KEY_ROMAJI]
          and tables.get(KEY_SHIFT) == romaji_write[5] == own[KEY_SHIFT] == "する",
          "romaji table on disk is not the style's own table")
    after = s.snapshot()
    touched = sorted(n for n in after if after[n] != before.get(n))
    check(set(touched) <= {SETTINGS, os.path.basename(chosen)} and SETTINGS in touched,
          "files changed: %s" % touched)

    # The next start shows what is on disk now.
    since = s.restart()
    table_request(s, since, chosen)
    check_marker(s, 1, len(styles))
    s.shot("second-start")


def case_ok_keeps_unread_tables(s):
    s.start()
    styles, _ = s.catalogue()
    # The chosen style's tables cannot be read: the customizer shows its
    # defaults, and OK after another change must not write them over the style.
    chosen_name, chosen = styles[1]
    s.set_entry(os.path.basename(chosen), SEC_CUSTOM, KEY_KEY, "")
    s.set_entry(os.path.basename(chosen), SEC_CUSTOM, KEY_ROMAJI, "")
    before = s.snapshot()

    since = len(s.log())
    s.click(s.main(), s.row(MAIN_ROW0, 1), count=2)
    table_request(s, since, chosen)
    sent = s.close_window("ok")

    conf = s.path(SETTINGS)
    expected = [([WRITE, 31], conf), ([WRITE, 0], conf), ([CLOSE], None)]
    got = [(m["ints"], m["strings"][0] if m["strings"] else None) for m in sent]
    check(got == expected, "OK sent %s,\nexpected %s" % (got, expected))
    after = s.snapshot()
    check(after[os.path.basename(chosen)] == before[os.path.basename(chosen)],
          "the style whose tables were not read was changed")
    _, after_current = s.catalogue()
    check(after_current == chosen_name, "settings file's current style is %s" % after_current)


def case_ok_unchanged(s):
    s.start()
    before = s.snapshot()
    sent = s.close_window("ok")
    check(ints_of(sent) == [[CLOSE]], "OK without a change sent %s" % ints_of(sent))
    check(s.snapshot() == before, "OK without a change altered files")


def case_cancel_after_change(s):
    s.start()
    styles, _ = s.catalogue()
    before = s.snapshot()
    since = len(s.log())
    s.click(s.main(), s.row(MAIN_ROW0, 2), count=2)
    table_request(s, since, styles[2][1])
    sent = s.close_window("cancel")
    check(ints_of(sent) == [[CLOSE]], "Cancel sent %s" % ints_of(sent))
    s.settle(0)
    check(s.snapshot() == before, "Cancel altered files")

    # Shown again: the list is read afresh and shows the saved current style.
    since = s.restart()
    s.shot("second-start")
    reqs = s.requests(since)
    check(ints_of(reqs)[0] == [READ, 31, 1], "second start began with %s" % ints_of(reqs)[:1])
    table_request(s, since, styles[0][1])
    check_marker(s, 0, len(styles))
    # And it works as before: the add dialog opens from it.
    s.click(s.main(), MAIN["add"])
    d = s.dialog("IDD_STYLE_ADD_popup", "the add dialog after the second start")
    s.click(d, ADD["cancel"])
    s.dialog_gone("IDD_STYLE_ADD_popup", "the add dialog to close")


def seed_outside(s):
    """A catalogue whose first two styles lie outside the user's folder, one
    by an absolute path and one through "..". Both name a real file."""
    outside = os.path.join(s.users, "outside.sty")
    with open(outside, "wb") as f:
        f.write(encode_euc("[環境]\nIDCode=TEZUSTYLE12\nVersion=4.00\nRevision=1.00\n\n"
                           "[カスタマイズ]\nキー=SECRET\nローマ字=SECRET\n"))
    s.outside = [outside, os.path.join(s.folder, "..", "outside.sty")]
    text = ("[環境]\nIDCode=TEZU12\nVersion=4.00\nRevision=1.00\n\n[スタイル]\n"
            "現在のスタイル=OUT1\n"
            "%s=OUT1,%s\n%s=OUT2,%s\n%s=TEZU12,%s\n"
            % (slot_key(1), s.outside[0], slot_key(2), s.outside[1], slot_key(3),
               s.path("tezu12.sty")))
    with open(s.path(SETTINGS), "wb") as f:
        f.write(encode_euc(text))


def case_outside_path(s):
    s.start()
    with open(s.outside[0], "rb") as f:
        outside_bytes = f.read()

    def refused(since, path, code):
        s.wait_msg("the server to refuse %s" % path, since, "note", None,
                   pred=lambda m: m.get("refused") == 1 and m.get("code") == code
                   and m.get("path") == path)

    reply = table_request(s, 0, s.outside[0])
    refused(0, s.outside[0], READ)
    check(reply["strings"][2:] == ["", "", ""], "outside file read: %s" % reply["strings"][2:])

    since = len(s.log())
    s.click(s.main(), s.row(MAIN_ROW0, 1), count=2)
    reply = table_request(s, since, s.outside[1])
    refused(since, s.outside[1], READ)
    check(reply["strings"][2:] == ["", "", ""], "file reached through .. read")
    s.shot("outside-chosen")

    # OK writes the settings file only: the tables of the current style were
    # never read, so nothing is written to the file outside.
    sent = s.close_window("ok")
    check(all(not m["strings"] or m["strings"][0] != s.outside[1] for m in sent),
          "a write for the file outside was sent: %s" % ints_of(sent))
    with open(s.outside[0], "rb") as f:
        check(f.read() == outside_bytes, "the file outside the user's folder was changed")
    _, current = s.catalogue()
    check(current == "OUT2", "the settings file (inside) was not written: current %s" % current)


def case_alone_waits(s):
    """Run alone, the customizer says once on standard error that it waits
    for the server; --help and an unknown option print what it is and
    its resources; the server warns when it serves another user than the
    login the customizer looks for."""
    cmd = [s.args.customizer, "-xrm", "*usersDirectory: " + s.users]
    p = subprocess.Popen(cmd, env=s.env(), stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    time.sleep(1.5)
    check(p.poll() is None, "the customizer ended when run alone")
    p.terminate()
    out, err = p.communicate(timeout=WAIT)
    waits = [l for l in err.decode(errors="replace").splitlines() if "waiting for" in l]
    check(len(waits) == 1, "standard error of a customizer alone: %r" % err)
    for args, status, stream in (["--help"], 0, "stdout"), (["-bogus"], 2, "stderr"):
        r = subprocess.run([s.args.customizer] + args, env=s.env(), stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE, timeout=WAIT)
        text = (r.stdout if stream == "stdout" else r.stderr).decode(errors="replace")
        check(r.returncode == status, "%s ended with %d" % (args, r.returncode))
        for word in ("input method server", "usersDirectory", "fontList", "helpBasepath"):
            check(word in text, "%s: %r lacks %s" % (args, text, word))
    other = subprocess.Popen([s.args.server, "--users-dir", s.users, "--user", s.user + "x"],
                             env=s.env(), stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    time.sleep(1.0)
    other.terminate()
    _, err = other.communicate(timeout=WAIT)
    check(b"warning" in err and (s.user + "x").encode() in err,
          "no warning for another user: %r" % err)


# Areas of the style list window holding only fixed Japanese labels: the
# list's frame title, the buttons beside the list and the button row.
LABEL_AREAS = {
    "list title": (15, 15, 110, 25),
    "buttons": (320, 45, 120, 150),
    "button row": (325, 320, 325, 35),
}


def case_locales_look_alike(s):
    """The window under ja_JP.eucJP and under ja_JP.UTF-8 shows its Japanese
    labels with the same pixels (not boxes, blanks or other glyphs)."""
    seen = {}
    for lang in ("ja_JP.eucJP", "ja_JP.UTF-8"):
        run_s = s if lang == s.lang else Session(s.args, s.case + "-" + lang, lang=lang)
        try:
            run_s.start()
            run_s.shot("style-list-" + lang)
            win = run_s.main()
            check(not run_s.warnings(), "warnings under %s: %s" % (lang, run_s.warnings()))
            seen[lang] = {k: (run_s.region(win, *a), run_s.pixels_vary(win, *a))
                          for k, a in LABEL_AREAS.items()}
        finally:
            if run_s is not s:
                run_s.close(False)
            else:
                run_s.stop()
    for k in LABEL_AREAS:
        (euc, euc_drawn), (utf8, utf8_drawn) = seen["ja_JP.eucJP"][k], seen["ja_JP.UTF-8"][k]
        check(euc_drawn and utf8_drawn, "nothing drawn in the %s" % k)
        check(euc == utf8, "the %s looks different under ja_JP.UTF-8" % k)


CASES = {
    "start": case_start,
    "choose": case_choose,
    "ok_after_change": case_ok_after_change,
    "ok_keeps_unread_tables": case_ok_keeps_unread_tables,
    "ok_unchanged": case_ok_unchanged,
    "cancel_after_change": case_cancel_after_change,
    "outside_path": (case_outside_path, seed_outside),
    "locales_look_alike": case_locales_look_alike,
    "alone_waits": case_alone_waits,
}

if __name__ == "__main__":
    run(CASES)
