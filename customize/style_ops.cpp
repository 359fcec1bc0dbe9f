// Style operations over the catalogue globals: the checks of the add and
// rename dialogs, insertion and deletion with their index moves, the
// add-style request and its answer, the browse folder, and the shipped-style
// question.
#include "style_ops.h"

#include <cstdio>
#include <cstring>

#include "resstr.h"
#include "style_file.h"
#include "ut_filelib.h"
#include "ut_strlib.h"

// Starts at 1, in line with the new-file radio that build checks when the add dialog is made.
int fl_GenkeiCheck = 1;
int StyleAdd_KeyNo = 0;
int StyleAdd_RmjNo = 0;
int Syukkaji_StyleNo = 0;
int fl_styadd = 0;

// Zero-initialised, so both hooks are null until filled: CNewStyleDlg_CNewStyleDlg then answers 0,
// and reinit_tables is skipped.
StyleOpsHooks style_ops_hooks = {};

namespace {

const char kPattern[] = "*.sty";
const char kRenameTitle[] = "ｽﾀｲﾙ名の変更";
const char kRenameEmpty[] = "ｽﾀｲﾙ名を入力してください";
const char kRenameUsed[] = "既存のｽﾀｲﾙ名は設定できません";
const char kQuestionLabel[] = "スタイル名:    ";
// Byte length above which the delete question breaks before "削除します。".
const size_t kDelLineMax = 44;

// Control characters would break the settings file's lines.
bool has_control(const char* s) {
    // Bytes are read unsigned, so EUC-JP bytes at or above 0x80 are not taken for control
    // characters; only 0x00 to 0x1F and 0x7F refuse.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s); *p; ++p)
        if (*p < 0x20 || *p == 0x7F) return true;
    return false;
}

// Offset just after the last '/' of s (0 when there is none), stepping over
// multibyte characters.
size_t after_last_slash(const char* s) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(s);
    size_t len = strlen(s);
    size_t after = 0;
    // Example: "a/b/c.sty" gives 4 and "c.sty" gives 0. Stepping a whole character at a time means
    // only a '/' that begins a character is counted.
    for (size_t i = 0; i < len;) {
        if (p[i] == '/') after = i + 1;
        i += euc_char_len(p + i, static_cast<int>(len - i));
    }
    return after;
}

bool in_catalogue(int slot) {
    // Bounded by both the count and STY_SLOTS, so a count beyond the arrays never yields an index
    // past them.
    return slot >= 0 && slot < sty_sname_ct && slot < STY_SLOTS;
}

// Names equal ignoring ASCII letter case. The bytes of a two-byte EUC-JP
// character are all above 0x80, so folding byte by byte touches only ASCII.
bool same_ignoring_case(const char* a, const char* b) {
    // The lengths are compared first because comparing only strlen(a) bytes would treat "abc" and
    // "ABCD" as equal.
    return strlen(a) == strlen(b) && aut_strnicmp(a, b, strlen(a)) == 0;
}

void move_slot(int to, int from) {
    // All four arrays move together, so each slot's live and saved copies stay paired.
    memcpy(sty_sname[to], sty_sname[from], STY_NAME_SIZE);
    memcpy(sty_sfname[to], sty_sfname[from], STY_PATH_SIZE);
    memcpy(sty_sname_save[to], sty_sname_save[from], STY_NAME_SIZE);
    memcpy(sty_sfname_save[to], sty_sfname_save[from], STY_PATH_SIZE);
}

void clear_slot(int slot) {
    memset(sty_sname[slot], 0, STY_NAME_SIZE);
    memset(sty_sfname[slot], 0, STY_PATH_SIZE);
    memset(sty_sname_save[slot], 0, STY_NAME_SIZE);
    memset(sty_sfname_save[slot], 0, STY_PATH_SIZE);
}

}  // namespace

StyOpMessage stya_message(int refusal) {
    const char* title = ResString(IDS_STYLE_ADD);
    switch (refusal) {
        case STYA_NAME_EMPTY:
            return {title, ResString(IDS_ENTER_STYLE_NAME)};
        case STYA_NAME_LONG:
            return {title, ResString(IDS_STYLE_NAME_LONG)};
        case STYA_FILE_BAD:
            return {title, ResString(IDS_ENTER_STYLE_FILE)};
        case STYA_NAME_USED:
            return {title, ResString(IDS_STYLE_NAME_USED)};
        case STYA_FULL:
            return {title, ResString(IDS_STYLES_FULL)};
        case STYA_NOT_SENT:
            return {title, ResString(IDS_STYLE_NOT_ADDED)};
        // STYA_OK and any unknown code give an empty text.
        default:
            return {title, ""};
    }
}

int stya_form_path(const char* folder, const char* file, char* path) {
    path[0] = '\0';
    const char* comp = file + after_last_slash(file);
    // Example: folder "/home/u/.tezu" and file "dir/user.sty" give comp "user.sty" and the path
    // "/home/u/.tezu/user.sty"; a file ending in "/" has an empty comp and is refused.
    if (!*comp || strcmp(comp, ".") == 0 || strcmp(comp, "..") == 0 || has_control(comp)) return 0;
    int n = snprintf(path, STY_PATH_SIZE, "%s/%s", folder ? folder : "", comp);
    // snprintf returns the length it wanted, so a cut path shows up here as n above STY_PATH_MAX.
    // A null folder yields "/" followed by the component.
    if (n < 0 || n > STY_PATH_MAX) {
        path[0] = '\0';
        return 0;
    }
    return 1;
}

int stya_check_add(const char* name, const char* file, char* path) {
    path[0] = '\0';
    if (!name) return STYA_NAME_LONG;
    if (!*name || has_control(name)) return STYA_NAME_EMPTY;
    if (strlen(name) > STY_NAME_MAX) return STYA_NAME_LONG;
    if (!file || !*file) return STYA_FILE_BAD;
    if (!stya_form_path(TezuFolderPath, file, path)) return STYA_FILE_BAD;
    // The name-in-use test is byte for byte; rename's check instead folds ASCII case.
    for (int i = 0; in_catalogue(i); ++i) {
        if (strcmp(sty_sname[i], name) == 0) {
            path[0] = '\0';
            return STYA_NAME_USED;
        }
    }
    // Every refusal after the path is formed empties path again, so path is filled only on
    // STYA_OK.
    if (sty_sname_ct >= STY_SLOTS) {
        path[0] = '\0';
        return STYA_FULL;
    }
    return STYA_OK;
}

int stya_model_count() {
    int n = 0;
    while (in_catalogue(n) && sty_sname[n][0]) ++n;
    return n;
}

int stya_model_initial() {
    int models = stya_model_count();
    // Example: with 3 models and no current style the result is 3, the position of the factory
    // setting; with current index 1 it is 1.
    if (sty_sname_ct > 0 && fl_nowstyle && sty_nowstyle_idx >= 0 && sty_nowstyle_idx < models)
        return sty_nowstyle_idx;
    return models;
}

const char* stya_model_file(int pos) {
    return pos >= 0 && pos < stya_model_count() ? sty_sfname_save[pos] : "";
}

int sty_insert_top(const char* name, const char* path) {
    // A negative count is refused too, which keeps the shifting loop below inside the arrays.
    if (sty_sname_ct >= STY_SLOTS || sty_sname_ct < 0) {
        fprintf(stderr, "style %s not added: the catalogue is full\n", name);
        return 0;
    }
    if (strlen(name) > STY_NAME_MAX || strlen(path) > STY_PATH_MAX) {
        fprintf(stderr, "style %s not added: name or path too long\n", name);
        return 0;
    }
    bool first = sty_sname_ct == 0;
    // The loop runs from the bottom up so each slot is copied before it is overwritten. Example:
    // with a count of 2 it moves slot 1 to 2, then 0 to 1, then clears 0.
    for (int i = sty_sname_ct; i >= 1; --i) move_slot(i, i - 1);
    clear_slot(0);
    aut_strlcpy(sty_sname[0], name, STY_NAME_SIZE);
    aut_strlcpy(sty_sfname[0], path, STY_PATH_SIZE);
    aut_strlcpy(sty_sname_save[0], name, STY_NAME_SIZE);
    aut_strlcpy(sty_sfname_save[0], path, STY_PATH_SIZE);
    ++sty_sname_ct;
    // The selection is set to 0 before sty_set_current_from_selection runs, so that call makes the
    // new slot current.
    sty_sname_idx = 0;
    fl_nonlist = 0;
    if (first) {
        // No style was current: the new one is.
        sty_set_current_from_selection();
        return 2;
    }
    // The current style moved down one slot with the others, so its index follows it.
    if (fl_nowstyle) ++sty_nowstyle_idx;
    return 1;
}

StyOpMessage stya_failure_message(const char* path) {
    return {ResString(IDS_STYLE_ADD),
            ResString(find_file(path) == 0 ? IDS_STYLE_FILE_EXISTS : IDS_STYLE_NOT_ADDED)};
}

void stya_browse_dir(char* dir, size_t size) {
    const char* path = "";
    if (fl_nowstyle && in_catalogue(sty_nowstyle_idx)) path = sty_sfname[sty_nowstyle_idx];
    size_t after = after_last_slash(path);
    if (after == 0) {
        aut_strlcpy(dir, TezuFolderPath, size);
        return;
    }
    // Example: "/a/b/x.sty" gives after 5 and so n 4, which is "/a/b"; "/x.sty" gives after 1, and
    // n stays 1 to keep the root.
    size_t n = after > 1 ? after - 1 : 1;  // "/x.sty" lies in "/"
    // The folder is cut to fit dir and is always terminated.
    if (n > size - 1) n = size - 1;
    memcpy(dir, path, n);
    dir[n] = '\0';
}

int styd_check() {
    // Having no selection is checked before the current-style refusal.
    if (!in_catalogue(sty_sname_idx)) return STYD_NONE;
    if (fl_nowstyle && sty_sname_idx == sty_nowstyle_idx) return STYD_CURRENT;
    return STYD_OK;
}

const char* styd_title() {
    // The title stands behind an opening quote mark (one two-byte character).
    const char* t = ResString(IDS_QUOTED_STYLE_DELETE);
    // t[1] must be non-zero, so a string of one byte is never skipped past its terminator.
    return static_cast<unsigned char>(t[0]) >= 0x80 && t[1] ? t + 2 : t;
}

StyOpMessage styd_message(int refusal) {
    if (refusal == STYD_CURRENT) return {styd_title(), ResString(IDS_CURRENT_NOT_DELETABLE)};
    return {styd_title(), ResString(IDS_CHOOSE_A_STYLE)};
}

void styd_question(const char* name, char* text, size_t size) {
    const char* head = ResString(IDS_DEL_QUESTION_HEAD);
    const char* tail = ResString(IDS_DEL_QUESTION_TAIL);
    // Four bytes of tail are two EUC-JP characters; those stay on the first line and the rest of
    // tail starts the second.
    if (strlen(head) + strlen(name) + strlen(tail) > kDelLineMax) {
        // "”を" stays with the name; "削除します。" goes on a line of its own.
        snprintf(text, size, "%s%s%.4s\n%s\n%s", head, name, tail, strlen(tail) > 4 ? tail + 4 : "",
                 ResString(IDS_ARE_YOU_SURE));
    } else {
        snprintf(text, size, "%s%s%s\n%s", head, name, tail, ResString(IDS_ARE_YOU_SURE));
    }
}

int styd_style_del() {
    int sel = sty_sname_idx;
    if (!in_catalogue(sel)) return 0;
    int last = sty_sname_ct - 1;
    // Example: with a count of 3 and sel 0, slots 1 and 2 move up and slot 2 is cleared; with sel
    // 2 nothing moves and the selection becomes 1.
    for (int i = sel; i < last; ++i) move_slot(i, i + 1);
    clear_slot(last);
    if (sel == last) sel = last > 0 ? last - 1 : 0;
    --sty_sname_ct;
    sty_sname_idx = static_cast<short>(sel);
    // styd_check refuses to delete the current style, so the deleted slot is either before the
    // current one, which shifts it up, or after it.
    if (sel < sty_nowstyle_idx) --sty_nowstyle_idx;
    // Emptying the catalogue returns to the no-list state; the selection is then 0.
    if (sty_sname_ct == 0) fl_nonlist = 1;
    return 1;
}

int styr_check(const char* name) {
    if (!name) return STYR_NAME_LONG;
    if (!*name || has_control(name)) return STYR_NAME_EMPTY;
    if (strlen(name) > STY_NAME_MAX) return STYR_NAME_LONG;
    for (int i = 0; in_catalogue(i); ++i) {
        // The selected slot is skipped, so changing only the case of its own name is accepted.
        if (i != sty_sname_idx && same_ignoring_case(sty_sname[i], name)) return STYR_NAME_USED;
    }
    return STYR_OK;
}

StyOpMessage styr_message(int refusal) {
    switch (refusal) {
        case STYR_NAME_EMPTY:
            return {kRenameTitle, kRenameEmpty};
        case STYR_NAME_LONG:
            return {kRenameTitle, ResString(IDS_STYLE_NAME_LONG)};
        case STYR_NAME_USED:
            return {kRenameTitle, kRenameUsed};
        default:
            return {kRenameTitle, ""};
    }
}

int styr_target_holds(const char* name, const char* path) {
    // Name and path must both still match; a reload that put another style in the slot fails here.
    return in_catalogue(sty_sname_idx) && strcmp(sty_sname[sty_sname_idx], name) == 0 &&
           strcmp(sty_sfname[sty_sname_idx], path) == 0;
}

StyOpMessage styr_gone_message() {
    return {kRenameTitle, ResString(IDS_CHOOSE_A_STYLE)};
}

void styr_rename(const char* name) {
    int sel = sty_sname_idx;
    if (!in_catalogue(sel)) return;
    aut_strlcpy(sty_sname[sel], name, STY_NAME_SIZE);
    aut_strlcpy(sty_sname_save[sel], name, STY_NAME_SIZE);
    // The current style's copies change too, so the editors and the current name keep showing the
    // new name.
    if (sel == sty_nowstyle_idx) {
        aut_strlcpy(style_name, name, STY_NAME_SIZE);
        aut_strlcpy(sty_sname_key_save, name, STY_NAME_SIZE);
        aut_strlcpy(sty_sname_rmj_save, name, STY_NAME_SIZE);
    }
}

void sty_file_component(const char* path, char* out, size_t size) {
    aut_strlcpy(out, path + after_last_slash(path), size);
}

void CNewStyleDlg_Text(char* text, size_t size) {
    const char* name = ResString(IDS_FACTORY_SETTING);
    if (!fl_nonlist) {
        // An out-of-range current index falls back to slot 0.
        int cur = sty_nowstyle_idx >= 0 && sty_nowstyle_idx < STY_SLOTS ? sty_nowstyle_idx : 0;
        name = sty_sname_save[cur];
    }
    // At most STY_NAME_SIZE - 1 bytes of the name are printed.
    snprintf(text, size, "%s%.*s\n\n%s", kQuestionLabel, static_cast<int>(STY_NAME_SIZE - 1), name,
             ResString(IDS_SHIPPED_STYLE_NOTE));
}

int CNewStyleDlg_CNewStyleDlg() {
    if (!style_ops_hooks.ask_overwrite) {
        fprintf(stderr, "no dialog to ask whether a shipped style may be overwritten\n");
        return 0;
    }
    char text[512];
    CNewStyleDlg_Text(text, sizeof text);
    if (style_ops_hooks.ask_overwrite(text) != 1) return 0;
    // The no-list state is left, and a current style is set, before reinit_tables runs, since that
    // hook loads the current style's tables.
    if (fl_nonlist) {
        fl_nonlist = 0;
        fl_nowstyle = 1;
        if (style_ops_hooks.reinit_tables) style_ops_hooks.reinit_tables();
    }
    return 1;
}

int CKeyMainDlg_KeyEndCheck() {
    const char* path = in_catalogue(sty_nowstyle_idx) ? sty_sfname[sty_nowstyle_idx] : "";
    // With the no-list state set, IsStdStyleFile gives 1, so an empty catalogue always asks; with
    // no current style the path is "".
    if (!IsStdStyleFile(fl_nonlist, TezuFolderPath, path)) return 1;
    return CNewStyleDlg_CNewStyleDlg();
}
