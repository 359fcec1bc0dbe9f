// Reading profile files: bracketed section headers and key=value lines.
// Every call opens, scans and closes the file; there is no cache.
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

// True when line is a header naming exactly section: "[" section "]" ...
bool opens_section(const char* line, const char* section, size_t section_len) {
    return line[0] == '[' && strncmp(line + 1, section, section_len) == 0 &&
           line[1 + section_len] == ']';
}

}  // namespace

int GetPrivateProfileString(const char* section, const char* key, const char* def, char* buffer,
                            int size, const char* path) {
    if (section == nullptr || key == nullptr || path == nullptr)
        return store_default(def, buffer, size);

    FILE* fp = fopen(path, "r");
    if (fp == nullptr) return store_default(def, buffer, size);

    std::vector<char> line(kLineBuffer);
    const size_t section_len = strlen(section);
    const size_t key_len = strlen(key);
    bool in_section = false;

    while (fgets(line.data(), kLineBuffer, fp) != nullptr) {
        char* text = line.data();
        size_t len = strcspn(text, "\r\n");  // fgets already stops at a NUL
        text[len] = 0;
        if (len < 3 || text[0] == ';') continue;

        if (!in_section) {
            if (text[0] == '[' && opens_section(text, section, section_len)) in_section = true;
            continue;
        }
        if (text[0] == '[' && text[len - 1] == ']') break;  // next section: not found
        if (len > key_len && strncmp(text, key, key_len) == 0 && text[key_len] == '=') {
            fclose(fp);
            if (size < 0 || len > (size_t)size) fputs("Wrong !!\n", stdout);
            const char* value = text + key_len + 1;
            int n = store(value, len - key_len - 1, buffer, size);
            if (n >= 2 && buffer[0] == '"' && buffer[n - 1] == '"') {
                memmove(buffer, buffer + 1, (size_t)(n - 2));
                n -= 2;
                buffer[n] = 0;
            }
            return n;
        }
    }
    fclose(fp);
    return store_default(def, buffer, size);
}
