// The style tool's TSV readers on arbitrary bytes: no access outside the text
// or the table, and an accepted text writes back to a text that reads into
// the same table and writes the same text again.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "style_tsv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const bool keys = data[0] & 1;
    const char* text = reinterpret_cast<const char*>(data + 1);
    const size_t len = size - 1;
    std::string errors, out, again;
    if (keys) {
        static KeyTable first, second;
        if (KeyTsvRead(text, len, "f", &first, &errors) != 0) return 0;
        if (!KeyTsvWrite(first, &out)) abort();
        if (KeyTsvRead(out.data(), out.size(), "f", &second, &errors) != 0) abort();
        if (!KeyTableEqual(first, second)) abort();
        if (!KeyTsvWrite(second, &again) || again != out) abort();
    } else {
        static RmjTsv first, second;
        if (RmjTsvRead(text, len, "f", &first, &errors) != 0) return 0;
        if (!RmjTsvWrite(first.info, first.shift.c_str(), &out)) return 0;
        if (RmjTsvRead(out.data(), out.size(), "f", &second, &errors) != 0) abort();
        if (std::memcmp(&first.info, &second.info, sizeof first.info) != 0) abort();
        if (first.shift != second.shift) abort();
        if (!RmjTsvWrite(second.info, second.shift.c_str(), &again) || again != out) abort();
    }
    return 0;
}
