// Romaji-to-kana table: one flat, fixed-size block kept sorted and indexed,
// and the engine that edits it (UCS-2 face CRomaKana, byte-string face
// CRomaKanaA).
#pragma once

#include <cstdint>

enum {
    RK_MAX_ENTRIES = 550,  // entries in one table
    RK_MAX_ROMA = 4,       // characters of romaji per entry
    RK_MAX_KANA = 6,       // characters of kana per entry
    RK_MAX_CHARS = 3300,   // character store
    RK_INDEX_WORDS = 96,   // one index word per first character 0x20-0x7F
    RK_INDEX_FIRST = 0x20,
};

// Flags word.
enum : uint32_t {
    RK_FLAG_FILL_DEFAULT = 0x1,       // Init fills an empty table from the default table
    RK_FLAG_CASE_FOLD = 0x2,          // romaji stored lower-case, searched case-insensitively
    RK_FLAG_FORMER_KANA = 0x1000000,  // table holds former kana (U+0010-U+0014)
};

// Marker characters inside romaji.
enum : uint16_t {
    RK_SHIFT_MARKER = 0x1D,     // next character typed with Shift
    RK_FOLLOWED_MARKER = 0x1E,  // first character when nothing longer completes
    RK_DOUBLED_MARKER = 0x1F,   // first character of a doubled consonant
};

// Last-error codes of CRomaKana::SetRomaConstruction.
enum {
    RK_ERR_NONE = 0,
    RK_ERR_NO_TABLE = 1,
    RK_ERR_LENGTH = 2,
    RK_ERR_FULL = 3,
    RK_ERR_EXISTS = 4,
    RK_ERR_CONFLICT = 5,
    RK_ERR_STORE = 6,
};

struct tag_RomaKanaPair {
    uint16_t offset;  // first character of the entry in chars
    uint8_t romaLen;  // 1-4
    uint8_t kanaLen;  // 0-6 (no kana: looks up as absent)
};

// Copied, compared and stored byte for byte: no pointers, no padding.
struct tag_RomaKanaInfo {
    uint32_t count;
    uint32_t flags;
    // High 16 bits: position of the first entry starting with 0x20 + k;
    // low 16 bits: number of such entries.
    uint32_t index[RK_INDEX_WORDS];
    tag_RomaKanaPair pairs[RK_MAX_ENTRIES];
    // Each entry's romaji directly followed by its kana, entries back to back.
    uint16_t chars[RK_MAX_CHARS];
};

static_assert(sizeof(tag_RomaKanaPair) == 4, "pair layout");
static_assert(sizeof(tag_RomaKanaInfo) == 4 + 4 + 4 * 96 + 4 * 550 + 2 * 3300, "table layout");

// The built-in default table: 245 entries, flags RK_FLAG_CASE_FOLD.
extern const tag_RomaKanaInfo stRKDefault;

// Records that some table block was written. Every write to a block in this
// library calls it (the engine's edits, the text reader, the table copies);
// an engine object rebuilds its lookup index at its next lookup after a call.
// Code that writes an attached block by other means must call it, or attach
// the block again with Init; whole tables are copied with RmjTableCopy
// (romaji_store.h), which does.
void RmjTableChanged();
// How many writes RmjTableChanged has recorded: what was derived from a block
// stays valid while the count is the one it was derived at.
uint64_t RmjTableGeneration();

class CRomaKana {
public:
    CRomaKana();
    ~CRomaKana() {}

    // Attaches info (not owned). Fails on null or a count above 550. An empty
    // table is filled from the default table when it carries
    // RK_FLAG_FILL_DEFAULT, else cleared.
    int Init(tag_RomaKanaInfo* info);

    // Adds one entry; sets the last error. Romaji of 1-4 characters, kana of
    // 0-6 (kana may be null when kanaLen is 0). options is unused (0).
    int SetRomaConstruction(const uint16_t* roma, int romaLen, const uint16_t* kana, int kanaLen,
                            int options);
    // Looks romaji up. kanaOut must hold RK_MAX_KANA characters; the kana are
    // not terminated. On failure kanaLen is 0 and kanaOut[0] is 0; an entry
    // without kana counts as not found.
    int GetRomaConstruction(const uint16_t* roma, int romaLen, uint16_t* kanaOut, int& kanaLen);
    // Removes the entry whose romaji equals roma.
    int EraseRomaConstruction(const uint16_t* roma, int romaLen);
    // Empties the table; the flags stay.
    void EraseAll();

    int GetNumber() const;
    // Entries whose romaji starts with c (lower-cased) for c 0x20-0x7F,
    // 0xFFFF for any other c.
    int GetWidth(uint16_t c) const {
        c = ToSmall(c);
        if (c < RK_INDEX_FIRST || c >= RK_INDEX_FIRST + RK_INDEX_WORDS) return 0xFFFF;
        if (m_pInfo == nullptr) return 0;
        return static_cast<int>(m_pInfo->index[c - RK_INDEX_FIRST] & 0xFFFF);
    }

    // Search primitive: start > 0 continues a search whose first start
    // characters matched. Returns 1 only for an exact, unique match; leaves
    // the found position and the remaining candidates behind.
    int SearchKana(const uint16_t* key, int len, int start);

    static uint16_t ToSmall(uint16_t c) {
        return (c >= 'A' && c <= 'Z') ? static_cast<uint16_t>(c + ('a' - 'A')) : c;
    }
    // Overlap-safe copy; 0 when bytes is 0.
    static int CopyBuffer(void* dst, const void* src, int bytes);

    int GetLastError() const { return m_nError; }
    int GetFoundPosition() const { return m_nPos; }
    int GetCandidates() const { return m_nCand; }
    const tag_RomaKanaInfo* GetInfo() const { return m_pInfo; }
    tag_RomaKanaInfo* GetInfo() { return m_pInfo; }

protected:
    tag_RomaKanaInfo* m_pInfo;
    int m_nPos;    // found position / insertion point of the last search
    int m_nCand;   // candidates left by the last search
    int m_nError;  // last error of SetRomaConstruction

private:
    uint16_t CharAt(int entry, int i) const;
    int UsedChars() const;
    void IndexShift(uint16_t first, int delta);
    void BuildLookupIndex();
    int SearchIndexed(const uint16_t* key, int len);

    enum { HIT_SLOTS = 1024, HIT_EMPTY = 0xFFFF };

    // Lookup index, kept outside the block and rebuilt from it when the
    // block or the table generation changed:
    // - each entry's stored characters 1-3 packed high to low, so a search
    //   compares them in one go;
    // - per first-character class its entry range (position << 16 | count)
    //   as the block's index word gives it, and whether the packed keys in
    //   that range ascend (only then can a binary search stand in for the
    //   scan);
    // - a hash of the keys of two or more characters that find exactly one
    //   entry (class, length and packed characters -> entry), open
    //   addressing with linear probing.
    const tag_RomaKanaInfo* m_pIndexed;  // block the index was built from
    uint64_t m_nIndexGen;                // table generation it was built at
    uint32_t m_classRange[RK_INDEX_WORDS];
    bool m_classSorted[RK_INDEX_WORDS];
    bool m_hitsUsable;  // false when the table gave more hits than entries
    uint64_t m_keys[RK_MAX_ENTRIES];
    uint64_t m_hitKey[HIT_SLOTS];
    uint16_t m_hitEntry[HIT_SLOTS];  // HIT_EMPTY: free slot
};

// Byte strings: ASCII, half-width katakana 0xA1-0xDF, former kana 0xE0-0xE4.
class CRomaKanaA : public CRomaKana {
public:
    // Fails without touching the last error unless romaLen <= 4 and
    // kanaLen <= 6. Former kana in kana are rewritten in place as 0x10-0x14.
    int SetRomaConstruction(const char* roma, int romaLen, char* kana, int kanaLen, int options);
    // kanaOut must hold 6 bytes; the kana are not terminated.
    int GetRomaConstruction(const char* roma, int romaLen, char* kanaOut, int& kanaLen);
    int EraseRomaConstruction(const char* roma, int romaLen);
    // The byte is taken as signed: 0x80 and above give 0xFFFF.
    int GetWidth(char c) const;

    static int ASCIItoUCS2(uint16_t* dst, int dstMax, const char* src, int srcLen);
    static int UCS2toASCII(char* dst, int dstMax, const uint16_t* src, int srcLen);
    static int CheckFormerKana(const char* bytes, int n);
    static void ConvertFormerKana(char* bytes, int n);
    static void RestoreFormerKana(char* bytes, int n);
};
