// The program's copies of the current style's romaji-kana table, filled from
// the default table, a style file or the server, and handed back to the
// server at commit.
#pragma once

#include "romaji_text.h"
#include "romakana.h"

enum {
    RMJ_STY_NAME_BUF = 121,
    RMJ_STY_PATH_BUF = 256,
};

extern tag_RomaKanaInfo RKINFO;       // working copy, edited by the romaji window
extern tag_RomaKanaInfo RKINFO_SAVE;  // committed copy; what the server receives
extern tag_RomaKanaInfo RKINFO_BASE;  // as last loaded; baseline for change tests

// The style whose romaji table setCstmRomaji was last asked to load.
extern char rmj_sty_name[RMJ_STY_NAME_BUF];
extern char rmj_sty_path[RMJ_STY_PATH_BUF];

// Default table into all three copies, then the table of the catalogue's
// current style (the romaji editor's copy of its name and file) where its
// file has a usable one. fromSettings is not used. Returns 1.
int InitBaseBox(int fromSettings);

// Names the style as the one loaded last, then: 0 when file is not a regular
// file; 1 with mode 1 (existence only); 0 when it is not a style file of this
// version or its table entry is missing, empty or rejected (the copies stay as
// they were). Otherwise the table (which may hold no entries) goes into all
// three copies, the shift-key rule is read, and the result is 1.
int setCstmRomaji(int mode, const char* name, const char* file);

// The server's table text for the current style into all three copies (a
// text holding no entries gives an empty table). An empty or rejected text
// puts the default table there instead, with a line on standard error, and
// gives 0; else 1.
int set_current_sty_romaji(const char* text);

// Text of the committed copy for the server. buffer holds size bytes
// (RK_TEXT_BUFFER is always enough). Returns the text length, 0 when it
// does not fit.
int get_current_sty_romaji(char* buffer, int size = RK_TEXT_BUFFER);

// Copies one romaji table block into another and tells every engine that
// blocks changed, so no look-up uses an index built from the old content.
// Every copy between the table copies goes through here.
void RmjTableCopy(tag_RomaKanaInfo* dst, const tag_RomaKanaInfo* src);

// Commits the working copy: RKINFO_SAVE = RKINFO.
void RmjDataSave();

// 1 when word 0 of the special rules differs from its saved copy, or the
// committed copy differs byte for byte from the base copy (againstBase
// non-zero) or from the working copy (againstBase 0); else 0.
int StyleSelectRmjCheck(int againstBase);
