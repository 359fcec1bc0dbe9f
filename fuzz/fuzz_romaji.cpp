// Romaji table text reader on arbitrary bytes. An accepted text must give a
// block within the table limits, with the index words its entries give, that
// formats back to a text reading the same; the engine must then work on it
// (ordered or not) without leaving the block, its indexed lookups must answer
// as the plain scan, and the text written after its edits must read back.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "romaji_text.h"
#include "romakana.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

void CheckAccepted(const tag_RomaKanaInfo& t) {
    Check(t.count <= RK_MAX_ENTRIES);
    unsigned next = t.count ? t.pairs[0].offset : 0;
    for (unsigned i = 0; i < t.count; ++i) {
        const tag_RomaKanaPair& p = t.pairs[i];
        Check(p.romaLen >= 1 && p.romaLen <= RK_MAX_ROMA);
        Check(p.kanaLen <= RK_MAX_KANA);
        Check(p.offset == next);
        next = p.offset + p.romaLen + p.kanaLen;
        Check(next <= RK_MAX_CHARS);
    }
    // Entries below 0x20 first, then the classes' ranges one after another,
    // each holding exactly the entries that start with its character, then
    // the entries above 0x7F.
    unsigned at = 0;
    while (at < t.count && t.chars[t.pairs[at].offset] < RK_INDEX_FIRST) ++at;
    for (int k = 0; k < RK_INDEX_WORDS; ++k) {
        const unsigned start = t.index[k] >> 16, n = t.index[k] & 0xFFFF;
        Check(start == at && start + n <= t.count);
        for (; at < start + n; ++at) Check(t.chars[t.pairs[at].offset] == RK_INDEX_FIRST + k);
    }
    for (; at < t.count; ++at)
        Check(t.chars[t.pairs[at].offset] >= RK_INDEX_FIRST + RK_INDEX_WORDS);
}

// A lookup and the plain scan of the same key leave the same position and
// candidates; a hit copies the kana of the entry the scan found.
void CheckLookup(CRomaKana& rk, const uint16_t* key, int len) {
    uint16_t kana[RK_MAX_KANA];
    int kanaLen = -1;
    const int found = rk.GetRomaConstruction(key, len, kana, kanaLen);
    const int pos = rk.GetFoundPosition(), cand = rk.GetCandidates();
    const int scanned = rk.SearchKana(key, len, 0);
    Check(pos == rk.GetFoundPosition() && cand == rk.GetCandidates());
    // The scan's hit is found unless its pair holds no kana to copy.
    const tag_RomaKanaInfo* t = rk.GetInfo();
    bool copies = false;
    if (scanned == 1) {
        const tag_RomaKanaPair& p = t->pairs[pos];
        copies = p.kanaLen >= 1 && p.kanaLen <= RK_MAX_KANA &&
                 p.offset + p.romaLen + p.kanaLen <= RK_MAX_CHARS;
    }
    Check(found == (copies ? 1 : 0));
    if (found) {
        const tag_RomaKanaPair& p = t->pairs[pos];
        Check(kanaLen == p.kanaLen);
        Check(std::memcmp(kana, &t->chars[p.offset + p.romaLen], kanaLen * sizeof(uint16_t)) == 0);
    } else {
        Check(kanaLen == 0 && kana[0] == 0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static tag_RomaKanaInfo table, again;
    static char text[RK_TEXT_BUFFER];
    const char* in = reinterpret_cast<const char*>(data);
    if (!RmjTextRead(in, size, &table)) {
        Check(table.count == 0);
        return 0;
    }
    CheckAccepted(table);

    const int n = RmjTextWrite(&table, text, sizeof(text));
    Check(n > 0 && n <= RK_TEXT_MAX);
    Check(RmjTextRead(text, static_cast<size_t>(n), &again) == 1);
    Check(std::memcmp(&table, &again, sizeof(table)) == 0);

    // Engine operations with keys taken from the input's last bytes.
    CRomaKanaA rk;
    Check(rk.Init(&table) == 1);
    // Entries' own romaji and their prefixes, as stored.
    for (unsigned i = 0; i < table.count && i < 64; ++i) {
        const tag_RomaKanaPair& p = table.pairs[i];
        for (int len = 1; len <= p.romaLen; ++len) CheckLookup(rk, &table.chars[p.offset], len);
    }
    const size_t tail = size < 16 ? size : 16;
    const char* keys = in + size - tail;
    for (size_t i = 0; i + 4 <= tail; i += 4) {
        const int len = 1 + static_cast<unsigned char>(keys[i]) % 4;
        char kana[RK_MAX_KANA];
        int kanaLen = 0;
        rk.GetRomaConstruction(keys + i, len, kana, kanaLen);
        Check(kanaLen >= 0 && kanaLen <= RK_MAX_KANA);
        uint16_t wide[RK_MAX_ROMA];
        CheckLookup(rk, wide, CRomaKanaA::ASCIItoUCS2(wide, RK_MAX_ROMA, keys + i, len));
        char newKana[] = {keys[i], '\xB1'};  // 0 to 2 bytes of it, none included
        rk.SetRomaConstruction(keys + i, len, newKana, static_cast<unsigned char>(keys[i + 1]) % 3,
                               0);
        rk.GetWidth(keys[i]);
        rk.EraseRomaConstruction(keys + i, len);
        Check(rk.GetNumber() <= RK_MAX_ENTRIES);
    }
    // Remove entries by their own romaji, from the end.
    for (int i = rk.GetNumber() - 1; i >= 0 && i >= rk.GetNumber() - 8; --i) {
        const tag_RomaKanaPair& p = table.pairs[i];
        uint16_t roma[RK_MAX_ROMA];
        std::memcpy(roma, &table.chars[p.offset], p.romaLen * sizeof(uint16_t));
        rk.CRomaKana::EraseRomaConstruction(roma, p.romaLen);
    }
    // What the program writes after editing an accepted table reads back.
    const int m = RmjTextWrite(&table, text, sizeof(text));
    Check(m > 0);
    Check(RmjTextRead(text, static_cast<size_t>(m), &again) == 1);
    Check(std::memcmp(&table, &again, sizeof(table)) == 0);
    return 0;
}
