/*
 * Exercises two style-file checks. IsSetfileVer reads a file on disk and is expected to give 1 for
 * an [環境] section whose IDCode starts with TEZUSTYLE and whose Version is exactly 4.00, with LF or
 * CRLF line ends, and 0 otherwise. IsStdStyleFile is expected to match a path against the folder
 * joined with each std_Style file. The fixture makes one temporary file per test, Write replaces
 * its content before each case and TearDown deletes it.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "style_file.h"

namespace {

class StyleFileVersion : public ::testing::Test {
protected:
    void SetUp() override {
        // mkstemp rewrites the trailing XXXXXX in place and creates the file, so tmpl then holds a
        // unique existing path; the descriptor is closed because Write reopens the file by name.
        char tmpl[] = "/tmp/stylefileXXXXXX";
        int fd = mkstemp(tmpl);
        ASSERT_GE(fd, 0);
        close(fd);
        path_ = tmpl;
    }
    void TearDown() override { std::remove(path_.c_str()); }
    void Write(const std::string& content) {
        FILE* f = std::fopen(path_.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs(content.c_str(), f);
        std::fclose(f);
    }
    std::string path_;
};

TEST_F(StyleFileVersion, ChecksIdCodePrefixAndExactVersion) {
    const struct {
        const char* content;
        int result;
    } cases[] = {
        {"[環境]\nIDCode=TEZUSTYLE12\nVersion=4.00\nRevision=1.00\n", 1},
        {"[環境]\nIDCode=TEZUSTYLE11\nVersion=4.00\n", 1},
        {"[環境]\r\nIDCode=TEZUSTYLE\r\nVersion=4.00\r\n", 1},
        {"[環境]\nIDCode=TEZUSTYLE12\nVersion=3.00\n", 0},
        {"[環境]\nIDCode=TEZUSTYLE12\nVersion=4.0\n", 0},
        {"[環境]\nIDCode=TEZUSTYLE12\nVersion=4.001\n", 0},
        {"[環境]\nIDCode=TEZUSTYL\nVersion=4.00\n", 0},
        {"[環境]\nIDCode=TEZU12\nVersion=4.00\n", 0},
        {"[環境]\nIDCode=TEZUSTYLE12\n", 0},
        {"[環境]\nVersion=4.00\n", 0},
        {"[カスタマイズ]\nIDCode=TEZUSTYLE12\nVersion=4.00\n", 0},
        {"", 0},
    };
    // Among cases with a valid IDCode only the version line decides, and 4.0 and 4.001 fail, so
    // the value is compared as text rather than as a number.
    for (const auto& c : cases) {
        Write(c.content);
        EXPECT_EQ(IsSetfileVer(path_.c_str()), c.result) << c.content;
    }
    EXPECT_EQ(IsSetfileVer("/nonexistent/dir/x.sty"), 0);
}

TEST(StdStyle, TableHoldsTheTwelveShippedStyles) {
    EXPECT_STREQ(std_Style[0].name, "TEZU12");
    EXPECT_STREQ(std_Style[0].file, "/tezu12.sty");
    EXPECT_STREQ(std_Style[11].file, "/tzumroma.sty");
    const char* wx3 = std_Style[5].name;
    size_t n = std::strlen(wx3);
    ASSERT_EQ(n, 4u);
    EXPECT_EQ(static_cast<unsigned char>(wx3[2]), 0xAD);
    EXPECT_EQ(static_cast<unsigned char>(wx3[3]), 0xB7);
    // Every entry's file starts with a slash and contains .sty, so it can be appended to a folder
    // path.
    for (const STDSTYLE& s : std_Style) {
        EXPECT_EQ(s.file[0], '/') << s.file;
        EXPECT_NE(std::strstr(s.file, ".sty"), nullptr) << s.file;
    }
}

// Comparison ignores letter case and needs the path only to begin with folder plus file: a
// trailing .old still matches, while a shorter path or another folder does not. With nonlist set
// the answer is 1 for any path.
TEST(StdStyle, ShippedTestComparesFolderAndFileIgnoringCase) {
    const char* folder = "/var/locale/ja/zeroridide/users/alice";
    const struct {
        int nonlist;
        const char* path;
        int result;
    } cases[] = {
        {0, "/var/locale/ja/zeroridide/users/alice/tezu12.sty", 1},
        {0, "/var/locale/ja/zeroridide/users/alice/TEZU12.STY", 1},
        {0, "/VAR/locale/ja/zeroridide/users/ALICE/tzumroma.sty", 1},
        {0, "/var/locale/ja/zeroridide/users/alice/tzuwx3.sty.old", 1},  // begins with it
        {0, "/var/locale/ja/zeroridide/users/alice/tezu12x.sty", 0},
        {0, "/var/locale/ja/zeroridide/users/alice/mine.sty", 0},
        {0, "/var/locale/ja/zeroridide/users/bob/tezu12.sty", 0},
        {0, "/var/locale/ja/zeroridide/users/alice/tezu12.st", 0},  // shorter
        {0, "", 0},
        {1, "", 1},  // empty catalogue: yes without comparing
        {1, "/home/alice/mine.sty", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsStdStyleFile(c.nonlist, folder, c.path), c.result) << c.path;
    }
    EXPECT_EQ(IsStdStyleFile(0, "", "/tezu12.sty"), 1);
    // An empty folder leaves the bare table file to match, while a null folder gives 0.
    EXPECT_EQ(IsStdStyleFile(0, nullptr, "/tezu12.sty"), 0);
}

}  // namespace
