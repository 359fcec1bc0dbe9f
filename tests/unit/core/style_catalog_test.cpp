// Style catalogue: entry splitting, loading from the server's reply, list
// texts, change test, the settings version check and the direct look-ups.
#include "style_catalog.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine_msg.h"

namespace {

std::string rep(char c, int n) {
    return std::string(n, c);
}

// sty_entry_split splits at the last ",/" that is not inside a multibyte character: name is what
// comes before it and path starts at the "/". An empty name comes back when there is no separator.
TEST(StyleEntry, SplitAtLastCommaSlash) {
    struct Case {
        std::string value;
        int result;
        std::string name, path;
    };
    // The limits are shown at their edges: a 120-byte name, a 255-byte path, and 376 bytes for the
    // whole value (120 + ",/" + 254). A 377-byte value reports VALUE_LONG even though its path is
    // also too long.
    const Case cases[] = {
        {"TEZU12,/u/tezu12.sty", STY_SPLIT_OK, "TEZU12", "/u/tezu12.sty"},
        {"A,B,/home/x/b.sty", STY_SPLIT_OK, "A,B", "/home/x/b.sty"},
        {"A,/x,/home/y.sty", STY_SPLIT_OK, "A,/x", "/home/y.sty"},
        {"noseparator,here", STY_SPLIT_OK, "", "noseparator,here"},
        {"WXⅢ,/u/tzuwx3.sty", STY_SPLIT_OK, "WXⅢ", "/u/tzuwx3.sty"},
        // The comma after a lead byte belongs to its character: the last
        // ",/" standing on its own is the one at 2.
        {"ab,/x\xB1,/y", STY_SPLIT_OK, "ab", "/x\xB1,/y"},
        // A three-byte character (SS3) is stepped over whole.
        {"\x8F\xF3\xF3,/p.sty", STY_SPLIT_OK, "\x8F\xF3\xF3", "/p.sty"},
        // A lead byte at the end does not carry the scan past the value.
        {"ab,/c\xB1", STY_SPLIT_OK, "ab", "/c\xB1"},
        {rep('n', 120) + ",/" + rep('p', 254), STY_SPLIT_OK, rep('n', 120), "/" + rep('p', 254)},
        {rep('n', 121) + ",/p", STY_SPLIT_NAME_LONG, "", ""},
        {"n,/" + rep('p', 255), STY_SPLIT_PATH_LONG, "", ""},
        {rep('n', 100) + ",/" + rep('p', 260), STY_SPLIT_PATH_LONG, "", ""},
        {rep('n', 120) + ",/" + rep('p', 255), STY_SPLIT_VALUE_LONG, "", ""},
    };
    for (const Case& c : cases) {
        char name[STY_NAME_SIZE] = "unchanged";
        char path[STY_PATH_SIZE] = "unchanged";
        // The length is passed explicitly, so the split does not depend on a terminating NUL.
        int r = sty_entry_split(c.value.c_str(), static_cast<int>(c.value.size()), name,
                                STY_NAME_SIZE, path, STY_PATH_SIZE);
        EXPECT_EQ(r, c.result) << c.value;
        if (r == STY_SPLIT_OK) {
            EXPECT_EQ(name, c.name) << c.value;
            EXPECT_EQ(path, c.path) << c.value;
        } else {
            EXPECT_STREQ(name, "unchanged") << c.value;  // nothing is cut and stored
            EXPECT_STREQ(path, "unchanged") << c.value;
        }
    }
}

// sty_entry_split_first splits at the first comma outside a multibyte character; the path keeps
// any later commas. It returns 1 on a split and 0 for no comma, a name over 120 bytes or a path
// over 255.
TEST(StyleEntry, SplitAtFirstCommaAsTheDirectLookUp) {
    struct Case {
        std::string value;
        int result;
        std::string name, path;
    };
    const Case cases[] = {
        {"A,B,/home/x/b.sty", 1, "A", "B,/home/x/b.sty"},
        {"名前,/u/a.sty", 1, "名前", "/u/a.sty"},
        {"\xB1,x,/u/a.sty", 1, "\xB1,x", "/u/a.sty"},
        {"no comma", 0, "", ""},
        {"", 0, "", ""},
        {rep('n', 120) + "," + rep('p', 255), 1, rep('n', 120), rep('p', 255)},
        {rep('n', 121) + ",p", 0, "", ""},
        {"n," + rep('p', 256), 0, "", ""},
        {rep('n', 120) + "," + rep('p', 256), 0, "", ""},
    };
    for (const Case& c : cases) {
        char name[STY_NAME_SIZE] = "";
        char path[STY_PATH_SIZE] = "";
        EXPECT_EQ(
            sty_entry_split_first(c.value.c_str(), static_cast<int>(c.value.size()), name, path),
            c.result)
            << c.value;
        EXPECT_EQ(name, c.name) << c.value;
        EXPECT_EQ(path, c.path) << c.value;
    }
    // Null name and path buffers are accepted, and the result is still 1.
    EXPECT_EQ(sty_entry_split_first("a,b", 3, nullptr, nullptr), 1);
}

class Catalog : public ::testing::Test {
protected:
    // The catalogue lives in globals, so each test clears it and resets engine_hooks to start from
    // an empty state.
    void SetUp() override {
        sty_catalog_clear();
        engine_hooks = EngineHooks{};
    }
    // Loads current name and entries 1..n as the catalogue reply delivers them.
    void load(const std::string& current, std::vector<std::string> entries) {
        // Missing entries are padded with empty strings, so the array passed holds the current
        // name followed by STY_SLOTS entries; the empty ones are gaps.
        entries.resize(STY_SLOTS);
        std::vector<const char*> v{current.c_str()};
        for (const auto& e : entries) v.push_back(e.c_str());
        sty_catalog_load(v.data(), nullptr);
    }
    std::vector<std::string> names() {
        std::vector<std::string> r;
        for (int i = 0; i < sty_sname_ct; ++i) r.emplace_back(sty_sname[i]);
        return r;
    }
};

TEST_F(Catalog, LoadClosesGapsAndMarksTheCurrentStyle) {
    // The three named entries pack into slots 0 to 2, so "三" lands in slot 2, every current-style
    // index becomes 2, and slot 3 stays empty.
    load("三", {"一,/u/1.sty", "", "二,/u/2.sty", "", "", "三,/u/3.sty"});
    EXPECT_EQ(names(), (std::vector<std::string>{"一", "二", "三"}));
    EXPECT_STREQ(sty_sfname[2], "/u/3.sty");
    EXPECT_STREQ(sty_sname[3], "");
    EXPECT_EQ(sty_nowstyle_idx, 2);
    EXPECT_EQ(sty_sname_idx, 2);
    EXPECT_EQ(sty_nowstyle_idx_org, 2);
    EXPECT_EQ(fl_nowstyle, 1);
    EXPECT_EQ(fl_nonlist, 0);
    EXPECT_STREQ(style_name, "三");
    EXPECT_STREQ(sty_sname_key_save, "三");
    EXPECT_STREQ(sty_sname_rmj_save, "三");
    EXPECT_STREQ(sty_sfname_key_save, "/u/3.sty");
    EXPECT_STREQ(sty_sfname_rmj_save, "/u/3.sty");
    // Reference and saved copies are taken after closing the gaps.
    EXPECT_EQ(memcmp(sty_sname_org, sty_sname, sizeof sty_sname), 0);
    EXPECT_EQ(memcmp(sty_sfname_org, sty_sfname, sizeof sty_sfname), 0);
    EXPECT_EQ(memcmp(sty_sname_save, sty_sname, sizeof sty_sname), 0);
    EXPECT_EQ(sty_catalog_changed(), 0);
}

TEST_F(Catalog, CurrentStyleRules) {
    // The later of two equal names wins.
    load("B", {"B,/u/1.sty", "A,/u/a.sty", "B,/u/2.sty"});
    EXPECT_EQ(sty_nowstyle_idx, 2);
    // No entry with the current name: slot 0, also after an earlier showing
    // that had left another index.
    load("gone", {"A,/u/a.sty", "B,/u/b.sty"});
    EXPECT_EQ(sty_nowstyle_idx, 0);
    EXPECT_EQ(sty_sname_idx, 0);
    EXPECT_STREQ(style_name, "A");
    EXPECT_EQ(fl_nowstyle, 1);
    // Empty catalogue.
    load("A", {});
    EXPECT_EQ(sty_sname_ct, 0);
    EXPECT_EQ(fl_nonlist, 1);
    EXPECT_EQ(sty_can_select(), 0);
    EXPECT_EQ(sty_can_add(), 1);
    EXPECT_EQ(sty_has_current_file(), 0);
}

TEST_F(Catalog, OverLongEntriesAreSkippedNotCut) {
    const std::string long_name = rep('n', 121);
    testing::internal::CaptureStderr();
    // Error messages give 1-based entry numbers as delivered. Entry 5 is 377 bytes, over the
    // whole-value limit.
    load("A", {"A,/u/a.sty", long_name + ",/u/x.sty", "B,/" + rep('p', 255), "C,/u/c.sty",
               rep('v', 377)});
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "style entry 2 skipped: name too long\n"
              "style entry 3 skipped: path too long\n"
              "style entry 5 skipped: entry too long\n");
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "C"}));
    EXPECT_STREQ(sty_sfname[1], "/u/c.sty");
    // A current name too long for a slot matches nothing.
    load(long_name, {"A,/u/a.sty", long_name.substr(0, 120) + ",/u/x.sty"});
    EXPECT_EQ(sty_nowstyle_idx, 0);
}

TEST_F(Catalog, ListItemsMarkTheCurrentStyle) {
    load("B", {"A,/u/a.sty", "B,/u/b.sty", "Ｃ,/u/c.sty"});
    // Each item is a three-byte mark (" * " for the current style, three blanks otherwise)
    // followed by the name.
    char items[STY_SLOTS][STY_ITEM_SIZE];
    ASSERT_EQ(sty_list_items(items), 3);
    EXPECT_STREQ(items[0], "   A");
    EXPECT_STREQ(items[1], " * B");
    EXPECT_STREQ(items[2], "   Ｃ");
    // A name of the full STY_NAME_MAX bytes still fits whole after the three-byte mark.
    std::string full(STY_NAME_MAX, 'x');
    strcpy(sty_sname[0], full.c_str());
    sty_item_text(0, items[0]);
    EXPECT_EQ(items[0], "   " + full);
}

TEST_F(Catalog, SelectionBecomesCurrent) {
    load("A", {"A,/u/a.sty", "B,/u/b.sty"});
    // Setting the selection index directly and applying it moves the current style away from the
    // reference copy taken at load, so the catalogue reports a change.
    sty_sname_idx = 1;
    sty_set_current_from_selection();
    EXPECT_EQ(sty_nowstyle_idx, 1);
    EXPECT_STREQ(style_name, "B");
    EXPECT_STREQ(sty_sfname_key_save, "/u/b.sty");
    EXPECT_STREQ(sty_sfname_rmj_save, "/u/b.sty");
    EXPECT_EQ(sty_catalog_changed(), 1);
}

TEST_F(Catalog, ChangeTestComparesEverySlotWithTheReference) {
    struct Case {
        const char* name;
        void (*edit)();
    };
    const Case cases[] = {
        {"current slot", [] { sty_nowstyle_idx = 1; }},
        {"renamed", [] { strcpy(sty_sname[0], "A2"); }},
        {"path", [] { strcpy(sty_sfname[1], "/u/c.sty"); }},
        {"slot past the count", [] { strcpy(sty_sname[29], "Z"); }},
        {"deleted",
         [] {
             sty_sname[1][0] = sty_sfname[1][0] = '\0';
             sty_sname_ct = 1;
         }},
    };
    for (const Case& c : cases) {
        load("A", {"A,/u/a.sty", "B,/u/b.sty"});
        ASSERT_EQ(sty_catalog_changed(), 0);
        c.edit();
        EXPECT_EQ(sty_catalog_changed(), 1) << c.name;
    }
}

TEST_F(Catalog, EntryTextNeedsNameAndPath) {
    load("A", {"A,/u/a.sty", "B,/u/b.sty"});
    char e[STY_ENTRY_MAX + 1];
    sty_entry_text(0, e);
    EXPECT_STREQ(e, "A,/u/a.sty");
    // With the name cleared, the entry text is empty even though the path is still set.
    sty_sname[1][0] = '\0';
    sty_entry_text(1, e);
    EXPECT_STREQ(e, "");
    strcpy(sty_sname[0], std::string(120, 'n').c_str());
    strcpy(sty_sfname[0], ("/" + std::string(254, 'p')).c_str());
    sty_entry_text(0, e);
    // A 120-byte name, a comma and a 255-byte path give the full 376 bytes, kept uncut.
    EXPECT_EQ(strlen(e), 376u);
}

TEST(Paths, SettingsFileAndFolder) {
    tezu_users_directory = "/srv/users";
    std::string ini = inifilename();
    // The default directory is restored before the checks so later tests do not see the changed
    // setting.
    tezu_users_directory = TEZU_DEFAULT_USERS_DIRECTORY;
    const std::string prefix = "/srv/users/", suffix = "/tezu12.conf";
    ASSERT_GT(ini.size(), prefix.size() + suffix.size());
    EXPECT_EQ(ini.compare(0, prefix.size(), prefix), 0);
    EXPECT_EQ(ini.compare(ini.size() - suffix.size(), suffix.size(), suffix), 0);
    std::string login = ini.substr(prefix.size(), ini.size() - prefix.size() - suffix.size());
    // The part between the users directory and the file name is a single path component.
    EXPECT_EQ(login.find('/'), std::string::npos);

    // folderpath drops the last component, gives "/" for a file at the root, and gives "." when
    // there is no slash.
    EXPECT_STREQ(folderpath("/a/b/tezu12.conf"), "/a/b");
    EXPECT_STREQ(folderpath("/tezu12.conf"), "/");
    EXPECT_STREQ(folderpath("tezu12.conf"), ".");
}

// Profile files written to temporary paths.
class Files : public ::testing::Test {
protected:
    std::vector<std::string> paths;
    // Temporary files are removed, and pTezuPrivateInifile is reset because tests point it at
    // strings that go out of scope when the test ends.
    void TearDown() override {
        for (const auto& p : paths) unlink(p.c_str());
        pTezuPrivateInifile = "";
    }
    std::string write(const std::string& text) {
        char name[] = "/tmp/tezu_catalog_XXXXXX";
        // mkstemp creates a unique file in place of the XXXXXX, and its path is kept for TearDown.
        int fd = mkstemp(name);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        close(fd);
        paths.emplace_back(name);
        return paths.back();
    }
    // env builds a [環境] section holding IDCode, Version and Revision, which are the fields the
    // version check reads.
    static std::string env(const char* id, const char* version) {
        return std::string("[環境]\nIDCode=") + id + "\nVersion=" + version + "\nRevision=1.00\n";
    }
};

TEST_F(Files, SettingsVersionCheck) {
    struct Case {
        std::string text;
        int result;
    };
    // The result is 1 only when [環境] holds an IDCode beginning with "TEZU" and a Version of
    // "4.00". "4.0", a short IDCode, the wrong section or a missing field each give 0.
    const Case cases[] = {
        {env("TEZU12", "4.00"), 1},
        {env("TEZU11", "4.00"), 1},
        {env("TEZUSTYLE12", "4.00"), 1},  // only "TEZU" is compared
        {env("TEZU12", "4.0"), 0},
        {env("TEZ", "4.00"), 0},
        {"[スタイル]\nIDCode=TEZU12\nVersion=4.00\n", 0},
        {"[環境]\nVersion=4.00\n", 0},
        {"[環境]\nIDCode=TEZU12\n", 0},
    };
    for (const Case& c : cases) {
        std::string p = write(c.text);
        EXPECT_EQ(checkInifileVersion(p.c_str()), c.result) << c.text;
    }
    EXPECT_EQ(checkInifileVersion("/nonexistent/tezu12.conf"), 0);
}

TEST_F(Files, DirectLookUps) {
    std::string style = write(env("TEZUSTYLE12", "4.00"));
    std::string old_style = write(env("TEZUSTYLE12", "3.00"));
    // Entry 2 would parse if it were cut to 376 bytes; it must not be.
    std::string too_long = rep('n', 120) + ",/" + rep('p', 259);
    std::string ini = write(env("TEZU12", "4.00") + "[スタイル]\n現在のスタイル=B\n" +
                            "スタイル１=A,B,/home/x/b.sty\n" + "スタイル２=" + too_long + "\n" +
                            "スタイル３=no comma\n" + "スタイル４=B," + style + "\n" +
                            "スタイル１０=十," + old_style + "\n" + "スタイル１１=B,/gone.sty\n");
    pTezuPrivateInifile = ini.c_str();
    ASSERT_EQ(chkInifile2Version(), 1);

    char name[STY_NAME_SIZE];
    char path[STY_PATH_SIZE];
    // Direct look-ups split at the first comma, so "A,B,/home/x/b.sty" gives name "A" and path
    // "B,/home/x/b.sty".
    ASSERT_EQ(getStyleInfoFromIni(1, name, path), 1);
    EXPECT_STREQ(name, "A");
    EXPECT_STREQ(path, "B,/home/x/b.sty");
    // Entry 2 is too long, entry 3 has no comma, entry 5 does not exist and 31 is out of range, so
    // each gives 0.
    EXPECT_EQ(getStyleInfoFromIni(2, name, path), 0);
    EXPECT_EQ(getStyleInfoFromIni(3, name, path), 0);
    EXPECT_EQ(getStyleInfoFromIni(5, name, path), 0);
    EXPECT_EQ(getStyleInfoFromIni(31, name, path), 0);
    // A null path buffer is accepted, and the name is still stored.
    ASSERT_EQ(getStyleInfoFromIni(10, name, nullptr), 1);
    EXPECT_STREQ(name, "十");

    // Failing entries are skipped; the first entry named B is number 4.
    name[0] = path[0] = '\0';
    EXPECT_EQ(getCurrentStyleInfoFromIni(ini.c_str(), name, path), 4);
    EXPECT_STREQ(name, "B");
    EXPECT_EQ(path, style);
    // Entry 4's file passes the version check (TEZUSTYLE12, 4.00), so the checked look-up
    // succeeds.
    EXPECT_EQ(getChkCurrentStyleFromIni(ini.c_str(), name, path), 1);

    // Current style whose file fails the version check, or is missing.
    std::string ini2 = write(env("TEZU12", "4.00") + "[スタイル]\n現在のスタイル=十\n" +
                             "スタイル１=十," + old_style + "\n");
    pTezuPrivateInifile = ini2.c_str();
    // The entry is found and gives number 1, but the checked look-up fails because the file's
    // Version is 3.00.
    EXPECT_EQ(getCurrentStyleInfoFromIni(ini2.c_str(), nullptr, nullptr), 1);
    EXPECT_EQ(getChkCurrentStyleFromIni(ini2.c_str(), name, path), 0);
    std::string ini3 = write(env("TEZU12", "4.00") + "[スタイル]\n現在のスタイル=B\n" +
                             "スタイル１=B,/nonexistent/b.sty\n");
    pTezuPrivateInifile = ini3.c_str();
    EXPECT_EQ(getChkCurrentStyleFromIni(ini3.c_str(), name, path), 0);

    // A current name over 120 bytes is not cut to match a shorter entry.
    std::string n120 = rep('n', 120);
    std::string ini4 = write(env("TEZU12", "4.00") + "[スタイル]\n現在のスタイル=" + n120 + "x\n" +
                             "スタイル１=" + n120 + "," + style + "\n");
    pTezuPrivateInifile = ini4.c_str();
    // The 120-byte entry parses, but the 121-byte current name does not match it, so no current
    // entry is found.
    EXPECT_EQ(getStyleInfoFromIni(1, nullptr, nullptr), 1);
    EXPECT_EQ(getCurrentStyleInfoFromIni(ini4.c_str(), nullptr, nullptr), 0);
    // No current name at all.
    std::string ini5 = write(env("TEZU12", "4.00") + "[スタイル]\nスタイル１=B," + style + "\n");
    // Without a current-style line the look-up gives 0 even though an entry exists.
    EXPECT_EQ(getCurrentStyleInfoFromIni(ini5.c_str(), nullptr, nullptr), 0);
}

}  // namespace
