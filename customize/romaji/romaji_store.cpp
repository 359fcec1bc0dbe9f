// Romaji table copies and their loading and saving.
#include "romaji_store.h"
#include "profile_names.h"

#include <cstdio>
#include <cstring>

#include "profile.h"
#include "special_rule.h"
#include "style_catalog.h"
#include "style_file.h"
#include "ut_filelib.h"

// Until a style is loaded the copies hold the default table.
tag_RomaKanaInfo RKINFO = stRKDefault;
tag_RomaKanaInfo RKINFO_SAVE = stRKDefault;
tag_RomaKanaInfo RKINFO_BASE = stRKDefault;

char rmj_sty_name[RMJ_STY_NAME_BUF];
char rmj_sty_path[RMJ_STY_PATH_BUF];

namespace {

void CopyName(char* dst, size_t size, const char* src) {
    if (src == nullptr) src = "";
    const size_t n = strnlen(src, size - 1);
    std::memcpy(dst, src, n);
    dst[n] = '\0';
}

void SetAllCopies(const tag_RomaKanaInfo& table) {
    RmjTableCopy(&RKINFO, &table);
    RmjTableCopy(&RKINFO_SAVE, &table);
    RmjTableCopy(&RKINFO_BASE, &table);
}

}  // namespace

int InitBaseBox(int /*fromSettings*/) {
    SetAllCopies(stRKDefault);
    setCstmRomaji(0, sty_sname_rmj_save, sty_sfname_rmj_save);
    return 1;
}

int setCstmRomaji(int mode, const char* name, const char* file) {
    CopyName(rmj_sty_name, sizeof(rmj_sty_name), name);
    CopyName(rmj_sty_path, sizeof(rmj_sty_path), file);
    if (file == nullptr || file[0] == '\0' || find_file(file) != 0) return 0;
    if (mode == 1) return 1;
    if (IsSetfileVer(file) != 1) return 0;

    static char text[RK_TEXT_BUFFER];
    GetPrivateProfileString(kSecCustomize, kKeyRomajiTable, "", text, sizeof(text), file);
    if (text[0] == '\0') return 0;
    static tag_RomaKanaInfo scratch;
    if (!RmjTextRead(text, &scratch)) {
        std::fprintf(stderr, "romaji table of %s rejected; table not loaded\n", file);
        return 0;
    }
    SetAllCopies(scratch);
    read_styfile_specialrule(file);
    return 1;
}

int set_current_sty_romaji(const char* text) {
    static tag_RomaKanaInfo scratch;
    // A text without entries is an empty table; only an empty or rejected
    // text falls back to the default table.
    if (text == nullptr || text[0] == '\0' || !RmjTextRead(text, &scratch)) {
        std::fprintf(stderr, "romaji table from the server %s; default table used\n",
                     (text == nullptr || text[0] == '\0') ? "empty" : "rejected");
        SetAllCopies(stRKDefault);
        return 0;
    }
    SetAllCopies(scratch);
    return 1;
}

int get_current_sty_romaji(char* buffer, int size) {
    if (buffer == nullptr || size <= 0) return 0;
    return RmjTextWrite(&RKINFO_SAVE, buffer, static_cast<size_t>(size));
}

void RmjTableCopy(tag_RomaKanaInfo* dst, const tag_RomaKanaInfo* src) {
    if (dst == nullptr || src == nullptr || dst == src) return;
    std::memcpy(dst, src, sizeof(*dst));
    RmjTableChanged();
}

void RmjDataSave() {
    RmjTableCopy(&RKINFO_SAVE, &RKINFO);
}

int StyleSelectRmjCheck(int againstBase) {
    if (special_rule_item[SR_SHIFT_ATOZ] != special_rule_item_save[SR_SHIFT_ATOZ]) return 1;
    const tag_RomaKanaInfo& other = againstBase ? RKINFO_BASE : RKINFO;
    return std::memcmp(&RKINFO_SAVE, &other, sizeof(RKINFO_SAVE)) != 0 ? 1 : 0;
}
