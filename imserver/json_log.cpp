/*
 * Builds the message log's JSON lines by string concatenation. JsonString escapes text, Ucs2ToUtf8
 * turns wire strings into UTF-8, and LocaleToUtf8 takes EUC-JP paths to UTF-8 through ImToUcs2 and
 * then Ucs2ToUtf8. Each line builder joins fixed keys with escaped or numeric values and adds no
 * newline, so the caller writes one object per line.
 */
#include "json_log.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "im_wire.h"

namespace {

// Encodes one code point in one to three bytes; every caller here passes a value below 0x10000,
// with surrogates already replaced.
void PutUtf8(std::string* out, uint32_t c) {
    if (c < 0x80) {
        *out += static_cast<char>(c);
    } else if (c < 0x800) {
        *out += static_cast<char>(0xC0 | (c >> 6));
        *out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *out += static_cast<char>(0xE0 | (c >> 12));
        *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

const uint32_t kReplacement = 0xFFFD;

}  // namespace

std::string JsonString(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    char buf[8];
                    snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
    return out;
}

std::string Ucs2ToUtf8(const unsigned char* text, size_t len) {
    std::string out;
    // The condition i + 1 < len stops before a lone last byte, which is handled after the loop.
    for (size_t i = 0; i + 1 < len; i += 2) {
        uint16_t u;
        // memcpy reads the unit in host order without an unaligned 16-bit load.
        memcpy(&u, text + i, 2);
        PutUtf8(&out, u >= 0xD800 && u <= 0xDFFF ? kReplacement : u);
    }
    if (len % 2) PutUtf8(&out, kReplacement);
    return out;
}

std::string LocaleToUtf8(const std::string& text) {
    std::string ucs2;
    if (ImToUcs2(text, &ucs2)) {
        return Ucs2ToUtf8(reinterpret_cast<const unsigned char*>(ucs2.data()), ucs2.size());
    }
    // Keep the ASCII and mark the rest.
    std::string out;
    // When the text does not convert as a whole, each byte of 0x80 or more becomes its own U+FFFD,
    // so a two-byte character gives two.
    for (unsigned char c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            PutUtf8(&out, kReplacement);
        }
    }
    return out;
}

std::string JsonMessageLine(const char* dir, const char* type, const AuxWireMsg& wire) {
    std::string line = "{\"dir\":" + JsonString(dir) + ",\"type\":" + JsonString(type) +
                       ",\"im\":" + std::to_string(wire.head.im) +
                       ",\"ic\":" + std::to_string(wire.head.ic) + ",\"ints\":[";
    for (int i = 0; i < wire.integer_count; i++) {
        if (i) line += ',';
        line += std::to_string(aux_wire_integer(&wire, i));
    }
    line += "],\"strings\":[";
    const unsigned char* cursor = wire.strings;
    AuxWireString s;
    // The loop stops at string_count or at the first record that cannot be read, so a short
    // message still gives a closed array.
    for (int i = 0; i < wire.string_count && aux_wire_next_string(&wire, &cursor, &s); i++) {
        if (i) line += ',';
        line += JsonString(Ucs2ToUtf8(s.text, s.length));
    }
    line += "]}";
    return line;
}

std::string JsonControlLine(const char* type, int im, int ic) {
    return "{\"dir\":\"out\",\"type\":" + JsonString(type) + ",\"im\":" + std::to_string(im) +
           ",\"ic\":" + std::to_string(ic) + "}";
}

std::string JsonDroppedLine(const char* why, size_t bytes) {
    return "{\"dir\":\"in\",\"dropped\":" + JsonString(why) +
           ",\"bytes\":" + std::to_string(bytes) + "}";
}

std::string JsonNoteLine(const ImNote& note) {
    return "{\"dir\":\"note\",\"refused\":" + std::to_string(note.refused) +
           ",\"code\":" + std::to_string(note.code) +
           ",\"path\":" + JsonString(LocaleToUtf8(note.path)) +
           ",\"text\":" + JsonString(note.text) + "}";
}
