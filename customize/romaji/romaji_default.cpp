// The built-in default romaji-kana table, assembled at compile time from the
// entry list below (which is already in table order).
#include "romakana.h"

namespace {

struct DefaultEntry {
    const char16_t* roma;  // \037: doubled marker, \036: followed marker
    const char16_t* kana;  // half-width katakana
};

// One letter per group of lines.
// clang-format off
constexpr DefaultEntry kEntries[] = {
    {u",", u"､"}, {u"-", u"ｰ"}, {u".", u"｡"}, {u"/", u"･"}, {u"[", u"｢"}, {u"]", u"｣"},
    {u"a", u"ｱ"},
    {u"b\037", u"ｯ"}, {u"ba", u"ﾊﾞ"}, {u"be", u"ﾍﾞ"}, {u"bi", u"ﾋﾞ"}, {u"bo", u"ﾎﾞ"}, {u"bu", u"ﾌﾞ"},
    {u"bya", u"ﾋﾞｬ"}, {u"bye", u"ﾋﾞｪ"}, {u"byi", u"ﾋﾞｨ"}, {u"byo", u"ﾋﾞｮ"}, {u"byu", u"ﾋﾞｭ"},
    {u"c\037", u"ｯ"}, {u"cha", u"ﾁｬ"}, {u"che", u"ﾁｪ"}, {u"chi", u"ﾁ"}, {u"cho", u"ﾁｮ"}, {u"chu", u"ﾁｭ"},
    {u"cya", u"ﾁｬ"}, {u"cye", u"ﾁｪ"}, {u"cyi", u"ﾁｨ"}, {u"cyo", u"ﾁｮ"}, {u"cyu", u"ﾁｭ"},
    {u"d\037", u"ｯ"}, {u"da", u"ﾀﾞ"}, {u"de", u"ﾃﾞ"}, {u"dha", u"ﾃﾞｬ"}, {u"dhe", u"ﾃﾞｪ"}, {u"dhi", u"ﾃﾞｨ"},
    {u"dho", u"ﾃﾞｮ"}, {u"dhu", u"ﾃﾞｭ"}, {u"di", u"ﾁﾞ"}, {u"do", u"ﾄﾞ"}, {u"du", u"ﾂﾞ"}, {u"dwu", u"ﾄﾞｩ"},
    {u"dya", u"ﾁﾞｬ"}, {u"dye", u"ﾁﾞｪ"}, {u"dyi", u"ﾁﾞｨ"}, {u"dyo", u"ﾁﾞｮ"}, {u"dyu", u"ﾁﾞｭ"},
    {u"e", u"ｴ"},
    {u"f\037", u"ｯ"}, {u"fa", u"ﾌｧ"}, {u"fe", u"ﾌｪ"}, {u"fi", u"ﾌｨ"}, {u"fo", u"ﾌｫ"}, {u"fu", u"ﾌ"},
    {u"fya", u"ﾌｬ"}, {u"fye", u"ﾌｪ"}, {u"fyi", u"ﾌｨ"}, {u"fyo", u"ﾌｮ"}, {u"fyu", u"ﾌｭ"},
    {u"g\037", u"ｯ"}, {u"ga", u"ｶﾞ"}, {u"ge", u"ｹﾞ"}, {u"gi", u"ｷﾞ"}, {u"go", u"ｺﾞ"}, {u"gu", u"ｸﾞ"},
    {u"gwa", u"ｸﾞｧ"}, {u"gya", u"ｷﾞｬ"}, {u"gye", u"ｷﾞｪ"}, {u"gyi", u"ｷﾞｨ"}, {u"gyo", u"ｷﾞｮ"}, {u"gyu", u"ｷﾞｭ"},
    {u"h\037", u"ｯ"}, {u"ha", u"ﾊ"}, {u"he", u"ﾍ"}, {u"hi", u"ﾋ"}, {u"ho", u"ﾎ"}, {u"hu", u"ﾌ"},
    {u"hya", u"ﾋｬ"}, {u"hye", u"ﾋｪ"}, {u"hyi", u"ﾋｨ"}, {u"hyo", u"ﾋｮ"}, {u"hyu", u"ﾋｭ"},
    {u"i", u"ｲ"},
    {u"j\037", u"ｯ"}, {u"ja", u"ｼﾞｬ"}, {u"je", u"ｼﾞｪ"}, {u"ji", u"ｼﾞ"}, {u"jo", u"ｼﾞｮ"}, {u"ju", u"ｼﾞｭ"},
    {u"jya", u"ｼﾞｬ"}, {u"jye", u"ｼﾞｪ"}, {u"jyi", u"ｼﾞｨ"}, {u"jyo", u"ｼﾞｮ"}, {u"jyu", u"ｼﾞｭ"},
    {u"k\037", u"ｯ"}, {u"ka", u"ｶ"}, {u"ke", u"ｹ"}, {u"ki", u"ｷ"}, {u"ko", u"ｺ"}, {u"ku", u"ｸ"},
    {u"kwa", u"ｸｧ"}, {u"kya", u"ｷｬ"}, {u"kye", u"ｷｪ"}, {u"kyi", u"ｷｨ"}, {u"kyo", u"ｷｮ"}, {u"kyu", u"ｷｭ"},
    {u"l\037", u"ｯ"}, {u"la", u"ｧ"}, {u"le", u"ｪ"}, {u"li", u"ｨ"}, {u"lo", u"ｫ"}, {u"ltu", u"ｯ"},
    {u"lu", u"ｩ"}, {u"lya", u"ｬ"}, {u"lye", u"ｪ"}, {u"lyi", u"ｨ"}, {u"lyo", u"ｮ"}, {u"lyu", u"ｭ"},
    {u"m\037", u"ｯ"}, {u"ma", u"ﾏ"}, {u"me", u"ﾒ"}, {u"mi", u"ﾐ"}, {u"mo", u"ﾓ"}, {u"mu", u"ﾑ"},
    {u"mya", u"ﾐｬ"}, {u"mye", u"ﾐｪ"}, {u"myi", u"ﾐｨ"}, {u"myo", u"ﾐｮ"}, {u"myu", u"ﾐｭ"},
    {u"n\036", u"ﾝ"}, {u"n\037", u"ｯ"}, {u"n'", u"ﾝ"}, {u"na", u"ﾅ"}, {u"ne", u"ﾈ"}, {u"ni", u"ﾆ"},
    {u"nn", u"ﾝ"}, {u"no", u"ﾉ"}, {u"nu", u"ﾇ"}, {u"nya", u"ﾆｬ"}, {u"nye", u"ﾆｪ"}, {u"nyi", u"ﾆｨ"},
    {u"nyo", u"ﾆｮ"}, {u"nyu", u"ﾆｭ"},
    {u"o", u"ｵ"},
    {u"p\037", u"ｯ"}, {u"pa", u"ﾊﾟ"}, {u"pe", u"ﾍﾟ"}, {u"pi", u"ﾋﾟ"}, {u"po", u"ﾎﾟ"}, {u"pu", u"ﾌﾟ"},
    {u"pya", u"ﾋﾟｬ"}, {u"pye", u"ﾋﾟｪ"}, {u"pyi", u"ﾋﾟｨ"}, {u"pyo", u"ﾋﾟｮ"}, {u"pyu", u"ﾋﾟｭ"},
    {u"r\037", u"ｯ"}, {u"ra", u"ﾗ"}, {u"re", u"ﾚ"}, {u"ri", u"ﾘ"}, {u"ro", u"ﾛ"}, {u"ru", u"ﾙ"},
    {u"rya", u"ﾘｬ"}, {u"rye", u"ﾘｪ"}, {u"ryi", u"ﾘｨ"}, {u"ryo", u"ﾘｮ"}, {u"ryu", u"ﾘｭ"},
    {u"s\037", u"ｯ"}, {u"sa", u"ｻ"}, {u"se", u"ｾ"}, {u"sha", u"ｼｬ"}, {u"she", u"ｼｪ"}, {u"shi", u"ｼ"},
    {u"sho", u"ｼｮ"}, {u"shu", u"ｼｭ"}, {u"si", u"ｼ"}, {u"so", u"ｿ"}, {u"su", u"ｽ"}, {u"sya", u"ｼｬ"},
    {u"sye", u"ｼｪ"}, {u"syi", u"ｼｨ"}, {u"syo", u"ｼｮ"}, {u"syu", u"ｼｭ"},
    {u"t\037", u"ｯ"}, {u"ta", u"ﾀ"}, {u"te", u"ﾃ"}, {u"tha", u"ﾃｬ"}, {u"the", u"ﾃｪ"}, {u"thi", u"ﾃｨ"},
    {u"tho", u"ﾃｮ"}, {u"thu", u"ﾃｭ"}, {u"ti", u"ﾁ"}, {u"to", u"ﾄ"}, {u"tsa", u"ﾂｧ"}, {u"tse", u"ﾂｪ"},
    {u"tsi", u"ﾂｨ"}, {u"tso", u"ﾂｫ"}, {u"tsu", u"ﾂ"}, {u"tu", u"ﾂ"}, {u"twu", u"ﾄｩ"}, {u"tya", u"ﾁｬ"},
    {u"tye", u"ﾁｪ"}, {u"tyi", u"ﾁｨ"}, {u"tyo", u"ﾁｮ"}, {u"tyu", u"ﾁｭ"},
    {u"u", u"ｳ"},
    {u"v\037", u"ｯ"}, {u"va", u"ｳﾞｧ"}, {u"ve", u"ｳﾞｪ"}, {u"vi", u"ｳﾞｨ"}, {u"vo", u"ｳﾞｫ"}, {u"vu", u"ｳﾞ"},
    {u"w\037", u"ｯ"}, {u"wa", u"ﾜ"}, {u"we", u"ｳｪ"}, {u"wi", u"ｳｨ"}, {u"wo", u"ｦ"}, {u"wu", u"ｳ"},
    {u"x\037", u"ｯ"}, {u"xa", u"ｧ"}, {u"xe", u"ｪ"}, {u"xi", u"ｨ"}, {u"xo", u"ｫ"}, {u"xtu", u"ｯ"},
    {u"xu", u"ｩ"}, {u"xya", u"ｬ"}, {u"xye", u"ｪ"}, {u"xyi", u"ｨ"}, {u"xyo", u"ｮ"}, {u"xyu", u"ｭ"},
    {u"y\037", u"ｯ"}, {u"ya", u"ﾔ"}, {u"ye", u"ｲｪ"}, {u"yi", u"ｲ"}, {u"yo", u"ﾖ"}, {u"yu", u"ﾕ"},
    {u"z\037", u"ｯ"}, {u"za", u"ｻﾞ"}, {u"ze", u"ｾﾞ"}, {u"zi", u"ｼﾞ"}, {u"zo", u"ｿﾞ"}, {u"zu", u"ｽﾞ"},
    {u"zya", u"ｼﾞｬ"}, {u"zye", u"ｼﾞｪ"}, {u"zyi", u"ｼﾞｨ"}, {u"zyo", u"ｼﾞｮ"}, {u"zyu", u"ｼﾞｭ"},
};
// clang-format on

constexpr int kEntryCount = sizeof(kEntries) / sizeof(kEntries[0]);
static_assert(kEntryCount == 245, "default table size");

constexpr int Length(const char16_t* s) {
    int n = 0;
    while (s[n] != 0) ++n;
    return n;
}

// Compares the character sequences (romaji then kana) of two entries.
constexpr int Compare(const DefaultEntry& a, const DefaultEntry& b) {
    const int ar = Length(a.roma), br = Length(b.roma);
    const int an = ar + Length(a.kana), bn = br + Length(b.kana);
    for (int i = 0; i < an && i < bn; ++i) {
        const char16_t ca = i < ar ? a.roma[i] : a.kana[i - ar];
        const char16_t cb = i < br ? b.roma[i] : b.kana[i - br];
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return an == bn ? 0 : (an < bn ? -1 : 1);
}

// True when the list is strictly ascending and no romaji begins another.
constexpr bool WellFormed() {
    for (int i = 0; i + 1 < kEntryCount; ++i)
        if (Compare(kEntries[i], kEntries[i + 1]) >= 0) return false;
    for (int i = 0; i < kEntryCount; ++i) {
        const int li = Length(kEntries[i].roma);
        for (int j = 0; j < kEntryCount; ++j) {
            const int lj = Length(kEntries[j].roma);
            if (i == j || lj < li) continue;
            int k = 0;
            while (k < li && kEntries[i].roma[k] == kEntries[j].roma[k]) ++k;
            if (k == li) return false;
        }
    }
    return true;
}
static_assert(WellFormed(), "default table must be sorted and prefix-free");

constexpr tag_RomaKanaInfo Build() {
    tag_RomaKanaInfo t{};
    t.count = kEntryCount;
    t.flags = RK_FLAG_CASE_FOLD;
    int at = 0;
    for (int i = 0; i < kEntryCount; ++i) {
        const int rl = Length(kEntries[i].roma);
        const int kl = Length(kEntries[i].kana);
        t.pairs[i].offset = static_cast<uint16_t>(at);
        t.pairs[i].romaLen = static_cast<uint8_t>(rl);
        t.pairs[i].kanaLen = static_cast<uint8_t>(kl);
        for (int k = 0; k < rl; ++k) t.chars[at++] = kEntries[i].roma[k];
        for (int k = 0; k < kl; ++k) t.chars[at++] = kEntries[i].kana[k];
    }
    for (int k = 0; k < RK_INDEX_WORDS; ++k) {
        const char16_t c = static_cast<char16_t>(RK_INDEX_FIRST + k);
        uint32_t start = 0, n = 0;
        for (int i = 0; i < kEntryCount; ++i) {
            if (kEntries[i].roma[0] < c)
                ++start;
            else if (kEntries[i].roma[0] == c)
                ++n;
        }
        t.index[k] = (start << 16) | n;
    }
    return t;
}

}  // namespace

extern const tag_RomaKanaInfo stRKDefault = Build();
