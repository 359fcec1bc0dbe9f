#!/usr/bin/python3
"""The key customize window run for real: a key changed through the cell
chooser, the change-key dialog and the free-key chooser; 了解 with the
shipped-style question answered both ways, and 取消し; two changes with one
undone by Ctrl+Z."""

import os

from e2e_lib import (CLOSE, KEY_KEY, MAIN, SEC_CUSTOM, WRITE, check, decode_euc, parse_profile,
                     run)

# Points of the key window and its dialogs (offsets in their windows).
KEYBTN = (560, 33)  # "キーカスタマイズ..." of the style list window
KEYMAIN = {"change": (70, 561), "ok": (686, 561), "cancel": (796, 561)}
KEYMAIN_ROW0 = (100, 131)  # middle of the first data line
CELL0 = (286, 32)  # middle of the cell chooser's first button
CELL_H = 32
CHANGE_KEY = {"unused": (337, 164), "ok": (190, 226)}
ASSIGNABLE_OK = (155, 336)

KEY_DLG = "IDD_KEY_MAIN_popup"
MAP_DLG = "IDD_KEY_MAP_popup"
CHANGE_KEY_DLG = "IDD_KEY_CHANGE_KEY_popup"
ASSIGNABLE_DLG = "IDD_ASSIGNABLE_popup"
NEWSTYLE_DLG = "IDD_NEWSTYLE_popup"


def key_in(s, win, key):
    """Presses key with the pointer inside win (the keyboard follows it)."""
    x, y = win.x + 20, win.y + 10
    s.xdotool("mousemove", x, y)
    s.wait(lambda: s.pointer() == (x, y), "the pointer to reach %d,%d" % (x, y))
    s.keys(key)


def change_first_slot(s, shots=False, row=0, k=None):
    """Opens the key window (unless k is it) and gives the slot of data line
    row (0: the first slot of the first function), in state 入力中, the first
    free key; returns the key window."""
    if k is None:
        s.click(s.main(), KEYBTN)
        k = s.dialog(KEY_DLG, "the key window")
    if shots:
        s.shot("key-window", k)
    s.click(k, s.row(KEYMAIN_ROW0, row))
    s.click(k, KEYMAIN["change"])
    m = s.dialog(MAP_DLG, "the cell chooser")
    if shots:
        s.shot("cell-chooser", m)
    s.click(m, (CELL0[0], CELL0[1] + 2 * CELL_H))  # state 1 (入力中)
    c = s.dialog(CHANGE_KEY_DLG, "the change-key dialog")
    if shots:
        s.shot("change-key", c)
    s.click(c, CHANGE_KEY["unused"])
    a = s.dialog(ASSIGNABLE_DLG, "the free-key chooser")
    if shots:
        s.shot("free-keys", a)
    s.click(a, ASSIGNABLE_OK)
    s.dialog_gone(ASSIGNABLE_DLG, "the free-key chooser to close")
    s.click(c, CHANGE_KEY["ok"])
    s.dialog_gone(CHANGE_KEY_DLG, "the change-key dialog to close")
    if shots:
        s.shot("key-window-changed", k)
    return k


def case_key_change_ok(s):
    s.start()
    before = s.snapshot()
    k = change_first_slot(s, shots=True)
    # The current style is a shipped one: 了解 asks first.
    s.click(k, KEYMAIN["ok"])
    q = s.dialog(NEWSTYLE_DLG, "the shipped-style question")
    s.shot("shipped-question", q)
    key_in(s, q, "Return")  # 上書き保存
    s.dialog_gone(KEY_DLG, "the key window to close")

    sent = s.close_window("ok")
    writes = [m for m in sent if m["ints"][:2] == [WRITE, 1]]
    check(len(writes) == 1, "OK sent %s" % [m["ints"] for m in sent])
    path, section, key, table = writes[0]["strings"][:4]
    check([section, key] == [SEC_CUSTOM, KEY_KEY], "key write %s" % [section, key])
    name = os.path.basename(path)
    on_disk = s.profile(name)[SEC_CUSTOM][KEY_KEY]
    check(on_disk == table, "the style file does not hold the written key table")
    was = parse_profile(decode_euc(before[name]))[SEC_CUSTOM][KEY_KEY]
    check(table != was, "the key table written is the one loaded")
    check(sent[-1]["ints"] == [CLOSE], "no close notification last")


def key_records(text):
    """The key table text of a style file as {(state, function): keys}: 16
    index numbers of four hexadecimal digits with 64 reserved characters after
    the 12th, then five numbers a record (four keys, the function)."""
    text = "".join(c for c in text if c > " " and c not in ",#/")
    nums = lambda t: [int(t[i:i + 4], 16) for i in range(0, len(t) - 3, 4)]
    index = nums(text[:48]) + nums(text[48 + 64:48 + 64 + 16])
    flat = nums(text[48 + 64 + 16:])
    table = {}
    for state in range(8):
        for r in range(index[2 * state], index[2 * state + 1]):
            rec = flat[5 * r:5 * r + 5]
            table[(state, rec[4])] = rec[:4]
    return table


def case_key_undo_ok(s):
    s.start()
    before = s.snapshot()
    k = change_first_slot(s)  # slot 0 of the first function
    change_first_slot(s, row=1, k=k)  # its slot 1
    key_in(s, k, "ctrl+z")  # takes back the second change
    s.shot("key-window-undone", k)
    s.click(k, KEYMAIN["ok"])
    q = s.dialog(NEWSTYLE_DLG, "the shipped-style question")
    key_in(s, q, "Return")  # 上書き保存
    s.dialog_gone(KEY_DLG, "the key window to close")

    sent = s.close_window("ok")
    writes = [m for m in sent if m["ints"][:2] == [WRITE, 1]]
    check(len(writes) == 1, "OK sent %s" % [m["ints"] for m in sent])
    path, section, key, table = writes[0]["strings"][:4]
    name = os.path.basename(path)
    check(s.profile(name)[SEC_CUSTOM][KEY_KEY] == table,
          "the style file does not hold the written key table")
    was = key_records(parse_profile(decode_euc(before[name]))[SEC_CUSTOM][KEY_KEY])
    now = key_records(table)
    check(set(now) == set(was), "records came or went: %s" % (set(now) ^ set(was)))
    changed = [(r, slot) for r in was for slot in range(4) if was[r][slot] != now[r][slot]]
    check(len(changed) == 1 and changed[0][0][0] == 1 and changed[0][1] == 0,
          "the written table differs in %s, not in one slot 0 of state 1" % changed)


def case_key_cancel(s):
    s.start()
    before = s.snapshot()
    k = change_first_slot(s)
    s.click(k, KEYMAIN["cancel"])
    s.dialog_gone(KEY_DLG, "the key window to close")
    sent = s.close_window("ok")
    check(not any(m["ints"][:2] == [WRITE, 1] for m in sent),
          "取消し in the key window still wrote the key table: %s" % [m["ints"] for m in sent])
    check(s.snapshot() == before, "a file changed after 取消し in the key window")


def case_key_shipped_decline(s):
    s.start()
    before = s.snapshot()
    k = change_first_slot(s)
    s.click(k, KEYMAIN["ok"])
    q = s.dialog(NEWSTYLE_DLG, "the shipped-style question")
    key_in(s, q, "Escape")  # 取消し: the key window stays
    s.dialog_gone(NEWSTYLE_DLG, "the shipped-style question to close")
    check(s.screen.find(instance=KEY_DLG) is not None, "the key window closed after 取消し")
    s.shot("key-window-after-decline", k)
    s.click(k, KEYMAIN["cancel"])
    s.dialog_gone(KEY_DLG, "the key window to close")
    sent = s.close_window("ok")
    check(not any(m["ints"][:2] == [WRITE, 1] for m in sent),
          "a declined question still wrote the key table")
    check(s.snapshot() == before, "a file changed after the declined question")


CASES = {
    "key_change_ok": case_key_change_ok,
    "key_cancel": case_key_cancel,
    "key_undo_ok": case_key_undo_ok,
    "key_shipped_decline": case_key_shipped_decline,
}

if __name__ == "__main__":
    run(CASES)
