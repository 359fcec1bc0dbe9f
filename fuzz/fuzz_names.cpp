// A stand-in vocabulary for fuzzing the TSV readers: the real names are
// EUC-JP resource texts that only the program's EUC-JP build holds. States,
// functions and keys get ASCII names of the same kinds (nameless functions
// and keys included), and the EUC-JP conversion copies bytes.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "style_names.h"

namespace {

std::string Name(const char* fmt, unsigned v) {
    char b[16];
    snprintf(b, sizeof b, fmt, v);
    return b;
}

int Parse(const char* name, char prefix, int base, int max) {
    if (!name || name[0] != prefix || !name[1]) return -1;
    char* end = nullptr;
    long v = strtol(name + 1, &end, base);
    return (*end || v < 0 || v > max) ? -1 : static_cast<int>(v);
}

}  // namespace

int EucToUtf8(const char* src, size_t n, std::string* out) {
    out->append(src, n);
    return 1;
}

int Utf8ToEuc(const char* src, size_t n, std::string* out) {
    out->append(src, n);
    return 1;
}

const std::string& StateNameUtf8(int state) {
    static std::string names[9];
    if (state < 0 || state > 7) return names[8];
    if (names[state].empty()) names[state] = Name("s%u", static_cast<unsigned>(state));
    return names[state];
}

const std::string& FuncNameUtf8(uint16_t function) {
    static std::string names[209];
    if (function >= 112) return names[208];  // no display index
    if (names[function].empty()) names[function] = Name("f%u", function);
    return names[function];
}

// Each name stays where it is, as the program's names do: the writer keeps
// references to names it looked up.
const std::string& KeyNameUtf8(uint16_t key) {
    static std::string empty;
    static std::map<uint16_t, std::string> names;
    if (key == 0xFFFF || (key & 0xFF) == 0x60) return empty;  // nameless
    std::string& name = names[key];
    if (name.empty()) name = Name("k%04x", key);
    return name;
}

int StateByName(const char* name) {
    return Parse(name, 's', 10, 7);
}
int FuncByName(const char* name) {
    return Parse(name, 'f', 10, 111);
}
int KeyByName(const char* name) {
    int k = Parse(name, 'k', 16, 0xFFFE);
    return k >= 0 && !KeyNameUtf8(static_cast<uint16_t>(k)).empty() ? k : -1;
}
