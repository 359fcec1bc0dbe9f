// Reading and writing the tab-separated key and romaji texts. Every line is
// outside input: it is copied into a fixed line buffer with its length
// checked first, and every field is checked before it is used.
#include "style_tsv.h"

#include <cstdio>
#include <cstring>

#include "key_vocab.h"
#include "romaji_store.h"
#include "special_rule.h"
#include "style_names.h"

namespace {

// The key text's first line must be exactly this; KeyTsvWrite writes it first and KeyTsvRead
// reports any other first line.
const char kKeyHeader[] = "state\tfunction\tslot\tkey\tstate_code\tfunction_code\tkey_code";
const char kRmjHeader[] = "romaji\tkana\trule";
// In the romaji text these values in the first field mark setting lines, not entries.
const char kFlagsLine[] = "#flags";
const char kShiftLine[] = "#shift";

enum { KEY_FIELDS = 7, RMJ_FIELDS = 3 };

// Former kana as the table stores them (U+0010-U+0014) and as they are
// written: wi, we, small ka, small ke, small wa in katakana.
const uint16_t kFormerKana[5] = {0x30F0, 0x30F1, 0x30F5, 0x30F6, 0x30EE};
// The table stores former kana as kFormerFirst plus their index in kFormerKana, e.g. 0x12 for
// U+30F5.
const uint16_t kFormerFirst = 0x10;

// Used in both directions: DecodeChars turns a token into its marker character and PutChars turns
// the character back into its token.
const struct {
    uint16_t c;
    const char* token;
} kMarkers[] = {
    {RK_SHIFT_MARKER, "{shift}"},
    {RK_FOLLOWED_MARKER, "{followed}"},
    {RK_DOUBLED_MARKER, "{doubled}"},
};

// Collects "name:LINE: message" lines, up to TSV_ERRORS_MAX.
struct Diag {
    // Put in front of every message, or "-" when null.
    const char* name;
    std::string* out;
    int count = 0;
    bool Full() const { return count >= TSV_ERRORS_MAX; }
    // Every call counts, but only the first TSV_ERRORS_MAX write a message, and the last of those
    // adds the stop line. Callers treat any nonzero count as failure.
    void Error(int line, const std::string& message) {
        ++count;
        // With out null, errors are only counted.
        if (!out || count > TSV_ERRORS_MAX) return;
        char head[48];
        snprintf(head, sizeof head, ":%d: ", line);
        *out += name ? name : "-";
        *out += head;
        *out += message;
        *out += '\n';
        if (count == TSV_ERRORS_MAX) {
            *out += name ? name : "-";
            *out += ": too many errors; stopped\n";
        }
    }
};

// Splits text into lines and hands each, cut at its LF (and one CR before
// it), to fn(line_number, line). A line too long for the buffer, or holding a
// NUL, is reported and not handed over.
template <typename Fn>
void ForEachLine(const char* text, size_t len, Diag* diag, Fn fn) {
    size_t pos = 0;
    int number = 0;
    char line[TSV_LINE_MAX];
    if (len > TSV_INPUT_MAX) {
        diag->Error(0, "input longer than 1 MiB");
        return;
    }
    // Reading stops once Full, so after TSV_ERRORS_MAX errors the rest of the text is not looked
    // at.
    while (pos < len && !diag->Full()) {
        ++number;
        const char* start = text + pos;
        const void* nl = std::memchr(start, '\n', len - pos);
        // The last line may lack its LF and then runs to len.
        size_t n = nl ? static_cast<size_t>(static_cast<const char*>(nl) - start) : len - pos;
        // pos moves past the LF before the CR is cut, e.g. "ab\r\n" gives the line "ab" and pos 4.
        pos += n + (nl ? 1 : 0);
        if (n > 0 && start[n - 1] == '\r') --n;
        // The buffer needs one byte for the terminator: at most sizeof line - 1 bytes pass.
        if (n >= sizeof line) {
            diag->Error(number, "line longer than 1023 bytes");
            continue;
        }
        // A NUL would silently cut the line short once its fields are read as C strings.
        if (std::memchr(start, '\0', n)) {
            diag->Error(number, "line holds a NUL byte");
            continue;
        }
        std::memcpy(line, start, n);
        line[n] = '\0';
        fn(number, line);
    }
}

// Copies n bytes with fixed-size moves the compiler inlines: the pieces of
// a key table line are short, and a library call for each costs more than
// the copy.
inline void CopyBytes(char* dst, const char* src, size_t n) {
    // Uses overlapping moves: for n of 20, bytes 0-15 and then 4-19 are copied. The same holds for
    // 8-15 and 4-7 bytes. Every move stays within the n bytes.
    if (n >= 16) {
        size_t i = 0;
        for (; i + 16 <= n; i += 16) std::memcpy(dst + i, src + i, 16);
        if (i < n) std::memcpy(dst + n - 16, src + n - 16, 16);
    } else if (n >= 8) {
        std::memcpy(dst, src, 8);
        std::memcpy(dst + n - 8, src + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(dst, src, 4);
        std::memcpy(dst + n - 4, src + n - 4, 4);
    } else {
        for (size_t i = 0; i < n; ++i) dst[i] = src[i];
    }
}

// Splits line at tabs into exactly want fields; 0 when the count differs.
int SplitFields(char* line, char** fields, int want) {
    // Splits in place, writing a NUL over each tab. Example: "a\tb\tc" with want 3 gives three
    // fields. A fourth tab reaches the n == want test and fails before fields is written past
    // want.
    int n = 0;
    char* p = line;
    for (;;) {
        if (n == want) return 0;
        fields[n++] = p;
        char* tab = std::strchr(p, '\t');
        if (!tab) break;
        *tab = '\0';
        p = tab + 1;
    }
    return n == want;
}

std::string FieldCountMessage(int want) {
    char m[64];
    snprintf(m, sizeof m, "expected %d tab-separated fields", want);
    return m;
}

// Unsigned decimal of at most max; -1 when empty, not all digits or larger.
long Decimal(const char* s, long max) {
    // Checking against max after each digit keeps v from overflowing on long digit strings; e.g.
    // "0009" with max 7 fails at the last digit.
    if (!*s) return -1;
    long v = 0;
    for (; *s; ++s) {
        if (*s < '0' || *s > '9') return -1;
        v = v * 10 + (*s - '0');
        if (v > max) return -1;
    }
    return v;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Exactly digits hexadecimal digits; -1 otherwise.
long Hex(const char* s, int digits) {
    long v = 0;
    for (int i = 0; i < digits; ++i) {
        int d = HexDigit(s[i]);
        if (d < 0) return -1;
        v = v * 16 + d;
    }
    // A NUL before digits characters ends the loop at HexDigit, and anything after them fails this
    // test, so "ff" or "00ff1" is -1 for 4 digits.
    return s[digits] == '\0' ? v : -1;
}

std::string Quoted(const char* s) {
    return std::string("\"") + s + "\"";
}

// One character of UTF-8 at s (1 to 3 bytes, the BMP); its length, or 0 when
// the bytes are not well-formed UTF-8.
int DecodeUtf8(const unsigned char* s, uint32_t* c) {
    if (s[0] < 0x80) {
        *c = s[0];
        return 1;
    }
    // The 0xC2 lower bound turns away overlong two-byte forms of ASCII.
    if (s[0] >= 0xC2 && s[0] <= 0xDF && (s[1] & 0xC0) == 0x80) {
        *c = ((s[0] & 0x1Fu) << 6) | (s[1] & 0x3Fu);
        return 2;
    }
    // A NUL fails the continuation test on s[1] before s[2] is read. Lead bytes of four-byte forms
    // (0xF0 and above) fail this test and give 0.
    if ((s[0] & 0xF0) == 0xE0 && (s[1] & 0xC0) == 0x80 && (s[2] & 0xC0) == 0x80) {
        uint32_t v = ((s[0] & 0x0Fu) << 12) | ((s[1] & 0x3Fu) << 6) | (s[2] & 0x3Fu);
        // Overlong three-byte forms and UTF-16 surrogates are refused.
        if (v < 0x800 || (v >= 0xD800 && v <= 0xDFFF)) return 0;
        *c = v;
        return 3;
    }
    return 0;
}

// Reads a field of the romaji text into at most max characters. Returns the
// count, or -1 with *why.
int DecodeChars(const char* s, uint16_t* out, int max, std::string* why) {
    int n = 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(s);
    while (*p) {
        uint32_t c = 0;
        int used = 0;
        if (*p == '\\') {
            if (p[1] != 'u') {
                *why = "a backslash must start \\uXXXX";
                return -1;
            }
            long v = 0;
            // The digits are read one by one, so a NUL stops the loop at HexDigit before any byte
            // after it is read.
            for (int i = 2; i < 6; ++i) {
                int d = HexDigit(static_cast<char>(p[i]));
                if (d < 0) {
                    *why = "\\u must be followed by 4 hexadecimal digits";
                    return -1;
                }
                v = v * 16 + d;
            }
            c = static_cast<uint32_t>(v);
            used = 6;
        } else if (*p == '{') {
            // Tokens are compared as prefixes of the rest of the field; no token is a prefix of
            // another, so at most one matches.
            for (const auto& m : kMarkers) {
                size_t tl = std::strlen(m.token);
                if (std::strncmp(reinterpret_cast<const char*>(p), m.token, tl) == 0) {
                    c = m.c;
                    used = static_cast<int>(tl);
                }
            }
            if (!used) {
                *why = "unknown marker (use {shift}, {followed} or {doubled}; \\u007b for \"{\")";
                return -1;
            }
        } else if (*p < 0x80) {
            if (*p <= 0x20 || *p == 0x7F) {
                char m[64];
                snprintf(m, sizeof m, "space or control character (write \\u%04x)", *p);
                *why = m;
                return -1;
            }
            c = *p;
            used = 1;
        } else {
            used = DecodeUtf8(p, &c);
            if (!used) {
                *why = "not valid UTF-8";
                return -1;
            }
            // Only half-width katakana U+FF61-U+FF9F pass, besides the five kFormerKana, which are
            // stored at kFormerFirst + i, e.g. U+30F6 as 0x13.
            bool ok = c >= 0xFF61 && c <= 0xFF9F;
            for (int i = 0; i < 5; ++i) {
                if (c == kFormerKana[i]) {
                    c = kFormerFirst + i;
                    ok = true;
                }
            }
            if (!ok) {
                char m[96];
                snprintf(m, sizeof m,
                         "U+%04X is not half-width katakana (write \\u%04x to store it as it is)",
                         static_cast<unsigned>(c), static_cast<unsigned>(c));
                *why = m;
                return -1;
            }
        }
        // Tested before storing, so for max 4 the fifth character is refused and out is never
        // written past max.
        if (n == max) {
            char m[64];
            snprintf(m, sizeof m, "more than %d characters", max);
            *why = m;
            return -1;
        }
        out[n++] = static_cast<uint16_t>(c);
        p += used;
    }
    return n;
}

// Turns a romaji engine error into the reason KeyTsvRead's sibling reports for an entry it
// refused.
const char* EngineError(int error) {
    switch (error) {
        case RK_ERR_LENGTH:
            return "romaji longer than 4 or kana longer than 6 characters";
        case RK_ERR_FULL:
            return "the table already holds 550 entries";
        case RK_ERR_EXISTS:
            return "this romaji is given twice";
        case RK_ERR_CONFLICT:
            return "this romaji and another entry's romaji begin one another";
        case RK_ERR_STORE:
            return "the table's 3,300 characters are used up";
        default:
            return "the romaji engine refused the entry";
    }
}

}  // namespace

// Compares the index and then only records below the last state's end, so what lies beyond the
// used records does not matter.
int KeyTableEqual(const KeyTable& a, const KeyTable& b) {
    if (std::memcmp(&a.index, &b.index, sizeof a.index) != 0) return 0;
    int end = a.index.st[KEY_STATES - 1].end;
    // The clamp keeps a damaged index from making the compare read past records.
    if (end > KEY_TABLE_MAX) end = KEY_TABLE_MAX;
    return std::memcmp(a.records, b.records, sizeof(FKEYASSIGNDATA) * static_cast<size_t>(end)) ==
           0;
}

int KeyTsvWrite(const KeyTable& t, std::string* out) {
    // An invalid index writes nothing at all and returns 0.
    if (!KeyIndexIsValid(&t.index)) return 0;
    *out += kKeyHeader;
    *out += '\n';
    // Reserves about 160 bytes a record so appending the pieces rarely grows out.
    out->reserve(out->size() + 160 * static_cast<size_t>(t.index.st[KEY_STATES - 1].end));
    // Lines are put together in a buffer and appended in large pieces: a
    // table has up to 3,200 of them. A record's lines (at most one per slot)
    // always fit behind what the buffer holds when it is flushed first. The
    // pieces shared by a record's lines are put together once, in arrays
    // long enough to be copied in whole 16-byte blocks.
    static const char kHex[] = "0123456789abcdef";
    char buf[8 * TSV_LINE_MAX];
    size_t len = 0;
    // The names of the keys met so far, by the low byte of the code: a
    // table's lines repeat few keys.
    struct Seen {
        uint16_t code = KEY_NONE;
        const std::string* name = nullptr;
    } seen[256];
    // Zero-filled and 16 bytes longer than a line, so copying it in whole 16-byte blocks at 883
    // never reads past the array.
    char head[TSV_LINE_MAX + 16] = {};  // "state TAB function TAB"
    // Example: state 3, function 127 builds "\t3\t127\t". At most 9 bytes are used, and 16 are
    // always copied at 889 and 904.
    char codes[32] = {};                // "TAB state_code TAB function_code TAB"
    for (int s = 0; s < KEY_STATES; ++s) {
        const std::string& state = StateNameUtf8(s);
        for (int i = t.index.st[s].start; i < t.index.st[s].end; ++i) {
            const FKEYASSIGNDATA& r = t.records[i];
            char* p = codes;
            *p++ = '\t';
            *p++ = static_cast<char>('0' + s);
            *p++ = '\t';
            char digits[8];
            int nd = 0;
            // The digits of the function code come out in reverse and are put back in order: 127
            // gives "721", written as "127".
            unsigned f = r.function;
            do {
                digits[nd++] = static_cast<char>('0' + f % 10);
                f /= 10;
            } while (f);
            while (nd) *p++ = digits[--nd];
            *p++ = '\t';
            const size_t codes_len = static_cast<size_t>(p - codes);
            const std::string& func = FuncNameUtf8(r.function);
            // A line that might not fit TSV_LINE_MAX stops the writing with 0; out then holds the
            // lines built so far.
            if (state.size() + func.size() + 2 + codes_len + 8 + KEY_NAME_BUF * 2 >= TSV_LINE_MAX) {
                out->append(buf, len);
                return 0;
            }
            // A record writes up to KEY_SLOTS lines of at most TSV_LINE_MAX + 16 bytes, the
            // whole-block copies included, so the buffer is flushed first when that much room is
            // not left.
            if (len + KEY_SLOTS * (TSV_LINE_MAX + 16) > sizeof buf) {
                out->append(buf, len);
                len = 0;
            }
            size_t head_len = 0;
            CopyBytes(head, state.data(), state.size());
            head_len += state.size();
            head[head_len++] = '\t';
            CopyBytes(head + head_len, func.data(), func.size());
            head_len += func.size();
            head[head_len++] = '\t';
            bool any = false;
            for (int k = 0; k < KEY_SLOTS; ++k) {
                const uint16_t key = r.key[k];
                if (key == KEY_NONE) continue;
                any = true;
                // Holds one name for each low byte: 0x0141 and 0x0241 share entry 0x41, and the
                // later one replaces the earlier.
                Seen& memo = seen[key & 0xFF];
                if (!memo.name || memo.code != key) memo = {key, &KeyNameUtf8(key)};
                const std::string& name = *memo.name;
                char* o = buf + len;
                // Whole 16-byte blocks may write past head_len; those bytes are overwritten by the
                // slot digit and the rest of the line.
                for (size_t b = 0; b < head_len; b += 16) std::memcpy(o + b, head + b, 16);
                size_t n = head_len;
                o[n++] = static_cast<char>('0' + k);
                o[n++] = '\t';
                CopyBytes(o + n, name.data(), name.size());
                n += name.size();
                std::memcpy(o + n, codes, 16);
                n += codes_len;
                // The key code is written as four lowercase hexadecimal digits; Hex on reading
                // accepts either case.
                o[n++] = kHex[key >> 12];
                o[n++] = kHex[(key >> 8) & 15];
                o[n++] = kHex[(key >> 4) & 15];
                o[n++] = kHex[key & 15];
                o[n++] = '\n';
                len += n;
            }
            // A record without keys still gets one line: slot "-", empty key and key_code, e.g.
            // "state TAB function TAB - TAB TAB 0 TAB 12 TAB".
            if (!any) {
                char* o = buf + len;
                for (size_t b = 0; b < head_len; b += 16) std::memcpy(o + b, head + b, 16);
                size_t n = head_len;
                o[n++] = '-';
                o[n++] = '\t';
                std::memcpy(o + n, codes, 16);
                n += codes_len;
                o[n++] = '\n';
                len += n;
            }
        }
    }
    out->append(buf, len);
    return 1;
}

// Returns the number of errors; on any error the table is all zeros, so a caller never sees a
// partly read table.
int KeyTsvRead(const char* text, size_t len, const char* name, KeyTable* t, std::string* errors) {
    Diag diag{name, errors};
    std::memset(t, 0, sizeof *t);
    // Line of the record of each function in each state, 0 for none.
    static int seen[KEY_STATES][KEY_FUNC_CODES];
    std::memset(seen, 0, sizeof seen);
    int count = 0;  // records
    int state_end[KEY_STATES] = {};
    int prev_state = 0;
    int prev_func = -1;  // function of the record being filled, -1 after a "-" line
    bool header = false;
    ForEachLine(text, len, &diag, [&](int line_no, char* line) {
        // A wrong first line is reported, but the lines after it are still read and checked.
        if (!header) {
            header = true;
            if (std::strcmp(line, kKeyHeader) != 0)
                diag.Error(line_no, std::string("expected the header line \"") + kKeyHeader + "\"");
            return;
        }
        char* f[KEY_FIELDS];
        if (!SplitFields(line, f, KEY_FIELDS)) {
            diag.Error(line_no, FieldCountMessage(KEY_FIELDS));
            return;
        }
        // State.
        long state;
        // A code field wins when it is given: the name may then be empty, but a given name must
        // match. Without the code, the name is looked up. Keys at 970-979 follow the same rule.
        if (*f[4]) {
            state = Decimal(f[4], KEY_STATES - 1);
            if (state < 0) return diag.Error(line_no, "state_code must be 0 to 7");
            if (*f[0] && StateNameUtf8(static_cast<int>(state)) != f[0])
                return diag.Error(line_no, "state " + Quoted(f[0]) + " is not state_code " + f[4]);
        } else {
            state = StateByName(f[0]);
            if (state < 0) return diag.Error(line_no, "unknown state " + Quoted(f[0]));
        }
        // Function.
        long func;
        if (*f[5]) {
            func = Decimal(f[5], KEY_FUNC_CODES - 1);
            if (func < 0) return diag.Error(line_no, "function_code must be 0 to 207");
            if (*f[1] && FuncNameUtf8(static_cast<uint16_t>(func)) != f[1])
                return diag.Error(line_no,
                                  "function " + Quoted(f[1]) + " is not function_code " + f[5]);
        } else {
            func = FuncByName(f[1]);
            if (func < 0) return diag.Error(line_no, "unknown function " + Quoted(f[1]));
        }
        // Slot and key.
        long slot = -1;
        long key = KEY_NONE;
        if (std::strcmp(f[2], "-") == 0) {
            if (*f[3] || *f[6])
                return diag.Error(line_no, "a line with slot \"-\" (no keys) names no key");
        } else {
            slot = Decimal(f[2], KEY_SLOTS - 1);
            if (slot < 0) return diag.Error(line_no, "slot must be 0 to 3, or \"-\"");
            if (*f[6]) {
                key = Hex(f[6], 4);
                if (key < 0) return diag.Error(line_no, "key_code must be 4 hexadecimal digits");
                if (key == KEY_NONE)
                    return diag.Error(line_no, "key_code ffff is no key: leave the slot out");
                if (*f[3] && KeyNameUtf8(static_cast<uint16_t>(key)) != f[3])
                    return diag.Error(line_no, "key " + Quoted(f[3]) + " is not key_code " + f[6]);
            } else {
                key = KeyByName(f[3]);
                if (key < 0) return diag.Error(line_no, "unknown key " + Quoted(f[3]));
            }
        }
        // States must rise. Within a state functions may come in any order, but each function's
        // lines must stand together.
        if (state < prev_state)
            return diag.Error(line_no, "states must come in order (this one after " +
                                           StateNameUtf8(prev_state) + ")");
        // A slot line for the same state and function as the line before adds to that record.
        // Example: "F slot 0" then "F slot 2" fill two slots of one record. A "-" line sets
        // prev_func to -1, so a further line for the same function starts a new record and meets
        // the error at 987.
        const bool same = state == prev_state && func == prev_func && slot >= 0;
        if (!same) {
            if (seen[state][func]) {
                char m[160];
                snprintf(m, sizeof m,
                         "function %ld already has a record in this state (line %d); "
                         "keep a function's lines together",
                         func, seen[state][func]);
                return diag.Error(line_no, m);
            }
            if (count == KEY_TABLE_MAX) return diag.Error(line_no, "more than 800 records");
            seen[state][func] = line_no;
            FKEYASSIGNDATA& r = t->records[count++];
            for (int k = 0; k < KEY_SLOTS; ++k) r.key[k] = KEY_NONE;
            r.function = static_cast<uint16_t>(func);
            // Gives this state and every later one the current count as its end. Example: 3
            // records in state 0 and 2 in state 2 give ends 3, 3, 5, 5 and so on, so state 1 gets
            // the empty range [3,3).
            for (long s = state; s < KEY_STATES; ++s) state_end[s] = count;
        }
        prev_state = static_cast<int>(state);
        prev_func = slot >= 0 ? static_cast<int>(func) : -1;
        if (slot >= 0) {
            FKEYASSIGNDATA& r = t->records[count - 1];
            // Two lines may not fill the same slot of one record.
            if (r.key[slot] != KEY_NONE)
                return diag.Error(line_no, "slot " + std::string(f[2]) + " is given twice");
            r.key[slot] = static_cast<uint16_t>(key);
        }
    });
    if (!header) diag.Error(1, std::string("expected the header line \"") + kKeyHeader + "\"");
    for (int s = 0; s < KEY_STATES; ++s) {
        // Each state starts where the one before ended, so the ranges run without gaps from record
        // 0.
        t->index.st[s].start = static_cast<uint16_t>(s ? state_end[s - 1] : 0);
        t->index.st[s].end = static_cast<uint16_t>(state_end[s]);
    }
    if (diag.count) std::memset(t, 0, sizeof *t);
    return diag.count;
}

namespace {

enum { CHAR_TEXT_MAX = 10 };  // the longest form of one character, "{followed}"

// Writes chars in the romaji text's notation at dst (room for CHAR_TEXT_MAX
// bytes a character) and returns the bytes written.
size_t PutChars(const uint16_t* chars, int n, char* dst) {
    static const char kHex[] = "0123456789abcdef";
    char* p = dst;
    for (int i = 0; i < n; ++i) {
        const uint16_t c = chars[i];
        if (c > 0x20 && c < 0x7F && c != '\\' && c != '{') {
            *p++ = static_cast<char>(c);
            continue;
        }
        const char* token = nullptr;
        for (const auto& m : kMarkers)
            if (m.c == c) token = m.token;
        if (token) {
            const size_t tl = std::strlen(token);
            std::memcpy(p, token, tl);
            p += tl;
        } else if ((c >= kFormerFirst && c < kFormerFirst + 5) || (c >= 0xFF61 && c <= 0xFF9F)) {
            // Three bytes of UTF-8: both ranges lie above U+07FF.
            const uint16_t u = c < 0x80 ? kFormerKana[c - kFormerFirst] : c;
            *p++ = static_cast<char>(0xE0 | (u >> 12));
            *p++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            *p++ = static_cast<char>(0x80 | (u & 0x3F));
        } else {
            *p++ = '\\';
            *p++ = 'u';
            *p++ = kHex[c >> 12];
            *p++ = kHex[(c >> 8) & 15];
            *p++ = kHex[(c >> 4) & 15];
            *p++ = kHex[c & 15];
        }
    }
    return static_cast<size_t>(p - dst);
}

}  // namespace

void RmjTsvChars(const uint16_t* chars, int n, std::string* out) {
    // Works in pieces of 64 characters, so buf, with CHAR_TEXT_MAX bytes for each of them, always
    // holds a piece's text.
    char buf[64 * CHAR_TEXT_MAX];
    for (int done = 0; done < n; done += 64) {
        const int part = n - done < 64 ? n - done : 64;
        out->append(buf, PutChars(chars + done, part, buf));
    }
}

const char* RmjWordName(int word) {
    switch (word) {
        case SR_SHIFT_ATOZ:
            return "[Shift]+A-Z";
        case SR_SHIFT_ATOO:
            return "[Shift]+A-O";
        case SR_YSHIFT_ATOO:
            return "Y[Shift]+A-O";
        case SR_TSHIFT_U:
            return "T[Shift]+U";
        case SR_SHIFT_Z:
            return "[Shift]+Z";
        case SR_MB:
            return "MB";
        case SR_MM:
            return "MM";
        case SR_MP:
            return "MP";
        default:
            return "";
    }
}

// The rule column: the name of a word rule, "doubled" or "followed" for a marker entry, chosen by
// the second romaji character, and "" for any other entry.
const char* RmjRuleName(const tag_RomaKanaInfo& info, int i) {
    const int rule = RmjEntryRule(&info, i);
    if (rule >= 0) return RmjWordName(rule);
    if (rule == SR_ENTRY_MARKER)
        return info.chars[info.pairs[i].offset + 1] == RK_DOUBLED_MARKER ? "doubled" : "followed";
    return "";
}

int RmjTsvWrite(const tag_RomaKanaInfo& info, const char* shift, std::string* out) {
    char line[48];
    *out += kRmjHeader;
    // Writes the flags as 8 lowercase hexadecimal digits with an empty rule field, e.g. "#flags
    // TAB 00000001 TAB".
    snprintf(line, sizeof line, "\n%s\t%08x\t\n", kFlagsLine, info.flags);
    *out += line;
    // The #shift line is written only for a non-empty value. A value that does not convert returns
    // 0 with the header and flags already in out.
    if (shift && *shift) {
        std::string value;
        if (!EucToUtf8(shift, std::strlen(shift), &value)) return 0;
        *out += kShiftLine;
        *out += '\t';
        *out += value;
        *out += "\t\n";
    }
    const uint32_t max = RK_MAX_ENTRIES;
    // Clamps the count so a larger count never indexes pairs past RK_MAX_ENTRIES.
    const uint32_t count = info.count <= max ? info.count : max;
    // Lines are put together in a buffer and appended in large pieces. The
    // longest line (255 + 255 characters, a rule name) always fits behind
    // what the buffer holds when it is flushed first.
    char buf[8192];
    size_t len = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const tag_RomaKanaPair& p = info.pairs[i];
        // An entry whose characters would run past the table's store stops the writing with 0.
        if (p.offset + p.romaLen + p.kanaLen > RK_MAX_CHARS) {
            out->append(buf, len);
            return 0;
        }
        const char* rule = RmjRuleName(info, static_cast<int>(i));
        const size_t rule_len = std::strlen(rule);
        // Flushes when the line could not fit: CHAR_TEXT_MAX bytes per character at most, plus the
        // rule, two tabs and the LF.
        if (len + (p.romaLen + p.kanaLen) * CHAR_TEXT_MAX + rule_len + 3 > sizeof buf) {
            out->append(buf, len);
            len = 0;
        }
        len += PutChars(&info.chars[p.offset], p.romaLen, buf + len);
        buf[len++] = '\t';
        len += PutChars(&info.chars[p.offset + p.romaLen], p.kanaLen, buf + len);
        buf[len++] = '\t';
        std::memcpy(buf + len, rule, rule_len);
        len += rule_len;
        buf[len++] = '\n';
    }
    out->append(buf, len);
    return 1;
}

int RmjTsvRead(const char* text, size_t len, const char* name, RmjTsv* t, std::string* errors) {
    Diag diag{name, errors};
    std::memset(&t->info, 0, sizeof t->info);
    t->has_shift = 0;
    t->shift.clear();
    // The engine works on t->info itself, and entries go in through SetRomaConstruction, which
    // checks length, duplicates, conflicts and room.
    CRomaKana rk;
    rk.Init(&t->info);
    // Without a #flags line the table keeps case folding; the line at 1211 may add the former-kana
    // flag.
    t->info.flags = RK_FLAG_CASE_FOLD;
    RmjTableChanged();
    bool header = false, flags_given = false, entries = false, former = false;
    ForEachLine(text, len, &diag, [&](int line_no, char* line) {
        if (!header) {
            header = true;
            if (std::strcmp(line, kRmjHeader) != 0)
                diag.Error(line_no, std::string("expected the header line \"") + kRmjHeader + "\"");
            return;
        }
        char* f[RMJ_FIELDS];
        if (!SplitFields(line, f, RMJ_FIELDS))
            return diag.Error(line_no, FieldCountMessage(RMJ_FIELDS));
        // A #flags line needs 8 hexadecimal digits, may come only once, only before the first
        // entry, and takes no rule.
        if (std::strcmp(f[0], kFlagsLine) == 0) {
            const long v = Hex(f[1], 8);
            if (v < 0) return diag.Error(line_no, "#flags takes 8 hexadecimal digits");
            if (flags_given) return diag.Error(line_no, "#flags is given twice");
            if (entries) return diag.Error(line_no, "#flags must come before the entries");
            if (*f[2]) return diag.Error(line_no, "#flags takes no rule");
            flags_given = true;
            t->info.flags = static_cast<uint32_t>(v);
            RmjTableChanged();
            return;
        }
        if (std::strcmp(f[0], kShiftLine) == 0) {
            if (t->has_shift) return diag.Error(line_no, "#shift is given twice");
            if (*f[2]) return diag.Error(line_no, "#shift takes no rule");
            std::string value;
            // The #shift value is kept in EUC-JP, at most TSV_SHIFT_VALUE_MAX bytes after
            // conversion. Unlike #flags, it may stand anywhere.
            if (!Utf8ToEuc(f[1], std::strlen(f[1]), &value))
                return diag.Error(line_no, "the #shift value does not convert to EUC-JP");
            if (value.size() > TSV_SHIFT_VALUE_MAX)
                return diag.Error(line_no, "the #shift value is longer than 63 bytes");
            t->has_shift = 1;
            t->shift = value;
            return;
        }
        // Every other line is an entry; after one, #flags is refused.
        entries = true;
        uint16_t roma[RK_MAX_ROMA], kana[RK_MAX_KANA];
        std::string why;
        const int rl = DecodeChars(f[0], roma, RK_MAX_ROMA, &why);
        if (rl < 0) return diag.Error(line_no, "romaji: " + why);
        // The romaji must hold at least one character; an empty kana field passes.
        if (rl == 0) return diag.Error(line_no, "romaji is empty");
        const int kl = DecodeChars(f[1], kana, RK_MAX_KANA, &why);
        if (kl < 0) return diag.Error(line_no, "kana: " + why);
        for (int i = 0; i < kl; ++i)
            if (kana[i] >= kFormerFirst && kana[i] < kFormerFirst + 5) former = true;
        if (!rk.SetRomaConstruction(roma, rl, kana, kl, 0))
            return diag.Error(line_no, EngineError(rk.GetLastError()));
        // The rule column is optional. When it is given, it must match the rule the engine
        // assigns, found by looking up the romaji just stored.
        if (*f[2]) {
            // The rule column is what the entry's romaji makes it.
            rk.SearchKana(roma, rl, 0);
            const char* rule = RmjRuleName(t->info, rk.GetFoundPosition());
            if (std::strcmp(rule, f[2]) != 0)
                return diag.Error(line_no,
                                  "this entry's rule is " + Quoted(rule) + ", not " + Quoted(f[2]));
        }
    });
    if (!header) diag.Error(1, std::string("expected the header line \"") + kRmjHeader + "\"");
    // As the byte interface of the engine does when it stores former kana.
    if (former && !flags_given) t->info.flags |= RK_FLAG_FORMER_KANA;
    // On any error the table and the #shift value are emptied, so a partly read table is never
    // returned.
    if (diag.count) {
        std::memset(&t->info, 0, sizeof t->info);
        t->has_shift = 0;
        t->shift.clear();
    }
    RmjTableChanged();
    return diag.count;
}
