// The key change dialogs of the key customize window: change-key,
// change-all, change-function, change-all-functions, search, and the two
// helpers of the key dialogs (free-key chooser, key capture). Each builds its
// dialog over parent, runs it modally and returns 1 for OK (output set) or 0.
// The dialogs read the CKeyAssign for their checks and lists; they never
// change it.
#pragma once

#include <Xm/Xm.h>
#include <cstdint>

#include "key_assign.h"
#include "key_change.h"
#include "key_vocab.h"

enum {
    KEY_CHANGE_ALL_HELP_TOPIC = 12,
    KEY_CHG_ALL_FUNC_HELP_TOPIC = 13,
    KEY_CHANGE_KEY_HELP_TOPIC = 22,
    KEY_CHANGE_FUNC_HELP_TOPIC = 23,
};

// One slot of a function (row_value = function | slot << 16) in state: the new key.
int CKeyChangeKeyDlg_CKeyChangeKeyDlg(Widget parent, CKeyAssign* ka, uint32_t row_value, int state,
                                      uint16_t* key);
// One slot in several states: keys[s] = the new key, or 0 to leave state s.
int CKeyChangeAllDlg_CKeyChangeAllDlg(Widget parent, CKeyAssign* ka, uint32_t row_value,
                                      uint16_t keys[KEY_STATES]);
// One key in state: the chosen function.
int CKeyChangeFuncDlg_CKeyChangeFuncDlg(Widget parent, CKeyAssign* ka, uint16_t key, int state,
                                        uint16_t* function);
// One key in several states: funcs[s] = the function, or KEY_NONE to leave state s.
int CKeyChgAllFuncDlg_CKeyChgAllFuncDlg(Widget parent, CKeyAssign* ka, uint16_t key,
                                        uint16_t funcs[KEY_STATES]);
// Find a function among codes[0..n-1].
int CSearchDlg_CSearchDlg(Widget parent, const uint16_t* codes, int n, uint16_t* function);
// Pick one of the free keys.
int CAssignableDlg_CAssignableDlg(Widget parent, const KEYFREELIST* keys, uint16_t* key);
// Wait for a key press that names an assignable key.
int CChgFromKeyDlg_CChgFromKeyDlg(Widget parent, KEYCAPTURE* cap);
