// Special romaji rules: word 0 (Shift + letter gives full-width capitals) is
// a setting of its own; the other rules are groups of marker entries in the
// romaji-kana table, which the romaji list hides.
#pragma once

#include "romakana.h"

enum { SPECIAL_RULE_WORDS = 14 };

// Word numbers.
enum {
    SR_SHIFT_ATOZ = 0,   // [Shift]+A-Z: full-width capitals (style file key)
    SR_SHIFT_ATOO = 1,   // [Shift]+vowel: small vowel
    SR_YSHIFT_ATOO = 2,  // Y[Shift]+vowel: small ya, i, yu, e, yo
    SR_TSHIFT_U = 3,     // T[Shift]+U: small tsu
    SR_SHIFT_Z = 4,      // [Shift]+Z: small tsu
    SR_MB = 6,           // MB, MM, MP: m before b, m, p gives n
    SR_MM = 7,
    SR_MP = 8,
};

// Each word 0 or 1; the copy holds word 0 as the server last delivered it.
extern int special_rule_item[SPECIAL_RULE_WORDS];
extern int special_rule_item_save[SPECIAL_RULE_WORDS];

void init_special_rule_item();
void saveSpecialRuleItem();

// Clears the words; word 0 = 1 when the style file's shift-key rule reads
// exactly "する". file may be null.
void read_styfile_specialrule(const char* file);
// The server's value of length bytes: clears the words, word 0 = 1 for
// "する", then saves the words.
void set_current_sty_romaji_special_rule(const char* value, int length);
// "する" or "しない" from word 0, terminated. Returns 1, or 0 with an empty
// buffer when size is too small.
int get_current_sty_romaji_special_rule(char* buffer, int size = 7);

// 1 when entry i of the table stands for a special rule (or a doubled
// consonant) and is not listed: its second romaji character is the doubled
// or the followed marker, or its second-to-last the shift marker.
int RmjEntryHidden(const tag_RomaKanaInfo* info, int i);
// What entry i of the table stands for: the word (1-4, 6-8) of the special
// rule it belongs to, SR_ENTRY_MARKER for another hidden entry (a doubled
// consonant, a followed marker outside the m rules), SR_ENTRY_LISTED for an
// ordinary entry or a bad position.
enum { SR_ENTRY_LISTED = -1, SR_ENTRY_MARKER = -2 };
int RmjEntryRule(const tag_RomaKanaInfo* info, int i);
// Sets the words whose entries are in the table; never clears a word.
void RmjDeriveSpecialRules(const CRomaKanaA& rk, int* words);
// Adds the entries of words 1-4 and 6-8 that are 1 and removes those that
// are 0; entries already present or already absent are left as they are.
// Removals go first, so they make room for the additions. A word whose
// entries cannot all be added (table full, store full, a conflicting entry)
// gets none of them and is set to 0. Returns 0, or the engine error of the
// first word that failed.
int RmjApplySpecialRules(CRomaKanaA& rk, int* words);
