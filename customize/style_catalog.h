// The user's settings file and the style catalogue kept in memory.
#pragma once

#include "style_entry.h"

enum {
    STY_SLOTS = 30,
    STY_NAME_SIZE = STY_NAME_MAX + 1,
    STY_PATH_SIZE = STY_PATH_MAX + 1,
    STY_ITEM_SIZE = 3 + STY_NAME_MAX + 1,  // list item: marker prefix + name
    STY_SLOT_KEY_SIZE = 16,
};

#define TEZU_DEFAULT_USERS_DIRECTORY "/var/locale/ja/zeroridide/users"

// Root of the per-user folders; the window sets it from its resources.
extern const char* tezu_users_directory;
// Settings file of the user and its folder, set on every start.
extern const char* pTezuPrivateInifile;
extern const char* TezuFolderPath;

// The catalogue: slots 0 to sty_sname_ct - 1 are filled.
extern char sty_sname[STY_SLOTS][STY_NAME_SIZE];
extern char sty_sfname[STY_SLOTS][STY_PATH_SIZE];
extern short sty_sname_ct;
extern short sty_sname_idx;         // selected slot
extern short sty_nowstyle_idx;      // current style's slot
extern short sty_nowstyle_idx_org;  // current slot as loaded
extern int fl_nowstyle;             // a current style is in force
extern int fl_nonlist;              // the catalogue is empty
extern char sty_sname_save[STY_SLOTS][STY_NAME_SIZE];
extern char sty_sfname_save[STY_SLOTS][STY_PATH_SIZE];
extern char sty_sname_org[STY_SLOTS][STY_NAME_SIZE];
extern char sty_sfname_org[STY_SLOTS][STY_PATH_SIZE];
extern char style_name[STY_NAME_SIZE];
extern char sty_sname_key_save[STY_NAME_SIZE];
extern char sty_sfname_key_save[STY_PATH_SIZE];
extern char sty_sname_rmj_save[STY_NAME_SIZE];
extern char sty_sfname_rmj_save[STY_PATH_SIZE];
// Which customizer is open: 0 none, 1 key, 2 romaji.
extern int style_flg;

// <users directory>/<login>/tezu12.conf in a static buffer; the login is
// getlogin(), else the password entry of the real user id. Empty when no
// name is known or the path does not fit.
const char* inifilename();
// Directory part of path (as dirname gives it) in a static buffer.
const char* folderpath(const char* path);

// Empties every slot of the live, saved and reference copies, the current
// style's copies, the counters and both flags.
void sty_catalog_clear();

// "スタイル" followed by number in full-width digits; dst holds
// STY_SLOT_KEY_SIZE bytes.
void sty_slot_key(char* dst, int number);

// Loads the catalogue from the 31 values of the catalogue reply: the
// current style's name, then the entries of slots 1 to 30. Empty entries
// are closed up, entries that do not fit their slots are skipped with a
// line on standard error, and the current style is the last entry whose
// name equals the current name (slot 0 when none does).
void sty_catalog_load(const char* const* values, const int* lens);

// Makes the selected slot the current style: copies all slots to the saved
// copies and the current slot to the current style's copies.
void sty_set_current_from_selection();

// Text of the list item of slot: " * " + name for the current style, three
// blanks + name otherwise. dst holds STY_ITEM_SIZE bytes.
void sty_item_text(int slot, char* dst);
// Every item in slot order; returns the count.
int sty_list_items(char items[STY_SLOTS][STY_ITEM_SIZE]);
// Button rules: choose, delete and rename need a current style in a
// non-empty catalogue; add needs a free slot.
int sty_can_select();
int sty_can_add();

// The current slot or any slot differs from the reference copies.
int sty_catalog_changed();
// The current slot lies in the catalogue and names a file.
int sty_has_current_file();
// Entry text of slot for the settings file: "name,path", or empty unless
// both are set. dst holds STY_ENTRY_MAX + 1 bytes.
void sty_entry_text(int slot, char* dst);

// Version check of the settings file: IDCode starts with "TEZU" and
// Version is "4.00".
int checkInifileVersion(const char* path);
int chkInifileVersion();
int chkInifile2Version();

// Look-ups reading the settings file directly.
int getStyleInfoFromIni(int number, char* name_out, char* path_out);
int getCurrentStyleInfoFromIni(const char* file, char* name_out, char* path_out);
// 1 when the current style is found, names an existing regular file and
// that file passes the style file version check.
int getChkCurrentStyleFromIni(const char* file, char* name_out, char* path_out);
