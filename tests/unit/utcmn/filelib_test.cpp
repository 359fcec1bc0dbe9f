// find_file on the kinds of path it meets.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "ut_filelib.h"

namespace {

// Each test gets a fresh folder under /tmp, made with mkdtemp, holding an empty regular file named
// "plain".
class FindFile : public testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/findfileXXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        file_ = dir_ + "/plain";
        FILE* f = fopen(file_.c_str(), "w");
        ASSERT_NE(f, nullptr);
        fclose(f);
    }
    void TearDown() override {
        // The folder "locked" is opened up again before rm -rf, which could not otherwise delete
        // what lies inside it. The chmod result is ignored, since only the permission test makes
        // that folder.
        chmod((dir_ + "/locked").c_str(), 0700);
        std::string cmd = "rm -rf '" + dir_ + "'";
        EXPECT_EQ(system(cmd.c_str()), 0);
    }
    std::string dir_, file_;
};

// find_file gives 0 for a regular file reached through any symlinks, 1 for a path that is missing
// or is not a regular file, and 2 for a null path.
TEST_F(FindFile, Kinds) {
    ASSERT_EQ(symlink(file_.c_str(), (dir_ + "/link").c_str()), 0);
    ASSERT_EQ(symlink((dir_ + "/gone").c_str(), (dir_ + "/dangling").c_str()), 0);
    struct Case {
        std::string path;
        int result;
    } cases[] = {
        {file_, 0},
        {dir_ + "/link", 0},     // links are followed
        {dir_, 1},               // a directory
        {"/dev/null", 1},        // a device
        {dir_ + "/missing", 1},  // ENOENT
        {dir_ + "/dangling", 1},
        {file_ + "/below", 1},  // ENOTDIR: any other failure
        {"", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(find_file(c.path.c_str()), c.result) << c.path;
    EXPECT_EQ(find_file(nullptr), 2);
}

// Checked in a child that is not root, since root is never denied.
TEST_F(FindFile, PermissionDenied) {
    std::string locked = dir_ + "/locked";
    ASSERT_EQ(mkdir(locked.c_str(), 0700), 0);
    std::string inside = locked + "/f";
    FILE* f = fopen(inside.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fclose(f);
    // Before the lock, the file is found (0), so the later 3 comes from the denied access alone.
    ASSERT_EQ(find_file(inside.c_str()), 0);
    ASSERT_EQ(chmod(locked.c_str(), 0), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Root passes every permission check, so the child drops to uid 65534 first. Exit code 99
        // marks a failed switch and does not match the expected 3.
        if (geteuid() == 0 && setuid(65534) != 0) _exit(99);
        _exit(find_file(inside.c_str()));
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
}

}  // namespace
