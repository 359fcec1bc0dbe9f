// Key table copies: the working table the key window edits, the table as
// loaded (save) and as taken from the style (base), and the default table;
// loading them from style files and from the server's key table text.
#pragma once

#include <cstddef>

#include "key_table.h"
#include "key_text.h"

enum {
    DEF_FKEY_RECORDS = 221,
    KEY_STY_NAME_BUF = 121,
    KEY_STY_PATH_BUF = 256,
};

extern const FKEYINDEX Def_FkeyIndex;
extern const FKEYASSIGNDATA Def_FkeyAssignData[DEF_FKEY_RECORDS];

extern FKEYINDEX fkeyindex;
extern FKEYASSIGNDATA fkeyassigndata[KEY_TABLE_MAX];
extern FKEYINDEX fkeyindex_save;
extern FKEYASSIGNDATA fkeyassigndata_save[KEY_TABLE_MAX];
extern FKEYINDEX fkeyindex_base;
extern FKEYASSIGNDATA fkeyassigndata_base[KEY_TABLE_MAX];

// The style whose key entry ReadKeyTbl3ex was last asked to read.
extern char key_sty_name[KEY_STY_NAME_BUF];
extern char key_sty_path[KEY_STY_PATH_BUF];

// Why the last ReadKeyTbl3ex or KeyCustomInitSave failed, for the window
// that shows it: KEY_STORE_OK or KEY_STORE_NO_MEMORY.
enum { KEY_STORE_OK = 0, KEY_STORE_NO_MEMORY = 1 };
extern int key_store_last_error;
// Title and text of the message for a key_store_last_error value.
const char* key_store_error_title();
const char* key_store_error_text(int error);
// Allocates the text buffer of ReadKeyTbl3ex; replaceable to exercise the
// out-of-memory path.
extern void* (*key_text_alloc)(size_t size);

// Copies the default table into index and records; the positions after it are zeroed.
void KeyTableSetDefault(FKEYINDEX* index, FKEYASSIGNDATA* records);
// Copies a whole table (index and all KEY_TABLE_MAX records).
void KeyTableCopy(FKEYINDEX* dst_index, FKEYASSIGNDATA* dst_records, const FKEYINDEX* src_index,
                  const FKEYASSIGNDATA* src_records);

// Parses the server's key table text into the working, save and base
// copies. An empty or rejected text puts the default table into all three
// (with a line on standard error) and returns 0; else 1.
int set_current_sty_key(const char* text);
// Writes the working table's text into buf (KEY_TEXT_BUF bytes); returns its length.
int get_current_sty_key(char* buf);

// Names the style (name, path) as the one whose keys are read, then: 0 when
// path is not a regular file; 1 when exist_only is 1; 0 when the file is not
// a style file of this version or has no key entry (the table is untouched);
// otherwise the table is zeroed and the entry parsed into it (1 on success,
// 0 with the partial result left when the text is malformed). Out of memory
// gives 0 with key_store_last_error KEY_STORE_NO_MEMORY.
int ReadKeyTbl3ex(FKEYINDEX* index, FKEYASSIGNDATA* records, int exist_only, const char* name,
                  const char* path);

// Loads the key tables of the style being taken up: the default table into
// all three copies, then, unless the catalogue is empty (nonlist), the
// style's key entry. A style without a usable entry keeps the default table.
// Returns 1 when the style's entry was read.
int KeyCustomInitSave(int nonlist, const char* name, const char* path);

// 1 when the working table differs from the base table.
int StyleSelectKeyCheck();
