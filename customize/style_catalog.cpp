// The style catalogue: loading from the server's reply, list texts, change
// test, and the look-ups that read the settings file directly.
#include "style_catalog.h"
#include "profile_names.h"

#include <libgen.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "profile.h"
#include "style_file.h"
#include "ut_filelib.h"
#include "ut_strlib.h"

// Starts at the built-in default, so inifilename can build a path before the window sets its own
// value.
const char* tezu_users_directory = TEZU_DEFAULT_USERS_DIRECTORY;
// Empty until set on start; chkInifileVersion and getStyleInfoFromIni read the file named here.
const char* pTezuPrivateInifile = "";
const char* TezuFolderPath = "";

char sty_sname[STY_SLOTS][STY_NAME_SIZE];
char sty_sfname[STY_SLOTS][STY_PATH_SIZE];
short sty_sname_ct = 0;
short sty_sname_idx = 0;
short sty_nowstyle_idx = 0;
short sty_nowstyle_idx_org = 0;
int fl_nowstyle = 0;
int fl_nonlist = 0;
// Refreshed by both sty_catalog_load and sty_set_current_from_selection.
char sty_sname_save[STY_SLOTS][STY_NAME_SIZE];
char sty_sfname_save[STY_SLOTS][STY_PATH_SIZE];
// The reference copies, written only by sty_catalog_load; sty_catalog_changed compares the live
// slots against them.
char sty_sname_org[STY_SLOTS][STY_NAME_SIZE];
char sty_sfname_org[STY_SLOTS][STY_PATH_SIZE];
// This and the four key/romaji copies below are filled only by copy_current_to_editors.
char style_name[STY_NAME_SIZE];
char sty_sname_key_save[STY_NAME_SIZE];
char sty_sfname_key_save[STY_PATH_SIZE];
char sty_sname_rmj_save[STY_NAME_SIZE];
char sty_sfname_rmj_save[STY_PATH_SIZE];
int style_flg = 0;

namespace {

// checkInifileVersion compares only its first four bytes, so any IDCode starting with those four
// bytes passes.
const char kIniId[] = "TEZU12";
const char kVersion[] = "4.00";

enum { PATH_BUF = 4096 };

bool slot_ok(int slot) {
    return slot >= 0 && slot < STY_SLOTS;
}

// Copies the current slot into the current style's name and the editors'
// copies.
void copy_current_to_editors() {
    // An out-of-range current index falls back to slot 0, which is empty when the catalogue is, so
    // every copy then becomes an empty string.
    int cur = slot_ok(sty_nowstyle_idx) ? sty_nowstyle_idx : 0;
    aut_strlcpy(style_name, sty_sname[cur], STY_NAME_SIZE);
    aut_strlcpy(sty_sname_key_save, sty_sname[cur], STY_NAME_SIZE);
    aut_strlcpy(sty_sname_rmj_save, sty_sname[cur], STY_NAME_SIZE);
    aut_strlcpy(sty_sfname_key_save, sty_sfname[cur], STY_PATH_SIZE);
    aut_strlcpy(sty_sfname_rmj_save, sty_sfname[cur], STY_PATH_SIZE);
}

// Copies all STY_SLOTS slots, unused ones included, so the copies compare equal slot for slot.
void copy_slots(char (*names)[STY_NAME_SIZE], char (*paths)[STY_PATH_SIZE]) {
    memcpy(names, sty_sname, sizeof sty_sname);
    memcpy(paths, sty_sfname, sizeof sty_sfname);
}

// IDCode's first id_len bytes equal id's and Version is exactly "4.00".
int check_version(const char* path, const char* id, size_t id_len) {
    char idcode[32];
    char version[32];
    // The empty default makes a missing key read as empty, which fails the check just like an
    // unreadable file.
    if (GetPrivateProfileString(kSecEnv, kKeyIdCode, "", idcode, sizeof idcode, path) <= 0 ||
        idcode[0] == '\0')
        return 0;
    if (GetPrivateProfileString(kSecEnv, kKeyVersion, "", version, sizeof version, path) <= 0 ||
        version[0] == '\0')
        return 0;
    // strncmp over id_len bytes tests a prefix only, while the version must match in full.
    return strncmp(idcode, id, id_len) == 0 && strcmp(version, kVersion) == 0;
}

}  // namespace

const char* inifilename() {
    static char path[PATH_BUF];
    // The login name cannot change while the process runs: it is looked up
    // once (the look-up reads the password database).
    static std::string login;
    if (login.empty()) {
        const char* name = getlogin();
        // getlogin can fail, for example without a controlling terminal; the password entry of the
        // real user id is used then.
        if (!name || !*name) {
            const struct passwd* pw = getpwuid(getuid());
            name = pw ? pw->pw_name : nullptr;
        }
        if (name) login = name;
    }
    // Cleared on every call, so each failure below returns an empty string, never a stale path.
    path[0] = '\0';
    if (login.empty()) {
        fprintf(stderr, "no login name for the settings file\n");
        return path;
    }
    // With the default directory and login "abc" this gives
    // "/var/locale/ja/zeroridide/users/abc/tezu12.conf"; a return of sizeof path or more means the
    // text was cut.
    int n = snprintf(path, sizeof path, "%s/%s/tezu12.conf", tezu_users_directory, login.c_str());
    if (n < 0 || n >= static_cast<int>(sizeof path)) {
        fprintf(stderr, "settings file path too long\n");
        path[0] = '\0';
    }
    return path;
}

const char* folderpath(const char* path) {
    static char dir[PATH_BUF];
    char work[PATH_BUF];
    aut_strlcpy(work, path ? path : "", sizeof work);
    // dirname may change its argument, so it works on the copy; "/a/b/tezu12.conf" gives "/a/b",
    // and a null or empty path gives ".".
    aut_strlcpy(dir, dirname(work), sizeof dir);
    return dir;
}

void sty_catalog_clear() {
    memset(sty_sname, 0, sizeof sty_sname);
    memset(sty_sfname, 0, sizeof sty_sfname);
    memset(sty_sname_save, 0, sizeof sty_sname_save);
    memset(sty_sfname_save, 0, sizeof sty_sfname_save);
    memset(sty_sname_org, 0, sizeof sty_sname_org);
    memset(sty_sfname_org, 0, sizeof sty_sfname_org);
    memset(style_name, 0, sizeof style_name);
    memset(sty_sname_key_save, 0, sizeof sty_sname_key_save);
    memset(sty_sfname_key_save, 0, sizeof sty_sfname_key_save);
    memset(sty_sname_rmj_save, 0, sizeof sty_sname_rmj_save);
    memset(sty_sfname_rmj_save, 0, sizeof sty_sfname_rmj_save);
    // style_flg is not reset here.
    sty_sname_ct = 0;
    sty_sname_idx = 0;
    sty_nowstyle_idx = 0;
    sty_nowstyle_idx_org = 0;
    fl_nowstyle = 0;
    fl_nonlist = 0;
}

void sty_slot_key(char* dst, int number) {
    char digits[32];
    cnvNoToZenstr(digits, number);
    // The byte length of the section name without its terminator, which holds only while kSecStyle
    // is a char array; the digits follow it directly.
    size_t p = sizeof kSecStyle - 1;
    memcpy(dst, kSecStyle, p);
    aut_strlcpy(dst + p, digits, STY_SLOT_KEY_SIZE - p);
}

void sty_catalog_load(const char* const* values, const int* lens) {
    const char* wanted = values[0];
    fl_nowstyle = 1;
    fl_nonlist = 1;
    sty_sname_ct = 0;
    sty_nowstyle_idx = 0;
    sty_sname_idx = 0;
    memset(sty_sname, 0, sizeof sty_sname);
    memset(sty_sfname, 0, sizeof sty_sfname);
    for (int n = 1; n <= STY_SLOTS; ++n) {
        const char* v = values[n];
        // Without lens each value must be terminated.
        int len = lens ? lens[n] : static_cast<int>(strlen(v));
        if (len <= 0) continue;  // gaps are closed up
        // The slot advances only when an entry is stored: if entry 1 is empty and entry 2 is
        // "A,/x", "A" lands in slot 0.
        int slot = sty_sname_ct;
        // On failure the split stores nothing, so the slot keeps the zeros from the memset and the
        // next entry reuses it.
        int r = sty_entry_split(v, len, sty_sname[slot], STY_NAME_SIZE, sty_sfname[slot],
                                STY_PATH_SIZE);
        if (r != STY_SPLIT_OK) {
            // Indexed by the STY_SPLIT_* result 1 to 3.
            static const char* const why[] = {"", "entry", "name", "path"};
            fprintf(stderr, "style entry %d skipped: %s too long\n", n, why[r]);
            continue;
        }
        // A later match overwrites an earlier one, so the last entry with the wanted name wins.
        if (strcmp(sty_sname[slot], wanted) == 0) {
            sty_nowstyle_idx = static_cast<short>(slot);
            sty_sname_idx = static_cast<short>(slot);
        }
        ++sty_sname_ct;
        fl_nonlist = 0;
    }
    // Both copies and the reference index are reset, so sty_catalog_changed reports 0 right after
    // a load.
    copy_slots(sty_sname_save, sty_sfname_save);
    copy_slots(sty_sname_org, sty_sfname_org);
    copy_current_to_editors();
    sty_nowstyle_idx_org = sty_nowstyle_idx;
}

void sty_set_current_from_selection() {
    fl_nowstyle = 1;
    // The reference copies and index are left alone, so after choosing a new slot
    // sty_catalog_changed returns 1.
    sty_nowstyle_idx = sty_sname_idx;
    copy_slots(sty_sname_save, sty_sfname_save);
    copy_current_to_editors();
}

void sty_item_text(int slot, char* dst) {
    // Only the three prefix bytes are copied; the aut_strlcpy below terminates the text. An
    // out-of-range slot yields the prefix alone.
    memcpy(dst, slot == sty_nowstyle_idx ? " * " : "   ", 3);
    aut_strlcpy(dst + 3, slot_ok(slot) ? sty_sname[slot] : "", STY_ITEM_SIZE - 3);
}

int sty_list_items(char items[STY_SLOTS][STY_ITEM_SIZE]) {
    // Clamped, so items never receives more than STY_SLOTS rows.
    int count = sty_sname_ct < STY_SLOTS ? sty_sname_ct : static_cast<int>(STY_SLOTS);
    for (int i = 0; i < count; ++i) sty_item_text(i, items[i]);
    return count;
}

int sty_can_select() {
    return sty_sname_ct > 0 && fl_nowstyle;
}

int sty_can_add() {
    return sty_sname_ct < STY_SLOTS;
}

int sty_catalog_changed() {
    if (sty_nowstyle_idx != sty_nowstyle_idx_org) return 1;
    // Every slot is compared, unused ones too, which relies on all copies being zero-filled past
    // their text.
    for (int i = 0; i < STY_SLOTS; ++i) {
        if (strcmp(sty_sname[i], sty_sname_org[i]) != 0) return 1;
        if (strcmp(sty_sfname[i], sty_sfname_org[i]) != 0) return 1;
    }
    return 0;
}

int sty_has_current_file() {
    // Checked against the count, not just STY_SLOTS, so a leftover path in an unused slot does not
    // count.
    return sty_nowstyle_idx >= 0 && sty_nowstyle_idx < sty_sname_ct &&
           sty_sfname[sty_nowstyle_idx][0] != '\0';
}

void sty_entry_text(int slot, char* dst) {
    dst[0] = '\0';
    if (!slot_ok(slot) || !sty_sname[slot][0] || !sty_sfname[slot][0]) return;
    // At most 120 name bytes, a comma and at most 255 path bytes plus terminator: 377 bytes, which
    // is STY_ENTRY_MAX + 1.
    size_t n = strnlen(sty_sname[slot], STY_NAME_MAX);
    memcpy(dst, sty_sname[slot], n);
    dst[n] = ',';
    aut_strlcpy(dst + n + 1, sty_sfname[slot], STY_PATH_SIZE);
}

int checkInifileVersion(const char* path) {
    return check_version(path, kIniId, 4);
}

int chkInifileVersion() {
    return checkInifileVersion(pTezuPrivateInifile);
}

int chkInifile2Version() {
    return chkInifileVersion() ? 1 : 0;
}

int getStyleInfoFromIni(int number, char* name_out, char* path_out) {
    if (number < 1 || number > STY_SLOTS) return 0;
    char key[STY_SLOT_KEY_SIZE];
    sty_slot_key(key, number);
    // One byte more than the longest entry, so that a longer one shows as
    // too long instead of arriving cut.
    char value[STY_ENTRY_MAX + 2];
    int len = GetPrivateProfileString(kSecStyle, key, "", value, sizeof value, pTezuPrivateInifile);
    if (len <= 0) return 0;
    // Split at the first comma, unlike the server form, which splits at the last ",/".
    return sty_entry_split_first(value, len, name_out, path_out);
}

int getCurrentStyleInfoFromIni(const char* file, char* name_out, char* path_out) {
    // One byte more than a maximal name, so a 121-byte name reads as length 121 and is rejected
    // below instead of arriving cut.
    char current[STY_NAME_SIZE + 1];
    int len =
        GetPrivateProfileString(kSecStyle, kKeyCurrentStyle, "", current, sizeof current, file);
    if (len <= 0 || len > STY_NAME_MAX) return 0;
    // Slot names come from pTezuPrivateInifile, whatever file gave the current name; the first
    // matching slot number, 1 to 30, is returned.
    for (int n = 1; n <= STY_SLOTS; ++n) {
        char name[STY_NAME_SIZE];
        char path[STY_PATH_SIZE];
        if (!getStyleInfoFromIni(n, name, path) || strcmp(name, current) != 0) continue;
        if (name_out) aut_strlcpy(name_out, name, STY_NAME_SIZE);
        if (path_out) aut_strlcpy(path_out, path, STY_PATH_SIZE);
        return n;
    }
    return 0;
}

int getChkCurrentStyleFromIni(const char* file, char* name_out, char* path_out) {
    char name[STY_NAME_SIZE];
    char path[STY_PATH_SIZE];
    if (!getCurrentStyleInfoFromIni(file, name, path)) return 0;
    // A non-zero result from find_file counts as no such file.
    if (find_file(path) != 0) return 0;
    if (!IsSetfileVer(path)) return 0;
    if (name_out) aut_strlcpy(name_out, name, STY_NAME_SIZE);
    if (path_out) aut_strlcpy(path_out, path, STY_PATH_SIZE);
    return 1;
}
