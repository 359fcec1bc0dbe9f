// Style files: the version check and the table of shipped styles.
#pragma once

#include <cstddef>
#include <cstdio>

enum {
    STD_STYLE_COUNT = 12,
    STD_STYLE_NAME_BUF = 121,
    STD_STYLE_FILE_BUF = 256,
};

struct STDSTYLE {
    char name[STD_STYLE_NAME_BUF];
    char file[STD_STYLE_FILE_BUF];  // appended to the settings folder
};

// The styles delivered with the input method.
extern const STDSTYLE std_Style[STD_STYLE_COUNT];

// 1 when the profile file at path is a style file of this version: IDCode
// starts with "TEZUSTYLE" and Version is "4.00".
int IsSetfileVer(const char* path);
// The same over a file already open for reading (null: 0), read from its
// current position; fp stays open.
int IsSetfileVerFrom(FILE* fp);
// The same over text[0..len), the bytes of a file already read.
int IsSetfileVerIn(const char* text, size_t len);

// 1 when the style file at path is one of the shipped ones: the catalogue is
// empty (nonlist), or path begins, ignoring ASCII case, with folder followed
// by a shipped file name. Otherwise 0.
int IsStdStyleFile(int nonlist, const char* folder, const char* path);
