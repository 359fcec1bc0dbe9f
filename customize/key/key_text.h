// Key table text: the form a key table takes in style files and on the link.
//
// One line of four-digit hexadecimal numbers: 16 index values (start and end
// of states 0-7) with a reserved block of 64 characters after the 12th, then
// five numbers per record (key[0..3], function) in state order.
#pragma once

#include <cstddef>

#include "key_table.h"

// Parses len bytes of text (a NUL ends it earlier) into index and records.
// Before every digit, bytes 1-32 and ',', '#', '/' are skipped; digits may be
// upper or lower case; the reserved block is skipped as exactly 64 bytes.
// The index is stored only once all 16 values are read and form a valid index
// (KeyIndexIsValid); a text failing that writes nothing. A text that ends or
// holds a non-digit among the records fails with the index and the records
// read so far left in the table. Returns 1 on success, else 0.
int KeyTextRead(const char* text, size_t len, FKEYINDEX* index, FKEYASSIGNDATA* records);

// KeyTextRead on a NUL-terminated text; the caller zeroes the table first
// when a partial result must not mix with older contents.
int set_current_sty_key_main(const char* text, FKEYINDEX* index, FKEYASSIGNDATA* records);

// Writes the table as compact lower-case text into buf (KEY_TEXT_BUF bytes)
// and returns its length. An index that is not valid gives an empty text and 0.
int get_current_sty_key_main(const FKEYINDEX* index, const FKEYASSIGNDATA* records, char* buf);
