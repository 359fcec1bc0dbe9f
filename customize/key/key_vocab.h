// Key vocabulary: input states, functions and their groups, the states in
// which each function is effective, key codes and their display names, and
// the conversion of a captured X key into a key code.
#pragma once

#include <cstdint>

#include "key_table.h"

enum {
    KEY_FUNC_CODES = 208,    // function codes 0-207
    KEY_FUNC_DISPLAY = 112,  // customizable functions, display index 0-111
    KEY_GROUPS = 8,
    KEY_YUUKOU_ROWS = 11,
    KEY_YUUKOU_COLS = 41,  // 20 ranges (low, high) and one spare
    KEY_FUNCTBL_SIZE = 46,
    KEY_KEYCODETBL_SIZE = 89,
    KEY_NAME_BUF = 64,  // room for any key's display name
    KEY_HARD_ID = 7,    // the keyboard type in use
};

// Key code bits.
const uint16_t KEYCODE_FUNC = 0x0100;   // function key: low byte is its number
const uint16_t KEYCODE_FUNC2 = 0x0200;  // looked up like KEYCODE_FUNC
const uint16_t KEYCODE_SHIFT = 0x0400;
const uint16_t KEYCODE_CTRL = 0x1000;
const uint16_t KEYCODE_KANJI = 0x0160;  // conversion key; nameless under type 7

// Resource ids of the key vocabulary.
enum {
    IDS_FUNC_NAME_BASE = 512,  // + display index
    IDS_KEY_NOASSIGN = 773,    // "no key" choice
    IDS_KEY_NOCHANGE = 774,    // "leave unchanged" choice
    IDS_KEY_CHAR_BASE = 784,   // + code for 0x00-0x20
    IDS_KEY_DIGIT_BASE = 816,  // + (code & 0x0F) for "1"-"9"
    IDS_KEY_DIGIT_ZERO = 826,
};

// State names, 50-byte NUL-padded fields.
extern const char STATE_LIST[KEY_STATES][50];
// Column headers: first column 30 bytes, states 20 bytes each but the last.
extern const char STATE_LIST_MAP_JNN[];
extern const char STATE_LIST_MAP_KEY[];

// Display index of every function code, -1 when not customizable.
extern const int32_t ktb_ui[KEY_FUNC_CODES];
// Number of display indexes in each group, in display order.
extern const uint16_t key_g[KEY_GROUPS];
extern const char GROUP_LIST[KEY_GROUPS][50];

// Effective function-code ranges per row: up to 20 (low, high) pairs ending
// at a low value of 0xFF. States 0-6 use rows 0-6, state 7 uses row 9.
extern const int32_t Key_Yuukou_Tbl[KEY_YUUKOU_ROWS][KEY_YUUKOU_COLS];

// Function keys: number (low byte of the key code) and base name id; the
// name of keyboard type t is base + 256 * t.
struct FUNCTBL {
    uint16_t number;
    uint16_t id;
};
extern const FUNCTBL FuncTbl[KEY_FUNCTBL_SIZE];

// Captured keysym (upper-case form) to virtual key; the virtual key numbers
// are the key codes without modifiers.
struct KEYSYMCODE {
    uint32_t keysym;
    uint16_t vk;
};
extern const KEYSYMCODE KeysymcodeTbl[];
extern const int KeysymcodeTblSize;

// Virtual key to its base name id.
struct KEYCODENAME {
    uint16_t vk;
    uint16_t id;
};
extern const KEYCODENAME KeycodeTbl[KEY_KEYCODETBL_SIZE];

// Keyboard type and its copy; set by InitHard.
extern int HardID;
extern int HardIDSp;

extern const char* pShiftKeyTop;
extern const char* pCtrlKeyTop;

// Sets the keyboard type (always 7).
void InitHard();

// Resource id of the key's name (modifiers ignored), or 0 when the key has none.
int GetKeyID(uint16_t key);

// Writes the display name of key into text (KEY_NAME_BUF bytes): the Shift
// and Ctrl prefixes, then the name. 0xFFFF gives "" and 1. A key with no id
// fails with the prefixes left; a key whose name is missing, empty or starts
// with a blank fails with an empty text.
int KeyConvertString(uint16_t key, char* text);

// True when function code func may be assigned in state (0-7).
bool keyEffective(int func, int state);

// Display index of func, or -1 when it has none (also for codes out of range).
int KeyFuncDisplayIndex(int func);
// Function code shown at display index, or -1.
int KeyFuncAtDisplay(int display);
// Orders function codes by display index; codes without one go last, by code.
int KeyFuncCompare(int a, int b);
// First display index of group g (0-7).
int KeyGroupFirst(int g);

// Modifier bits of an X key event's state (the values of X.h).
const unsigned KEYCAP_SHIFT_MASK = 1u << 0;
const unsigned KEYCAP_CONTROL_MASK = 1u << 2;
const unsigned KEYCAP_MOD1_MASK = 1u << 3;

struct KEYCAPTURE {
    uint16_t code;  // key code without modifiers (0x0100 set for function keys)
    int name_id;    // base name id (784-826 character keys, 848-888 others)
    int shift;      // 1 when Shift is held
    int ctrl;       // 1 when Ctrl is held; always 1 for "@"-"_" and "0"-"9"
};

// Converts a pressed key (its keysym and the event's modifier state) into a
// key code. Returns 0 when Alt (Mod1) is held or the key is not assignable.
int KeyCaptureConvert(unsigned long keysym, unsigned state, KEYCAPTURE* out);
