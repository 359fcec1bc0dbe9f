// What the romaji customize window and its add, change and special-rule
// dialogs do, below the widgets: reading the typed romaji and kana, adding,
// changing and removing entries with their doubled-consonant entries,
// searching the list, applying the special rules, and opening, committing and
// discarding the working table. The windows only wire widgets to these.
//
// Functions that may refuse return 0 when done, else the resource string id
// of the one message to show; the table is then as it was.
#pragma once

#include "rmj_rows.h"
#include "romakana.h"
#include "special_rule.h"

// Resource strings of the romaji windows.
enum {
    RMJ_MSG_TITLE = 2048,      // "ローマ字カスタマイス": title of every message
    RMJ_MSG_DEL_TITLE = 2051,  // "ローマ字定義の削除"
    RMJ_MSG_NO_ROMA = 2080,    // "ローマ字を入力してください"
    RMJ_MSG_NOT_ROMA = 2081,   // "ローマ字以外の文字が含まれています"
    RMJ_MSG_ROMA_LONG = 2082,  // "ローマ字つづりは4文字以内です"
    RMJ_MSG_ROMA_FIXED = 2084,  // "このローマ字のつづりはカスタマイズできません"
    RMJ_MSG_ROMA_EXISTS = 2085,  // "同じローマ字のつづりが登録されています"
    RMJ_MSG_NOT_KANA = 2086,     // "かな以外の文字が含まれています"
    RMJ_MSG_FULL = 2089,         // "これ以上設定できません。..." (550 entries)
    RMJ_MSG_FAILED = 2091,       // "登録できませんでした"
    RMJ_MSG_DEL_HEAD = 2093,     // "ローマ字定義\n”"
    RMJ_MSG_DEL_TAIL = 2094,     // "”\nを削除します。\nよろしいですか？"
    RMJ_MSG_NO_KANA = 2095,      // "かなを入力してください"
    RMJ_MSG_KANA_LONG = 2096,    // "かなは6文字以内です"
    RMJ_MSG_NO_START = 3008,     // "起動できませんでした" (special-rule dialog)
};

enum {
    RMJ_ROMA_FIELD = 9,   // romastring: 8 bytes and the terminator
    RMJ_KANA_FIELD = 13,  // kanastring: 12 bytes and the terminator
    RMJ_OLD_FIELD = 7,    // m_oldroma, m_oldkana
    RMJ_QUESTION_TEXT = 256,
};

// Texts passed between the main window and the add and change dialogs.
extern char romastring[RMJ_ROMA_FIELD];
extern char kanastring[RMJ_KANA_FIELD];
// The entry the change dialog was opened on, normalized.
extern char m_oldroma[RMJ_OLD_FIELD];
extern char m_oldkana[RMJ_OLD_FIELD];

// The main window's state: the engine on RKINFO, its rows, the selected row
// (-1 for none) and the row count.
extern CRomaKanaA m_romakanaA;
extern RmjRows rmjmain_rows;
extern int rmjmain_row;
extern int rmjmain_matrix_nums;

// Typed romaji and kana after normalization: the byte form of the table.
struct RmjInput {
    char roma[RK_MAX_ROMA + 1];  // lower-case ASCII, terminated
    int romaLen;
    char kana[RK_MAX_KANA + 1];  // half-width katakana, ASCII, former kana; terminated
    int kanaLen;
};

// Copies src into dst (size bytes, terminated), cut at the last whole EUC-JP
// character that fits. Returns the length.
int RmjCopyText(char* dst, int size, const char* src);

// Normalizes the texts of the romaji and kana fields (EUC-JP, any length).
// Kana: two-byte characters through Shift_JIS to half-width form, half-width
// katakana taken as their byte, three-byte characters refused. Romaji:
// converted to half-width directly, letters lower-cased. Checks in order:
// romaji empty 2080, kana empty 2095, romaji 5 bytes or more 2082, a romaji
// byte outside 0x21-0x7E 2081, kana 7 bytes or more 2096, a kana byte outside
// 0x21-0x7E and 0xA1-0xE4 2086.
int RmjNormalizeInput(const char* romaText, const char* kanaText, RmjInput* out);

// Message for an error of CRomaKana::SetRomaConstruction.
int RmjErrorMessage(int error);

// Adds the entry; when it is the only entry of its first letter, and that is
// a consonant b-y other than m and n, also letter + doubled marker giving
// small tsu. A doubled entry the table has no room for undoes the add.
int RmjAddEntry(CRomaKanaA& rk, const RmjInput& in);

// Replaces the entry whose stored romaji is oldRoma by in. A failure puts the
// old entry back. When the first letter changed, the new letter gets its
// doubled entry as on adding and the old letter loses one left alone.
int RmjChangeEntry(CRomaKanaA& rk, const uint16_t* oldRoma, int oldLen, const RmjInput& in);

// Removes the entry, and the doubled entry of its first letter when that is
// all the letter has left (never for m and n). 1 when removed, 0 when there
// was no such entry (nothing changes, nothing to say).
int RmjRemoveEntry(CRomaKanaA& rk, const uint16_t* roma, int len);

// Adds the rule entries of the words 1-4 and 6-8 that are 1 and removes those
// of the words that are 0. A word whose entries do not all fit is left out
// and set to 0; the result is then the message of its engine error (2089 or
// 2091 for a full table), else 0. Entries already present or absent are no
// error.
int RmjApplySpecialWords(CRomaKanaA& rk, int* words);

// Row of rows that matches text, examining from row from on and wrapping
// around to stop before it; -1 for none or when from is no row. A row matches
// when text, or its full-width form, begins the romaji in full-width form or
// the kana; byte-wise, case-sensitive. An empty text matches the first row.
int RmjFindRow(const RmjRows* rows, const char* text, int from);

// The delete question for a row: 2093, the full-width romaji, "−", the kana,
// 2094. Returns the length.
int RmjRemoveQuestion(const RmjRow& row, char* text, int size);

// ---- The main window over RKINFO ----

// Opening: RKINFO = RKINFO_SAVE (with the fill-default flag when the
// catalogue is empty), the engine attached, special-rule words 1-13 cleared
// and derived from the table, the rows built, no row selected. The words as
// they then are, and the style as the editors' copies and the romaji store
// name it, become what Cancel restores.
void RmjMainOpen(int nonlist);
// Rebuilds the rows (deriving words) and keeps the selected row inside them.
void RmjMainRefill();
// OK after the shipped-style check: RKINFO_SAVE = RKINFO.
void RmjMainCommit();
// OK: when StyleSelectRmjCheck(0) reports a change, endCheck (the
// shipped-style question) must return 1 first, else nothing happens and the
// result is 0. A question that reloaded the tables (an empty catalogue made
// new) does not lose the window's edits: the working table and the
// special-rule words are put back before they are committed. Returns 1
// when committed.
int RmjMainOk(int (*endCheck)());
// Cancel: the special-rule words and the style's names as at opening,
// RKINFO = RKINFO_SAVE.
void RmjMainCancel();

// The add dialog's OK with the two field texts: 0 when the entry was added.
// The rows are rebuilt by RmjMainRefill after the dialog, OK or not.
int RmjMainAdd(const char* romaText, const char* kanaText);
// Opening the change dialog on the selected row: romastring, kanastring,
// m_oldroma, m_oldkana. 0 when no row is selected (no dialog), else 1.
int RmjMainChangeOpen();
// The change dialog's OK: 0 when changed.
int RmjMainChange(const char* romaText, const char* kanaText);
// Removing the selected row after the question was answered yes. 1 when an
// entry was removed. The rows are rebuilt and the selection kept inside them.
int RmjMainRemove();
// Search field typed: from the selected row. "次を検索": from the row after it.
// The match becomes the selected row; returns it, or -1 (selection kept).
int RmjMainSearch(const char* text);
int RmjMainSearchNext(const char* text);
// The special-rule dialog's OK: special_rule_item applied to RKINFO, rows
// rebuilt, the previous row selected again (row 0 when none was). Returns 0
// or the message to show.
int RmjMainSpecialApply();

// ---- Undo and redo within one opening of the window ----
//
// Every change above that alters the table or the special-rule words (an
// add, a change, a removal with its doubled entry, the special rules applied,
// a replacement of the whole table) is one step; refused or empty changes
// are none. A new step after an undo drops the steps that could be redone; at
// most EditHistory::DEFAULT_LIMIT steps are kept. Opening the window forgets
// them.
int RmjMainCanUndo();
int RmjMainCanRedo();
// Puts the table and the words back as they were before the last step (or
// after the last undone one), rebuilds the rows and selects the entry the
// step touched as it is listed then. 1 when done, 0 with nothing to do.
int RmjMainUndo();
int RmjMainRedo();
// Replaces the working table by info as one step (an import): the special-
// rule words 1-13 derived from it afresh, word 0 set from the shift-key rule
// value when shift is given ("する" sets it), else kept. Returns 1 when the
// table or the words changed.
int RmjMainReplace(const tag_RomaKanaInfo& info, const char* shift);
// The shift-key rule's value of word 0 ("する" or "しない").
const char* RmjMainShiftValue();

// Whether the special-rule dialog's box of word takes input: the boxes of
// words 1-4 do not while the box of word 0 is checked (shiftAtoZ 1).
int RmjSpecialBoxSensitive(int word, int shiftAtoZ);
// A box label for display: the text before its tab, padded with spaces to
// column display columns (bytes other than 0x8E count one), then the text
// after the tab and the blanks that follow it. Text without a tab is copied.
// dst holds size bytes and is terminated. Returns the length.
int RmjTabLabel(const char* text, int column, char* dst, int size);
