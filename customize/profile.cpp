// Reading profile files: bracketed section headers and key=value lines.
// Every call by path opens, scans and closes the file; there is no cache.
// Several keys of one section are read in one pass by GetPrivateProfileStrings.
#include "profile.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// One read of the file hands out at most this many bytes less one; a longer
// physical line is seen as several lines.
const int kLineBuffer = 20000;

// Copies at most size - 1 bytes of text[0..len) into buffer and terminates it.
// Returns the count stored. Writes nothing when size < 1.
int store(const char* text, size_t len, char* buffer, int size) {
    if (buffer == nullptr || size < 1) return 0;
    if (len > (size_t)(size - 1)) len = (size_t)(size - 1);
    memmove(buffer, text, len);
    buffer[len] = 0;
    return (int)len;
}

int store_default(const char* def, char* buffer, int size) {
    if (def == nullptr) def = "";
    return store(def, strlen(def), buffer, size);
}

// True when line (len bytes) is a header naming exactly section: "["
// section "]" ...
bool opens_section(const char* line, size_t len, const char* section, size_t section_len) {
    return len >= section_len + 2 && line[0] == '[' &&
           memcmp(line + 1, section, section_len) == 0 && line[1 + section_len] == ']';
}

// The lines of a file as fgets hands them out: at most kLineBuffer - 1 bytes
// each, a longer physical line in several; each cut at its first CR or LF
// (or a NUL, where fgets' string ends).
struct FileLines {
    FILE* fp;
    char line[kLineBuffer];  // not cleared: fgets terminates what it stores

    bool next(const char** text, size_t* len) {
        if (fgets(line, kLineBuffer, fp) == nullptr) return false;
        *len = strcspn(line, "\r\n");  // fgets already stops at a NUL
        line[*len] = 0;
        *text = line;
        return true;
    }
};

// The same lines out of bytes already in memory, without copying them.
struct TextLines {
    const char* p;
    const char* end;

    bool next(const char** text, size_t* len) {
        if (p >= end) return false;
        size_t n = static_cast<size_t>(end - p);
        if (n > (size_t)(kLineBuffer - 1)) n = (size_t)(kLineBuffer - 1);
        const void* nl = memchr(p, '\n', n);
        const size_t piece = nl ? (size_t)(static_cast<const char*>(nl) - p) + 1 : n;
        // The first CR, LF or NUL: each search stops where an earlier one found.
        size_t cut = piece;
        if (const void* c = memchr(p, '\r', cut)) cut = (size_t)(static_cast<const char*>(c) - p);
        if (const void* c = memchr(p, '\n', cut)) cut = (size_t)(static_cast<const char*>(c) - p);
        if (const void* c = memchr(p, '\0', cut)) cut = (size_t)(static_cast<const char*>(c) - p);
        *text = p;
        *len = cut;
        p += piece;
        return true;
    }
};

// Hands take(text, len) each line of the first section named section, in
// order: lines under 3 bytes and ";" comments left out, until take returns
// true or the next header ends the section.
template <typename Lines, typename Take>
void scan_section(Lines& lines, const char* section, Take take) {
    const size_t section_len = strlen(section);
    bool in_section = false;
    const char* text;
    size_t len;
    while (lines.next(&text, &len)) {
        if (len < 3 || text[0] == ';') continue;

        if (!in_section) {
            if (text[0] == '[' && opens_section(text, len, section, section_len)) in_section = true;
            continue;
        }
        if (text[0] == '[' && text[len - 1] == ']') return;  // next section
        if (take(text, len)) return;
    }
}

// True when line (len bytes) is the entry of key: key "=" value.
bool is_entry(const char* line, size_t len, const char* key, size_t key_len) {
    return len > key_len && strncmp(line, key, key_len) == 0 && line[key_len] == '=';
}

// Stores the value of the entry line of a key key_len bytes long, without
// one pair of enclosing double quotes. Returns the count stored.
int store_value(const char* line, size_t len, size_t key_len, char* buffer, int size) {
    if (size < 0 || len > (size_t)size) fputs("Wrong !!\n", stdout);
    int n = store(line + key_len + 1, len - key_len - 1, buffer, size);
    if (n >= 2 && buffer[0] == '"' && buffer[n - 1] == '"') {
        memmove(buffer, buffer + 1, (size_t)(n - 2));
        n -= 2;
        buffer[n] = 0;
    }
    return n;
}

}  // namespace

int GetPrivateProfileString(const char* section, const char* key, const char* def, char* buffer,
                            int size, const char* path) {
    if (section == nullptr || key == nullptr || path == nullptr)
        return store_default(def, buffer, size);

    FILE* fp = fopen(path, "r");
    int n = GetPrivateProfileStringFrom(section, key, def, buffer, size, fp);
    if (fp != nullptr) fclose(fp);
    return n;
}

int GetPrivateProfileStringFrom(const char* section, const char* key, const char* def, char* buffer,
                                int size, FILE* fp) {
    if (fp == nullptr || section == nullptr || key == nullptr)
        return store_default(def, buffer, size);

    const size_t key_len = strlen(key);
    int found = -1;
    FileLines lines;  // the line buffer is left uncleared
    lines.fp = fp;
    scan_section(lines, section, [&](const char* text, size_t len) {
        if (!is_entry(text, len, key, key_len)) return false;
        found = store_value(text, len, key_len, buffer, size);
        return true;
    });
    return found >= 0 ? found : store_default(def, buffer, size);
}

int GetPrivateProfileStrings(const char* section, const char* const* keys, int count,
                             const char* def, char* const* buffers, int size, const char* path,
                             int* lengths) {
    if (keys == nullptr || buffers == nullptr || count <= 0) return 0;
    FILE* fp = nullptr;
    if (section != nullptr && path != nullptr) fp = fopen(path, "r");
    int found = GetPrivateProfileStringsFrom(section, keys, count, def, buffers, size, fp, lengths);
    if (fp != nullptr) fclose(fp);
    return found;
}

namespace {

// GetPrivateProfileStrings over the lines of an opened file or of text.
template <typename Lines>
int read_keys(const char* section, const char* const* keys, int count, const char* def,
              char* const* buffers, int size, Lines* lines, int* lengths) {
    if (keys == nullptr || buffers == nullptr || count <= 0) return 0;
    std::vector<char> done((size_t)count, 0);  // 1: key i has its value
    int found = 0;
    if (lines != nullptr && section != nullptr) {
        std::vector<size_t> key_len((size_t)count);
        int wanted = 0;
        for (int i = 0; i < count; i++) {
            if (keys[i] == nullptr) continue;  // read as absent, as by one call
            key_len[(size_t)i] = strlen(keys[i]);
            wanted++;
        }
        if (wanted > 0) {
            scan_section(*lines, section, [&](const char* text, size_t len) {
                // Each key takes the first entry line it matches, as one call would.
                for (int i = 0; i < count; i++) {
                    if (done[(size_t)i] || keys[i] == nullptr ||
                        !is_entry(text, len, keys[i], key_len[(size_t)i]))
                        continue;
                    int n = store_value(text, len, key_len[(size_t)i], buffers[i], size);
                    if (lengths != nullptr) lengths[i] = n;
                    done[(size_t)i] = 1;
                    found++;
                }
                return found == wanted;
            });
        }
    }
    for (int i = 0; i < count; i++) {
        if (done[(size_t)i]) continue;
        int n = store_default(def, buffers[i], size);
        if (lengths != nullptr) lengths[i] = n;
    }
    return found;
}

}  // namespace

int GetPrivateProfileStringsFrom(const char* section, const char* const* keys, int count,
                                 const char* def, char* const* buffers, int size, FILE* fp,
                                 int* lengths) {
    FileLines lines;  // the line buffer is left uncleared
    lines.fp = fp;
    return read_keys(section, keys, count, def, buffers, size, fp ? &lines : nullptr, lengths);
}

int GetPrivateProfileStringsIn(const char* section, const char* const* keys, int count,
                               const char* def, char* const* buffers, int size, const char* text,
                               size_t len, int* lengths) {
    TextLines lines{text, text ? text + len : text};
    return read_keys(section, keys, count, def, buffers, size, &lines, lengths);
}
