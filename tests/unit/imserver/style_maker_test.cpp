/*
 * Checks the style-file side of the input method server. The factory style data, written out as a
 * style file, must read back through the customizer's key and romaji readers as the built-in
 * default tables. ReadStyleData must take entries the way the customizer reads them, and
 * InitUserFolder must build a user's folder with a settings file and the shipped styles. Each test
 * works in its own ScratchDir, writes files with WriteAll and reads single profile entries back
 * with ProfileValue.
 */
#include "style_maker.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "im_test_util.h"
#include "key_store.h"
#include "key_text.h"
#include "romaji_text.h"
#include "style_catalog.h"
#include "style_file.h"

namespace {

// The factory data must be what the customizer's own readers take as the
// built-in tables.
TEST(StyleMaker, FactoryStyleFileReadsBackAsTheDefaultTables) {
    ScratchDir dir;
    std::string path = dir / "f.sty";
    WriteAll(path, StyleFileText(FactoryStyleData()));
    // A return of 1 means the written header passes the same version check the customizer applies
    // before reading a style file.
    EXPECT_EQ(IsSetfileVer(path.c_str()), 1);

    std::string key = ProfileValue(path, "カスタマイズ", "キー");
    // Static storage starts every byte at zero, so bytes the readers never touch, including
    // padding, match in the memcmp calls below.
    static FKEYINDEX index, def_index;
    static FKEYASSIGNDATA records[KEY_TABLE_MAX], def_records[KEY_TABLE_MAX];
    memset(records, 0, sizeof records);
    // A return of 1 means the key text parsed, filling the index and the records.
    ASSERT_EQ(KeyTextRead(key.c_str(), key.size(), &index, records), 1);
    KeyTableSetDefault(&def_index, def_records);
    EXPECT_EQ(memcmp(&index, &def_index, sizeof index), 0);
    EXPECT_EQ(memcmp(records, def_records, sizeof records), 0);

    std::string romaji = ProfileValue(path, "カスタマイズ", "ローマ字");
    static tag_RomaKanaInfo info;
    ASSERT_EQ(RmjTextRead(romaji.c_str(), romaji.size(), &info), 1);
    EXPECT_EQ(memcmp(&info, &stRKDefault, sizeof info), 0);

    // The factory shift rule is this value; the "any other rule value means off" case below relies
    // on it, since it expects factory data for an unknown value.
    EXPECT_EQ(ProfileValue(path, "カスタマイズ", "ローマ字シフトキー自動英字入力"), "しない");
}

TEST(StyleMaker, ModelDataIsTakenAsTheCustomizerWouldReadIt) {
    ScratchDir dir;
    const StyleData factory = FactoryStyleData();
    // Header accepted by the reader; the fourth case swaps its version for 3.00 to show that such
    // a file is ignored entirely.
    const std::string head = "[環境]\nIDCode=TEZUSTYLE12\nVersion=4.00\n[カスタマイズ]\n";
    const struct {
        const char* what;
        std::string content;
        StyleData expect;
    } cases[] = {
        {"all entries",
         head + "キー=K1\nローマ字=R1\nローマ字シフトキー自動英字入力=する\n",
         {"K1", "R1", "する"}},
        {"missing entries give factory data", head, factory},
        {"empty entries give factory data",
         head + "キー=\nローマ字=\nローマ字シフトキー自動英字入力=\n", factory},
        {"another version is not read",
         "[環境]\nIDCode=TEZUSTYLE12\nVersion=3.00\n[カスタマイズ]\nキー=K1\nローマ字=R1\n",
         factory},
        {"any other rule value means off", head + "ローマ字シフトキー自動英字入力=yes\n", factory},
    };
    // Every case reuses one path and overwrites it, so nothing carries over from the case before.
    for (const auto& c : cases) {
        std::string path = dir / "m.sty";
        WriteAll(path, c.content);
        StyleData d;
        ReadStyleData(path.c_str(), 1, 1, &d);
        EXPECT_EQ(d.key, c.expect.key) << c.what;
        EXPECT_EQ(d.romaji, c.expect.romaji) << c.what;
        EXPECT_EQ(d.shift, c.expect.shift) << c.what;
    }
    // Only the parts asked for are taken.
    std::string path = dir / "m.sty";
    WriteAll(path, cases[0].content);
    StyleData d = {"keep", "keep", "keep"};
    // With the third argument 0 only the key table is taken; romaji and shift keep their earlier
    // values.
    ReadStyleData(path.c_str(), 1, 0, &d);
    EXPECT_EQ(d.key, "K1");
    EXPECT_EQ(d.romaji, "keep");
    EXPECT_EQ(d.shift, "keep");
}

TEST(StyleMaker, InitUserMakesSettingsAndShippedStylesAndKeepsExistingFiles) {
    ScratchDir dir;
    std::string users = dir / "users";  // made with its parents
    std::string why;
    // On failure the function returns 0 and writes a reason into why, which is printed here.
    ASSERT_EQ(InitUserFolder(users, "alice", &why), 1) << why;
    std::string folder = users + "/alice";
    std::string conf = folder + "/tezu12.conf";

    EXPECT_EQ(checkInifileVersion(conf.c_str()), 1);
    EXPECT_EQ(ProfileValue(conf, "環境", "IDCode"), "TEZU12");
    EXPECT_EQ(ProfileValue(conf, "環境", "Revision"), "1.00");
    EXPECT_EQ(ProfileValue(conf, "スタイル", "現在のスタイル"), "TEZU12");
    // Slot keys count from 1, and each value joins the style name and its full path with a comma.
    for (int i = 0; i < STD_STYLE_COUNT; i++) {
        char key[STY_SLOT_KEY_SIZE];
        sty_slot_key(key, i + 1);
        EXPECT_EQ(ProfileValue(conf, "スタイル", key),
                  std::string(std_Style[i].name) + "," + folder + std_Style[i].file)
            << i;
        EXPECT_EQ(IsSetfileVer((folder + std_Style[i].file).c_str()), 1) << i;
    }
    // ProfileValue gives "<absent>" for a missing entry, so no slot exists past the shipped ones.
    EXPECT_EQ(ProfileValue(conf, "スタイル", "スタイル１３"), "<absent>");
    // The name with the NEC row 13 numeral survives as EUC-JP-MS bytes.
    EXPECT_NE(ProfileValue(conf, "スタイル", "スタイル６").find("WX\xAD\xB7,"), std::string::npos);
    EXPECT_EQ(FolderNames(folder).size(), 13u);

    // A second run keeps what exists and makes what is missing.
    WriteAll(folder + "/tezu12.sty", "edited");
    // Removing one shipped style makes the second run prove it recreates missing files while
    // keeping the edited one.
    ASSERT_EQ(remove((folder + "/tzuvje.sty").c_str()), 0);
    ASSERT_EQ(InitUserFolder(users, "alice", &why), 1) << why;
    EXPECT_EQ(ReadAll(folder + "/tezu12.sty"), "edited");
    EXPECT_EQ(IsSetfileVer((folder + "/tzuvje.sty").c_str()), 1);
    EXPECT_EQ(FolderNames(folder).size(), 13u);
}

TEST(StyleMaker, InitUserRefusesWhatCannotWork) {
    ScratchDir dir;
    std::string why;
    // A relative base folder and a user name that leaves the base are both refused.
    EXPECT_EQ(InitUserFolder("relative/users", "alice", &why), 0);
    EXPECT_EQ(InitUserFolder(dir.path(), "../escape", &why), 0);
    // Style paths over 255 bytes do not fit the catalogue.
    EXPECT_EQ(InitUserFolder(dir / std::string(240, 'd'), "alice", &why), 0);
    // A refused call leaves no folder behind.
    EXPECT_FALSE(FileExists(dir / std::string(240, 'd')));
    WriteAll(dir / "file", "x");
    // A base path that is a regular file cannot hold user folders.
    EXPECT_EQ(InitUserFolder(dir / "file", "alice", &why), 0);
}

TEST(StyleMaker, UserNames) {
    const struct {
        std::string name;
        int ok;
    } cases[] = {{"alice", 1},
                 {"a.b-c_d", 1},
                 {"", 0},
                 {".", 0},
                 {"..", 0},
                 {"a/b", 0},
                 {"a\nb", 0},
                 {std::string(256, 'a'), 0},
                 {std::string(255, 'a'), 1}};
    // The cases cover empty, dot-only, slash and newline names and the limit: 255 bytes pass and
    // 256 fail.
    for (const auto& c : cases) EXPECT_EQ(UserNameOk(c.name.c_str()), c.ok) << c.name;
}

}  // namespace
