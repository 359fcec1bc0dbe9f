// Catalogue entry splitting. Holds no non-ASCII literals so that the fuzz
// build (clang, UTF-8 execution charset) compiles it unchanged.
#include "style_entry.h"

#include <cstring>

// Clamping keeps a scan inside its length: a 0x8F lead byte with 2 bytes left counts as 2.
int euc_char_len(const unsigned char* p, int remaining) {
    int n = 1;
    if (*p == 0x8F)
        n = 3;
    else if (*p > 0x80)
        n = 2;
    return n < remaining ? n : remaining;
}

int sty_entry_sep_last(const char* v, int len) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(v);
    int sep = -1;
    int i = 0;
    while (i < len) {
        // Only a comma followed by '/' separates, so "a,b,/x" gives sep 3, name "a,b" and path
        // "/x".
        if (p[i] == ',' && i + 1 < len && p[i + 1] == '/') sep = i;
        // Steps whole characters, so only lead-byte positions are tested.
        i += euc_char_len(p + i, len - i);
    }
    return sep;
}

int sty_entry_sep_first(const char* v, int len) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(v);
    int i = 0;
    while (i < len) {
        if (p[i] == ',') return i;
        i += euc_char_len(p + i, len - i);
    }
    return -1;
}

int sty_entry_split(const char* v, int len, char* name, int name_size, char* path, int path_size) {
    // Checked before scanning, so an overlong value is rejected whatever it holds.
    if (len > STY_ENTRY_MAX) return STY_SPLIT_VALUE_LONG;
    int sep = sty_entry_sep_last(v, len);
    int name_len = sep < 0 ? 0 : sep;
    int path_off = sep < 0 ? 0 : sep + 1;
    int path_len = len - path_off;
    // Equal is too long as well: a terminator needs one more byte, so name_size 121 allows 120
    // name bytes.
    if (name_len >= name_size) return STY_SPLIT_NAME_LONG;
    if (path_len >= path_size) return STY_SPLIT_PATH_LONG;
    memcpy(name, v, name_len);
    name[name_len] = '\0';
    memcpy(path, v + path_off, path_len);
    path[path_len] = '\0';
    return STY_SPLIT_OK;
}

int sty_entry_split_first(const char* v, int len, char* name, char* path) {
    if (len <= 0 || len > STY_ENTRY_MAX) return 0;
    int sep = sty_entry_sep_first(v, len);
    // A comma after byte 120 means an overlong name, and no comma at all means no entry.
    if (sep < 0 || sep > STY_NAME_MAX) return 0;
    int path_len = len - sep - 1;
    if (path_len > STY_PATH_MAX) return 0;
    if (path) {
        memcpy(path, v + sep + 1, path_len);
        path[path_len] = '\0';
    }
    if (name) {
        memcpy(name, v, sep);
        name[sep] = '\0';
    }
    return 1;
}
