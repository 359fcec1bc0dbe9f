// Catalogue entry splitting on arbitrary values: both splits stay inside the
// value and the slots, and what they store is exactly the value's two parts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "style_entry.h"

namespace {

void check_last(const char* v, int len) {
    char name[STY_NAME_MAX + 1];
    char path[STY_PATH_MAX + 1];
    int r = sty_entry_split(v, len, name, sizeof name, path, sizeof path);
    int sep = sty_entry_sep_last(v, len);
    if (sep >= 0 && (sep + 1 >= len || v[sep] != ',' || v[sep + 1] != '/')) abort();
    if (r != STY_SPLIT_OK) {
        if (r < STY_SPLIT_VALUE_LONG || r > STY_SPLIT_PATH_LONG) abort();
        return;
    }
    if (len > STY_ENTRY_MAX) abort();
    int name_len = sep < 0 ? 0 : sep;
    int path_off = sep < 0 ? 0 : sep + 1;
    if (memcmp(name, v, name_len) != 0 || name[name_len] != '\0') abort();
    if (memcmp(path, v + path_off, len - path_off) != 0 || path[len - path_off] != '\0') abort();
}

void check_first(const char* v, int len) {
    char name[STY_NAME_MAX + 1];
    char path[STY_PATH_MAX + 1];
    if (!sty_entry_split_first(v, len, name, path)) return;
    int sep = sty_entry_sep_first(v, len);
    if (sep < 0 || v[sep] != ',' || sep > STY_NAME_MAX || len - sep - 1 > STY_PATH_MAX) abort();
    if (memcmp(name, v, sep) != 0 || name[sep] != '\0') abort();
    if (memcmp(path, v + sep + 1, len - sep - 1) != 0 || path[len - sep - 1] != '\0') abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    // An exact-size copy, so that any read past the value is caught.
    std::vector<char> v(data, data + size);
    const char* p = size ? v.data() : "";
    int len = static_cast<int>(size);
    check_last(p, len);
    check_first(p, len);
    return 0;
}
