// Splitting one style catalogue entry ("name,path") into its name and path.
// Pure byte scans over EUC-JP text, bounded by the given length.
#pragma once

enum {
    STY_NAME_MAX = 120,   // bytes of a style name
    STY_PATH_MAX = 255,   // bytes of a style file path
    STY_ENTRY_MAX = 376,  // bytes of a whole entry value
};

// Bytes of the EUC-JP character at p: 1 for ASCII and 0x80, 3 after the
// SS3 lead byte 0x8F, 2 after any other byte above 0x80. Never more than
// remaining (which must be at least 1).
int euc_char_len(const unsigned char* p, int remaining);

// Offset of the last ',' that is directly followed by '/', stepping over
// multibyte characters, or -1.
int sty_entry_sep_last(const char* v, int len);

// Offset of the first ',', stepping over multibyte characters, or -1.
int sty_entry_sep_first(const char* v, int len);

enum {
    STY_SPLIT_OK = 0,
    STY_SPLIT_VALUE_LONG = 1,  // value over STY_ENTRY_MAX
    STY_SPLIT_NAME_LONG = 2,   // name does not fit name_size
    STY_SPLIT_PATH_LONG = 3,   // path does not fit path_size
};

// Entry as the server delivers it: the name is everything before the last
// ",/", the path everything after its comma; without such a separator the
// name is empty and the whole value is the path. Stores both (terminated)
// only when everything fits; otherwise stores nothing and returns the reason.
int sty_entry_split(const char* v, int len, char* name, int name_size, char* path, int path_size);

// Entry as read directly from the settings file: split at the first ','.
// Returns 1 and stores name and path (each only when non-null) when there is
// a comma, the value is under 377 bytes, the name at most 120 and the path at
// most 255 bytes; otherwise 0 and stores nothing.
int sty_entry_split_first(const char* v, int len, char* name, char* path);
