/*
 * Keeps three global key tables: the working copy the window edits, a save copy, and a base copy
 * to compare against. It fills them from a style file entry or from the server's key table text.
 * set_current_sty_key and KeyCustomInitSave parse into a static scratch table first. Only a
 * complete parse reaches the copies, through SetAllCopies; otherwise the built-in default table
 * goes into all three. StyleSelectKeyCheck later compares working against base. ReadKeyTbl3ex
 * records the style it was asked for and reports an allocation failure through
 * key_store_last_error, which key_store_error_title and key_store_error_text turn into message
 * strings.
 */
#include "key_store.h"
#include "profile_names.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "profile.h"
#include "resstr.h"
#include "style_file.h"
#include "ut_filelib.h"

// Working copy: get_current_sty_key writes it out and StyleSelectKeyCheck compares it against the
// base copy.
FKEYINDEX fkeyindex;
FKEYASSIGNDATA fkeyassigndata[KEY_TABLE_MAX];
FKEYINDEX fkeyindex_save;
FKEYASSIGNDATA fkeyassigndata_save[KEY_TABLE_MAX];
FKEYINDEX fkeyindex_base;
FKEYASSIGNDATA fkeyassigndata_base[KEY_TABLE_MAX];

// Set at the start of ReadKeyTbl3ex, so they name the style even when the read then fails.
char key_sty_name[KEY_STY_NAME_BUF];
char key_sty_path[KEY_STY_PATH_BUF];

int key_store_last_error = KEY_STORE_OK;
// ReadKeyTbl3ex releases this buffer with std::free, so any replacement must return memory that
// free accepts.
void* (*key_text_alloc)(size_t size) = std::malloc;

namespace {

// Bounded copy that tolerates src == dst.
void CopyName(char* dst, const char* src, size_t size) {
    // A null name or path is stored as an empty string.
    if (!src) {
        dst[0] = '\0';
        return;
    }
    // When a caller passes key_sty_name or key_sty_path itself, its text is left as it is.
    if (src == dst) return;
    size_t n = std::strlen(src);
    // Example: a 130-character name into the 121-byte buffer keeps 120 characters plus the
    // terminator.
    if (n >= size) n = size - 1;
    std::memmove(dst, src, n);
    dst[n] = '\0';
}

// All three copies get identical contents, so StyleSelectKeyCheck returns 0 until the working copy
// is edited.
void SetAllCopies(const FKEYINDEX* index, const FKEYASSIGNDATA* records) {
    KeyTableCopy(&fkeyindex, fkeyassigndata, index, records);
    KeyTableCopy(&fkeyindex_save, fkeyassigndata_save, index, records);
    KeyTableCopy(&fkeyindex_base, fkeyassigndata_base, index, records);
}

void SetAllCopiesDefault() {
    // Static so the 8000 bytes of records stay off the stack; this also means calls must not
    // overlap.
    static FKEYINDEX index;
    static FKEYASSIGNDATA records[KEY_TABLE_MAX];
    KeyTableSetDefault(&index, records);
    SetAllCopies(&index, records);
}

}  // namespace

// The first DEF_FKEY_RECORDS (221) records come from the default data, and positions 221-799 are
// zeroed.
void KeyTableSetDefault(FKEYINDEX* index, FKEYASSIGNDATA* records) {
    *index = Def_FkeyIndex;
    std::memcpy(records, Def_FkeyAssignData, sizeof(Def_FkeyAssignData));
    std::memset(records + DEF_FKEY_RECORDS, 0,
                sizeof(FKEYASSIGNDATA) * (KEY_TABLE_MAX - DEF_FKEY_RECORDS));
}

void KeyTableCopy(FKEYINDEX* dst_index, FKEYASSIGNDATA* dst_records, const FKEYINDEX* src_index,
                  const FKEYASSIGNDATA* src_records) {
    *dst_index = *src_index;
    // Skipped when both arrays are the same, because memcpy is undefined for overlapping memory.
    if (dst_records != src_records) {
        std::memcpy(dst_records, src_records, sizeof(FKEYASSIGNDATA) * KEY_TABLE_MAX);
    }
}

int set_current_sty_key(const char* text) {
    static FKEYINDEX index;
    static FKEYASSIGNDATA records[KEY_TABLE_MAX];
    // Clears the scratch left by an earlier call, so record positions outside the new index are
    // zero and do not hold an older text's records.
    index = FKEYINDEX();
    std::memset(records, 0, sizeof(records));
    if (!text || text[0] == '\0') {
        std::fprintf(stderr, "key table: empty text from the server; default table used\n");
        SetAllCopiesDefault();
        return 0;
    }
    // On failure the scratch may hold a partial index and records; they are discarded in favour of
    // the default table.
    if (!set_current_sty_key_main(text, &index, records)) {
        // A partial table must never be edited or written back.
        std::fprintf(stderr, "key table: malformed text from the server; default table used\n");
        SetAllCopiesDefault();
        return 0;
    }
    SetAllCopies(&index, records);
    return 1;
}

int get_current_sty_key(char* buf) {
    return get_current_sty_key_main(&fkeyindex, fkeyassigndata, buf);
}

const char* key_store_error_title() {
    // ResText may give null; the title is then empty.
    const char* title = ResText(IDS_KEY_CUSTOMIZE);
    return title ? title : "";
}

const char* key_store_error_text(int error) {
    // Only KEY_STORE_NO_MEMORY has a message; if its resource is missing, a built-in English text
    // is used.
    if (error != KEY_STORE_NO_MEMORY) return "";
    const char* text = ResText(IDS_NO_MEMORY);
    return text ? text : "out of memory";
}

int ReadKeyTbl3ex(FKEYINDEX* index, FKEYASSIGNDATA* records, int exist_only, const char* name,
                  const char* path) {
    // Cleared first, so an earlier failure is never reported for this call.
    key_store_last_error = KEY_STORE_OK;
    CopyName(key_sty_name, name, sizeof(key_sty_name));
    CopyName(key_sty_path, path, sizeof(key_sty_path));
    if (!path || find_file(path) != 0) return 0;
    // With exist_only 1, only the file's existence is checked; no version check, allocation or
    // parse happens.
    if (exist_only == 1) return 1;
    if (!IsSetfileVer(path)) return 0;

    // KEY_TEXT_BUF (16129 bytes) holds the longest text, 128 + 20 * 800 characters, plus the
    // terminator.
    char* text = static_cast<char*>(key_text_alloc(KEY_TEXT_BUF));
    if (!text) {
        key_store_last_error = KEY_STORE_NO_MEMORY;
        return 0;
    }
    int ok = 0;
    if (GetPrivateProfileString(kSecCustomize, kKeyKeyTable, "", text, KEY_TEXT_BUF, path) > 0 &&
        text[0] != '\0') {
        *index = FKEYINDEX();
        std::memset(records, 0, sizeof(FKEYASSIGNDATA) * KEY_TABLE_MAX);
        ok = set_current_sty_key_main(text, index, records);
    }
    std::free(text);
    return ok;
}

int KeyCustomInitSave(int nonlist, const char* name, const char* path) {
    key_store_last_error = KEY_STORE_OK;
    // The defaults go in before anything else, so every early return leaves the default table in
    // all three copies.
    SetAllCopiesDefault();
    if (nonlist) return 0;
    // Read once into scratch so that a malformed entry leaves the default
    // table in the copies instead of a partial one.
    static FKEYINDEX index;
    static FKEYASSIGNDATA records[KEY_TABLE_MAX];
    KeyTableSetDefault(&index, records);
    // A failed or partial read stays in the scratch table and never reaches the copies.
    if (!ReadKeyTbl3ex(&index, records, 0, name, path)) return 0;
    SetAllCopies(&index, records);
    return 1;
}

// Compares the index first, then every field of all KEY_TABLE_MAX records, including positions
// past the index end.
int StyleSelectKeyCheck() {
    for (int s = 0; s < KEY_STATES; ++s) {
        if (fkeyindex.st[s].start != fkeyindex_base.st[s].start ||
            fkeyindex.st[s].end != fkeyindex_base.st[s].end) {
            return 1;
        }
    }
    for (int i = 0; i < KEY_TABLE_MAX; ++i) {
        const FKEYASSIGNDATA& a = fkeyassigndata[i];
        const FKEYASSIGNDATA& b = fkeyassigndata_base[i];
        if (a.function != b.function) return 1;
        for (int k = 0; k < KEY_SLOTS; ++k) {
            if (a.key[k] != b.key[k]) return 1;
        }
    }
    return 0;
}
