// Rows of the romaji list: the ordinary entries of a romaji-kana table in
// table order, each with its display texts and the entry it stands for. The
// marker entries of the special rules and of doubled consonants are hidden.
#pragma once

#include "romakana.h"

enum {
    RMJ_ROMA_TEXT = 13,  // romaji as stored, EUC-JP: 4 characters of up to 3 bytes
    RMJ_KANA_TEXT = 13,  // kana as full-width hiragana: 6 characters of 2 bytes
    RMJ_WIDE_TEXT = 13,  // romaji in full-width form
    RMJ_LINE_TEXT = 96,  // both columns as one padded text line
    RMJ_LINE_ROMA_COLS = 24,
    RMJ_LINE_KANA_COLS = 26,
};

struct RmjRow {
    int entry;                 // position of the entry in the table
    char roma[RMJ_ROMA_TEXT];  // column "ローマ字"
    char kana[RMJ_KANA_TEXT];  // column "かな"
    char wide[RMJ_WIDE_TEXT];  // the romaji in full-width form (search, questions)
    char line[RMJ_LINE_TEXT];  // "roma   kana   " for a line list
};

struct RmjRows {
    int count;
    RmjRow rows[RK_MAX_ENTRIES];
};

// Fills rows from the table rk is attached to, in table order, leaving out the
// hidden entries. When words is given, the special-rule words whose entries
// are in the table are set in it (none is cleared). Returns the row count.
int RmjBuildRows(const CRomaKanaA& rk, RmjRows* rows, int* words);

// Kana of entry i as the byte interface gives them (half-width katakana,
// former kana restored). out holds RK_MAX_KANA bytes; not terminated.
// Returns the byte count, 0 for an entry without kana or a bad position.
int RmjEntryKana(const tag_RomaKanaInfo* info, int i, char* out);

// Full-width form of an EUC-JP text: ASCII and half-width katakana (plain or
// as 0x8E pairs) become full-width, kana as hiragana; two- and three-byte
// characters stay as they are. dst holds size bytes and is terminated.
// Returns the length, or -1 (dst empty) when the result does not fit.
int RmjWideText(const char* src, char* dst, int size);

// One list line: roma padded with spaces to 24 display columns (bytes other
// than 0x8E count one column), or its first 20 bytes and "... " when it is 25
// columns or wider; then kana the same way with 26 columns, 22 bytes and 27.
// Cuts fall on character boundaries. Returns the length.
int RmjLineText(const char* roma, const char* kana, char* dst, int size);

// Bytes of the EUC-JP character at s: 3 for 0x8F, 2 for another byte from
// 0x80, else 1; fewer where the terminator comes first (never past it).
int RmjCharBytes(const char* s);

// Row index after rows were rebuilt: row itself when it exists, the new last
// row when it lies past the end, -1 when there are no rows or none was set.
int RmjClampRow(int row, int count);
