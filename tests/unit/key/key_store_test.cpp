/*
 * Tests for the key-assignment store. They check how server text and style files fill the three
 * global tables (working, save and base), that the change check compares working against base
 * only, that the text-memory hook reports out-of-memory, and that the built-in default table keeps
 * its shape. The tests share those globals, so each one first loads a known text into all three
 * copies. The KeyStyleFile fixture writes style files into a fresh temporary folder and always
 * puts the allocator hook back to malloc.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "key_fixture.h"
#include "key_store.h"
#include "key_vocab.h"
#include "resstr.h"

namespace {

// Builds the default table in a local KeyTable and writes it out. The result is valid server text,
// and its prefixes serve as malformed text.
std::string DefaultText() {
    KeyTable t;
    KeyTableSetDefault(&t.index, t.records);
    char buf[KEY_TEXT_BUF];
    get_current_sty_key_main(&t.index, t.records, buf);
    return buf;
}

// A style whose table differs from the default: state 1 holds one record.
const char kSmallText[] =
    "0000000000000001000100010001000100010001"
    "00010001ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff"
    "00010001000100011001ffffffffffff0008";

// Working, Saved and Base render the working, save and base globals through Describe, so that
// tables compare as strings.
std::string Working() {
    return Describe(fkeyindex, fkeyassigndata);
}
std::string Saved() {
    return Describe(fkeyindex_save, fkeyassigndata_save);
}
std::string Base() {
    return Describe(fkeyindex_base, fkeyassigndata_base);
}

// Expected contents of every copy after a rejected text falls back to the default table.
std::string DefaultDescription() {
    KeyTable t;
    KeyTableSetDefault(&t.index, t.records);
    return Describe(t);
}

void ExpectAllThree(const std::string& description) {
    EXPECT_EQ(Working(), description);
    EXPECT_EQ(Saved(), description);
    EXPECT_EQ(Base(), description);
}

// Loads one text into all three copies, so a test does not depend on what an earlier test left
// behind; 1 means the text was accepted.
void FillCopiesWith(const char* text) {
    ASSERT_EQ(set_current_sty_key(text), 1);
}

TEST(KeyStore, ServerTextFillsAllThreeCopies) {
    FillCopiesWith(kSmallText);
    ExpectAllThree(Describe(MakeTable({{}, {{8, {0x1001}}}})));
    // Working equals base right after loading, so nothing counts as changed.
    EXPECT_EQ(StyleSelectKeyCheck(), 0);

    char buf[KEY_TEXT_BUF];
    // 148 is the 128-character header (index, reserved block, index) plus one 20-character record:
    // key 1001, three unused keys, function 0008.
    EXPECT_EQ(get_current_sty_key(buf), 148);
    EXPECT_STREQ(buf, kSmallText);
}

TEST(KeyStore, EmptyOrBadServerTextGivesTheDefaultTable) {
    // 1000 characters is the 128-character header plus 43.6 records, so this text ends inside a
    // record.
    std::string truncated = DefaultText().substr(0, 1000);
    for (const char* text : {"", "zzzz", truncated.c_str()}) {
        FillCopiesWith(kSmallText);
        // Unlike ReadKeyTbl3ex, a failed server text leaves no partial table: every copy is reset
        // to the default.
        EXPECT_EQ(set_current_sty_key(text), 0) << text;
        ExpectAllThree(DefaultDescription());
    }
    FillCopiesWith(kSmallText);
    EXPECT_EQ(set_current_sty_key(nullptr), 0);
    ExpectAllThree(DefaultDescription());
}

TEST(KeyStore, ChangeCheckComparesWorkingWithBase) {
    FillCopiesWith(DefaultText().c_str());
    EXPECT_EQ(StyleSelectKeyCheck(), 0);
    fkeyassigndata[3].key[2] = 0x1005;
    EXPECT_EQ(StyleSelectKeyCheck(), 1);
    fkeyassigndata[3].key[2] = KEY_NONE;
    fkeyassigndata[500].function = 1;  // beyond the table's end still counts
    EXPECT_EQ(StyleSelectKeyCheck(), 1);
    fkeyassigndata[500].function = 0;
    // 221 is the default end of state 7, the sum of the per-state counts 14+35+40+46+34+31+7+14.
    fkeyindex.st[7].end = 220;
    EXPECT_EQ(StyleSelectKeyCheck(), 1);
    fkeyindex.st[7].end = 221;
    // The save copy is not what is compared.
    fkeyassigndata_save[0].key[0] = 0x1005;
    EXPECT_EQ(StyleSelectKeyCheck(), 0);
}

// Style files written to a temporary folder for each test.
class KeyStyleFile : public ::testing::Test {
protected:
    // mkdtemp gives each test its own folder. Resetting key_text_alloc keeps a failing hook from
    // an earlier test out of this one.
    void SetUp() override {
        char tmpl[] = "/tmp/keystoreXXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        key_text_alloc = std::malloc;
    }
    // Files are removed before the folder, because rmdir only removes an empty directory.
    void TearDown() override {
        for (const std::string& f : files_) std::remove(f.c_str());
        rmdir(dir_.c_str());
        key_text_alloc = std::malloc;
    }
    std::string Write(const char* name, const std::string& content) {
        std::string path = dir_ + "/" + name;
        FILE* f = std::fopen(path.c_str(), "w");
        EXPECT_NE(f, nullptr);
        std::fputs(content.c_str(), f);
        std::fclose(f);
        files_.push_back(path);
        return path;
    }
    // Writes a minimal style file with the given Version. An empty keyText leaves out the key
    // entry entirely, which gives the nokey case.
    std::string Style(const char* name, const std::string& keyText, const char* version = "4.00") {
        std::string s = "[環境]\nIDCode=TEZUSTYLE12\nVersion=";
        s += version;
        s += "\nRevision=1.00\n[カスタマイズ]\n";
        if (!keyText.empty()) s += "キー=" + keyText + "\n";
        s += "ローマ字シフトキー自動英字入力=する\n";
        return Write(name, s);
    }

    std::string dir_;
    std::vector<std::string> files_;
};

TEST_F(KeyStyleFile, ReadKeyTbl3exReadsOnlyUsableStyleFiles) {
    const std::string good = Style("good.sty", kSmallText);
    const std::string old = Style("old.sty", kSmallText, "3.00");
    const std::string nokey = Style("nokey.sty", "");
    const std::string missing = dir_ + "/missing.sty";

    // With existOnly set, a readable file returns 1 but the table is left untouched.
    struct {
        const std::string* path;
        int existOnly;
        int result;
        bool untouched;
    } cases[] = {
        {&missing, 1, 0, true}, {&missing, 0, 0, true}, {&good, 1, 1, true},
        {&old, 0, 0, true},     {&nokey, 0, 0, true},   {&good, 0, 1, false},
    };
    // key_sty_path and key_sty_name are recorded on every call, even for a missing file.
    for (const auto& c : cases) {
        KeyTable t = Poisoned();
        EXPECT_EQ(ReadKeyTbl3ex(&t.index, t.records, c.existOnly, "name", c.path->c_str()),
                  c.result)
            << *c.path;
        EXPECT_EQ(SameBytes(t, Poisoned()), c.untouched) << *c.path;
        EXPECT_STREQ(key_sty_path, c.path->c_str());
        EXPECT_STREQ(key_sty_name, "name");
    }

    KeyTable t = Poisoned();
    ASSERT_EQ(ReadKeyTbl3ex(&t.index, t.records, 0, "name", good.c_str()), 1);
    EXPECT_EQ(Describe(t), Describe(MakeTable({{}, {{8, {0x1001}}}})));
    // Poisoned() fills records[1] with other bytes, so a zero function here shows the table was
    // cleared first.
    EXPECT_EQ(t.records[1].function, 0);  // the table was cleared before reading
}

TEST_F(KeyStyleFile, ReadKeyTbl3exLeavesAPartialTableOnMalformedText) {
    // 128 + 20*3 is the header plus exactly three records. Reading stops there and fails, but
    // records 0 to 2 stay in the table.
    const std::string bad = Style("bad.sty", DefaultText().substr(0, 128 + 20 * 3));
    KeyTable t = Poisoned();
    EXPECT_EQ(ReadKeyTbl3ex(&t.index, t.records, 0, "bad", bad.c_str()), 0);
    EXPECT_EQ(t.index.st[7].end, 221);
    EXPECT_EQ(t.records[2].function, 34);
    EXPECT_EQ(t.records[3].function, 0);
}

// Allocator hook that always fails, used to drive the out-of-memory path.
void* NoMemory(size_t) {
    return nullptr;
}

// Out of memory is reported to the window, which shows the message; the
// table is left as it was.
TEST_F(KeyStyleFile, OutOfMemoryIsReportedAndKeepsTheTable) {
    const std::string good = Style("good.sty", kSmallText);
    key_text_alloc = NoMemory;
    KeyTable t = Poisoned();
    EXPECT_EQ(ReadKeyTbl3ex(&t.index, t.records, 0, "name", good.c_str()), 0);
    EXPECT_TRUE(SameBytes(t, Poisoned()));
    EXPECT_EQ(key_store_last_error, KEY_STORE_NO_MEMORY);
    EXPECT_STREQ(key_store_error_text(key_store_last_error), "メモリ不足のため実行できません");
    EXPECT_STREQ(key_store_error_title(), "キーカスタマイズ");
    key_text_alloc = std::malloc;
    // With malloc restored, the same file reads, and the last error goes back to OK.
    EXPECT_EQ(ReadKeyTbl3ex(&t.index, t.records, 0, "name", good.c_str()), 1);
    EXPECT_EQ(key_store_last_error, KEY_STORE_OK);
}

TEST_F(KeyStyleFile, InitSaveLoadsTheStyleOrKeepsTheDefault) {
    const std::string good = Style("good.sty", kSmallText);
    const std::string nokey = Style("nokey.sty", "");
    const std::string bad = Style("bad.sty", DefaultText().substr(0, 500));
    const std::string old = Style("old.sty", kSmallText, "3.00");
    const std::string small = Describe(MakeTable({{}, {{8, {0x1001}}}}));

    struct {
        int nonlist;
        const std::string* path;
        int result;
        std::string tables;
    } cases[] = {
        {0, &good, 1, small},
        {1, &good, 0, DefaultDescription()},  // empty catalogue: not read
        {0, &nokey, 0, DefaultDescription()},
        {0, &bad, 0, DefaultDescription()},  // never a partial table
        {0, &old, 0, DefaultDescription()},
    };
    for (const auto& c : cases) {
        // An empty text loads the default into all three copies. Changing one working key then
        // shows whether init overwrites the working copy too.
        set_current_sty_key("");  // start from other contents
        fkeyassigndata[0].key[0] = 0x1234;
        EXPECT_EQ(KeyCustomInitSave(c.nonlist, "style", c.path->c_str()), c.result) << *c.path;
        ExpectAllThree(c.tables);
        // Each case ends with working equal to base, whether the style loaded or the default
        // stayed.
        EXPECT_EQ(StyleSelectKeyCheck(), 0);
    }
}

}  // namespace

namespace {

TEST(KeyStore, DefaultTableKeepsTheTableInvariants) {
    KeyTable t;
    KeyTableSetDefault(&t.index, t.records);
    ASSERT_EQ(KeyIndexIsValid(&t.index), 1);
    // These counts add up to 221, the end of state 7, with no gaps between states.
    const uint16_t counts[KEY_STATES] = {14, 35, 40, 46, 34, 31, 7, 14};
    std::set<int> hidden;
    for (int s = 0; s < KEY_STATES; ++s) {
        EXPECT_EQ(t.index.st[s].end - t.index.st[s].start, counts[s]) << s;
        std::set<int> functions;
        for (unsigned p = t.index.st[s].start; p < t.index.st[s].end; ++p) {
            const FKEYASSIGNDATA& r = t.records[p];
            EXPECT_TRUE(functions.insert(r.function).second)
                << "state " << s << " function " << r.function;
            EXPECT_NE(r.key[0], KEY_NONE) << p;
            // A negative display index marks a function kept in the table but not shown; these are
            // collected and checked as one set.
            if (KeyFuncDisplayIndex(r.function) < 0) hidden.insert(r.function);
        }
    }
    EXPECT_EQ(hidden, (std::set<int>{16, 28, 35, 93, 127, 159, 167, 168, 170, 171, 172, 173, 174}));
    // A few rows: state 0 "確定リピート", state 1 "変換/次候補", state 7 "記号次候補移動".
    EXPECT_EQ(t.records[0].function, 31);
    EXPECT_EQ(t.records[0].key[0], 0x1128);
    EXPECT_EQ(t.records[0].key[1], 0x1412);
    EXPECT_EQ(t.records[0].key[2], KEY_NONE);
    EXPECT_EQ(t.records[14].function, 8);
    EXPECT_EQ(t.records[14].key[3], 0x0560);
    EXPECT_EQ(t.records[211].function, 110);
    EXPECT_EQ(t.records[211].key[1], 0x0020);
    // Every slot past the default records must stay empty, with function 0.
    for (int i = DEF_FKEY_RECORDS; i < KEY_TABLE_MAX; ++i) ASSERT_EQ(t.records[i].function, 0);
}

}  // namespace
