// Names of states, functions and keys in UTF-8 for the style tool's texts,
// and the EUC-JP <-> UTF-8 conversion they go through (glibc's EUC-JP-MS, the
// mapping the server uses for its files).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Converts n bytes of EUC-JP into UTF-8 (appended to *out). Returns 1, or 0
// when a byte sequence does not convert (what converted stays in *out).
int EucToUtf8(const char* src, size_t n, std::string* out);
// Converts n bytes of UTF-8 into EUC-JP (appended to *out). Returns 1 or 0.
int Utf8ToEuc(const char* src, size_t n, std::string* out);

// Display names in UTF-8, "" when there is none: state 0-7; a function with a
// display index; a key as the key window shows it (Shift+, Ctrl+ and the
// name), "" for an empty slot or a key without a name. Each name is made
// once and stays where it is: a reference stays valid while the program runs.
const std::string& StateNameUtf8(int state);
const std::string& FuncNameUtf8(uint16_t function);
const std::string& KeyNameUtf8(uint16_t key);

// Reverse look-ups of the names above: the state, function code or key code,
// or -1 when no name matches.
int StateByName(const char* name);
int FuncByName(const char* name);
int KeyByName(const char* name);
