// Style operations on the catalogue: add, delete, rename, and the question
// asked before a shipped style is overwritten. The rules live here, over the
// catalogue globals; the dialogs only read their fields, show what these
// functions decide, and call them.
#pragma once

#include <cstddef>

#include "resstr.h"
#include "style_catalog.h"

// Add dialog state.
extern int fl_GenkeiCheck;    // 1: make a new style file, 0: add an existing one
extern int StyleAdd_KeyNo;    // chosen position of the key model list
extern int StyleAdd_RmjNo;    // chosen position of the romaji model list
extern int Syukkaji_StyleNo;  // position of "出荷時設定" in both model lists
extern int fl_styadd;         // 1 after an add succeeded, until the list is refreshed

// A message to show: title and text (EUC-JP).
typedef TezuMessage StyOpMessage;

// Results of the add check (0 accepts).
enum {
    STYA_OK = 0,
    STYA_NAME_EMPTY = 1,  // no name, or one holding control characters
    STYA_NAME_LONG = 2,   // does not fit a catalogue slot
    STYA_FILE_BAD = 3,    // no usable file name, or the formed path does not fit
    STYA_NAME_USED = 4,   // byte for byte the name of a catalogued style
    STYA_FULL = 5,        // the catalogue holds 30 styles
    STYA_NOT_SENT = 6,    // the request for a new style file could not go out
};
StyOpMessage stya_message(int refusal);

// Path of a new style file: folder + "/" + the last component of file (what
// follows its last "/"). Returns 1 and fills path (STY_PATH_SIZE bytes), or 0
// when that component is empty, ".", "..", holds control characters, or the
// path would not fit; path is then "".
int stya_form_path(const char* folder, const char* file, char* path);

// Checks of the add dialog's 了解, in order: name, file, path, name in use,
// room. A null name or file stands for a field too long to read. On STYA_OK
// path (STY_PATH_SIZE bytes) holds the style file's path in TezuFolderPath.
int stya_check_add(const char* name, const char* file, char* path);

// Model lists: the catalogue's names in slot order up to the first empty
// one, then "出荷時設定" (at position stya_model_count()).
int stya_model_count();
// Position both lists start at: the current style's, or "出荷時設定".
int stya_model_initial();
// File of the style at model position pos (its saved path), or "" for
// "出荷時設定" and any position outside the list.
const char* stya_model_file(int pos);

// Inserts (name, path) at the top: every slot moves down one (live and
// saved copies), the current index follows its style, slot 0 becomes the
// selected one; the first style of an empty catalogue becomes the current
// style. Returns 2 for that first style, 1 for any other, or 0 (nothing
// changed, a line on standard error) when the catalogue is full or a value
// does not fit.
int sty_insert_top(const char* name, const char* path);

// Why the server made no style file at path: the file is there already, or
// it could not be made.
StyOpMessage stya_failure_message(const char* path);

// Folder the browse button lists: the current style file's folder, or
// TezuFolderPath when there is no current style or its path has no "/".
void stya_browse_dir(char* dir, size_t size);
// Delete. 0 when the selected style may be deleted, else the refusal: the
// selected style is the current style.
enum { STYD_OK = 0, STYD_CURRENT = 1, STYD_NONE = 2 };
int styd_check();
StyOpMessage styd_message(int refusal);
// Title of the delete question and its text for a style name; text holds
// size bytes and is cut only when size is too small for any name of a slot.
const char* styd_title();
void styd_question(const char* name, char* text, size_t size);
// Removes the selected style: later slots move up (live and saved copies),
// the last one is emptied, the selection stays in the list, the current
// index follows its style. Returns 1, 0 when nothing is selected.
int styd_style_del();

// Rename. 0 accepts name for the selected style.
enum { STYR_OK = 0, STYR_NAME_EMPTY = 1, STYR_NAME_LONG = 2, STYR_NAME_USED = 3 };
// A null name stands for a field too long to read. Another slot's name equal
// ignoring ASCII letter case is in use; the selected slot's own is not.
int styr_check(const char* name);
StyOpMessage styr_message(int refusal);
// The selected slot still holds the style (name, path) the rename dialog
// was opened on; a catalogue reloaded meanwhile may have moved it.
int styr_target_holds(const char* name, const char* path);
StyOpMessage styr_gone_message();
// Stores name into the selected slot (live and saved) and, for the current
// style, into the current style's name and the editors' copies.
void styr_rename(const char* name);
// Last component of path (after its last "/"), into out of size bytes.
void sty_file_component(const char* path, char* out, size_t size);

// The shipped-style question. The dialog itself is the window layer's;
// both hooks are filled in app_connect.
struct StyleOpsHooks {
    // Question dialog: asks text; returns 1 for "上書き保存", 0 for "取消し".
    int (*ask_overwrite)(const char* text);
    // Table stores: factory key and romaji tables, then the current style's
    // where its file can be read.
    void (*reinit_tables)();
};
extern StyleOpsHooks style_ops_hooks;

// Text of the question: the style name (the current style's saved name, or
// "出荷時設定" for an empty catalogue) and the explanation.
void CNewStyleDlg_Text(char* text, size_t size);
// Asks the question: 1 overwrite, 0 not (also without a dialog to ask with).
// Overwriting with an empty catalogue leaves its no-list state and
// reinitialises the tables.
int CNewStyleDlg_CNewStyleDlg();
// At an editor's 了解 with changes: 1 when the editor may close (the current
// style is not shipped, or overwriting was agreed), 0 when it stays open.
int CKeyMainDlg_KeyEndCheck();
