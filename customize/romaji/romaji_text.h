// Text form of a romaji-kana table, as stored in style files and exchanged
// with the input method server: the block spelled out field by field in
// fixed-width hexadecimal, no separators.
//
//   count 8 | flags 8 | 96 index words x 8 | per entry: offset 4, romaji
//   length 2, kana length 2 | every stored character of the entries x 4
#pragma once

#include <cstddef>

#include "romakana.h"

enum {
    RK_TEXT_MAX = 8 + 8 + 8 * RK_INDEX_WORDS + 8 * RK_MAX_ENTRIES + 4 * RK_MAX_CHARS,  // 18,384
    RK_TEXT_BUFFER = RK_TEXT_MAX + 1,
};

// Reads at most n hexadecimal digits, stopping at a terminator. 0xFFFF for an
// empty text or a non-hexadecimal character, else the 16-bit value (so a valid
// "ffff" looks like a failure: callers needing validity check it themselves).
unsigned short S2H(const char* text, int n);

// Parses the text (up to len bytes or its terminator) into info, which is
// zeroed first. Header fields that are cut short or not hexadecimal read as 0
// and a count above 550 is taken as 550. An entry may have no kana. The text
// is rejected when an entry's romaji length is outside 1-4 or its kana length
// above 6, the entries are not back to back, the characters reach past the
// 3,300-character store or past the text, or the index words are not the
// ones the entries give: entries by first character (below 0x20, then 0x20
// to 0x7F in order, then above), each class's word holding the position
// after the entries before it and the number starting with its character.
// Returns 1 when accepted; 0 when rejected, with info left as an empty table
// (flags 2).
int RmjTextRead(const char* text, size_t len, tag_RomaKanaInfo* info);
int RmjTextRead(const char* text, tag_RomaKanaInfo* info);

// Formats info in lower-case hexadecimal into buffer (size bytes, terminated).
// Returns the text length, or 0 with an empty buffer when the text does not
// fit or info breaks the table limits.
int RmjTextWrite(const tag_RomaKanaInfo* info, char* buffer, size_t size);
