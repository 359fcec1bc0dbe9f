// Key table text readers on arbitrary bytes: no access outside the text or
// the table, and an accepted text writes back to a text that reads the same.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "key_text.h"

namespace {

struct Table {
    FKEYINDEX index;
    FKEYASSIGNDATA records[KEY_TABLE_MAX];
};

// Only the records the index names are compared; the rest is scratch.
bool SameTable(const Table& a, const Table& b) {
    if (std::memcmp(&a.index, &b.index, sizeof a.index) != 0) return false;
    unsigned n = a.index.st[KEY_STATES - 1].end;
    return std::memcmp(a.records, b.records, n * sizeof(FKEYASSIGNDATA)) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Table first, second;
    static char text[KEY_TEXT_BUF], again[KEY_TEXT_BUF];
    std::memset(&first, 0, sizeof first);

    // Exactly size bytes, no terminator: the length alone must bound the reader.
    std::vector<char> bytes(data, data + size);
    int ok = KeyTextRead(bytes.data(), bytes.size(), &first.index, first.records);

    // The NUL-terminated entry point on the same bytes must agree.
    std::vector<char> terminated(data, data + size);
    terminated.push_back('\0');
    static Table viaString;
    std::memset(&viaString, 0, sizeof viaString);
    int okString = set_current_sty_key_main(terminated.data(), &viaString.index, viaString.records);
    if (std::memchr(data, 0, size) == nullptr && okString != ok) std::abort();

    if (!ok) return 0;
    if (!KeyIndexIsValid(&first.index)) std::abort();

    int len = get_current_sty_key_main(&first.index, first.records, text);
    if (len != 128 + 20 * static_cast<int>(first.index.st[KEY_STATES - 1].end)) std::abort();
    std::memset(&second, 0, sizeof second);
    if (!set_current_sty_key_main(text, &second.index, second.records)) std::abort();
    if (!SameTable(first, second)) std::abort();
    if (get_current_sty_key_main(&second.index, second.records, again) != len) std::abort();
    if (std::memcmp(text, again, static_cast<size_t>(len) + 1) != 0) std::abort();
    return 0;
}
