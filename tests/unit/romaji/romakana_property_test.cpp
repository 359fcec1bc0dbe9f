// Long random sequences of insertions and removals against a plain model of
// the table; every rule of the block is checked after each step, the table's
// text must read back as the same block, and lookups through the engine's
// index are checked against the plain scan.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <vector>

#include "rk_check.h"
#include "romaji_text.h"
#include "romakana.h"

namespace {

// What the engine must do, computed the obvious way.
struct Model {
    bool fold = false;
    std::map<U16, U16> entries;

    U16 Key(const U16& roma) const {
        U16 k = roma;
        if (fold)
            for (char16_t& c : k)
                if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
        return k;
    }
    int Used() const {
        int n = 0;
        for (const auto& e : entries) n += static_cast<int>(e.first.size() + e.second.size());
        return n;
    }
    int ExpectedError(const U16& roma, const U16& kana) const {
        if (roma.empty() || roma.size() > 4 || kana.size() > 6) return RK_ERR_LENGTH;
        if (entries.size() >= RK_MAX_ENTRIES) return RK_ERR_FULL;
        if (!entries.empty() &&
            Used() + static_cast<int>(roma.size() + kana.size()) >= RK_MAX_CHARS)
            return RK_ERR_STORE;
        const U16 key = Key(roma);
        if (entries.count(key)) return RK_ERR_EXISTS;
        for (const auto& e : entries) {
            const U16& r = e.first;
            if (r.compare(0, key.size(), key) == 0 || key.compare(0, r.size(), r) == 0)
                return RK_ERR_CONFLICT;
        }
        return RK_ERR_NONE;
    }
};

class Sequence {
public:
    Sequence(unsigned seed, bool fromDefault, int maxKana)
        : rng_(seed), probe_(seed + 1000), maxKana_(maxKana) {
        if (fromDefault) {
            std::memcpy(&table_, &stRKDefault, sizeof(table_));
        } else {
            std::memset(&table_, 0, sizeof(table_));
        }
        EXPECT_EQ(1, rk_.Init(&table_));
        model_.fold = (table_.flags & RK_FLAG_CASE_FOLD) != 0;
        model_.entries = Entries(table_);
    }

    // Runs steps operations; returns false at the first broken rule.
    bool Run(int steps) {
        for (int step = 0; step < steps; ++step) {
            if (Chance(70))
                Insert();
            else
                Erase();
            if (::testing::Test::HasFailure()) return false;
            const std::string fault = TableFault(table_, step % 500 == 0);
            if (!fault.empty()) {
                ADD_FAILURE() << "step " << step << ": " << fault;
                return false;
            }
            if (!SameEntries(table_, model_.entries)) {
                ADD_FAILURE() << "step " << step << ": entries differ from the model";
                return false;
            }
            if (!LookupsMatchScan(step)) return false;
            if (step % 200 == 0 && !LookupAll()) return false;
            if (!ReadsBack()) {
                ADD_FAILURE() << "step " << step << ": the table's text does not read back";
                return false;
            }
        }
        return true;
    }

    int errors[7] = {};
    int erased = 0;

private:
    bool Chance(int percent) { return static_cast<int>(rng_() % 100) < percent; }

    U16 RandomRomaji() { return RandomRomaji(rng_); }
    static U16 RandomRomaji(std::mt19937& rng) {
        // Few letters, both cases, markers and a character above 0x7F, so
        // prefixes, case folding and every class of first character occur.
        static const char16_t kChars[] = {u'a', u'b', u'k', u'n', u't', u'y', u'-',
                                          u'A', u'K', 0x1D, 0x1E, 0x1F, 0x100};
        static const int kLen[] = {0, 1, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 5};
        U16 r(static_cast<size_t>(kLen[rng() % 16]), u'a');
        for (char16_t& c : r) c = kChars[rng() % (sizeof(kChars) / sizeof(kChars[0]))];
        return r;
    }
    U16 RandomKana() {
        static const int kLen[] = {0, 1, 1, 2, 2, 3, 4, 5, 6, 6, 6, 7};
        int len = kLen[rng_() % 12];
        if (len > maxKana_ && len < 7) len = maxKana_;
        U16 k(static_cast<size_t>(len), u'a');
        for (char16_t& c : k)
            c = static_cast<char16_t>(Chance(5) ? 0x10 + rng_() % 5 : 0xFF61 + rng_() % 63);
        return k;
    }

    void Insert() {
        const U16 roma = RandomRomaji(), kana = RandomKana();
        last_ = roma;
        const int expected = model_.ExpectedError(roma, kana);
        tag_RomaKanaInfo before;
        std::memcpy(&before, &table_, sizeof(table_));
        const int ok = rk_.SetRomaConstruction(P(roma), static_cast<int>(roma.size()), P(kana),
                                               static_cast<int>(kana.size()), 0);
        EXPECT_EQ(expected == RK_ERR_NONE, ok == 1);
        EXPECT_EQ(expected, rk_.GetLastError());
        ++errors[rk_.GetLastError()];
        if (ok)
            model_.entries[model_.Key(roma)] = kana;
        else
            EXPECT_EQ(0, std::memcmp(&before, &table_, sizeof(table_)))
                << "failed insertion changed the table";
    }

    void Erase() {
        U16 roma;
        if (!model_.entries.empty() && Chance(60)) {
            auto it = model_.entries.begin();
            std::advance(it, rng_() % model_.entries.size());
            roma = it->first;
            if (model_.fold && Chance(30))
                for (char16_t& c : roma)
                    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
        } else {
            roma = RandomRomaji();
        }
        last_ = roma;
        const U16 key = model_.Key(roma);
        const bool present = roma.size() <= 4 && model_.entries.count(key) == 1;
        tag_RomaKanaInfo before;
        std::memcpy(&before, &table_, sizeof(table_));
        EXPECT_EQ(present ? 1 : 0,
                  rk_.EraseRomaConstruction(P(roma), static_cast<int>(roma.size())));
        if (present) {
            model_.entries.erase(key);
            ++erased;
        } else {
            EXPECT_EQ(0, std::memcmp(&before, &table_, sizeof(table_)))
                << "failed removal changed the table";
        }
    }

    // The romaji of this step, each of its prefixes and its other case, an
    // entry and its prefixes, and random keys: the index must find what the
    // scan finds, with the same position and candidates.
    bool LookupsMatchScan(int step) {
        std::vector<U16> keys;
        auto withPrefixes = [&keys](const U16& r) {
            for (size_t n = 0; n <= r.size(); ++n) keys.push_back(r.substr(0, n));
            U16 other = r;
            for (char16_t& c : other)
                if (c >= u'a' && c <= u'z')
                    c = static_cast<char16_t>(c - u'a' + u'A');
                else if (c >= u'A' && c <= u'Z')
                    c = static_cast<char16_t>(c - u'A' + u'a');
            keys.push_back(other);
        };
        withPrefixes(last_);
        if (!model_.entries.empty()) {
            auto it = model_.entries.begin();
            std::advance(it, probe_() % model_.entries.size());
            withPrefixes(it->first);
        }
        for (int i = 0; i < 4; ++i) keys.push_back(RandomRomaji(probe_));
        for (const U16& k : keys) {
            const std::string fault = LookupFault(rk_, k);
            if (!fault.empty()) {
                ADD_FAILURE() << "step " << step << ": " << fault;
                return false;
            }
        }
        return true;
    }

    bool LookupAll() {
        for (const auto& e : model_.entries) {
            const std::string fault = LookupFault(rk_, e.first);
            if (!fault.empty()) {
                ADD_FAILURE() << fault;
                return false;
            }
            // An entry without kana counts as not found.
            uint16_t kana[RK_MAX_KANA];
            int len = 0;
            const int found =
                rk_.GetRomaConstruction(P(e.first), static_cast<int>(e.first.size()), kana, len);
            if (found != (e.second.empty() ? 0 : 1) ||
                U16(reinterpret_cast<char16_t*>(kana), static_cast<size_t>(len)) != e.second) {
                ADD_FAILURE() << "lookup of an entry failed";
                return false;
            }
        }
        return true;
    }

    // The text written for the table reads back as the same block.
    bool ReadsBack() {
        static char text[RK_TEXT_BUFFER];
        static tag_RomaKanaInfo back;
        const int n = RmjTextWrite(&table_, text, sizeof(text));
        return n > 0 && RmjTextRead(text, static_cast<size_t>(n), &back) == 1 &&
               std::memcmp(&back, &table_, sizeof(back)) == 0;
    }

    std::mt19937 rng_;
    std::mt19937 probe_;  // keys to look up, apart from the edits' sequence
    U16 last_;            // romaji of the last insertion or removal
    int maxKana_;         // short kana let the entry limit come before the store limit
    tag_RomaKanaInfo table_;
    CRomaKana rk_;
    Model model_;
};

TEST(RomaKanaProperty, RandomEditsKeepEveryRule) {
    int errors[7] = {};
    int erased = 0;
    struct {
        unsigned seed;
        bool fromDefault;
        int maxKana;
    } const runs[] = {{1, true, 6}, {2, true, 1}, {3, false, 6}, {4, false, 1}};
    for (const auto& run : runs) {
        SCOPED_TRACE(::testing::Message() << "seed " << run.seed);
        Sequence s(run.seed, run.fromDefault, run.maxKana);
        ASSERT_TRUE(s.Run(8000));
        for (int e = 0; e < 7; ++e) errors[e] += s.errors[e];
        erased += s.erased;
    }
    // The sequences reached every outcome, the limits included.
    EXPECT_GT(erased, 0);
    for (int e :
         {RK_ERR_NONE, RK_ERR_LENGTH, RK_ERR_FULL, RK_ERR_EXISTS, RK_ERR_CONFLICT, RK_ERR_STORE})
        EXPECT_GT(errors[e], 0) << "no insertion ended with error " << e;
}

}  // namespace
