/*
 * ListDirectory is called on an open folder descriptor with a shell-style pattern and fills a list
 * of names. The tests fix which entries it keeps and in what order, and that a bad pattern is
 * refused with a reason and an emptied list.
 */
#include "dir_list.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "im_test_util.h"

namespace {

using Names = std::vector<std::string>;

// A subfolder and a link both match *.sty but never appear, so only regular files count. "*" skips
// the dot file while ".*" finds it, and byte order puts "B.sty" before "a.sty" and the multibyte
// name last.
TEST(DirList, ListsMatchingRegularFilesInByteOrder) {
    ScratchDir dir;
    for (const char* f : {"b.sty", "a.sty", "B.sty", "あ.sty", ".hidden.sty", "c.txt", "sty"}) {
        WriteAll(dir / f, "x");
    }
    ASSERT_EQ(mkdir((dir / "sub.sty").c_str(), 0755), 0);
    ASSERT_EQ(symlink((dir / "a.sty").c_str(), (dir / "link.sty").c_str()), 0);
    int fd = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    const struct {
        const char* pattern;
        Names names;
    } cases[] = {
        {"*.sty", {"B.sty", "a.sty", "b.sty", "あ.sty"}},
        {"*", {"B.sty", "a.sty", "b.sty", "c.txt", "sty", "あ.sty"}},
        {".*", {".hidden.sty"}},
        {"[ab].sty", {"a.sty", "b.sty"}},
        {"?.txt", {"c.txt"}},
        {"*.none", {}},
    };
    for (const auto& c : cases) {
        Names names;
        const char* why = nullptr;
        EXPECT_EQ(ListDirectory(fd, c.pattern, &names, &why), 1) << c.pattern;
        EXPECT_EQ(names, c.names) << c.pattern;
    }
    // The same call twice gives the same listing (the folder is read afresh).
    Names again;
    ListDirectory(fd, "*.sty", &again, nullptr);
    EXPECT_EQ(again, cases[0].names);
    close(fd);
}

TEST(DirList, RefusesUnusablePatterns) {
    ScratchDir dir;
    int fd = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    // The empty pattern, a path with a slash and one byte over DIR_PATTERN_MAX are each refused.
    for (const std::string& p : {std::string(""), std::string("../*.sty"), std::string("a/b"),
                                 std::string(DIR_PATTERN_MAX + 1, '*')}) {
        // The list starts with a stale name, so the test shows that a refusal clears it.
        Names names{"stale"};
        const char* why = nullptr;
        EXPECT_EQ(ListDirectory(fd, p.c_str(), &names, &why), 0) << p;
        EXPECT_NE(why, nullptr);
        EXPECT_TRUE(names.empty());
    }
    close(fd);
}

}  // namespace
