// Import and export of the key and romaji tables from the editor windows:
// the file helpers, the TSV reader and writer shared with tezu12-style, and
// the messages the windows show (EUC-JP). No X here.
//
// A path is given as the file system takes it; shown is the file's name as
// the message shows it (EUC-JP). An import checks the whole file before it
// gives a table: on any fault the caller's table is untouched.
#pragma once

#include <string>

#include "style_tsv.h"

enum { TABLE_IO_ERRORS_SHOWN = 10 };  // reader errors listed in one message

// Title of the import and of the export messages.
const char* TableImportTitle();
const char* TableExportTitle();

// Reads the file at path into *t. Returns 1, or 0 with *message saying why:
// the file's fault, or the reader's first errors with their line numbers.
int KeyTableImport(const char* path, const char* shown, KeyTable* t, std::string* message);
int RmjTableImport(const char* path, const char* shown, RmjTsv* t, std::string* message);

// Writes the table's text as the file at path. Returns 1, or 0 with *message.
int KeyTableExport(const char* path, const char* shown, const KeyTable& t, std::string* message);
int RmjTableExport(const char* path, const char* shown, const tag_RomaKanaInfo& info,
                   const char* shift, std::string* message);

// The message for reader errors (lines "name:LINE: message", UTF-8): the
// first TABLE_IO_ERRORS_SHOWN of count, each as "LINE行目: message".
std::string TableImportErrors(const char* shown, int count, const std::string& errors);
