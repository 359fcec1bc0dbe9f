// The key customize window: the current style's key table as a list of
// fixed-width lines, by function or by key, with change, delete and search
// through the key change dialogs. It edits its own CKeyAssign and copies it
// into the working key table only when it closes with 了解.
#pragma once

#include <Xm/Xm.h>

#include "key_assign.h"

// Widgets, named by control id (null while the window is closed).
extern Widget IDD_KEY_MAIN;        // the window's board
extern Widget IDC_STATIC_STYLE;    // current style's name
extern Widget IDC_RADIO_ALL;       // "すべて表示"
extern Widget IDC_RADIO_SETTED;    // "設定済みの項目のみ表示"
extern Widget IDC_BUTTON_SEARCH;   // "機能を検索..." / "キーを検索..."
extern Widget IDC_LIST_KEY;        // title line and one line per row
extern Widget IDC_RADIO_FUNC;      // "機能"
extern Widget IDC_RADIO_KEY;       // "キー"
extern Widget IDC_STATIC_EXPLAIN;  // explanation line
extern Widget IDC_BUTTON_CHANGE;   // "変更..."
extern Widget IDC_BUTTON_DELETE;   // "削除"
extern Widget IDC_BUTTON_UNDO;     // "元に戻す" (Ctrl+Z)
extern Widget IDC_BUTTON_REDO;     // "やり直し" (Ctrl+Y)
extern Widget IDC_BUTTON_EXPORT;   // "書き出し..."
extern Widget IDC_BUTTON_IMPORT;   // "読み込み..."

enum { KEY_MAIN_HELP_TOPIC = 11 };

// View and show mode (KEY_VIEW_..., KEY_SHOW_...): kept for the whole process.
extern int CKeyMainDlg_m_mode;
extern int CKeyMainDlg_m_showMode;

// The object the open window edits (tests read it).
extern CKeyAssign CKeyMainDlg_keyAssign;

// Builds the window over the style list window, runs it until it closes;
// 1 after 了解 (the working key table holds the edits), 0 after 取消し.
int CKeyMainDlg_CKeyMainDlg();

// The steps of CKeyMainDlg_CKeyMainDlg without its loop, for the benchmarks.
// Open builds the window hidden, loads the working key table and fills the
// list (0 when it is open already); Load is its part after the widgets: Init
// from the working key table, the rows and lines of the current view, the
// list filled; Refresh fills the list again after an edit of
// CKeyMainDlg_keyAssign and selects row as after a change; Close destroys the
// window as 取消し does.
int CKeyMainDlg_Open();
void CKeyMainDlg_Load();
void CKeyMainDlg_Refresh(int row);
void CKeyMainDlg_Close();

void CKeyMainDlg_OnBtnChange();
void CKeyMainDlg_OnBtnDelete();
void CKeyMainDlg_OnBtnSearch();
// Undo and redo of the changes made in this opening (at most 100 steps).
void CKeyMainDlg_OnBtnUndo();
void CKeyMainDlg_OnBtnRedo();
// The table as a TSV file (the format of tezu12-style), chosen in a file
// selection dialog; an import replaces the table as one undoable step, or
// changes nothing and lists the file's first errors.
void CKeyMainDlg_OnBtnExport();
void CKeyMainDlg_OnBtnImport();
