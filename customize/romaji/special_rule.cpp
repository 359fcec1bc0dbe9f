// Special romaji rules: the shift-key setting and the marker entries that
// stand for the other rules.
#include "special_rule.h"
#include "profile_names.h"

#include <cstring>

#include "profile.h"

int special_rule_item[SPECIAL_RULE_WORDS];
int special_rule_item_save[SPECIAL_RULE_WORDS];

namespace {

// One rule entry in the byte form of the table: romaji with its markers,
// kana as half-width katakana bytes.
struct RuleEntry {
    int word;
    const char* roma;
    const char* kana;
};

const RuleEntry kRuleEntries[] = {
    {SR_SHIFT_ATOO, "\035a", "\xA7"},    // small a
    {SR_SHIFT_ATOO, "\035i", "\xA8"},    // small i
    {SR_SHIFT_ATOO, "\035u", "\xA9"},    // small u
    {SR_SHIFT_ATOO, "\035e", "\xAA"},    // small e
    {SR_SHIFT_ATOO, "\035o", "\xAB"},    // small o
    {SR_YSHIFT_ATOO, "y\035a", "\xAC"},  // small ya
    {SR_YSHIFT_ATOO, "y\035i", "\xA8"},  // small i
    {SR_YSHIFT_ATOO, "y\035u", "\xAD"},  // small yu
    {SR_YSHIFT_ATOO, "y\035e", "\xAA"},  // small e
    {SR_YSHIFT_ATOO, "y\035o", "\xAE"},  // small yo
    {SR_TSHIFT_U, "t\035u", "\xAF"},     // small tsu
    {SR_SHIFT_Z, "\035z", "\xAF"},       // small tsu
    {SR_MB, "m\036b", "\xDD"},           // n
    {SR_MM, "m\036m", "\xDD"},           // n
    {SR_MP, "m\036p", "\xDD"},           // n
};

}  // namespace

void init_special_rule_item() {
    std::memset(special_rule_item, 0, sizeof(special_rule_item));
}

void saveSpecialRuleItem() {
    std::memcpy(special_rule_item_save, special_rule_item, sizeof(special_rule_item));
}

void read_styfile_specialrule(const char* file) {
    init_special_rule_item();
    if (file == nullptr) return;
    // Room for the whole entry line, so a normal value raises no diagnostic.
    char value[64];
    GetPrivateProfileString(kSecCustomize, kKeyShiftRule, "", value, sizeof(value), file);
    if (value[0] != '\0' && std::strcmp(value, kShiftRuleOn) == 0)
        special_rule_item[SR_SHIFT_ATOZ] = 1;
}

void set_current_sty_romaji_special_rule(const char* value, int length) {
    init_special_rule_item();
    if (value != nullptr && length > 0) {
        const size_t n = strnlen(value, static_cast<size_t>(length));
        if (n == sizeof(kShiftRuleOn) - 1 && std::memcmp(value, kShiftRuleOn, n) == 0)
            special_rule_item[SR_SHIFT_ATOZ] = 1;
    }
    saveSpecialRuleItem();
}

int get_current_sty_romaji_special_rule(char* buffer, int size) {
    const char* text = special_rule_item[SR_SHIFT_ATOZ] ? kShiftRuleOn : kShiftRuleOff;
    const size_t n = std::strlen(text);
    if (buffer == nullptr || size <= 0) return 0;
    if (static_cast<size_t>(size) < n + 1) {
        buffer[0] = '\0';
        return 0;
    }
    std::memcpy(buffer, text, n + 1);
    return 1;
}

int RmjEntryHidden(const tag_RomaKanaInfo* info, int i) {
    if (info == nullptr || i < 0 || static_cast<uint32_t>(i) >= info->count) return 0;
    const tag_RomaKanaPair& p = info->pairs[i];
    const int n = p.romaLen;
    if (n < 2 || p.offset + n > RK_MAX_CHARS) return 0;
    const uint16_t* r = &info->chars[p.offset];
    return (r[1] == RK_DOUBLED_MARKER || r[1] == RK_FOLLOWED_MARKER || r[n - 2] == RK_SHIFT_MARKER)
               ? 1
               : 0;
}

int RmjEntryRule(const tag_RomaKanaInfo* info, int i) {
    if (!RmjEntryHidden(info, i)) return SR_ENTRY_LISTED;
    const tag_RomaKanaPair& p = info->pairs[i];
    const int n = p.romaLen;
    const uint16_t* r = &info->chars[p.offset];
    if (r[1] == RK_DOUBLED_MARKER) return SR_ENTRY_MARKER;  // doubled consonant, no rule
    if (r[1] == RK_FOLLOWED_MARKER) {
        if (n >= 3) {
            if (r[2] == 'b') return SR_MB;
            if (r[2] == 'm') return SR_MM;
            if (r[2] == 'p') return SR_MP;
        }
        return SR_ENTRY_MARKER;
    }
    // Shift marker before the last character.
    if (r[0] == 'y') return SR_YSHIFT_ATOO;
    if (r[0] == 't') return SR_TSHIFT_U;
    if (r[n - 1] == 'z') return SR_SHIFT_Z;
    return SR_SHIFT_ATOO;
}

void RmjDeriveSpecialRules(const CRomaKanaA& rk, int* words) {
    const tag_RomaKanaInfo* info = rk.GetInfo();
    if (info == nullptr || words == nullptr) return;
    for (uint32_t i = 0; i < info->count && i < RK_MAX_ENTRIES; ++i) {
        const int word = RmjEntryRule(info, static_cast<int>(i));
        if (word >= 0) words[word] = 1;
    }
}

int RmjApplySpecialRules(CRomaKanaA& rk, int* words) {
    if (words == nullptr) return RK_ERR_NONE;
    for (const RuleEntry& e : kRuleEntries) {
        // Absent already: no change.
        if (!words[e.word]) rk.EraseRomaConstruction(e.roma, static_cast<int>(std::strlen(e.roma)));
    }

    // Ordered as the rules are listed: the m rules, then the shift rules.
    static const int kOrder[] = {SR_MB,          SR_MM,       SR_MP,     SR_SHIFT_ATOO,
                                 SR_YSHIFT_ATOO, SR_TSHIFT_U, SR_SHIFT_Z};
    int firstError = RK_ERR_NONE;
    for (int word : kOrder) {
        if (!words[word]) continue;
        const RuleEntry* added[8];
        int nAdded = 0;
        int error = RK_ERR_NONE;
        for (const RuleEntry& e : kRuleEntries) {
            if (e.word != word) continue;
            const int rl = static_cast<int>(std::strlen(e.roma));
            // Present already: no change. Asked first, as a full table
            // refuses any addition before it looks for the romaji.
            uint16_t key[RK_MAX_ROMA];
            CRomaKanaA::ASCIItoUCS2(key, RK_MAX_ROMA, e.roma, rl);
            if (rk.SearchKana(key, rl, 0) == 1) continue;
            char kana[RK_MAX_KANA];
            const int kl = static_cast<int>(std::strlen(e.kana));
            std::memcpy(kana, e.kana, static_cast<size_t>(kl));
            if (rk.SetRomaConstruction(e.roma, rl, kana, kl, 0)) {
                added[nAdded++] = &e;
            } else {
                error = rk.GetLastError();
                break;
            }
        }
        if (error == RK_ERR_NONE) continue;
        // Half a rule would be neither on nor off: take back what it added.
        for (int i = 0; i < nAdded; ++i)
            rk.EraseRomaConstruction(added[i]->roma, static_cast<int>(std::strlen(added[i]->roma)));
        words[word] = 0;
        if (firstError == RK_ERR_NONE) firstError = error;
    }
    return firstError;
}
