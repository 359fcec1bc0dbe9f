// The romaji window's trial input: what a typed text becomes by a romaji-kana
// table, as the input method converts it.
#pragma once

#include "romakana.h"

enum { RMJ_PREVIEW_TEXT = 512 };  // bytes an output buffer should hold

// Conversion rules, from the start of the text on:
// - The longest spelling of the table that the text continues with becomes
//   its kana (full-width hiragana, as the list's kana column shows them).
//   Lower and upper case match alike when the table folds case.
// - A capital letter is that letter typed with Shift. Where a spelling goes
//   on with the Shift marker and that letter ([Shift]+vowel, Y[Shift]+vowel,
//   T[Shift]+U, [Shift]+Z), the capital takes that path; elsewhere it is
//   looked up as the letter itself.
// - When no spelling can be completed from a letter c (the text goes on with
//   a character no spelling continues with), c alone converts by the marker
//   entries, the first that the table holds: c + followed marker + the next
//   character (MB, MM, MP: m before b, m, p gives ん); c + doubled marker when
//   the next character is c again (kk gives っ before the k that follows);
//   c + followed marker, before any next character (n before a consonant
//   gives ん). Otherwise c is passed through as typed. The spellings nn and n'
//   are ordinary entries.
// - The end of the text flushes nothing: a tail that still begins some
//   spelling (k, ky, n) is shown as typed.
// - Bytes that are not printable ASCII never reach the table: a whole EUC-JP
//   character is passed through as it is, control bytes and broken
//   sequences are dropped. They end a spelling as an unmatched character does.

// Converts what a user typed into the preview field into kana by the table,
// as the input method would. typed: the field's text (ASCII; a capital letter
// stands for that letter typed with Shift). out: EUC-JP, terminated: the kana
// in the form the list's kana column shows (full-width hiragana, as
// RmjWideText gives), then the pending tail as typed. Returns the length, or
// -1 on a null argument or too small a buffer (out empty when size > 0).
// The table is only read. What is derived from it is kept between calls (per
// thread) until a table write is recorded (RmjTableChanged), as for every
// engine: write blocks through this library, RmjTableCopy or with that call.
int RmjPreview(const tag_RomaKanaInfo* info, const char* typed, char* out, int size);

// The same with the shift-key rule ([Shift]+A-Z gives full-width capitals),
// which is a setting of the style rather than table entries: with
// shiftCapitals non-zero, a capital letter becomes its full-width capital and
// never reaches the table (the Shift marker entries then do not apply).
int RmjPreviewShift(const tag_RomaKanaInfo* info, const char* typed, int shiftCapitals, char* out,
                    int size);
