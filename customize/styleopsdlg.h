// Dialogs of the style operations opened from the style list window: add
// (with the remote file dialog for browsing), delete with its question,
// rename, and the shipped-style question asked by the customizers.
#pragma once

#include <Xm/Xm.h>

// Add dialog widgets, named by control id; null while it is closed.
extern Widget IDC_RADIO_NEW;       // "新規作成し追加"
extern Widget IDC_RADIO_EXIST;     // "既存スタイルファイルの追加"
extern Widget IDC_EDIT_STYLENAME;  // style name (30 characters)
extern Widget IDC_EDIT_STYLEFILE;  // style file
extern Widget IDC_BUTTON_REF;      // "参照..."
extern Widget IDC_COMBO_KEY;       // key model list
extern Widget IDC_COMBO_RMJ;       // romaji model list
extern Widget IDC_REMOTE_FILE;     // the add dialog's remote file dialog
// Rename dialog widgets.
extern Widget IDC_EDIT_NAME;  // new style name (30 characters)
extern Widget IDC_EDIT_FILE;  // last component of the style file, display only

enum {
    STYLE_ADD_HELP_TOPIC = 9,
    STYLE_NAME_HELP_TOPIC = 10,
    NEW_STYLE_HELP_TOPIC = 24,
    STYLE_NAME_CHARS = 30,
};

// The add dialog ("追加..."): runs until it closes; 1 after an add.
int CStyleAddDlg_CStyleAddDlg();
// Its 了解: 1 added, 0 refused with a message, -1 request sent and the
// answer pending (also while an earlier answer is still pending).
int stya_style_add(Widget window);
// The add-style answer (STYA_REPLY_ADDED closes the dialog, a failure says
// why) and the browse listing, while the dialog is open.
void CStyleAddDlg_OnAnswer(int outcome, const char* name, const char* path);
void CStyleAddDlg_OnListing(int n, const char* const* names);

// "削除": asks, then deletes the selected style. 1 when it was deleted.
int StyleSelectDel(Widget list);

// The rename dialog ("名称変更..."): 1 after a rename.
int CChgNameDlg_CChgNameDlg();
// Its 了解: 1 renamed, 0 refused with a message.
int CChgNameDlg_OnOK();

// The shipped-style question dialog: 1 for "上書き保存", 0 for "取消し".
int CNewStyleDlg_Ask(const char* text);

// A new showing or the end of one: every open message box is answered and
// every open dialog closes as cancelled (TezuDlgEndAll); an awaited
// add-style answer is no longer wanted.
void StyleOpsDlg_EndAll();
