// Tab-separated texts of a style's key table and romaji table: what
// export-keys and export-romaji write and import-keys and import-romaji read.
// The texts are UTF-8 with a header line; a text written here reads back
// into the same table.
//
// Key table, one line per filled slot of every record, in table order (a
// record without keys has one line with slot "-" and no key):
//   state  function  slot  key  state_code  function_code  key_code
// The codes decide; a name column may be left empty, and a code column may
// be left empty when its name is given (the key code 4 hexadecimal digits,
// the others decimal). A record is the run of lines of one state and
// function; states come in order 0 to 7.
//
// Romaji table, after the header "romaji kana rule", the settings lines
// "#flags" (the table's flags word, 8 hexadecimal digits) and "#shift" (the
// shift-key rule's value, as in the style file), then one line per entry.
// Kana are half-width katakana as stored; the marker characters of the
// special rules are written {shift}, {followed} and {doubled}; the rule
// column names the special rule an entry belongs to; any other character
// that is not plain ASCII is written \uXXXX, as are "\" and "{".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "key_table.h"
#include "romakana.h"

enum {
    TSV_LINE_MAX = 1024,       // longest line, its end included
    TSV_INPUT_MAX = 1 << 20,   // longest text read
    TSV_ERRORS_MAX = 50,       // errors reported before giving up
    TSV_SHIFT_VALUE_MAX = 63,  // bytes of the shift-key rule the customizer reads
};

struct KeyTable {
    FKEYINDEX index;
    FKEYASSIGNDATA records[KEY_TABLE_MAX];
};

// 1 when two tables hold the same index and the same records.
int KeyTableEqual(const KeyTable& a, const KeyTable& b);

// Appends the text of t to *out. Returns 1, or 0 when its index is not valid.
int KeyTsvWrite(const KeyTable& t, std::string* out);

// Reads a key table text of len bytes. Every line is checked; each fault is
// appended to *errors as "name:LINE: message". Returns the number of
// faults; with 0, *t holds the table (its unused records zeroed).
int KeyTsvRead(const char* text, size_t len, const char* name, KeyTable* t, std::string* errors);

struct RmjTsv {
    tag_RomaKanaInfo info;
    int has_shift;      // 1 when a "#shift" line was given
    std::string shift;  // its value in EUC-JP
};

// Appends the text of info to *out; shift (EUC-JP) is the shift-key rule's
// value, or null or "" for no "#shift" line. Returns 1, or 0 when a value
// does not convert to UTF-8.
int RmjTsvWrite(const tag_RomaKanaInfo& info, const char* shift, std::string* out);

// Reads a romaji table text, building the table with the romaji engine
// (which keeps it sorted and refuses duplicate or conflicting romaji).
// Faults as KeyTsvRead; returns their number.
int RmjTsvRead(const char* text, size_t len, const char* name, RmjTsv* t, std::string* errors);

// The name of the special rule of entry i ("MB", "[Shift]+A-O", ...,
// "doubled", "followed"), or "" for an ordinary entry.
const char* RmjRuleName(const tag_RomaKanaInfo& info, int i);
// The name of a special-rule word (0-8), "" for an unused one.
const char* RmjWordName(int word);

// Appends characters in the romaji text's notation.
void RmjTsvChars(const uint16_t* chars, int n, std::string* out);
