#!/usr/bin/python3
"""The romaji customize window run for real: a spelling added through the add
dialog and committed with the shipped-style question, the [Shift]+A〜Z rule
switched in the special-rule dialog, and 取消し."""

import os

from e2e_lib import (CLOSE, KEY_ROMAJI, KEY_SHIFT, MAIN, SEC_CUSTOM, WRITE, check, decode_euc,
                     parse_profile, run)

# Points of the romaji window and its dialogs (offsets in their windows).
ROMABTN = (560, 73)  # "ローマ字カスタマイズ..." of the style list window
RMJ = {"add": (398, 85), "change": (398, 125), "delete": (398, 165), "special": (398, 225),
       "undo": (538, 85), "redo": (538, 125), "export": (538, 225), "import": (538, 265),
       "search": (135, 455), "next": (306, 455), "preview": (135, 528),
       "ok": (347, 577), "cancel": (457, 577), "help": (567, 577)}
RMJ_ROW0 = (80, 101)  # middle of the list's first row
ENTRY = {"roma": (190, 28), "kana": (190, 64), "ok": (140, 125), "cancel": (250, 125)}
RULE_ATOZ = (60, 42)  # the [Shift]+A〜Z box of the special-rule dialog
RULE = {"ok": (126, 310), "cancel": (236, 310), "help": (346, 310)}

RMJ_DLG = "IDD_RMJ_MAIN_popup"
ADD_DLG = "IDD_RMJ_ADD_popup"
CHANGE_DLG = "IDD_RMJ_CHANGE_popup"
RULE_DLG = "IDD_SPECIAL_RULE_popup"
NEWSTYLE_DLG = "IDD_NEWSTYLE_popup"
BOX_DLG = "warning_popup"

# The romaji table text: count (8 digits), flags, 96 index words, then the
# pairs and the characters.
INDEX_Q = 8 + 8 + 8 * (ord("q") - 0x20)


def key_in(s, win, key):
    """Presses key with the pointer inside win (the keyboard follows it)."""
    x, y = win.x + 20, win.y + 10
    s.xdotool("mousemove", x, y)
    s.wait(lambda: s.pointer() == (x, y), "the pointer to reach %d,%d" % (x, y))
    s.keys(key)


def open_romaji(s, shot=None):
    s.click(s.main(), ROMABTN)
    w = s.dialog(RMJ_DLG, "the romaji window")
    s.steady(w)
    if shot:
        s.shot(shot, w)
    return w


def romaji_writes(sent):
    return [m for m in sent if m["ints"][:2] == [WRITE, 2]]


def commit_shipped(s, w, shots=False):
    """了解 of the romaji window on a shipped style: answers 上書き保存."""
    s.click(w, RMJ["ok"])
    q = s.dialog(NEWSTYLE_DLG, "the shipped-style question")
    if shots:
        s.shot("shipped-question", q)
    key_in(s, q, "Return")
    s.dialog_gone(RMJ_DLG, "the romaji window to close")


def add_entry(s, w, roma, kana_keys, shots=False):
    """Adds roma with kana typed as the keysyms kana_keys."""
    s.click(w, RMJ["add"])
    d = s.dialog(ADD_DLG, "the add dialog")
    s.steady(d)
    s.click(d, ENTRY["roma"])
    s.type(roma)
    s.click(d, ENTRY["kana"])
    s.keys(*kana_keys)
    if shots:
        s.shot("add-dialog", d)
    s.click(d, ENTRY["ok"])
    s.dialog_gone(ADD_DLG, "the add dialog to close")


def case_romaji_add_ok(s):
    s.start()
    before = s.snapshot()
    w = open_romaji(s, "romaji-window")
    s.click(w, RMJ_ROW0)
    s.shot("romaji-row-selected", w)
    # くぁ typed as keysyms: the field takes them as text in the locale.
    add_entry(s, w, "qa", ["kana_KU", "kana_a"], shots=True)
    s.shot("romaji-after-add", w)
    commit_shipped(s, w, shots=True)

    sent = s.close_window("ok")
    writes = romaji_writes(sent)
    check(len(writes) == 1, "OK sent %s" % [m["ints"] for m in sent])
    path, section, key, table, shift_key, shift = writes[0]["strings"][:6]
    check([section, key, shift_key] == [SEC_CUSTOM, KEY_ROMAJI, KEY_SHIFT],
          "romaji write %s" % [section, key, shift_key])
    name = os.path.basename(path)
    was = parse_profile(decode_euc(before[name]))[SEC_CUSTOM][KEY_ROMAJI]
    check(int(table[:8], 16) == int(was[:8], 16) + 2,
          "the table written holds %s entries, %s were loaded" % (table[:8], was[:8]))
    # Two entries start with q: qa and q + doubled marker.
    check(int(table[INDEX_Q:INDEX_Q + 8], 16) & 0xFFFF == 2,
          "q's index word is %s" % table[INDEX_Q:INDEX_Q + 8])
    chars = table.lower()
    check("00710061ff78ff67" in chars, "qa giving ｸｧ is not in the table")
    check("0071001fff6f" in chars, "q + doubled marker giving ｯ is not in the table")
    check(s.profile(name)[SEC_CUSTOM][KEY_ROMAJI] == table,
          "the style file does not hold the written table")
    check(sent[-1]["ints"] == [CLOSE], "no close notification last")


def case_romaji_undo_ok(s):
    """Two spellings added, the second taken back with Ctrl+Z: 了解 and the
    style list window's 了解 write the table with the first alone."""
    s.start()
    w = open_romaji(s)
    add_entry(s, w, "qa", ["kana_KU", "kana_a"])
    add_entry(s, w, "qi", ["kana_KU", "kana_i"])
    s.click(w, RMJ_ROW0)
    s.keys("ctrl+z")
    s.click(w, RMJ["preview"])
    s.type("qaqikkyaNnshimbun")
    s.shot("romaji-after-undo", w)
    commit_shipped(s, w)

    sent = s.close_window("ok")
    writes = romaji_writes(sent)
    check(len(writes) == 1, "OK sent %s" % [m["ints"] for m in sent])
    table = writes[0]["strings"][3].lower()
    check(int(table[INDEX_Q:INDEX_Q + 8], 16) & 0xFFFF == 2,
          "q's index word is %s" % table[INDEX_Q:INDEX_Q + 8])
    check("00710061ff78ff67" in table, "qa giving ｸｧ is not in the table")
    check("00710069" not in table, "qi is still in the table after its undo")


def case_romaji_shift_rule(s):
    s.start()
    w = open_romaji(s)
    s.click(w, RMJ["special"])
    d = s.dialog(RULE_DLG, "the special-rule dialog")
    s.shot("special-rule", d)
    s.click(d, RULE_ATOZ)
    s.shot("special-rule-atoz", d)
    s.click(d, RULE["ok"])
    s.dialog_gone(RULE_DLG, "the special-rule dialog to close")
    commit_shipped(s, w)

    sent = s.close_window("ok")
    writes = romaji_writes(sent)
    check(len(writes) == 1, "OK sent %s" % [m["ints"] for m in sent])
    path, shift = writes[0]["strings"][0], writes[0]["strings"][5]
    check(shift == "する", "the shift rule written is %r" % shift)
    check(s.profile(os.path.basename(path))[SEC_CUSTOM][KEY_SHIFT] == "する",
          "the style file does not hold the shift rule")


def case_romaji_cancel(s):
    """Edits of every kind, each dialog on screen once, then 取消し."""
    s.start()
    before = s.snapshot()
    w = open_romaji(s)
    add_entry(s, w, "qa", ["kana_KU", "kana_a"])
    # A refused spelling: one message, the dialog stays with its fields.
    s.click(w, RMJ["add"])
    d = s.dialog(ADD_DLG, "the add dialog")
    s.click(d, ENTRY["roma"])
    s.type("k")
    s.click(d, ENTRY["kana"])
    s.keys("kana_KA")
    s.click(d, ENTRY["ok"])
    box = s.dialog(BOX_DLG, "the refusal")
    s.shot("add-refused", box)
    s.answer_box("the refusal", question=False)
    check(s.screen.find(instance=ADD_DLG) is not None, "the add dialog closed after a refusal")
    s.click(d, ENTRY["cancel"])
    s.dialog_gone(ADD_DLG, "the add dialog to close")
    # Search as typed: "ky" selects kya and scrolls it into view.
    s.click(w, RMJ_ROW0)
    s.click(w, RMJ["search"])
    s.type("ky")
    s.shot("romaji-search", w)
    s.click(w, RMJ["change"])
    c = s.dialog(CHANGE_DLG, "the change dialog")
    s.shot("change-dialog", c)
    s.click(c, ENTRY["cancel"])
    s.dialog_gone(CHANGE_DLG, "the change dialog to close")
    s.click(w, RMJ["delete"])
    q = s.dialog(BOX_DLG, "the removal question")
    s.shot("remove-question", q)
    s.answer_box("the removal question", question=True)
    s.shot("romaji-after-remove", w)
    s.click(w, RMJ["cancel"])
    s.dialog_gone(RMJ_DLG, "the romaji window to close")
    sent = s.close_window("ok")
    check(not romaji_writes(sent),
          "取消し in the romaji window still wrote the table: %s" % [m["ints"] for m in sent])
    check(s.snapshot() == before, "a file changed after 取消し in the romaji window")


CASES = {
    "romaji_add_ok": case_romaji_add_ok,
    "romaji_shift_rule": case_romaji_shift_rule,
    "romaji_cancel": case_romaji_cancel,
    "romaji_undo_ok": case_romaji_undo_ok,
}

if __name__ == "__main__":
    run(CASES)
