// Romaji-kana table engine. Entries stay sorted by their character sequence
// (romaji then kana), back to back in the store, with a first-character index;
// insertion and removal shift the fixed arrays in place.
#include "romakana.h"

#include <cstring>

CRomaKana::CRomaKana() : m_pInfo(nullptr), m_nPos(0), m_nCand(0), m_nError(RK_ERR_NONE) {}

int CRomaKana::Init(tag_RomaKanaInfo* info) {
    m_pInfo = nullptr;
    m_nPos = 0;
    m_nCand = 0;
    if (info == nullptr || info->count > RK_MAX_ENTRIES) return 0;
    m_pInfo = info;
    if (info->count == 0) {
        if (info->flags & RK_FLAG_FILL_DEFAULT)
            CopyBuffer(info, &stRKDefault, sizeof(tag_RomaKanaInfo));
        else
            EraseAll();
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

int CRomaKana::SetRomaConstruction(const uint16_t* roma, int romaLen, const uint16_t* kana,
                                   int kanaLen, int /*options*/) {
    if (m_pInfo == nullptr) {
        m_nError = RK_ERR_NO_TABLE;
        return 0;
    }
    // Empty romaji or kana would make an entry no text could carry.
    if (roma == nullptr || kana == nullptr || romaLen < 1 || romaLen > RK_MAX_ROMA || kanaLen < 1 ||
        kanaLen > RK_MAX_KANA) {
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

    m_nError = RK_ERR_NONE;
    return 1;
}

int CRomaKana::GetRomaConstruction(const uint16_t* roma, int romaLen, uint16_t* kanaOut,
                                   int& kanaLen) {
    kanaLen = 0;
    if (SearchKana(roma, romaLen, 0) == 1) {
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
    return 1;
}

void CRomaKana::EraseAll() {
    if (m_pInfo == nullptr) return;
    m_pInfo->count = 0;
    std::memset(m_pInfo->index, 0, sizeof(m_pInfo->index));
    std::memset(m_pInfo->pairs, 0, sizeof(m_pInfo->pairs));
    std::memset(m_pInfo->chars, 0, sizeof(m_pInfo->chars));
}

int CRomaKana::GetNumber() const {
    return m_pInfo ? static_cast<int>(m_pInfo->count) : 0;
}

int CRomaKana::GetWidth(uint16_t c) const {
    c = ToSmall(c);
    if (c < RK_INDEX_FIRST || c >= RK_INDEX_FIRST + RK_INDEX_WORDS) return 0xFFFF;
    if (m_pInfo == nullptr) return 0;
    return static_cast<int>(m_pInfo->index[c - RK_INDEX_FIRST] & 0xFFFF);
}

uint16_t CRomaKana::ToSmall(uint16_t c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<uint16_t>(c + ('a' - 'A')) : c;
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
    if (ok && former) m_pInfo->flags |= RK_FLAG_FORMER_KANA;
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
