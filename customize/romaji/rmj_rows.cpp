// Rows of the romaji list and their display texts.
#include "rmj_rows.h"

#include <cstring>

#include "codeconv.h"
#include "special_rule.h"
#include "ut_codeconv.h"

namespace {

// Lets the byte loops below pass their unsigned pointers to RmjCharBytes, whose count stops at the
// terminator.
int CharBytes(const unsigned char* s) {
    return RmjCharBytes(reinterpret_cast<const char*>(s));
}

// Appends text to dst at *len: padded with spaces to cols columns (one per
// byte except 0x8E), or, when it is wider than cols, its first keep bytes
// (whole characters) and "... ". Every row of the list gets its line: the
// bytes are copied and the padding set as blocks.
void AppendColumn(char* dst, int size, int* len, const char* text, int cols, int keep) {
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
    int width = 0;
    int take = 0;
    // Each byte counts one column except 0x8E, so a half-width katakana pair counts one column and
    // a two-byte character two: "kya" is 3 columns, 0x8E 0xB7 0x8E 0xAC is 2.
    for (; s[take] != 0; ++take) width += s[take] != 0x8E;
    bool cut = false;
    // Past cols, only whole characters are kept while their bytes stay within keep; keep counts
    // bytes, not columns, so with keep 20 a text of two-byte characters keeps 10 of them.
    if (width > cols) {
        take = 0;
        while (s[take] != 0) {
            const int n = CharBytes(s + take);
            if (take + n > keep) break;
            take += n;
        }
        cut = true;
    }
    // The copy is clipped to what dst has left before its terminator, so a small dst ends the text
    // early.
    const int room = size - 1 - *len;
    const int copied = take < room ? take : room;
    if (copied > 0) {
        std::memcpy(dst + *len, text, static_cast<size_t>(copied));
        *len += copied;
    }
    if (cut) {
        for (const char* p = "... "; *p && *len < size - 1; ++p) dst[(*len)++] = *p;
    } else {
        // Only reached when width is at most cols, so pad is never negative; "ka" in 24 columns
        // gets 22 spaces, and the padding is also clipped to the room left.
        const int pad = cols - width < size - 1 - *len ? cols - width : size - 1 - *len;
        if (pad > 0) {
            std::memset(dst + *len, ' ', static_cast<size_t>(pad));
            *len += pad;
        }
    }
    // The terminator is written even when nothing was appended.
    dst[*len] = '\0';
}

}  // namespace

int RmjCharBytes(const char* text) {
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
    // A 0x8F lead is three bytes; each following byte is examined only if the one before it was
    // not the terminator, so a cut text gives 1 or 2 and nothing past the end is read.
    if (s[0] == 0x8F) return (s[1] == 0) ? 1 : (s[2] == 0) ? 2 : 3;
    if (s[0] >= 0x80) return s[1] == 0 ? 1 : 2;
    return 1;
}

int RmjEntryKana(const tag_RomaKanaInfo* info, int i, char* out) {
    // The position must lie inside both the entry count and the pairs array.
    if (info == nullptr || out == nullptr || i < 0 || static_cast<uint32_t>(i) >= info->count ||
        i >= RK_MAX_ENTRIES)
        return 0;
    const tag_RomaKanaPair& p = info->pairs[i];
    // The kana are stored in chars right after the romaji of the same entry.
    const int from = p.offset + p.romaLen;
    if (p.kanaLen == 0 || p.kanaLen > RK_MAX_KANA || from + p.kanaLen > RK_MAX_CHARS) return 0;
    const int n = CRomaKanaA::UCS2toASCII(out, RK_MAX_KANA, &info->chars[from], p.kanaLen);
    // Tables with the former-kana flag get those characters restored in the byte form.
    if (info->flags & RK_FLAG_FORMER_KANA) CRomaKanaA::RestoreFormerKana(out, n);
    return n;
}

int RmjWideText(const char* src, char* dst, int size) {
    // -1 only for an unusable dst; a null src gives an empty text and 0.
    if (dst == nullptr || size < 1) return -1;
    dst[0] = '\0';
    if (src == nullptr) return 0;
    const unsigned char* s = reinterpret_cast<const unsigned char*>(src);
    // Half-width characters are gathered into a run and converted together,
    // so a kana and its voicing mark become one full-width character.
    char run[128];
    int runLen = 0;
    int len = 0;
    auto flush = [&]() {
        if (runLen == 0) return true;
        // hkcvt gives at most 2 bytes for each run byte, so len + 2 * runLen must stay below size
        // to leave the terminator room: with size 13 and len 0, a run of 7 bytes is refused.
        if (len + 2 * runLen >= size) return false;  // hkcvt writes at most 2 a byte
        len += hkcvt(1, run, runLen, dst + len);
        runLen = 0;
        return true;
    };
    size_t i = 0;
    while (s[i] != 0) {
        const int n = CharBytes(s + i);
        // A half-width katakana pair puts only its second byte into the run, since hkcvt takes the
        // single-byte form.
        const bool half =
            s[i] < 0x80 || (s[i] == 0x8E && n == 2 && s[i + 1] >= 0xA1 && s[i + 1] <= 0xDF);
        if (half) {
            if (runLen == static_cast<int>(sizeof(run))) {
                dst[0] = '\0';
                return -1;
            }
            run[runLen++] = static_cast<char>(n == 2 ? s[i + 1] : s[i]);
        } else {
            // The pending run is converted before a full-width character is copied, keeping the
            // order of the text.
            if (!flush() || len + n >= size) {
                dst[0] = '\0';
                return -1;
            }
            std::memcpy(dst + len, s + i, static_cast<size_t>(n));
            len += n;
        }
        i += static_cast<size_t>(n);
    }
    if (!flush()) {
        dst[0] = '\0';
        return -1;
    }
    dst[len] = '\0';
    return len;
}

int RmjLineText(const char* roma, const char* kana, char* dst, int size) {
    if (dst == nullptr || size < 1) return 0;
    int len = 0;
    dst[0] = '\0';
    // Romaji keep 20 bytes and kana 22 when cut.
    AppendColumn(dst, size, &len, roma ? roma : "", RMJ_LINE_ROMA_COLS, 20);
    AppendColumn(dst, size, &len, kana ? kana : "", RMJ_LINE_KANA_COLS, 22);
    return len;
}

int RmjBuildRows(const CRomaKanaA& rk, RmjRows* rows, int* words) {
    if (rows == nullptr) return 0;
    // The count is reset first, so a null table leaves zero rows.
    rows->count = 0;
    const tag_RomaKanaInfo* info = rk.GetInfo();
    if (info == nullptr) return 0;
    // Deriving only sets words; ones set by the caller stay set.
    if (words != nullptr) RmjDeriveSpecialRules(rk, words);
    const int count = info->count < RK_MAX_ENTRIES ? static_cast<int>(info->count) : RK_MAX_ENTRIES;
    for (int i = 0; i < count; ++i) {
        // Hidden marker entries take no row, so row indexes differ from table positions; row.entry
        // keeps the position.
        if (RmjEntryHidden(info, i)) continue;
        const tag_RomaKanaPair& p = info->pairs[i];
        if (p.offset + p.romaLen + p.kanaLen > RK_MAX_CHARS) continue;  // not in the store
        RmjRow& row = rows->rows[rows->count++];
        row.entry = i;
        // A failed or empty conversion leaves an empty romaji text.
        const int rn = ucs2euc(&info->chars[p.offset], p.romaLen, row.roma, RMJ_ROMA_TEXT - 1, 0);
        row.roma[rn > 0 ? rn : 0] = '\0';
        char kana[RK_MAX_KANA];
        const int kn = RmjEntryKana(info, i, kana);
        // Six kana of two bytes give at most 12, which fits RMJ_KANA_TEXT with its terminator.
        const int hn = hkcvt(1, kana, kn, row.kana);  // two bytes a character, at most 12
        row.kana[hn] = '\0';
        // A romaji whose full-width form does not fit gets an empty wide text.
        if (RmjWideText(row.roma, row.wide, RMJ_WIDE_TEXT) < 0) row.wide[0] = '\0';
        RmjLineText(row.roma, row.kana, row.line, RMJ_LINE_TEXT);
    }
    return rows->count;
}

// With 3 rows, row 5 becomes 2 and row 1 stays 1; row -1 or zero rows give -1.
int RmjClampRow(int row, int count) {
    if (row < 0 || count <= 0) return -1;
    return row < count ? row : count - 1;
}
