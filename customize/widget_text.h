// Text between the program and its widgets. The program keeps its text in
// EUC-JP (EUC-JP-MS, with the NEC row 13 characters) under every locale; the
// widgets take and give text in the locale's code set. The dialog kit's
// string and text-field helpers convert with these two functions and nothing
// else does. Under an EUC-JP locale (and under one of ASCII alone, where
// Motif shows bytes as they are) text passes unchanged.
#pragma once

#include <string>

// EUC-JP text to the locale's code set into *out. A byte that is not EUC-JP
// (a damaged file) becomes '?' and the rest still converts. Returns 1, or 0
// when something became '?'.
int TezuTextToWidget(const char* text, std::string* out);

// Widget text (locale's code set) to EUC-JP into *out. Returns 1, or 0 when
// a character has no EUC-JP form or the text is not valid in the locale's
// code set (*out is then empty).
int TezuTextFromWidget(const char* text, std::string* out);

// 1 when the widgets' text is the program's own and nothing is converted.
int TezuWidgetTextIsEuc();

// Forgets the converters; the next call opens them for the locale in force
// then (for a program or test that changes its locale).
void TezuWidgetTextReset();
