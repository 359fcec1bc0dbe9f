// Test helpers: building UCS-2 keys and checking every structural rule of a
// romaji-kana table block.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "romakana.h"

using U16 = std::u16string;

inline const uint16_t* P(const U16& s) {
    return reinterpret_cast<const uint16_t*>(s.data());
}

inline U16 Romaji(const tag_RomaKanaInfo& t, int i) {
    const tag_RomaKanaPair& p = t.pairs[i];
    return U16(reinterpret_cast<const char16_t*>(&t.chars[p.offset]), p.romaLen);
}

inline U16 Kana(const tag_RomaKanaInfo& t, int i) {
    const tag_RomaKanaPair& p = t.pairs[i];
    return U16(reinterpret_cast<const char16_t*>(&t.chars[p.offset + p.romaLen]), p.kanaLen);
}

// Entries of a table as romaji -> kana.
inline std::map<U16, U16> Entries(const tag_RomaKanaInfo& t) {
    std::map<U16, U16> m;
    for (uint32_t i = 0; i < t.count; ++i)
        m[Romaji(t, static_cast<int>(i))] = Kana(t, static_cast<int>(i));
    return m;
}

// True when the table holds exactly the entries of m. A prefix-free table
// sorts like its romaji alone, so the two are walked side by side.
inline bool SameEntries(const tag_RomaKanaInfo& t, const std::map<U16, U16>& m) {
    if (t.count != m.size()) return false;
    int i = 0;
    for (const auto& e : m) {
        const tag_RomaKanaPair& p = t.pairs[i++];
        if (p.romaLen != e.first.size() || p.kanaLen != e.second.size()) return false;
        const uint16_t* c = &t.chars[p.offset];
        for (size_t k = 0; k < e.first.size(); ++k)
            if (c[k] != e.first[k]) return false;
        for (size_t k = 0; k < e.second.size(); ++k)
            if (c[p.romaLen + k] != e.second[k]) return false;
    }
    return true;
}

// Checks the table's rules: limits (kana may be empty), back-to-back characters from offset 0,
// ascending order, index words matching the entries, lower-case romaji when
// case-folded, cleared space past the end, and (when checkPrefix) no romaji
// beginning another. Returns a description of the first fault, or "".
inline std::string TableFault(const tag_RomaKanaInfo& t, bool checkPrefix = true) {
    if (t.count > RK_MAX_ENTRIES) return "count above 550";
    const int n = static_cast<int>(t.count);
    int at = 0;
    for (int i = 0; i < n; ++i) {
        const tag_RomaKanaPair& p = t.pairs[i];
        if (p.romaLen < 1 || p.romaLen > RK_MAX_ROMA)
            return "romaji length of " + std::to_string(i);
        if (p.kanaLen > RK_MAX_KANA) return "kana length of " + std::to_string(i);
        if (p.offset != at) return "entry " + std::to_string(i) + " not back to back";
        at += p.romaLen + p.kanaLen;
    }
    if (at >= RK_MAX_CHARS) return "store at or past 3300";
    for (int c = at; c < RK_MAX_CHARS; ++c)
        if (t.chars[c] != 0) return "store not cleared past its end";
    for (int i = n; i < RK_MAX_ENTRIES; ++i)
        if (t.pairs[i].offset || t.pairs[i].romaLen || t.pairs[i].kanaLen)
            return "pair past end not cleared";
    for (int i = 0; i + 1 < n; ++i) {
        // Entries are back to back, so the sequences are adjacent in the store.
        const uint16_t* a = &t.chars[t.pairs[i].offset];
        const uint16_t* b = &t.chars[t.pairs[i + 1].offset];
        const int la = static_cast<int>(b - a),
                  lb = t.pairs[i + 1].romaLen + t.pairs[i + 1].kanaLen;
        int k = 0;
        while (k < la && k < lb && a[k] == b[k]) ++k;
        if (k < la && k < lb ? a[k] > b[k] : la >= lb)
            return "entries " + std::to_string(i) + " and next out of order";
    }
    if (t.flags & RK_FLAG_CASE_FOLD)
        for (int i = 0; i < n; ++i)
            for (char16_t c : Romaji(t, i))
                if (c >= u'A' && c <= u'Z')
                    return "upper-case romaji in entry " + std::to_string(i);
    // Index: entries per first character, and how many come before each class.
    uint32_t below = 0, per[RK_INDEX_WORDS] = {};
    for (int i = 0; i < n; ++i) {
        const uint16_t f = t.chars[t.pairs[i].offset];
        if (f < RK_INDEX_FIRST)
            ++below;
        else if (f < RK_INDEX_FIRST + RK_INDEX_WORDS)
            ++per[f - RK_INDEX_FIRST];
    }
    for (int k = 0; k < RK_INDEX_WORDS; ++k) {
        if (t.index[k] != ((below << 16) | per[k])) return "index word " + std::to_string(k);
        below += per[k];
    }
    if (checkPrefix) {
        for (int i = 0; i < n; ++i) {
            const U16 a = Romaji(t, i);
            for (int j = 0; j < n; ++j) {
                if (i == j) continue;
                const U16 b = Romaji(t, j);
                if (b.compare(0, a.size(), a) == 0)
                    return "romaji of " + std::to_string(i) + " begins another";
            }
        }
    }
    return "";
}

// Looks key up with GetRomaConstruction and again with the plain scan
// (SearchKana from scratch); both must give the same result, found position
// and candidates, and a hit must copy the entry's kana. Returns a
// description of the first difference, or "".
inline std::string LookupFault(CRomaKana& rk, const U16& key) {
    const int len = static_cast<int>(key.size());
    uint16_t kana[RK_MAX_KANA + 1] = {};
    kana[0] = 0x5A5A;  // a miss must clear it
    int kanaLen = -1;
    const int found = rk.GetRomaConstruction(P(key), len, kana, kanaLen);
    const int pos = rk.GetFoundPosition(), cand = rk.GetCandidates();
    const int scanned = rk.SearchKana(P(key), len, 0);
    std::string what;
    for (char16_t c : key) what += std::to_string(static_cast<int>(c)) + " ";
    if (pos != rk.GetFoundPosition() || cand != rk.GetCandidates())
        return "key " + what + ": position/candidates " + std::to_string(pos) + "/" +
               std::to_string(cand) + ", scan gives " + std::to_string(rk.GetFoundPosition()) +
               "/" + std::to_string(rk.GetCandidates());
    // A hit copies the kana unless its pair could not hold any.
    const tag_RomaKanaInfo* t = rk.GetInfo();
    bool copies = false;
    if (scanned == 1) {
        const tag_RomaKanaPair& p = t->pairs[rk.GetFoundPosition()];
        copies = p.kanaLen >= 1 && p.kanaLen <= RK_MAX_KANA &&
                 p.offset + p.romaLen + p.kanaLen <= RK_MAX_CHARS;
    }
    if (found != (copies ? 1 : 0))
        return "key " + what + ": found " + std::to_string(found) + ", scan " +
               std::to_string(scanned);
    if (!copies) {
        if (kanaLen != 0 || kana[0] != 0) return "key " + what + ": miss left kana behind";
        return "";
    }
    const tag_RomaKanaPair& p = t->pairs[rk.GetFoundPosition()];
    if (kanaLen != p.kanaLen ||
        std::memcmp(kana, &t->chars[p.offset + p.romaLen], p.kanaLen * sizeof(uint16_t)) != 0)
        return "key " + what + ": kana differ from the entry's";
    return "";
}
