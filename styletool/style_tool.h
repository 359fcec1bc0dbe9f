// The style tool's operations on style files: loading a style's tables with
// the program's readers, importing a table (a crash-safe rewrite that keeps
// every other byte), the check of what the program would reject or repair,
// and the readable comparison of two styles.
#pragma once

#include <string>

#include "romakana.h"
#include "style_tsv.h"

// What a reader made of one table entry.
enum {
    STYLE_ENTRY_OK = 0,
    STYLE_ENTRY_MISSING = 1,   // absent or empty: the program uses the default table
    STYLE_ENTRY_REJECTED = 2,  // the reader refused it: the program uses the default table
};

struct StyleTables {
    int key_state;
    KeyTable keys;         // the default table unless key_state is STYLE_ENTRY_OK
    std::string key_text;  // the entry as the customizer reads it
    int rmj_state;
    tag_RomaKanaInfo rmj;  // the default table unless rmj_state is STYLE_ENTRY_OK
    std::string rmj_text;
    std::string shift;  // the shift-key rule's value as read (EUC-JP), "" when absent
    int shift_on;       // 1 when it is exactly "する"
};

// Which tables StyleLoad reads (the romaji table with the shift-key rule);
// a table not read is left as the default table, its text and the rule empty.
enum { STYLE_LOAD_KEYS = 1, STYLE_LOAD_ROMAJI = 2, STYLE_LOAD_ALL = 3 };

// Reads the style file at path as the customizer does. Returns 1; 0 with
// *why when it is not a readable regular file; -1 with *why when it is not a
// style file of this version (the customizer neither reads nor writes it).
int StyleLoad(const char* path, StyleTables* t, std::string* why, int what = STYLE_LOAD_ALL);

// Sets the style file's key table to keys (import-keys), or its romaji table
// and, when given, its shift-key rule (import-romaji). Entries whose table is
// already the same are left as they are; when nothing changes nothing is
// written. Otherwise the file is rewritten in one step (temporary file in
// the same folder, flushed, renamed over it) with only those entries' lines
// changed. Returns 1, or 0 with *why and the file untouched.
int StyleImportKeys(const char* path, const KeyTable& keys, std::string* why);
int StyleImportRomaji(const char* path, const RmjTsv& rmj, std::string* why);

// Runs every reader of the program over the file and appends to *report one
// line "path: message" per thing a reader would reject or repair, and notes
// that change nothing ("path: note: ..."); "path: ok" when there is nothing.
// Returns 0 when no reader rejects or repairs anything, 1 when one does, 2
// when the file cannot be read.
int StyleCheck(const char* path, std::string* report);

// Appends the differences of the key tables, romaji tables and special rules
// of a and b to *out, one readable line each, as the customizer would load
// them. Returns 0 when there are none, 1 when there are, 2 (with *why) when a
// file cannot be read or a table of it is rejected.
int StyleDiff(const char* a, const char* b, std::string* out, std::string* why);
