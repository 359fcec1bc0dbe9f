// The program's numbered EUC-JP texts.
#pragma once

struct RESSTRING {
    int id;
    const char* text;
};

enum { RESSTRING_SLOTS = 1000 };
extern const RESSTRING strings[RESSTRING_SLOTS];

// Text of id, or nullptr when no slot has it.
const char* ResText(int id);

// Copies the text of id into buffer (which must hold it) and returns 1, or
// returns 0 and leaves buffer untouched.
int LoadString(int id, char* buffer);
