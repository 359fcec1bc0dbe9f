#!/usr/bin/python3
"""Style operations run for real: adding a new style made by the server,
adding an existing file picked from the server's listing, deleting,
renaming, and Cancel after all of them."""

import os

from e2e_lib import (ADD, ADD_DLG, ADD_REPLY, ADD_STYLE, CHGNAME, CHGNAME_DLG, CLOSE, DIR_ENTRY,
                     KEY_KEY, KEY_ROMAJI, KEY_SHIFT, MAIN, MAIN_ROW0, MODEL_ROW0, REMOTE,
                     REMOTE_DLG, REMOTE_ROW0, SEC_CUSTOM, SETTINGS, WRITE, check, encode_euc, run)


def press_ok(s):
    """OK of the style list window; returns the catalogue and current style
    on disk once the save is done."""
    since = len(s.log())
    s.click(s.main(), MAIN["ok"])
    s.wait_hidden()
    s.wait_msg("done after OK", since, "out", "done")
    return s.catalogue()


def open_add(s):
    s.click(s.main(), MAIN["add"])
    d = s.dialog(ADD_DLG, "the add dialog")
    s.steady(d)
    return d


def pick_model(s, d, which, row):
    """Chooses row of the key or romaji model drop-down."""
    s.click(d, ADD[which])
    p = s.popup()
    s.steady(p)
    s.click(p, s.row(MODEL_ROW0, row))
    s.wait(lambda: not any(not t.klass and t.w > 100 for t in s.screen.toplevels()),
           "the drop-down list to close")


def add_new(s, name, file_name, key_row=None, romaji_row=None, shots=False):
    """Adds a style the server makes; returns the add-style request."""
    d = open_add(s)
    if shots:
        s.shot("add-dialog", d)
    s.replace_text(d, ADD["name"], name)
    s.replace_text(d, ADD["file"], file_name)
    if key_row is not None:
        pick_model(s, d, "key_model", key_row)
    if romaji_row is not None:
        pick_model(s, d, "romaji_model", romaji_row)
    if shots:
        s.shot("add-filled", d)
    since = len(s.log())
    s.click(d, ADD["ok"])
    n, req = s.wait_msg("the add-style request", since, "in", ADD_STYLE)
    _, reply = s.wait_msg("the add-style answer", n, "out", ADD_REPLY)
    check(reply["ints"] == [ADD_REPLY, 1], "the server answered %s" % reply["ints"])
    s.dialog_gone(ADD_DLG, "the add dialog to close after the answer")
    return req


def case_add_new(s):
    s.start()
    styles, current = s.catalogue()
    # Models told apart by their tables: the key model's key table and the
    # romaji model's romaji table and shift rule must reach the new file.
    s.set_entry("tzumsime.sty", SEC_CUSTOM, KEY_KEY, "KEYMODEL")
    s.set_entry("tzuwxg.sty", SEC_CUSTOM, KEY_ROMAJI, "ROMAJIMODEL")
    s.set_entry("tzuwxg.sty", SEC_CUSTOM, KEY_SHIFT, "する")
    check([n for n, _ in styles[3:5]] == ["MSIME", "WXG"], "shipped styles: %s" % styles)

    req = add_new(s, "e2enew", "e2enew.sty", key_row=3, romaji_row=4, shots=True)
    new_path = s.path("e2enew.sty")
    check(req["strings"] == ["e2enew", new_path, styles[3][1], styles[4][1]],
          "add-style request %s" % req["strings"])
    check(os.path.isfile(new_path), "the server made no e2enew.sty")
    made = s.profile("e2enew.sty")[SEC_CUSTOM]
    check(made.get(KEY_KEY) == "KEYMODEL", "new style's key table is not the key model's")
    check(made.get(KEY_ROMAJI) == "ROMAJIMODEL" and made.get(KEY_SHIFT) == "する",
          "new style's romaji table is not the romaji model's")
    # Inserted at the top; the current style moved down with its marker.
    check(s.marked_rows(len(styles) + 1) == [1], "marker not on the current style")
    s.shot("added")
    check(s.catalogue()[0] == styles, "the catalogue was written before OK")

    after, after_current = press_ok(s)
    check(after == [("e2enew", new_path)] + styles,
          "catalogue after OK: %s" % after[:3])
    check(after_current == current, "current style became %s" % after_current)


def seed_extra(s):
    with open(s.path("extra.sty"), "wb") as f:
        f.write(encode_euc("[環境]\nIDCode=TEZUSTYLE12\nVersion=4.00\nRevision=1.00\n"))


def case_add_existing(s):
    s.start()
    styles, _ = s.catalogue()
    d = open_add(s)
    s.click(d, ADD["exist"])
    s.shot("add-existing", d)

    since = len(s.log())
    s.click(d, ADD["ref"])
    n, req = s.wait_msg("the listing request", since, "in", DIR_ENTRY)
    check(req["strings"] == [s.folder, "*.sty"], "listing request %s" % req["strings"])
    _, reply = s.wait_msg("the listing", n, "out", DIR_ENTRY)
    names = reply["strings"][1:]
    on_disk = sorted(f for f in os.listdir(s.folder) if f.endswith(".sty"))
    check(sorted(names) == on_disk and reply["ints"] == [DIR_ENTRY, 1, len(on_disk)],
          "listing %s %s, folder holds %s" % (reply["ints"], names, on_disk))
    r = s.dialog(REMOTE_DLG, "the remote file dialog")
    s.shot("remote-file", r)

    row = names.index("extra.sty")
    check(row < 10, "extra.sty is not on the listing's first page")
    s.click(r, s.row(REMOTE_ROW0, row))
    s.click(r, REMOTE["ok"])
    s.dialog_gone(REMOTE_DLG, "the remote file dialog to close")
    s.replace_text(d, ADD["name"], "e2eold")
    s.shot("existing-chosen", d)
    since = len(s.log())
    s.click(d, ADD["ok"])
    s.dialog_gone(ADD_DLG, "the add dialog to close")
    sent = [m for m in s.settle(since) if m["dir"] == "in"]
    check(not sent, "adding an existing file sent %s" % [m["ints"] for m in sent])

    after, _ = press_ok(s)
    check(after == [("e2eold", s.path("extra.sty"))] + styles,
          "catalogue after OK: %s" % after[:3])


def case_delete(s):
    s.start()
    styles, current = s.catalogue()
    w = s.main()
    # The current style is refused with a message, and stays.
    s.click(w, s.row(MAIN_ROW0, 0))
    s.click(w, MAIN["del"])
    s.shot("delete-current-refused", s.dialog("warning_popup", "the refusal"))
    s.answer_box("the refusal", question=False)

    # (row, answer): 取消し keeps the style, 了解 removes it.
    for row, ok in [(5, False), (4, True)]:
        s.click(w, s.row(MAIN_ROW0, row))
        s.click(w, MAIN["del"])
        if ok:
            s.shot("delete-question", s.dialog("warning_popup", "the delete question"))
        s.answer_box("the delete question", question=True, ok=ok)
    check(s.marked_rows(len(styles)) == [0], "marker moved off the current style")

    after, after_current = press_ok(s)
    check(after == styles[:4] + styles[5:], "catalogue after deleting %s: %s"
          % (styles[4][0], [n for n, _ in after]))
    check(after_current == current, "current style became %s" % after_current)
    check(os.path.isfile(styles[4][1]), "deleting a style removed its file")


def case_rename(s):
    s.start()
    styles, current = s.catalogue()
    w = s.main()
    s.click(w, s.row(MAIN_ROW0, 2))
    s.click(w, MAIN["rename"])
    d = s.dialog(CHGNAME_DLG, "the rename dialog")
    s.shot("rename-dialog", d)
    # Another style's name in other letter case is refused; the dialog stays.
    s.replace_text(d, CHGNAME["name"], styles[3][0].lower())
    s.click(d, CHGNAME["ok"])
    s.shot("rename-refused", s.dialog("warning_popup", "the refusal"))
    s.answer_box("the refusal", question=False)
    check(s.screen.find(instance=CHGNAME_DLG), "the rename dialog closed after a refusal")

    s.replace_text(d, CHGNAME["name"], "e2eren")
    s.click(d, CHGNAME["ok"])
    s.dialog_gone(CHGNAME_DLG, "the rename dialog to close")
    after, after_current = press_ok(s)
    expected = styles[:2] + [("e2eren", styles[2][1])] + styles[3:]
    check(after == expected, "catalogue after renaming: %s" % [n for n, _ in after])
    check(after_current == current, "current style became %s" % after_current)


def case_rename_keeps_japanese(s):
    """A Japanese name edited in the rename field reaches the server as the
    same characters, whatever the locale the field shows it in."""
    s.start()
    styles, current = s.catalogue()
    old = styles[2][0]
    check(any(ord(c) > 0x7F for c in old), "style 3 (%s) has no Japanese name" % old)
    w = s.main()
    s.click(w, s.row(MAIN_ROW0, 2))
    s.click(w, MAIN["rename"])
    d = s.dialog(CHGNAME_DLG, "the rename dialog")
    s.click(d, CHGNAME["name"])
    s.keys("End")
    s.type("x2")
    s.shot("rename-japanese", d)
    since = len(s.log())
    s.click(d, CHGNAME["ok"])
    s.dialog_gone(CHGNAME_DLG, "the rename dialog to close")
    after, after_current = press_ok(s)
    check(after[2] == (old + "x2", styles[2][1]),
          "renamed style on disk: %s, expected %s" % (after[2][0], old + "x2"))
    writes = [m for m in s.requests(since) if (m.get("ints") or [None])[0] == WRITE]
    check(any(old + "x2," + styles[2][1] in m.get("strings", []) for m in writes),
          "no write request carried %sx2" % old)
    check(after_current == current, "current style became %s" % after_current)


def case_rename_unedited_keeps_name(s):
    """A name the field cannot show whole (the NEC row 13 "Ⅲ" under
    ja_JP.eucJP) survives a rename dialog closed with OK and no edit."""
    s.start()
    styles, current = s.catalogue()
    row = next((i for i, (n, _) in enumerate(styles) if "\u2162" in n), None)
    check(row is not None, "no shipped style holds \u2162: %s" % [n for n, _ in styles])
    w = s.main()
    s.click(w, s.row(MAIN_ROW0, row))
    s.click(w, MAIN["rename"])
    d = s.dialog(CHGNAME_DLG, "the rename dialog")
    s.click(d, CHGNAME["ok"])
    s.dialog_gone(CHGNAME_DLG, "the rename dialog to close")
    after, _ = press_ok(s)
    check(after == styles, "catalogue after an unedited rename: %s" % [n for n, _ in after])


def case_cancel_after_ops(s):
    s.start()
    with open(s.path(SETTINGS), "rb") as f:
        settings = f.read()
    w = s.main()
    add_new(s, "e2enew", "e2enew.sty")
    s.click(w, s.row(MAIN_ROW0, 5))  # WXG, one lower after the add
    s.click(w, MAIN["del"])
    s.answer_box("the delete question", question=True)
    s.click(w, s.row(MAIN_ROW0, 2))
    s.click(w, MAIN["rename"])
    d = s.dialog(CHGNAME_DLG, "the rename dialog")
    s.replace_text(d, CHGNAME["name"], "e2eren")
    s.click(d, CHGNAME["ok"])
    s.dialog_gone(CHGNAME_DLG, "the rename dialog to close")
    s.shot("before-cancel")

    since = len(s.log())
    s.click(w, MAIN["cancel"])
    s.wait_hidden()
    s.wait_msg("done after Cancel", since, "out", "done")
    sent = s.requests(since)
    check([m["ints"] for m in sent] == [[CLOSE]], "Cancel sent %s" % [m["ints"] for m in sent])
    with open(s.path(SETTINGS), "rb") as f:
        check(f.read() == settings, "Cancel changed the settings file")


CASES = {
    "add_new": case_add_new,
    "add_existing": (case_add_existing, seed_extra),
    "delete": case_delete,
    "rename": case_rename,
    "rename_keeps_japanese": case_rename_keeps_japanese,
    "rename_unedited_keeps_name": case_rename_unedited_keeps_name,
    "cancel_after_ops": case_cancel_after_ops,
}

if __name__ == "__main__":
    run(CASES)
