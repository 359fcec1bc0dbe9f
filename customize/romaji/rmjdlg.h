// The romaji customize window and its dialogs: add and change one spelling,
// and the special rules. Each runs modally and returns when it has closed.
#pragma once

#include <Xm/Xm.h>

// Main window widgets, named by control id; null while it is closed. (The
// key window has widgets of the same names: these live in their own scope.)
namespace CRmjMainDlg {
extern Widget IDD_RMJ_MAIN;        // the window's board
extern Widget IDC_STATIC_STYLE;    // the current style's name
extern Widget IDC_MATRIX_RMJ;      // the list: "ローマ字" and "かな"
extern Widget IDC_EDIT_SEARCH;     // search text
extern Widget IDC_BUTTON_SPECIAL;  // "特殊設定..."
extern Widget IDC_BUTTON_NEXT;     // "次を検索"
extern Widget IDC_BUTTON_CHANGE;   // "変更..."
extern Widget IDC_BUTTON_ADD;      // "追加..."
extern Widget IDC_BUTTON_DELETE;   // "削除"
extern Widget IDC_BUTTON_UNDO;     // "元に戻す" (Ctrl+Z)
extern Widget IDC_BUTTON_REDO;     // "やり直し" (Ctrl+Y)
extern Widget IDC_BUTTON_EXPORT;   // "書き出し..."
extern Widget IDC_BUTTON_IMPORT;   // "読み込み..."
extern Widget IDC_EDIT_PREVIEW;    // "試し入力": romaji to try
extern Widget IDC_STATIC_PREVIEW;  // the kana the working table gives for it
}  // namespace CRmjMainDlg

enum {
    RMJ_MAIN_HELP_TOPIC = 15,
    SPECIAL_RULE_HELP_TOPIC = 16,
};

// The window ("ローマ字カスタマイズ..." of the style list window): 1 after
// 了解, 0 after 取消し.
int CRmjMainDlg_CRmjMainDlg();
// The steps of CRmjMainDlg_CRmjMainDlg without its loop, for the benchmarks.
// Open builds the window hidden, opens the working table and fills the list
// (0 when it is open already); Load is its part after the widgets: the table
// copied from the saved one, the rows built, the matrix filled; Refill shows
// the rows again after an edit of the table (as after the add dialog); Close
// destroys the window as 取消し does.
int CRmjMainDlg_Open();
void CRmjMainDlg_Load();
void CRmjMainDlg_Refill();
void CRmjMainDlg_Close();
void CRmjMainDlg_OnBtnAdd();
void CRmjMainDlg_OnBtnChange();
void CRmjMainDlg_OnBtnDelete();
void CRmjMainDlg_OnBtnNext();
void CRmjMainDlg_OnBtnSpecial();
void CRmjMainDlg_OnBtnUndo();
void CRmjMainDlg_OnBtnRedo();
// 書き出し...: the working table and the shift-key rule as a TSV file the
// user chooses. 読み込み...: a TSV file into the working table as one step;
// a file with faults changes nothing and says where they are.
void CRmjMainDlg_OnBtnExport();
void CRmjMainDlg_OnBtnImport();
// A cell or row of the list was picked: it becomes the current row.
void CRmjMainDlg_OnSelectRow(int row);

// Add ("ローマ字の追加") and change ("ローマ字の変更") dialogs over parent:
// 1 when the table was changed, 0 after 取消し. The change dialog starts
// with romastring and kanastring. Refused input keeps the dialog open.
int CRmjAddDlg_CRmjAddDlg(Widget parent);
int CRmjChangeDlg_CRmjChangeDlg(Widget parent);

// The special-rule dialog ("ローマ字特殊設定") over parent, showing and on
// 了解 setting special_rule_item: 1 after 了解, 0 after 取消し, -1 when it
// could not be started.
int CSpecialRuleDlg_CSpecialRuleDlg(Widget parent);
