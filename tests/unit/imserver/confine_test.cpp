/*
 * Checks ConfinePath, OpenConfinedDir, BeneathRoot and PathInside against a real scratch tree.
 * Inside the confined folder are links that stay in, lead out or dangle. ConfinePath is checked
 * case by case: it either refuses a path with a reason, or resolves it to a canonical path inside
 * the root and reports whether that path exists and, for a file, its folder and name. The folder
 * that ConfinePath resolves is then swapped for a link before OpenConfinedDir opens it.
 * BeneathRoot, which keeps the folder open, is checked for which paths it opens and for how it
 * follows a root that has been renamed.
 */
#include "confine.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "im_test_util.h"

namespace {

// users/alice is the confined folder; users/bob and users/alice2 lie beside it.
class ConfineTest : public ::testing::Test {
protected:
    // The scratch path goes through realpath first, so the expected paths are built from the same
    // canonical form that ConfinePath reports even when /tmp is reached through a link.
    void SetUp() override {
        // If mkdtemp failed the path is empty, and every step below would act on relative paths,
        // so the test stops here.
        ASSERT_FALSE(dir_.path().empty());
        char buf[PATH_MAX];
        ASSERT_NE(realpath(dir_.path().c_str(), buf), nullptr);
        users_ = std::string(buf) + "/users";
        root_ = users_ + "/alice";
        // The empty entry creates users itself first; each mkdir needs its parent, so the list
        // stays in this order.
        for (const char* d :
             {"", "/alice", "/alice/sub", "/alice/sub/deep", "/bob", "/bob/deep", "/alice2"}) {
            ASSERT_EQ(mkdir((users_ + d).c_str(), 0755), 0) << d;
        }
        for (const char* f : {"/alice/a.sty", "/alice/sub/b.sty", "/bob/secret", "/alice2/x.sty"}) {
            WriteAll(users_ + f, "data");
        }
        // out and outdir lead to bob's file and bob's folder, in points back at a file inside
        // alice, subdir is a relative link that stays inside, and dangling points at nothing.
        Link(users_ + "/bob/secret", "/alice/out");
        Link(users_ + "/bob", "/alice/outdir");
        Link(root_ + "/a.sty", "/alice/in");
        Link("sub", "/alice/subdir");
        Link(users_ + "/bob/nothing", "/alice/dangling");
    }
    // The target is stored as given, so "sub" is resolved relative to the folder that holds the
    // link.
    void Link(const std::string& target, const char* at) {
        ASSERT_EQ(symlink(target.c_str(), (users_ + at).c_str()), 0) << at;
    }
    ScratchDir dir_;
    std::string users_;
    std::string root_;
};

// A file whose last part is missing is accepted only when its folder resolves inside, with exists
// false. The root itself, a folder asked for as a file, a trailing slash, a path through a file
// and a 5000-byte name are all refused.
TEST_F(ConfineTest, PathsResolveInsideTheUsersFolderOrAreRefused) {
    const struct {
        std::string path;
        int kind;
        std::string resolved;  // empty: refused
        bool exists;
    } cases[] = {
        {root_ + "/a.sty", CONFINE_FILE, root_ + "/a.sty", true},
        {root_ + "/sub/../a.sty", CONFINE_FILE, root_ + "/a.sty", true},
        {root_ + "/./sub/b.sty", CONFINE_FILE, root_ + "/sub/b.sty", true},
        {root_ + "/in", CONFINE_FILE, root_ + "/a.sty", true},
        {root_ + "/subdir/b.sty", CONFINE_FILE, root_ + "/sub/b.sty", true},
        {root_ + "/new.sty", CONFINE_FILE, root_ + "/new.sty", false},
        {root_ + "/subdir/new.sty", CONFINE_FILE, root_ + "/sub/new.sty", false},
        {root_ + "/dangling", CONFINE_FILE, "", false},
        {root_ + "/../bob/secret", CONFINE_FILE, "", false},
        {root_ + "/sub/../../bob/secret", CONFINE_FILE, "", false},
        {root_ + "/out", CONFINE_FILE, "", false},
        {root_ + "/outdir/secret", CONFINE_FILE, "", false},
        {root_ + "/outdir/new.sty", CONFINE_FILE, "", false},
        {users_ + "/alice2/x.sty", CONFINE_FILE, "", false},
        {users_ + "/alice2/new.sty", CONFINE_FILE, "", false},
        {"/etc/passwd", CONFINE_FILE, "", false},
        {"/tmp/new.sty", CONFINE_FILE, "", false},
        {"a.sty", CONFINE_FILE, "", false},
        {"", CONFINE_FILE, "", false},
        {root_, CONFINE_FILE, "", false},
        {root_ + "/sub", CONFINE_FILE, "", false},
        {root_ + "/", CONFINE_FILE, "", false},
        {root_ + "/nodir/new.sty", CONFINE_FILE, "", false},
        {root_ + "/a.sty/x", CONFINE_FILE, "", false},
        {root_ + "/sub/..", CONFINE_FILE, "", false},
        {root_ + "/" + std::string(5000, 'x'), CONFINE_FILE, "", false},
        {root_, CONFINE_DIR, root_, true},
        {root_ + "/", CONFINE_DIR, root_, true},
        {root_ + "/subdir", CONFINE_DIR, root_ + "/sub", true},
        {root_ + "/outdir", CONFINE_DIR, "", false},
        {users_, CONFINE_DIR, "", false},
        {users_ + "/alice2", CONFINE_DIR, "", false},
        {root_ + "/a.sty", CONFINE_DIR, "", false},
        {root_ + "/none", CONFINE_DIR, "", false},
    };
    for (const auto& c : cases) {
        ConfinedPath cp;
        const char* why = nullptr;
        // why is only required to be set on refusal; on success it is streamed into the failure
        // message.
        int ok = ConfinePath(root_.c_str(), c.path.c_str(), c.kind, &cp, &why);
        // The trace is cut to 200 bytes so the 5000-byte case does not flood the output.
        SCOPED_TRACE(c.path.substr(0, 200) + (c.kind == CONFINE_DIR ? " (folder)" : " (file)"));
        if (c.resolved.empty()) {
            EXPECT_EQ(ok, 0);
            EXPECT_NE(why, nullptr);
            continue;
        }
        ASSERT_EQ(ok, 1) << why;
        EXPECT_EQ(cp.resolved, c.resolved);
        EXPECT_EQ(cp.exists, c.exists);
        // For a file, dir and name must join back with one slash into the resolved path, e.g.
        // root_/subdir/new.sty must join to root_/sub/new.sty.
        if (c.kind == CONFINE_FILE) {
            EXPECT_EQ(cp.dir + "/" + cp.name, c.resolved);
        }
    }
}

// The root argument is itself resolved. Reached through a link it still accepts its own files,
// given as bob/.. it still refuses bob's secret, and a root that does not exist refuses a path
// beneath it.
TEST_F(ConfineTest, RootGivenThroughALinkOrDotsStillConfines) {
    // The alias lies beside users, outside the tree being confined.
    std::string alias = dir_ / "alias";
    ASSERT_EQ(symlink(root_.c_str(), alias.c_str()), 0);
    ConfinedPath cp;
    EXPECT_EQ(ConfinePath(alias.c_str(), (root_ + "/a.sty").c_str(), CONFINE_FILE, &cp, nullptr),
              1);
    EXPECT_EQ(ConfinePath((users_ + "/bob/../alice").c_str(), (users_ + "/bob/secret").c_str(),
                          CONFINE_FILE, &cp, nullptr),
              0);
    EXPECT_EQ(ConfinePath((users_ + "/nobody").c_str(), (users_ + "/nobody/a").c_str(),
                          CONFINE_FILE, &cp, nullptr),
              0);
}

// A folder checked by name may be swapped for a link before it is used; the
// descriptor is checked again.
TEST_F(ConfineTest, FolderSwappedForALinkAfterTheCheckIsRefused) {
    ConfinedPath cp;
    // sub/deep exists, so cp holds a resolved folder that is opened later.
    ASSERT_EQ(ConfinePath(root_.c_str(), (root_ + "/sub/deep/new.sty").c_str(), CONFINE_FILE, &cp,
                          nullptr),
              1);
    // bob has its own deep folder, so after the swap a lookup of sub/deep by name still succeeds
    // but lands in bob; only a check of the opened descriptor can tell.
    ASSERT_EQ(rename((root_ + "/sub").c_str(), (root_ + "/old").c_str()), 0);
    ASSERT_EQ(symlink((users_ + "/bob").c_str(), (root_ + "/sub").c_str()), 0);
    const char* why = nullptr;
    EXPECT_EQ(OpenConfinedDir(cp, &why), -1);
    EXPECT_NE(why, nullptr);

    // With the real folder back, the same cp opens, which shows the refusal came from the swap and
    // not from cp.
    ASSERT_EQ(unlink((root_ + "/sub").c_str()), 0);
    ASSERT_EQ(rename((root_ + "/old").c_str(), (root_ + "/sub").c_str()), 0);
    int fd = OpenConfinedDir(cp, &why);
    EXPECT_GE(fd, 0);
    if (fd >= 0) close(fd);
}

// The kernel-confined way opens only plain paths of existing regular files
// below the folder; every other path is left to ConfinePath (-1), and what it
// opens is the file ConfinePath resolves to.
TEST_F(ConfineTest, BeneathRootOpensOnlyPlainPathsBelowTheFolder) {
    const struct {
        std::string path;
        std::string opens;  // the file opened; empty: -1
    } cases[] = {
        {root_ + "/a.sty", root_ + "/a.sty"},
        {root_ + "/sub/b.sty", root_ + "/sub/b.sty"},
        {root_ + "/subdir/b.sty", root_ + "/sub/b.sty"},  // a link that stays below
        {root_ + "/in", ""},                              // a final link
        {root_ + "/out", ""},
        {root_ + "/outdir/secret", ""},  // a link leading out
        {root_ + "/dangling", ""},
        {root_ + "/missing.sty", ""},
        {root_ + "/sub", ""},
        {root_ + "/sub/../a.sty", ""},
        {root_ + "/./a.sty", ""},
        {root_ + "//a.sty", ""},
        {root_ + "/sub/", ""},
        {root_ + "/", ""},
        {root_, ""},
        {root_ + "/../bob/secret", ""},
        {users_ + "/alice2/x.sty", ""},
        {users_ + "/bob/secret", ""},
        {"a.sty", ""},
    };
    // One BeneathRoot serves every case, so its open folder is reused across the opens.
    BeneathRoot beneath(root_);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        int fd = beneath.OpenForReading(c.path);
        // A descriptor opened by mistake is closed, so it does not leak into later cases.
        if (c.opens.empty()) {
            EXPECT_EQ(fd, -1);
            if (fd >= 0) close(fd);
            continue;
        }
        ASSERT_GE(fd, 0);
        struct stat got, want;
        ASSERT_EQ(fstat(fd, &got), 0);
        ASSERT_EQ(stat(c.opens.c_str(), &want), 0);
        // The descriptor has no name to compare, so it is matched by inode: subdir/b.sty must be
        // the very file sub/b.sty. It must also be close-on-exec.
        EXPECT_EQ(got.st_ino, want.st_ino);
        EXPECT_EQ(fcntl(fd, F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
        close(fd);
    }
}

// The folder is held open between reads: when its name comes to stand for
// another folder, reads go to the new one.
TEST_F(ConfineTest, BeneathRootFollowsTheFolderItsNameStandsFor) {
    BeneathRoot beneath(root_);
    int fd = beneath.OpenForReading(root_ + "/a.sty");
    ASSERT_GE(fd, 0);
    close(fd);
    // The root is moved away and an empty folder takes its name, so the open fails: reads go to
    // the new folder, not the one held before.
    ASSERT_EQ(rename(root_.c_str(), (users_ + "/alice.old").c_str()), 0);
    ASSERT_EQ(mkdir(root_.c_str(), 0755), 0);
    EXPECT_EQ(beneath.OpenForReading(root_ + "/a.sty"), -1);
    WriteAll(root_ + "/a.sty", "new");
    fd = beneath.OpenForReading(root_ + "/a.sty");
    ASSERT_GE(fd, 0);
    char buf[8] = {};
    // Three bytes, "new", show that the new folder's file was read, not the old "data".
    EXPECT_EQ(read(fd, buf, sizeof buf), 3);
    EXPECT_STREQ(buf, "new");
    close(fd);
}

// When the third argument is 1 a path equal to the base counts as inside; with 0 only deeper paths
// do. "/u/ab" is not inside "/u/a" because whole components are compared, and an empty base holds
// nothing.
TEST(PathInside, ComparesWholeComponents) {
    EXPECT_EQ(PathInside("/u/a", "/u/a/x", 0), 1);
    EXPECT_EQ(PathInside("/u/a", "/u/ab", 1), 0);
    EXPECT_EQ(PathInside("/u/a", "/u/a", 0), 0);
    EXPECT_EQ(PathInside("/u/a", "/u/a", 1), 1);
    EXPECT_EQ(PathInside("/u/a", "/u", 1), 0);
    EXPECT_EQ(PathInside("", "/u", 1), 0);
}

}  // namespace
