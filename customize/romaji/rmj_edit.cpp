// The romaji customize window's logic: input normalization, edits with their
// doubled-consonant entries, search, special rules, opening and closing.
#include "rmj_edit.h"

#include <cstring>

#include "edit_history.h"
#include "profile_names.h"
#include "resstr.h"
#include "romaji_store.h"
#include "style_catalog.h"
#include "ut_strlib.h"
#include "ut_codeconv.h"

char romastring[RMJ_ROMA_FIELD];
char kanastring[RMJ_KANA_FIELD];
char m_oldroma[RMJ_OLD_FIELD];
char m_oldkana[RMJ_OLD_FIELD];

CRomaKanaA m_romakanaA;
RmjRows rmjmain_rows;
int rmjmain_row = -1;
int rmjmain_matrix_nums;

namespace {

enum : unsigned char {
    kSmallTsu = 0xAF,  // ｯ
    kNoHalf = 0xFF,    // a character without a half-width form: 0xFF 0xFF
};

// Special-rule words when the window opened, for Cancel.
int s_openWords[SPECIAL_RULE_WORDS];
// Stored romaji of the entry the change dialog was opened on.
uint16_t s_changeRoma[RK_MAX_ROMA];
int s_changeLen;
// The table before an edit, to put back when the edit fails half way.
tag_RomaKanaInfo s_before;

bool IsEucByte(unsigned char b) {
    return b >= 0xA1 && b <= 0xFE;
}

// Half-width form (Z2H) of one character of n bytes (1 or 2, Shift_JIS for
// two) into out (2 bytes); returns the bytes written.
int HalfOf(unsigned char b0, unsigned char b1, int n, unsigned char* out) {
    const char src[3] = {static_cast<char>(b0), static_cast<char>(n == 2 ? b1 : 0), 0};
    char dst[5];
    const int len = Z2H(src, dst);
    for (int i = 0; i < len && i < 2; ++i) out[i] = static_cast<unsigned char>(dst[i]);
    return len < 2 ? len : 2;
}

// Half-width form of a typed text, character by character, never past the
// terminator. Kana go through Shift_JIS first, half-width katakana (0x8E xx)
// are their byte; romaji two-byte characters go to Z2H as they are. A
// three-byte character, a bad byte or a cut character has no half-width form.
// Keeps at most max bytes in out and stops once more than max were made, so
// the result exceeds max exactly when the whole text would.
int ToHalf(const char* text, bool kana, unsigned char* out, int max) {
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
    int len = 0;
    size_t i = 0;
    while (s[i] != 0 && len <= max) {
        unsigned char h[2] = {kNoHalf, kNoHalf};
        int hn = 2;
        const unsigned char b = s[i];
        const int n = RmjCharBytes(reinterpret_cast<const char*>(s + i));
        if (b < 0x80) {
            hn = HalfOf(b, 0, 1, h);
        } else if (n == 2 && b == 0x8E) {
            if (!kana) {
                hn = HalfOf(b, s[i + 1], 2, h);
            } else if (s[i + 1] >= 0xA1 && s[i + 1] <= 0xDF) {
                h[0] = s[i + 1];
                hn = 1;
            }
        } else if (n == 2 && IsEucByte(b) && IsEucByte(s[i + 1])) {
            if (kana) {
                const unsigned short sjis =
                    eucsjis2(static_cast<unsigned short>((b << 8) | s[i + 1]));
                hn = HalfOf(static_cast<unsigned char>(sjis >> 8),
                            static_cast<unsigned char>(sjis & 0xFF), 2, h);
            } else {
                hn = HalfOf(b, s[i + 1], 2, h);
            }
        }
        for (int k = 0; k < hn; ++k) {
            if (len < max) out[len] = h[k];
            ++len;
        }
        i += static_cast<size_t>(n);
    }
    return len;
}

bool TakesDoubled(uint16_t c) {
    return c >= 'b' && c <= 'y' && std::strchr("eioumn", c) == nullptr;
}

// After letter got an entry: when it is the letter's only entry, letter +
// doubled marker giving small tsu. Returns 0 or the engine error of a table
// without room; a one-letter entry has no doubled form (conflict), nothing
// to add.
int AddDoubled(CRomaKanaA& rk, uint16_t letter) {
    letter = CRomaKana::ToSmall(letter);
    if (!TakesDoubled(letter) || rk.GetWidth(static_cast<char>(letter)) != 1) return 0;
    const char roma[2] = {static_cast<char>(letter), static_cast<char>(RK_DOUBLED_MARKER)};
    char kana[1] = {static_cast<char>(kSmallTsu)};
    if (rk.SetRomaConstruction(roma, 2, kana, 1, 0)) return 0;
    const int error = rk.GetLastError();
    return (error == RK_ERR_EXISTS || error == RK_ERR_CONFLICT) ? 0 : error;
}

// After an entry of letter went: when all the letter has left is its doubled
// entry, that goes too. Never for m and n, whose doubled entries stand alone.
void RemoveLoneDoubled(CRomaKanaA& rk, uint16_t letter) {
    letter = CRomaKana::ToSmall(letter);
    if (letter == 'm' || letter == 'n' || letter < RK_INDEX_FIRST ||
        letter >= RK_INDEX_FIRST + RK_INDEX_WORDS)
        return;
    if (rk.GetWidth(static_cast<char>(letter)) != 1) return;
    const uint16_t roma[2] = {letter, RK_DOUBLED_MARKER};
    uint16_t kana[RK_MAX_KANA];
    int kl = 0;
    if (rk.CRomaKana::GetRomaConstruction(roma, 2, kana, kl) && kl == 1 &&
        kana[0] == 0xFEC0 + kSmallTsu)
        rk.CRomaKana::EraseRomaConstruction(roma, 2);
}

bool BeginsWith(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

void Append(char* dst, int size, int* len, const char* src) {
    if (src == nullptr) return;
    while (*src && *len < size - 1) dst[(*len)++] = *src++;
    dst[*len] = '\0';
}

// An input that did not come through RmjNormalizeInput may still be refused.
int InputMessage(const RmjInput& in) {
    if (in.romaLen < 1) return RMJ_MSG_NO_ROMA;
    if (in.kanaLen < 1) return RMJ_MSG_NO_KANA;
    if (in.romaLen > RK_MAX_ROMA) return RMJ_MSG_ROMA_LONG;
    if (in.kanaLen > RK_MAX_KANA) return RMJ_MSG_KANA_LONG;
    return 0;
}

}  // namespace

int RmjCopyText(char* dst, int size, const char* src) {
    if (dst == nullptr || size < 1) return 0;
    int len = 0;
    if (src != nullptr) {
        while (src[len] != 0) {
            const int n = RmjCharBytes(src + len);
            if (len + n > size - 1) break;
            len += n;
        }
        std::memcpy(dst, src, static_cast<size_t>(len));
    }
    dst[len] = '\0';
    return len;
}

int RmjNormalizeInput(const char* romaText, const char* kanaText, RmjInput* out) {
    if (out == nullptr) return RMJ_MSG_FAILED;
    std::memset(out, 0, sizeof(*out));
    if (romaText == nullptr || romaText[0] == '\0') return RMJ_MSG_NO_ROMA;
    if (kanaText == nullptr || kanaText[0] == '\0') return RMJ_MSG_NO_KANA;

    unsigned char roma[RK_MAX_ROMA];
    unsigned char kana[RK_MAX_KANA];
    const int rl = ToHalf(romaText, false, roma, RK_MAX_ROMA);
    const int kl = ToHalf(kanaText, true, kana, RK_MAX_KANA);
    if (rl > RK_MAX_ROMA) return RMJ_MSG_ROMA_LONG;
    for (int i = 0; i < rl; ++i)
        if (roma[i] < 0x21 || roma[i] > 0x7E) return RMJ_MSG_NOT_ROMA;
    if (kl > RK_MAX_KANA) return RMJ_MSG_KANA_LONG;
    for (int i = 0; i < kl; ++i) {
        const unsigned char b = kana[i];
        const bool ascii = b >= 0x21 && b <= 0x7E;
        const bool halfKana = b >= 0xA1 && b <= 0xE4;  // katakana and former kana
        if (!ascii && !halfKana) return RMJ_MSG_NOT_KANA;
    }
    std::memcpy(out->roma, roma, static_cast<size_t>(rl));
    out->romaLen = rl;
    std::memcpy(out->kana, kana, static_cast<size_t>(kl));
    out->kanaLen = kl;
    return 0;
}

int RmjErrorMessage(int error) {
    switch (error) {
        case RK_ERR_LENGTH:
            return RMJ_MSG_ROMA_LONG;
        case RK_ERR_FULL:
            return RMJ_MSG_FULL;
        case RK_ERR_EXISTS:
            return RMJ_MSG_ROMA_EXISTS;
        case RK_ERR_CONFLICT:
            return RMJ_MSG_ROMA_FIXED;
        default:  // no table, store full, anything else
            return RMJ_MSG_FAILED;
    }
}

int RmjAddEntry(CRomaKanaA& rk, const RmjInput& in) {
    tag_RomaKanaInfo* block = rk.GetInfo();
    if (block == nullptr) return RMJ_MSG_FAILED;
    const int msg = InputMessage(in);
    if (msg != 0) return msg;
    RmjTableCopy(&s_before, block);
    char kana[RK_MAX_KANA];  // the engine rewrites former kana in place
    std::memcpy(kana, in.kana, static_cast<size_t>(in.kanaLen));
    if (!rk.SetRomaConstruction(in.roma, in.romaLen, kana, in.kanaLen, 0))
        return RmjErrorMessage(rk.GetLastError());
    const int error = AddDoubled(rk, static_cast<unsigned char>(in.roma[0]));
    if (error != RK_ERR_NONE) {
        RmjTableCopy(block, &s_before);
        return RmjErrorMessage(error);
    }
    return 0;
}

int RmjChangeEntry(CRomaKanaA& rk, const uint16_t* oldRoma, int oldLen, const RmjInput& in) {
    tag_RomaKanaInfo* block = rk.GetInfo();
    if (block == nullptr || oldRoma == nullptr || oldLen < 1 || oldLen > RK_MAX_ROMA)
        return RMJ_MSG_FAILED;
    const int msg = InputMessage(in);
    if (msg != 0) return msg;
    RmjTableCopy(&s_before, block);
    if (!rk.CRomaKana::EraseRomaConstruction(oldRoma, oldLen)) return RMJ_MSG_FAILED;
    char kana[RK_MAX_KANA];
    std::memcpy(kana, in.kana, static_cast<size_t>(in.kanaLen));
    int error = RK_ERR_NONE;
    if (!rk.SetRomaConstruction(in.roma, in.romaLen, kana, in.kanaLen, 0)) {
        error = rk.GetLastError();
    } else {
        const uint16_t oldFirst = CRomaKana::ToSmall(oldRoma[0]);
        const uint16_t newFirst = static_cast<unsigned char>(in.roma[0]);
        if (oldFirst != newFirst) {
            error = AddDoubled(rk, newFirst);
            if (error == RK_ERR_NONE) RemoveLoneDoubled(rk, oldFirst);
        }
    }
    if (error != RK_ERR_NONE) {
        RmjTableCopy(block, &s_before);  // the old entry back, as it was
        return RmjErrorMessage(error);
    }
    return 0;
}

int RmjRemoveEntry(CRomaKanaA& rk, const uint16_t* roma, int len) {
    if (roma == nullptr || len < 1 || len > RK_MAX_ROMA) return 0;
    const uint16_t first = roma[0];
    if (!rk.CRomaKana::EraseRomaConstruction(roma, len)) return 0;
    RemoveLoneDoubled(rk, first);
    return 1;
}

int RmjApplySpecialWords(CRomaKanaA& rk, int* words) {
    const int error = RmjApplySpecialRules(rk, words);
    return error == RK_ERR_NONE ? 0 : RmjErrorMessage(error);
}

int RmjFindRow(const RmjRows* rows, const char* text, int from) {
    if (rows == nullptr || from < 0 || from >= rows->count) return -1;
    if (text == nullptr) text = "";
    char wide[2 * RMJ_WIDE_TEXT];
    const bool hasWide = RmjWideText(text, wide, sizeof(wide)) >= 0;
    for (int k = 0; k < rows->count; ++k) {
        const int r = (from + k) % rows->count;
        const RmjRow& row = rows->rows[r];
        if (BeginsWith(row.wide, text) || BeginsWith(row.kana, text)) return r;
        if (hasWide && (BeginsWith(row.wide, wide) || BeginsWith(row.kana, wide))) return r;
    }
    return -1;
}

int RmjRemoveQuestion(const RmjRow& row, char* text, int size) {
    if (text == nullptr || size < 1) return 0;
    int len = 0;
    text[0] = '\0';
    Append(text, size, &len, ResText(RMJ_MSG_DEL_HEAD));
    Append(text, size, &len, row.wide);
    Append(text, size, &len, "\xA1\xDD");  // −
    Append(text, size, &len, row.kana);
    Append(text, size, &len, ResText(RMJ_MSG_DEL_TAIL));
    return len;
}

// ---- The main window ----

namespace {

// The style the window was opened on, as the editors' copies and the romaji
// store name it: Cancel puts them back.
struct HeldStyle {
    char name[STY_NAME_SIZE];
    char file[STY_PATH_SIZE];
    char style_name[STY_NAME_SIZE];
    char loaded_name[RMJ_STY_NAME_BUF];
    char loaded_path[RMJ_STY_PATH_BUF];
} s_held;

void HoldStyle() {
    aut_strlcpy(s_held.name, sty_sname_rmj_save, sizeof s_held.name);
    aut_strlcpy(s_held.file, sty_sfname_rmj_save, sizeof s_held.file);
    aut_strlcpy(s_held.style_name, style_name, sizeof s_held.style_name);
    aut_strlcpy(s_held.loaded_name, rmj_sty_name, sizeof s_held.loaded_name);
    aut_strlcpy(s_held.loaded_path, rmj_sty_path, sizeof s_held.loaded_path);
}

void RestoreStyle() {
    aut_strlcpy(sty_sname_rmj_save, s_held.name, sizeof sty_sname_rmj_save);
    aut_strlcpy(sty_sfname_rmj_save, s_held.file, sizeof sty_sfname_rmj_save);
    aut_strlcpy(style_name, s_held.style_name, sizeof style_name);
    aut_strlcpy(rmj_sty_name, s_held.loaded_name, sizeof rmj_sty_name);
    aut_strlcpy(rmj_sty_path, s_held.loaded_path, sizeof rmj_sty_path);
}

}  // namespace

// ---- The window's steps ----

namespace {

// The table and the special-rule words, each in a history of its own; every
// step records both, so the two histories always stand at the same step.
EditHistory s_tableHistory(sizeof(tag_RomaKanaInfo));
EditHistory s_wordHistory(sizeof(special_rule_item));

// The table and the words before the change that is being made.
tag_RomaKanaInfo s_stepTable;
int s_stepWords[SPECIAL_RULE_WORDS];
// The words as the last opening, step, undo or redo left them: the special-
// rule dialog sets the words before its change is applied.
int s_wordsNow[SPECIAL_RULE_WORDS];

void WordsSettled() {
    std::memcpy(s_wordsNow, special_rule_item, sizeof(s_wordsNow));
}

void BeginStep() {
    RmjTableCopy(&s_stepTable, &RKINFO);
    std::memcpy(s_stepWords, special_rule_item, sizeof(s_stepWords));
}

// A step's row is where the entry it touched is listed before the step and
// after it, so that undo and redo each select that entry.
int PackRows(int before, int after) {
    return ((before + 1) << 16) | (after + 1);
}
int RowBefore(int packed) {
    return (packed >> 16) - 1;
}
int RowAfter(int packed) {
    return (packed & 0xFFFF) - 1;
}

// Keeps the change as a step when it changed the table or the words;
// returns 1 then.
int EndStep(int rowBefore, int rowAfter) {
    WordsSettled();
    if (std::memcmp(&s_stepTable, &RKINFO, sizeof(RKINFO)) == 0 &&
        std::memcmp(s_stepWords, special_rule_item, sizeof(s_stepWords)) == 0)
        return 0;
    const int rows = PackRows(rowBefore, rowAfter);
    s_tableHistory.Record(&s_stepTable, rows);
    s_wordHistory.Record(s_stepWords, rows);
    return 1;
}

// Row of the listed entry whose stored romaji is roma (len characters), -1
// when it is not listed.
int ListedRowOf(const uint16_t* roma, int len) {
    const tag_RomaKanaInfo& t = RKINFO;
    int row = 0;
    for (uint32_t i = 0; i < t.count && i < RK_MAX_ENTRIES; ++i) {
        const int e = static_cast<int>(i);
        if (RmjEntryHidden(&t, e)) continue;
        const tag_RomaKanaPair& p = t.pairs[i];
        if (p.romaLen == len && p.offset + len <= RK_MAX_CHARS &&
            std::memcmp(&t.chars[p.offset], roma, len * sizeof(uint16_t)) == 0)
            return row;
        ++row;
    }
    return -1;
}

int ListedRowOf(const RmjInput& in) {
    uint16_t roma[RK_MAX_ROMA];
    const int len = in.romaLen <= RK_MAX_ROMA ? in.romaLen : RK_MAX_ROMA;
    for (int i = 0; i < len; ++i) roma[i] = static_cast<unsigned char>(in.roma[i]);
    return ListedRowOf(roma, len);
}

// After an undo or redo: the rows of the table as it is now, row selected.
int ShowStep(int row) {
    RmjTableChanged();
    WordsSettled();
    rmjmain_row = row;
    s_changeLen = 0;
    RmjMainRefill();
    return 1;
}

}  // namespace

int RmjMainCanUndo() {
    return s_tableHistory.CanUndo() ? 1 : 0;
}

int RmjMainCanRedo() {
    return s_tableHistory.CanRedo() ? 1 : 0;
}

int RmjMainUndo() {
    if (!s_tableHistory.CanUndo()) return 0;
    const int rows = s_tableHistory.Undo(&RKINFO);
    s_wordHistory.Undo(special_rule_item);
    return ShowStep(RowBefore(rows));
}

int RmjMainRedo() {
    if (!s_tableHistory.CanRedo()) return 0;
    const int rows = s_tableHistory.Redo(&RKINFO);
    s_wordHistory.Redo(special_rule_item);
    return ShowStep(RowAfter(rows));
}

int RmjMainReplace(const tag_RomaKanaInfo& info, const char* shift) {
    BeginStep();
    const int row = rmjmain_row;
    RmjTableCopy(&RKINFO, &info);
    for (int w = 1; w < SPECIAL_RULE_WORDS; ++w) special_rule_item[w] = 0;
    if (shift != nullptr) special_rule_item[SR_SHIFT_ATOZ] = std::strcmp(shift, kShiftRuleOn) == 0;
    RmjMainRefill();
    return EndStep(row, rmjmain_row);
}

const char* RmjMainShiftValue() {
    return special_rule_item[SR_SHIFT_ATOZ] ? kShiftRuleOn : kShiftRuleOff;
}

void RmjMainOpen(int nonlist) {
    s_tableHistory.Clear();
    s_wordHistory.Clear();
    HoldStyle();
    std::memcpy(s_openWords, special_rule_item, sizeof(s_openWords));
    RmjTableCopy(&RKINFO, &RKINFO_SAVE);
    if (nonlist) RKINFO.flags |= RK_FLAG_FILL_DEFAULT;
    m_romakanaA.Init(&RKINFO);
    // Only the table says which rules are on: words 1-13 are derived afresh.
    for (int w = 1; w < SPECIAL_RULE_WORDS; ++w) special_rule_item[w] = 0;
    rmjmain_row = -1;
    s_changeLen = 0;
    RmjMainRefill();
    WordsSettled();
}

void RmjMainRefill() {
    rmjmain_matrix_nums = RmjBuildRows(m_romakanaA, &rmjmain_rows, special_rule_item);
    rmjmain_row = RmjClampRow(rmjmain_row, rmjmain_matrix_nums);
}

void RmjMainCommit() {
    RmjDataSave();
}

int RmjMainOk(int (*endCheck)()) {
    if (StyleSelectRmjCheck(0)) {
        static tag_RomaKanaInfo held;
        int words[SPECIAL_RULE_WORDS];
        RmjTableCopy(&held, &RKINFO);
        std::memcpy(words, special_rule_item, sizeof(words));
        if (endCheck == nullptr || !endCheck()) return 0;
        RmjTableCopy(&RKINFO, &held);
        std::memcpy(special_rule_item, words, sizeof(words));
    }
    RmjMainCommit();
    return 1;
}

void RmjMainCancel() {
    std::memcpy(special_rule_item, s_openWords, sizeof(s_openWords));
    RmjTableCopy(&RKINFO, &RKINFO_SAVE);
    RestoreStyle();
}

int RmjMainAdd(const char* romaText, const char* kanaText) {
    RmjInput in;
    int msg = RmjNormalizeInput(romaText, kanaText, &in);
    if (msg != 0) return msg;
    BeginStep();
    msg = RmjAddEntry(m_romakanaA, in);
    if (msg == 0) {
        const int row = ListedRowOf(in);
        EndStep(row, row);
    }
    return msg;
}

int RmjMainChangeOpen() {
    s_changeLen = 0;
    if (rmjmain_row < 0 || rmjmain_row >= rmjmain_rows.count) return 0;
    const RmjRow& row = rmjmain_rows.rows[rmjmain_row];
    const tag_RomaKanaInfo* info = m_romakanaA.GetInfo();
    if (info == nullptr || row.entry < 0 || static_cast<uint32_t>(row.entry) >= info->count)
        return 0;
    const tag_RomaKanaPair& p = info->pairs[row.entry];
    if (p.romaLen < 1 || p.romaLen > RK_MAX_ROMA) return 0;
    std::memcpy(s_changeRoma, &info->chars[p.offset], p.romaLen * sizeof(uint16_t));
    s_changeLen = p.romaLen;

    RmjCopyText(romastring, sizeof(romastring), row.roma);
    RmjCopyText(kanastring, sizeof(kanastring), row.kana);
    RmjInput old;
    RmjNormalizeInput(romastring, kanastring, &old);  // empty where it does not normalize
    RmjCopyText(m_oldroma, sizeof(m_oldroma), old.roma);
    RmjCopyText(m_oldkana, sizeof(m_oldkana), old.kana);
    return 1;
}

int RmjMainChange(const char* romaText, const char* kanaText) {
    RmjInput in;
    const int msg = RmjNormalizeInput(romaText, kanaText, &in);
    if (msg != 0) return msg;
    if (s_changeLen == 0) return RMJ_MSG_FAILED;
    BeginStep();
    const int before = ListedRowOf(s_changeRoma, s_changeLen);
    const int result = RmjChangeEntry(m_romakanaA, s_changeRoma, s_changeLen, in);
    if (result == 0) EndStep(before, ListedRowOf(in));
    return result;
}

int RmjMainRemove() {
    if (rmjmain_row < 0 || rmjmain_row >= rmjmain_rows.count) return 0;
    const tag_RomaKanaInfo* info = m_romakanaA.GetInfo();
    const int entry = rmjmain_rows.rows[rmjmain_row].entry;
    if (info == nullptr || entry < 0 || static_cast<uint32_t>(entry) >= info->count) return 0;
    const tag_RomaKanaPair& p = info->pairs[entry];
    uint16_t roma[RK_MAX_ROMA];
    const int len = p.romaLen <= RK_MAX_ROMA ? p.romaLen : 0;
    std::memcpy(roma, &info->chars[p.offset], len * sizeof(uint16_t));
    const int before = rmjmain_row;
    BeginStep();
    const int removed = RmjRemoveEntry(m_romakanaA, roma, len);
    RmjMainRefill();
    EndStep(before, rmjmain_row);
    return removed;
}

int RmjMainSearch(const char* text) {
    const int r = RmjFindRow(&rmjmain_rows, text, rmjmain_row);
    if (r >= 0) rmjmain_row = r;
    return r;
}

int RmjMainSearchNext(const char* text) {
    if (rmjmain_row < 0 || rmjmain_rows.count == 0) return -1;
    const int r = RmjFindRow(&rmjmain_rows, text, (rmjmain_row + 1) % rmjmain_rows.count);
    if (r >= 0) rmjmain_row = r;
    return r;
}

int RmjMainSpecialApply() {
    const int previous = rmjmain_row;
    // The dialog has set the words already: the step starts from the table
    // and the words as they were before it.
    RmjTableCopy(&s_stepTable, &RKINFO);
    std::memcpy(s_stepWords, s_wordsNow, sizeof(s_stepWords));
    const int msg = RmjApplySpecialWords(m_romakanaA, special_rule_item);
    rmjmain_row = previous < 0 ? 0 : previous;
    RmjMainRefill();
    EndStep(rmjmain_row, rmjmain_row);
    return msg;
}

int RmjSpecialBoxSensitive(int word, int shiftAtoZ) {
    const bool shiftWord = word >= SR_SHIFT_ATOO && word <= SR_SHIFT_Z;
    return shiftWord && shiftAtoZ ? 0 : 1;
}

int RmjTabLabel(const char* text, int column, char* dst, int size) {
    if (dst == nullptr || size <= 0) return 0;
    const char* tab = std::strchr(text, '\t');
    if (tab == nullptr) return RmjCopyText(dst, size, text);
    int len = 0;
    int cols = 0;
    for (const char* p = text; p < tab;) {
        const int n = RmjCharBytes(p);
        if (len + n + 1 > size) {
            dst[len] = '\0';
            return len;
        }
        for (int i = 0; i < n; ++i, ++p) {
            dst[len++] = *p;
            if (static_cast<unsigned char>(*p) != 0x8E) ++cols;
        }
    }
    while (cols < column && len + 1 < size) {
        dst[len++] = ' ';
        ++cols;
    }
    const char* rest = tab + 1;
    while (*rest == ' ' || *rest == '\t') ++rest;
    dst[len] = '\0';
    return len + RmjCopyText(dst + len, size - len, rest);
}
