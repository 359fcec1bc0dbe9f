/*
 * Tests the atomic file writer and the restricted file reader against a scratch folder opened as a
 * directory descriptor, so every call names its file relative to dirfd_. The writer is checked for
 * keeping an existing file's mode, for leaving no extra name behind, for refusing to overwrite
 * when replace is 0, and for never writing through a symbolic link. The reader is checked for
 * accepting only regular files within a size bound and for setting errno on each refusal. A forked
 * writer killed mid-write shows that the file always holds either the old or the new content.
 * SetUp must open dirfd_ before any helper call.
 */
#include "safe_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>

#include "im_test_util.h"

namespace {

// Two scratch folders: dir_ is the one written to, and outside_ holds link targets that must stay
// as they are.
class SafeFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir_.path().empty());
        // O_DIRECTORY makes the open fail unless the path is a directory; the descriptor is shared
        // by every *At call in the tests.
        dirfd_ = open(dir_.path().c_str(), O_RDONLY | O_DIRECTORY);
        ASSERT_GE(dirfd_, 0);
    }
    void TearDown() override { close(dirfd_); }
    // replace is passed straight through: 1 lets an existing name be replaced, 0 requires the name
    // to be free. The result is the helper's 1 or 0.
    int Write(const char* name, const std::string& data, int replace) {
        return WriteFileAtomicAt(dirfd_, name, data.data(), data.size(), replace);
    }
    // lstat reports a link's own mode rather than its target's. Only the permission bits are kept,
    // and 0 stands for a missing name.
    mode_t Mode(const std::string& name) {
        struct stat st;
        return lstat((dir_ / name).c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
    }
    ScratchDir dir_;
    ScratchDir outside_;
    int dirfd_ = -1;
};

TEST_F(SafeFileTest, ReplacesKeepingModeAndLeavesNoTemporaryFile) {
    // With mask 022 a new file is expected at 0644. The old mask is put back once both writes are
    // done, so other tests see it unchanged.
    mode_t old_mask = umask(022);
    ASSERT_EQ(Write("new.conf", "one", 1), 1);
    EXPECT_EQ(Mode("new.conf"), 0644u);
    // After chmod to 0600, the replacing write must carry 0600 over instead of taking 0644 from
    // the mask again.
    ASSERT_EQ(chmod((dir_ / "new.conf").c_str(), 0600), 0);
    ASSERT_EQ(Write("new.conf", "two", 1), 1);
    umask(old_mask);
    EXPECT_EQ(ReadAll(dir_ / "new.conf"), "two");
    EXPECT_EQ(Mode("new.conf"), 0600u);
    // Only the target name remains, so whatever the replace used along the way has been removed.
    EXPECT_EQ(FolderNames(dir_.path()), std::vector<std::string>{"new.conf"});
}

TEST_F(SafeFileTest, WithoutReplaceNeverOverwrites) {
    WriteAll(dir_ / "a.sty", "old");
    // A dangling link into outside_: a write without replace must treat it as taken and must not
    // create its target.
    ASSERT_EQ(symlink((outside_ / "target").c_str(), (dir_ / "dangling.sty").c_str()), 0);
    errno = 0;
    EXPECT_EQ(Write("a.sty", "new", 0), 0);
    // The refusal reports EEXIST through errno.
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(ReadAll(dir_ / "a.sty"), "old");
    EXPECT_EQ(Write("dangling.sty", "new", 0), 0);
    EXPECT_FALSE(FileExists(outside_ / "target"));
    EXPECT_EQ(Write("b.sty", "new", 0), 1);
    EXPECT_EQ(ReadAll(dir_ / "b.sty"), "new");
    EXPECT_EQ(FolderNames(dir_.path()),
              (std::vector<std::string>{"a.sty", "b.sty", "dangling.sty"}));
}

// Replacing swaps the link name itself for a regular file; the file the link pointed at keeps its
// text.
TEST_F(SafeFileTest, ReplacingALinkNeverWritesThroughIt) {
    WriteAll(outside_ / "secret", "untouched");
    ASSERT_EQ(symlink((outside_ / "secret").c_str(), (dir_ / "link.conf").c_str()), 0);
    ASSERT_EQ(Write("link.conf", "mine", 1), 1);
    EXPECT_EQ(ReadAll(outside_ / "secret"), "untouched");
    EXPECT_EQ(ReadAll(dir_ / "link.conf"), "mine");
}

TEST_F(SafeFileTest, ReadsRegularFilesOnly) {
    std::string out;
    WriteAll(dir_ / "f", "data");
    ASSERT_EQ(symlink((dir_ / "f").c_str(), (dir_ / "l").c_str()), 0);
    ASSERT_EQ(mkdir((dir_ / "d").c_str(), 0755), 0);
    EXPECT_EQ(ReadFileAt(dirfd_, "f", &out), 1);
    EXPECT_EQ(out, "data");
    // A bound of 4 on 4 bytes of data still reads, so the bound is inclusive; a bound of 3 below
    // fails with EFBIG.
    EXPECT_EQ(ReadFileAt(dirfd_, "f", &out, 4), 1);
    EXPECT_EQ(out, "data");
    const struct {
        const char* name;
        size_t max;
        int err;
    } refused[] = {{"missing", SAFE_FILE_MAX, ENOENT},
                   {"l", SAFE_FILE_MAX, ELOOP},
                   {"d", SAFE_FILE_MAX, EINVAL},
                   {"f", 3, EFBIG}};
    // Each refusal returns 0, clears out and sets errno: ENOENT for a missing name, ELOOP for a
    // link (which is not followed), EINVAL for a directory, EFBIG past the bound.
    for (const auto& c : refused) {
        errno = 0;
        EXPECT_EQ(ReadFileAt(dirfd_, c.name, &out, c.max), 0) << c.name;
        EXPECT_EQ(errno, c.err) << c.name;
        EXPECT_EQ(out, "") << c.name;
    }
}

// A writer killed at any moment leaves the old content or the new one.
TEST_F(SafeFileTest, KilledWriterLeavesOldOrNewFileNeverATornOne) {
    // Contents of 1 MiB make each write last long enough for the kill to land inside it.
    const std::string a(1 << 20, 'a');
    const std::string b(1 << 20, 'b');
    ASSERT_EQ(Write("style.sty", a, 1), 1);
    std::mt19937 rng(12345);
    int seen_b = 0;
    for (int round = 0; round < 25; round++) {
        // The writer reports each finished write; it is killed after a few
        // of them, at a random moment of the next one.
        int done[2];
        ASSERT_EQ(pipe(done), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        // The child alternates b and a on the descriptor it inherited. Exit codes 3 and 2 mark a
        // failed write or a failed report; either one fails the WIFSIGNALED check below.
        if (pid == 0) {
            close(done[0]);
            for (int i = 0;; i++) {
                const std::string& data = i % 2 ? a : b;
                if (!WriteFileAtomicAt(dirfd_, "style.sty", data.data(), data.size(), 1)) _exit(3);
                if (write(done[1], "x", 1) != 1) _exit(2);
            }
        }
        close(done[1]);
        // The test waits for 0 to 2 finished writes and then sleeps up to 3 ms, so the kill falls
        // at varying points of the next write.
        int wait_for = std::uniform_int_distribution<int>(0, 2)(rng);
        char c;
        for (int i = 0; i < wait_for; i++) ASSERT_EQ(read(done[0], &c, 1), 1);
        usleep(std::uniform_int_distribution<int>(0, 3000)(rng));
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        close(done[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer failed before it was killed";
        std::string now = ReadAll(dir_ / "style.sty");
        // Any length or mix other than all a or all b means a reader saw a partly written file.
        ASSERT_TRUE(now == a || now == b)
            << "round " << round << ": torn file of " << now.size() << " bytes";
        seen_b += now == b;
    }
    // Not a check of timing: only a record that the kills fell at different points.
    RecordProperty("rounds_ending_with_new_content", seen_b);
}

}  // namespace
