// Romaji-kana table engine. Entries stay sorted by their character sequence
// (romaji then kana), back to back in the store, with a first-character index;
// insertion and removal shift the fixed arrays in place.
#include "romakana.h"

#include <atomic>
#include <cstring>

namespace {

// Counts writes to table blocks; a lookup index built at an older count may
// be stale. Atomic, as tables may be read from text on any thread.
std::atomic<uint64_t> g_tableGeneration{1};

uint64_t TableGeneration() {
    return g_tableGeneration.load(std::memory_order_relaxed);
}

// Packed characters 1 to len - 1 of a key of len characters (2-4).
uint64_t KeyMask(int len) {
    return ~uint64_t{0} << (64 - 16 * (len - 1));
}

// Hash key of a lookup: the packed characters leave the low 16 bits free
// for the class and the length.
uint64_t HitKey(uint64_t packed, int cls, int len) {
    return packed | (static_cast<uint64_t>(cls) << 2) | static_cast<uint64_t>(len - 1);
}

// Multiplicative hash: the top 10 bits pick one of up to 1,024 slots.
int HitSlot(uint64_t key, int slots) {
    return static_cast<int>((key * 0x9E3779B97F4A7C15ull) >> 54) & (slots - 1);
}

}  // namespace

void RmjTableChanged() {
    g_tableGeneration.fetch_add(1, std::memory_order_relaxed);
}

uint64_t RmjTableGeneration() {
    return TableGeneration();
}

CRomaKana::CRomaKana()
    : m_pInfo(nullptr),
      m_nPos(0),
      m_nCand(0),
      m_nError(RK_ERR_NONE),
      m_pIndexed(nullptr),
      m_nIndexGen(0),
      m_hitsUsable(false) {}

int CRomaKana::Init(tag_RomaKanaInfo* info) {
    m_pInfo = nullptr;
    m_nPos = 0;
    m_nCand = 0;
    m_pIndexed = nullptr;  // the next lookup builds the index afresh
    if (info == nullptr || info->count > RK_MAX_ENTRIES) return 0;
    m_pInfo = info;
    if (info->count == 0) {
        if (info->flags & RK_FLAG_FILL_DEFAULT) {
            CopyBuffer(info, &stRKDefault, sizeof(tag_RomaKanaInfo));
            RmjTableChanged();
        } else {
            EraseAll();
        }
    }
    return 1;
}

// i-th stored character of an entry, 0 past its end, so a short entry sorts
// before a longer one it begins and a search never reads outside the store.
uint16_t CRomaKana::CharAt(int entry, int i) const {
    const tag_RomaKanaPair& p = m_pInfo->pairs[entry];
    if (i >= p.romaLen + p.kanaLen) return 0;
    const int at = p.offset + i;
    return at < RK_MAX_CHARS ? m_pInfo->chars[at] : 0;
}

// End of the used part of the store.
int CRomaKana::UsedChars() const {
    const uint32_t count = m_pInfo->count;
    if (count == 0) return 0;
    const tag_RomaKanaPair& last = m_pInfo->pairs[count - 1];
    return last.offset + last.romaLen + last.kanaLen;
}

// One entry starting with first was added (delta 1) or removed (delta -1):
// shift the starts of the classes after it and count it in its own class.
void CRomaKana::IndexShift(uint16_t first, int delta) {
    int from;
    if (first < RK_INDEX_FIRST) {
        from = 0;
    } else if (first < RK_INDEX_FIRST + RK_INDEX_WORDS) {
        const int k = first - RK_INDEX_FIRST;
        const uint32_t w = m_pInfo->index[k];
        m_pInfo->index[k] = (w & 0xFFFF0000u) | ((w + static_cast<uint32_t>(delta)) & 0xFFFFu);
        from = k + 1;
    } else {
        return;
    }
    for (int k = from; k < RK_INDEX_WORDS; ++k) {
        const uint32_t w = m_pInfo->index[k];
        const uint32_t start = ((w >> 16) + static_cast<uint32_t>(delta)) & 0xFFFFu;
        m_pInfo->index[k] = (start << 16) | (w & 0xFFFFu);
    }
}

int CRomaKana::SearchKana(const uint16_t* key, int len, int start) {
    if (m_pInfo == nullptr || len < 0 || len > RK_MAX_ROMA || start < 0) return 0;
    if (key == nullptr && len > 0) return 0;
    const int count = static_cast<int>(m_pInfo->count);
    if (start == 0) {
        m_nPos = 0;
        m_nCand = count;
    }
    // Keep the state inside the table even if it shrank since the last search.
    if (m_nPos > count) m_nPos = count;
    if (m_nCand > count - m_nPos) m_nCand = count - m_nPos;
    const bool fold = (m_pInfo->flags & RK_FLAG_CASE_FOLD) != 0;

    uint16_t k[RK_MAX_ROMA];
    for (int i = 0; i < len; ++i) k[i] = fold ? ToSmall(key[i]) : key[i];

    int from = start;
    if (start == 0 && len > 0) {
        const uint16_t c = k[0];
        if (c >= RK_INDEX_FIRST && c < RK_INDEX_FIRST + RK_INDEX_WORDS) {
            // The first character's class comes from the index.
            const uint32_t w = m_pInfo->index[c - RK_INDEX_FIRST];
            int pos = static_cast<int>(w >> 16);
            int n = static_cast<int>(w & 0xFFFF);
            if (pos > count) pos = count;
            if (n > count - pos) n = count - pos;
            m_nPos = pos;
            m_nCand = n;
            if (n == 0) return 0;
            from = 1;
        }
    }
    // Match the remaining characters one at a time. The candidates share
    // their first i characters, so they are in order of their i-th: scan to
    // the first one not below it; no equal one leaves the insertion point,
    // else the candidates narrow to the run of equal ones.
    int pos = m_nPos;
    int end = m_nPos + m_nCand;
    for (int i = from; i < len; ++i) {
        const uint16_t c = k[i];
        while (pos < end && CharAt(pos, i) < c) ++pos;
        if (pos == end || CharAt(pos, i) != c) {
            m_nPos = pos;
            m_nCand = 0;
            return 0;
        }
        int run = pos + 1;
        while (run < end && CharAt(run, i) == c) ++run;
        end = run;
    }
    m_nPos = pos;
    m_nCand = end - pos;
    return (m_nCand == 1 && m_pInfo->pairs[m_nPos].romaLen == len) ? 1 : 0;
}

// Packs stored characters 1-3 of every entry and marks the classes whose
// range of entries has them in ascending order. Characters are taken as
// CharAt gives them, so the keys hold exactly what the scan would compare.
void CRomaKana::BuildLookupIndex() {
    const int count = static_cast<int>(m_pInfo->count);
    // descents[j]: entries i in 1..j whose key is below that of entry i - 1.
    uint16_t descents[RK_MAX_ENTRIES];
    for (int j = 0; j < count; ++j) {
        m_keys[j] = (static_cast<uint64_t>(CharAt(j, 1)) << 48) |
                    (static_cast<uint64_t>(CharAt(j, 2)) << 32) |
                    (static_cast<uint64_t>(CharAt(j, 3)) << 16);
        descents[j] = static_cast<uint16_t>(
            j == 0 ? 0 : descents[j - 1] + (m_keys[j] < m_keys[j - 1] ? 1 : 0));
    }
    for (int k = 0; k < RK_INDEX_WORDS; ++k) {
        // The range as the scan takes it: clipped to the table.
        const uint32_t w = m_pInfo->index[k];
        int pos = static_cast<int>(w >> 16);
        int n = static_cast<int>(w & 0xFFFF);
        if (pos > count) pos = count;
        if (n > count - pos) n = count - pos;
        m_classRange[k] = (static_cast<uint32_t>(pos) << 16) | static_cast<uint32_t>(n);
        m_classSorted[k] = n <= 1 || descents[pos + n - 1] == descents[pos];
    }

    // Hits: in an ascending range, entry j is what a key of its romaji
    // length finds, alone, when its neighbours differ in those characters.
    // One-character keys need no hash (the class count decides).
    std::memset(m_hitEntry, 0xFF, sizeof(m_hitEntry));
    static_assert(HIT_EMPTY == 0xFFFF, "free slots are all ones");
    int hits = 0;
    m_hitsUsable = true;
    for (int k = 0; k < RK_INDEX_WORDS && m_hitsUsable; ++k) {
        if (!m_classSorted[k]) continue;
        const int pos = static_cast<int>(m_classRange[k] >> 16);
        const int end = pos + static_cast<int>(m_classRange[k] & 0xFFFF);
        for (int j = pos; j < end; ++j) {
            const int len = m_pInfo->pairs[j].romaLen;
            if (len < 2 || len > RK_MAX_ROMA) continue;
            const uint64_t mask = KeyMask(len);
            const uint64_t packed = m_keys[j] & mask;
            if ((j > pos && (m_keys[j - 1] & mask) == packed) ||
                (j + 1 < end && (m_keys[j + 1] & mask) == packed))
                continue;
            // Class ranges of a well-formed table do not overlap, so it has
            // at most one hit per entry; a table with more goes without.
            if (++hits > RK_MAX_ENTRIES) {
                m_hitsUsable = false;
                break;
            }
            const uint64_t key = HitKey(packed, k, len);
            int slot = HitSlot(key, HIT_SLOTS);
            while (m_hitEntry[slot] != HIT_EMPTY) slot = (slot + 1) & (HIT_SLOTS - 1);
            m_hitKey[slot] = key;
            m_hitEntry[slot] = static_cast<uint16_t>(j);
        }
    }
    m_pIndexed = m_pInfo;
    m_nIndexGen = TableGeneration();
}

// SearchKana(key, len, 0) for 1 <= len <= 4 through the lookup index: the
// same result, found position and candidates. Where the scan must run the
// index is no help (first character outside the classes, or a class whose
// entries are out of order) and it returns -1.
//
// Within an ascending range the scan ends where a binary search does: the
// entries matching the first i characters form one run, the scan stops at
// the first whose next character is not below the key's, and an unmatched
// character leaves the position where the whole key would go.
int CRomaKana::SearchIndexed(const uint16_t* key, int len) {
    const bool fold = (m_pInfo->flags & RK_FLAG_CASE_FOLD) != 0;
    const uint16_t first = fold ? ToSmall(key[0]) : key[0];
    if (first < RK_INDEX_FIRST || first >= RK_INDEX_FIRST + RK_INDEX_WORDS) return -1;
    if (m_pIndexed != m_pInfo || m_nIndexGen != TableGeneration()) BuildLookupIndex();
    const int k = first - RK_INDEX_FIRST;
    const int pos = static_cast<int>(m_classRange[k] >> 16);
    const int n = static_cast<int>(m_classRange[k] & 0xFFFF);
    if (n == 0 || len == 1) {  // the class alone decides, in any order
        m_nPos = pos;
        m_nCand = n;
        return (n == 1 && m_pInfo->pairs[pos].romaLen == len) ? 1 : 0;
    }
    if (!m_classSorted[k]) return -1;

    // The key's characters 1 to len - 1, placed as in the packed keys; the
    // mask keeps the same characters of an entry.
    uint64_t want = 0;
    for (int i = 1; i < len; ++i) {
        const uint16_t c = fold ? ToSmall(key[i]) : key[i];
        want |= static_cast<uint64_t>(c) << (64 - 16 * i);
    }
    const uint64_t mask = KeyMask(len);

    if (m_hitsUsable) {
        const uint64_t hk = HitKey(want, k, len);
        for (int slot = HitSlot(hk, HIT_SLOTS); m_hitEntry[slot] != HIT_EMPTY;
             slot = (slot + 1) & (HIT_SLOTS - 1)) {
            if (m_hitKey[slot] == hk) {
                m_nPos = m_hitEntry[slot];
                m_nCand = 1;
                return 1;
            }
        }
    }

    // Not a hit: the position and candidates come from the lower bound,
    // found without branches on the data.
    const uint64_t* base = m_keys + pos;
    for (int m = n; m > 1;) {
        const int half = m >> 1;
        base = ((base[half] & mask) < want) ? base + half : base;
        m -= half;
    }
    const int lo = static_cast<int>(base - m_keys) + (((*base & mask) < want) ? 1 : 0);
    int hi = lo;
    while (hi < pos + n && (m_keys[hi] & mask) == want) ++hi;
    m_nPos = lo;
    m_nCand = hi - lo;
    return (m_nCand == 1 && m_pInfo->pairs[lo].romaLen == len) ? 1 : 0;
}

int CRomaKana::SetRomaConstruction(const uint16_t* roma, int romaLen, const uint16_t* kana,
                                   int kanaLen, int /*options*/) {
    if (m_pInfo == nullptr) {
        m_nError = RK_ERR_NO_TABLE;
        return 0;
    }
    // An entry needs romaji; it may have no kana (a lookup then finds nothing).
    if (roma == nullptr || romaLen < 1 || romaLen > RK_MAX_ROMA || kanaLen < 0 ||
        kanaLen > RK_MAX_KANA || (kana == nullptr && kanaLen > 0)) {
        m_nError = RK_ERR_LENGTH;
        return 0;
    }
    const int count = static_cast<int>(m_pInfo->count);
    if (count >= RK_MAX_ENTRIES) {
        m_nError = RK_ERR_FULL;
        return 0;
    }
    const int used = UsedChars();
    const int total = romaLen + kanaLen;
    if (count > 0 && used + total >= RK_MAX_CHARS) {
        m_nError = RK_ERR_STORE;
        return 0;
    }

    const bool fold = (m_pInfo->flags & RK_FLAG_CASE_FOLD) != 0;
    uint16_t key[RK_MAX_ROMA];
    for (int i = 0; i < romaLen; ++i) key[i] = fold ? ToSmall(roma[i]) : roma[i];

    for (int len = 1; len <= romaLen; ++len) {
        if (SearchKana(key, len, 0) == 1) {
            m_nError = (len == romaLen) ? RK_ERR_EXISTS : RK_ERR_CONFLICT;
            return 0;
        }
    }
    if (m_nCand > 0) {  // longer entries start with the new romaji
        m_nError = RK_ERR_CONFLICT;
        return 0;
    }

    const int pos = m_nPos;
    int at;
    if (pos < count) {
        at = m_pInfo->pairs[pos].offset;
        if (at > used) {  // store not back to back: refuse rather than overwrite
            m_nError = RK_ERR_STORE;
            return 0;
        }
        CopyBuffer(&m_pInfo->chars[at + total], &m_pInfo->chars[at],
                   (used - at) * static_cast<int>(sizeof(uint16_t)));
        for (int j = pos; j < count; ++j)
            m_pInfo->pairs[j].offset = static_cast<uint16_t>(m_pInfo->pairs[j].offset + total);
        CopyBuffer(&m_pInfo->pairs[pos + 1], &m_pInfo->pairs[pos],
                   (count - pos) * static_cast<int>(sizeof(tag_RomaKanaPair)));
    } else {
        at = used;
    }

    for (int i = 0; i < romaLen; ++i) m_pInfo->chars[at + i] = key[i];
    for (int i = 0; i < kanaLen; ++i) m_pInfo->chars[at + romaLen + i] = kana[i];
    m_pInfo->pairs[pos].offset = static_cast<uint16_t>(at);
    m_pInfo->pairs[pos].romaLen = static_cast<uint8_t>(romaLen);
    m_pInfo->pairs[pos].kanaLen = static_cast<uint8_t>(kanaLen);
    m_pInfo->count = static_cast<uint32_t>(count + 1);
    IndexShift(key[0], 1);
    RmjTableChanged();

    m_nError = RK_ERR_NONE;
    return 1;
}

int CRomaKana::GetRomaConstruction(const uint16_t* roma, int romaLen, uint16_t* kanaOut,
                                   int& kanaLen) {
    kanaLen = 0;
    int found = -1;
    if (m_pInfo != nullptr && roma != nullptr && romaLen >= 1 && romaLen <= RK_MAX_ROMA)
        found = SearchIndexed(roma, romaLen);
    if (found < 0) found = SearchKana(roma, romaLen, 0);
    if (found == 1) {
        const tag_RomaKanaPair& p = m_pInfo->pairs[m_nPos];
        const int from = p.offset + p.romaLen;
        if (p.kanaLen > 0 && p.kanaLen <= RK_MAX_KANA && from + p.kanaLen <= RK_MAX_CHARS) {
            for (int i = 0; i < p.kanaLen; ++i) kanaOut[i] = m_pInfo->chars[from + i];
            kanaLen = p.kanaLen;
            return 1;
        }
    }
    if (kanaOut != nullptr) kanaOut[0] = 0;
    return 0;
}

int CRomaKana::EraseRomaConstruction(const uint16_t* roma, int romaLen) {
    if (m_pInfo == nullptr || romaLen < 1 || romaLen > RK_MAX_ROMA || m_pInfo->count == 0) return 0;
    if (SearchKana(roma, romaLen, 0) != 1) return 0;

    const int count = static_cast<int>(m_pInfo->count);
    const int pos = m_nPos;
    const tag_RomaKanaPair p = m_pInfo->pairs[pos];
    const int total = p.romaLen + p.kanaLen;
    const int used = UsedChars();
    const int next = p.offset + total;
    if (next > used || used > RK_MAX_CHARS) return 0;  // store not back to back
    const uint16_t first = CharAt(pos, 0);

    if (pos < count - 1) {
        CopyBuffer(&m_pInfo->chars[p.offset], &m_pInfo->chars[next],
                   (used - next) * static_cast<int>(sizeof(uint16_t)));
        for (int j = pos + 1; j < count; ++j)
            m_pInfo->pairs[j].offset = static_cast<uint16_t>(m_pInfo->pairs[j].offset - total);
        CopyBuffer(&m_pInfo->pairs[pos], &m_pInfo->pairs[pos + 1],
                   (count - 1 - pos) * static_cast<int>(sizeof(tag_RomaKanaPair)));
    }
    // Clear what the entry freed, so equal tables stay equal byte for byte.
    std::memset(&m_pInfo->chars[used - total], 0, total * sizeof(uint16_t));
    std::memset(&m_pInfo->pairs[count - 1], 0, sizeof(tag_RomaKanaPair));
    m_pInfo->count = static_cast<uint32_t>(count - 1);
    IndexShift(first, -1);
    RmjTableChanged();
    return 1;
}

void CRomaKana::EraseAll() {
    if (m_pInfo == nullptr) return;
    m_pInfo->count = 0;
    std::memset(m_pInfo->index, 0, sizeof(m_pInfo->index));
    std::memset(m_pInfo->pairs, 0, sizeof(m_pInfo->pairs));
    std::memset(m_pInfo->chars, 0, sizeof(m_pInfo->chars));
    RmjTableChanged();
}

int CRomaKana::GetNumber() const {
    return m_pInfo ? static_cast<int>(m_pInfo->count) : 0;
}

int CRomaKana::CopyBuffer(void* dst, const void* src, int bytes) {
    if (bytes <= 0) return 0;
    std::memmove(dst, src, static_cast<size_t>(bytes));
    return 1;
}

// ---- byte strings ----

int CRomaKanaA::SetRomaConstruction(const char* roma, int romaLen, char* kana, int kanaLen,
                                    int options) {
    if (romaLen < 0 || romaLen > RK_MAX_ROMA || kanaLen < 0 || kanaLen > RK_MAX_KANA) return 0;
    const int former = kana ? CheckFormerKana(kana, kanaLen) : 0;
    if (former) ConvertFormerKana(kana, kanaLen);
    uint16_t r[RK_MAX_ROMA] = {};
    uint16_t k[RK_MAX_KANA] = {};
    const int rl = roma ? ASCIItoUCS2(r, RK_MAX_ROMA, roma, romaLen) : 0;
    const int kl = kana ? ASCIItoUCS2(k, RK_MAX_KANA, kana, kanaLen) : 0;
    const int ok = CRomaKana::SetRomaConstruction(r, rl, k, kl, options);
    if (ok && former) {
        m_pInfo->flags |= RK_FLAG_FORMER_KANA;
        RmjTableChanged();
    }
    return ok;
}

int CRomaKanaA::GetRomaConstruction(const char* roma, int romaLen, char* kanaOut, int& kanaLen) {
    kanaLen = 0;
    if (romaLen < 0 || romaLen > RK_MAX_ROMA || roma == nullptr) {
        if (kanaOut) kanaOut[0] = 0;
        return 0;
    }
    uint16_t r[RK_MAX_ROMA] = {};
    uint16_t k[RK_MAX_KANA] = {};
    const int rl = ASCIItoUCS2(r, RK_MAX_ROMA, roma, romaLen);
    int kl = 0;
    if (!CRomaKana::GetRomaConstruction(r, rl, k, kl)) {
        if (kanaOut) kanaOut[0] = 0;
        return 0;
    }
    kanaLen = UCS2toASCII(kanaOut, RK_MAX_KANA, k, kl);
    if (m_pInfo->flags & RK_FLAG_FORMER_KANA) RestoreFormerKana(kanaOut, kanaLen);
    return 1;
}

int CRomaKanaA::EraseRomaConstruction(const char* roma, int romaLen) {
    if (romaLen < 0 || romaLen > RK_MAX_ROMA || roma == nullptr) return 0;
    uint16_t r[RK_MAX_ROMA] = {};
    const int rl = ASCIItoUCS2(r, RK_MAX_ROMA, roma, romaLen);
    return CRomaKana::EraseRomaConstruction(r, rl);
}

int CRomaKanaA::GetWidth(char c) const {
    // Sign extension sends bytes 0x80 and above out of the index range.
    return CRomaKana::GetWidth(static_cast<uint16_t>(static_cast<signed char>(c)));
}

int CRomaKanaA::ASCIItoUCS2(uint16_t* dst, int dstMax, const char* src, int srcLen) {
    const int n = srcLen < dstMax ? srcLen : dstMax;
    for (int i = 0; i < n; ++i) {
        const unsigned char b = static_cast<unsigned char>(src[i]);
        dst[i] = (b >= 0xA1 && b <= 0xDF) ? static_cast<uint16_t>(b + 0xFEC0) : b;
    }
    return n > 0 ? n : 0;
}

int CRomaKanaA::UCS2toASCII(char* dst, int dstMax, const uint16_t* src, int srcLen) {
    const int n = srcLen < dstMax ? srcLen : dstMax;
    for (int i = 0; i < n; ++i) {
        const uint16_t c = src[i];
        dst[i] = static_cast<char>((c >= 0xFF61 && c <= 0xFF9F) ? c - 0xFEC0 : c & 0xFF);
    }
    return n > 0 ? n : 0;
}

int CRomaKanaA::CheckFormerKana(const char* bytes, int n) {
    for (int i = 0; i < n; ++i) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        if (b >= 0xE0 && b <= 0xE4) return 1;
    }
    return 0;
}

void CRomaKanaA::ConvertFormerKana(char* bytes, int n) {
    for (int i = 0; i < n; ++i) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        if (b >= 0xE0 && b <= 0xE4) bytes[i] = static_cast<char>(b - 0xD0);
    }
}

void CRomaKanaA::RestoreFormerKana(char* bytes, int n) {
    for (int i = 0; i < n; ++i) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        if (b >= 0x10 && b <= 0x14) bytes[i] = static_cast<char>(b + 0xD0);
    }
}
