// Trial input of the romaji window on arbitrary typed bytes, against the
// default table and the default table with every special rule's entries.
// Input: one byte choosing the output buffer's size, one byte of options
// (bit 0: the shift-key setting, bit 1: the table with the rules), then the
// typed text (cut at its first 0 byte). The result must be -1 with an empty
// buffer, or a text of that length in the buffer that is well-formed EUC-JP
// without control bytes and the same as with the full buffer; the table is
// never written.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "rmj_preview.h"
#include "romakana.h"
#include "special_rule.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

struct Tables {
    tag_RomaKanaInfo plain, rules, pristine[2];
    Tables() {
        std::memcpy(&plain, &stRKDefault, sizeof(plain));
        std::memcpy(&rules, &stRKDefault, sizeof(rules));
        RmjTableChanged();
        CRomaKanaA rk;
        Check(rk.Init(&rules) == 1);
        int words[SPECIAL_RULE_WORDS] = {0, 1, 1, 1, 1, 0, 1, 1, 1};
        Check(RmjApplySpecialRules(rk, words) == 0);
        std::memcpy(&pristine[0], &plain, sizeof(plain));
        std::memcpy(&pristine[1], &rules, sizeof(rules));
    }
};

bool WellFormed(const unsigned char* s, int n) {
    auto trail = [](unsigned char b) { return b >= 0xA1 && b <= 0xFE; };
    for (int i = 0; i < n;) {
        const unsigned char c = s[i];
        if (c >= 0x20 && c <= 0x7E) {
            i += 1;
        } else if (c == 0x8E) {
            if (i + 1 >= n || s[i + 1] < 0xA1 || s[i + 1] > 0xDF) return false;
            i += 2;
        } else if (c == 0x8F) {
            if (i + 2 >= n || !trail(s[i + 1]) || !trail(s[i + 2])) return false;
            i += 3;
        } else if (trail(c)) {
            if (i + 1 >= n || !trail(s[i + 1])) return false;
            i += 2;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Tables t;
    if (size < 2) return 0;
    const int outSize = 1 + data[0] * RMJ_PREVIEW_TEXT / 255;  // 1 to 513
    const int shift = data[1] & 1;
    const int which = (data[1] >> 1) & 1;
    const tag_RomaKanaInfo* table = which ? &t.rules : &t.plain;
    // The text alone in a buffer of its exact size, so a read past its
    // terminator is caught.
    std::vector<char> typed(data + 2, data + size);
    typed.push_back('\0');

    std::vector<char> out(static_cast<size_t>(outSize));
    std::vector<char> full(2 * typed.size() * 6 + 16);  // room for any result
    const int n = RmjPreviewShift(table, typed.data(), shift, out.data(), outSize);
    const int m =
        RmjPreviewShift(table, typed.data(), shift, full.data(), static_cast<int>(full.size()));
    Check(m >= 0 && static_cast<size_t>(m) == std::strlen(full.data()));
    Check(WellFormed(reinterpret_cast<const unsigned char*>(full.data()), m));
    if (n < 0) {
        Check(n == -1 && out[0] == '\0' && m >= outSize);
    } else {
        Check(n == m && std::memcmp(out.data(), full.data(), static_cast<size_t>(m) + 1) == 0);
    }
    if (shift == 0) Check(RmjPreview(table, typed.data(), out.data(), outSize) == n);
    Check(std::memcmp(table, &t.pristine[which], sizeof(*table)) == 0);
    return 0;
}
