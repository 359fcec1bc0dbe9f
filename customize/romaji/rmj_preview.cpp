// The trial input of the romaji window: a typed text converted by the table
// with the engine's own look-ups.
#include "rmj_preview.h"

#include <cstddef>
#include <cstring>

#include "rmj_rows.h"
#include "ut_codeconv.h"

namespace {

enum { HIT = 1, GOES_ON = 0, NO_SPELLING = -1 };

// What the conversion keeps between calls, one per thread: the engine, whose
// look-up index is rebuilt only when some table changed, and the display form
// of the kana of each entry used so far, made once rather than on every
// keystroke. The display forms hold while the table and the count of table
// writes are those they were made at (epoch).
struct PreviewState {
    CRomaKana rk;
    const tag_RomaKanaInfo* info = nullptr;  // the table of the display forms
    uint64_t generation = 0;
    uint64_t epoch = 1;
    struct Kana {
        uint64_t epoch;  // 0: none
        uint8_t wideLen;
        char wide[2 * RK_MAX_KANA];  // full-width hiragana, EUC-JP
    } kana[RK_MAX_ENTRIES] = {};

    // The engine on info, or null for a table without entries. Attaching a
    // table that holds entries does not write it; an empty one is not
    // attached (Init would fill or clear it).
    CRomaKana* Attach(const tag_RomaKanaInfo* info) {
        const uint64_t now = RmjTableGeneration();
        if (info != this->info || now != generation) {
            this->info = info;
            generation = now;
            ++epoch;
        }
        if (info->count == 0 || info->count > RK_MAX_ENTRIES) return nullptr;
        if (rk.GetInfo() != info) rk.Init(const_cast<tag_RomaKanaInfo*>(info));
        return &rk;
    }
};

PreviewState& State() {
    static thread_local PreviewState state;
    return state;
}

constexpr bool IsCapital(unsigned char c) {
    return c >= 'A' && c <= 'Z';
}

// Which bytes go to the table: printable ASCII, capitals only while they
// stand for Shift + letter ([1]: with the shift-key setting, not).
struct ByteClass {
    bool toTable[2][256];
};

constexpr ByteClass MakeByteClass() {
    ByteClass b{};
    for (int c = 0x20; c <= 0x7E; ++c) {
        b.toTable[0][c] = true;
        b.toTable[1][c] = !IsCapital(static_cast<unsigned char>(c));
    }
    return b;
}

constexpr ByteClass kByteClass = MakeByteClass();

// Bytes of the well-formed EUC-JP character at s, 0 when it is not one.
// Reads no further than the first byte that fails, so never past the end.
int EucChar(const unsigned char* s) {
    auto trail = [](unsigned char b) { return b >= 0xA1 && b <= 0xFE; };
    if (s[0] == 0x8E) return (s[1] >= 0xA1 && s[1] <= 0xDF) ? 2 : 0;
    if (s[0] == 0x8F) return (trail(s[1]) && trail(s[2])) ? 3 : 0;
    if (trail(s[0])) return trail(s[1]) ? 2 : 0;
    return 0;
}

class Converter {
public:
    Converter(const tag_RomaKanaInfo* info, int shiftCapitals, char* out, int size)
        : m_state(State()),
          m_info(info),
          m_rk(m_state.Attach(info)),
          m_toTable(kByteClass.toTable[shiftCapitals ? 1 : 0]),
          m_fold((info->flags & RK_FLAG_CASE_FOLD) != 0),
          m_out(out),
          m_end(out + size - 1) {}

    // Converts s of n bytes into the output; false when it does not fit.
    bool Run(const unsigned char* s, size_t n) {
        size_t p = 0;
        while (p < n && m_out != nullptr) {
            const unsigned char c = s[p];
            if (m_toTable[c] && m_rk != nullptr) {
                p = Spelling(s, n, p);
            } else if (m_toTable[c]) {  // a table without entries
                Put(s + p, 1);
                ++p;
            } else if (IsCapital(c)) {  // the shift-key setting
                char wide[2];
                Put(wide, hkcvt(1, reinterpret_cast<const char*>(&c), 1, wide));
                ++p;
            } else {
                const int k = EucChar(s + p);
                Put(s + p, k);
                p += k > 0 ? static_cast<size_t>(k) : 1;
            }
        }
        if (m_out == nullptr) return false;
        *m_out = '\0';
        return true;
    }

    char* End() const { return m_out; }

private:
    // Looks key up: HIT (the entry's position in m_entry), GOES_ON when
    // longer spellings begin with key, NO_SPELLING when none does.
    int Look(const uint16_t* key, int len) {
        if (m_rk->GetRomaConstruction(key, len, m_kana, m_kanaLen)) {
            m_entry = m_rk->GetFoundPosition();
            return HIT;
        }
        return m_rk->GetCandidates() > 0 ? GOES_ON : NO_SPELLING;
    }

    // Converts from p, a byte that goes to the table; returns where the rest
    // begins.
    size_t Spelling(const unsigned char* s, size_t n, size_t p) {
        uint16_t key[RK_MAX_ROMA];
        int keyLen = 0;
        int state = GOES_ON;
        size_t q = p;
        if (!IsCapital(s[p])) {
            // A first letter: the count of spellings that begin with it
            // decides, unless it is 1 (the letter may be that spelling).
            key[keyLen++] = s[q++];
            const int width = m_rk->GetWidth(key[0]);
            state = width == 1 ? Look(key, 1) : width == 0 ? NO_SPELLING : GOES_ON;
        }
        // The terminator at s[n] goes to no table, so it ends the loop.
        while (state == GOES_ON && m_toTable[s[q]]) {
            const unsigned char c = s[q++];
            if (IsCapital(c) && keyLen + 2 <= RK_MAX_ROMA) {
                key[keyLen] = RK_SHIFT_MARKER;
                key[keyLen + 1] = static_cast<uint16_t>(c - 'A' + 'a');
                state = Look(key, keyLen + 2);
                if (state != NO_SPELLING) {
                    keyLen += 2;
                    continue;
                }
            }
            if (keyLen == RK_MAX_ROMA) {
                state = NO_SPELLING;
                break;
            }
            key[keyLen++] = c;
            state = Look(key, keyLen);
        }
        if (state == HIT) {
            Kana(m_entry);
            return q;
        }
        if (state == GOES_ON && q == n) {  // pending tail
            Put(s + p, static_cast<int>(n - p));
            return n;
        }
        return Single(s, n, p);
    }

    // No spelling completes from p: its character alone, by the marker
    // entries, or as typed. c + followed marker is looked up first: a hit is
    // that entry, more candidates mean entries for particular next characters.
    size_t Single(const unsigned char* s, size_t n, size_t p) {
        const uint16_t c = s[p];
        if (p + 1 < n) {
            const bool tableNext = m_toTable[s[p + 1]];
            const uint16_t d = tableNext ? s[p + 1] : 0;
            const uint16_t followed[3] = {c, RK_FOLLOWED_MARKER, d};
            const int any = Look(followed, 2);
            const int anyEntry = m_entry;
            if (any == GOES_ON && tableNext && Look(followed, 3) == HIT) {
                Kana(m_entry);
                return p + 1;
            }
            const uint16_t doubled[2] = {c, RK_DOUBLED_MARKER};
            const bool again =
                tableNext && (m_fold ? CRomaKana::ToSmall(c) == CRomaKana::ToSmall(d) : c == d);
            if (again && Look(doubled, 2) == HIT) {
                Kana(m_entry);
                return p + 1;
            }
            if (any == HIT) {
                Kana(anyEntry);
                return p + 1;
            }
        }
        Put(s + p, 1);
        return p + 1;
    }

    // Kana of an entry found with kana, as the list shows them: the byte form
    // of the table (half-width katakana, former kana restored) in full-width
    // hiragana.
    void Kana(int entry) {
        PreviewState::Kana& k = m_state.kana[entry];
        if (k.epoch != m_state.epoch) {
            char bytes[RK_MAX_KANA];
            k.wideLen =
                static_cast<uint8_t>(hkcvt(1, bytes, RmjEntryKana(m_info, entry, bytes), k.wide));
            k.epoch = m_state.epoch;
        }
        char* o = m_out;
        if (m_end - o >= static_cast<ptrdiff_t>(sizeof(k.wide))) {
            std::memcpy(o, k.wide, sizeof(k.wide));  // all of it: one fixed-size copy
            m_out = o + k.wideLen;
        } else {
            Put(k.wide, k.wideLen);
        }
    }

    // Appends n bytes; when they do not fit the output is given up (null).
    void Put(const void* bytes, int n) {
        char* o = m_out;
        if (n <= 0) return;
        if (n > m_end - o) {
            m_out = nullptr;
            return;
        }
        std::memcpy(o, bytes, static_cast<size_t>(n));
        m_out = o + n;
    }

    PreviewState& m_state;
    const tag_RomaKanaInfo* m_info;
    CRomaKana* m_rk;  // null for a table without entries
    const bool* m_toTable;
    bool m_fold;
    char* m_out;        // where the next byte goes; null once it does not fit
    char* const m_end;  // the last place for the terminator
    int m_entry = 0;    // entry of the last hit
    uint16_t m_kana[RK_MAX_KANA];
    int m_kanaLen = 0;
};

}  // namespace

int RmjPreviewShift(const tag_RomaKanaInfo* info, const char* typed, int shiftCapitals, char* out,
                    int size) {
    if (out == nullptr || size < 1) return -1;
    out[0] = '\0';
    if (info == nullptr || typed == nullptr) return -1;
    Converter conv(info, shiftCapitals, out, size);
    if (!conv.Run(reinterpret_cast<const unsigned char*>(typed), std::strlen(typed))) {
        out[0] = '\0';
        return -1;
    }
    return static_cast<int>(conv.End() - out);
}

int RmjPreview(const tag_RomaKanaInfo* info, const char* typed, char* out, int size) {
    return RmjPreviewShift(info, typed, 0, out, size);
}
