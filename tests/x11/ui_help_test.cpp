// Help: the request file, the launcher and the handlers that remove the file.
// A fake launcher records its arguments so no viewer is started.
#include <gtest/gtest.h>

#include "aux_class.h"
#include "dtsvc.h"
#include "helpview.h"
#include "ui_harness.h"

#include <X11/Xresource.h>
#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <cstring>
#include <fstream>
#include <ftw.h>
#include <sstream>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const char kBase[] = "file:/help/base/";

// Folders made by the tests, removed when the test program ends.
struct TempDirs {
    std::vector<std::string> dirs;
    ~TempDirs() {
        for (const std::string& d : dirs)
            nftw(
                d.c_str(),
                [](const char* path, const struct stat*, int, struct FTW*) { return remove(path); },
                16, FTW_DEPTH | FTW_PHYS);
    }
} temp_dirs;

std::string temp_dir() {
    char t[] = "/tmp/tezuhelpXXXXXX";
    EXPECT_NE(mkdtemp(t), nullptr);
    temp_dirs.dirs.push_back(t);
    return t;
}

std::string read_text(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A launcher that writes its arguments, one a line, to <itself>.out.
std::string make_launcher(const std::string& dir, const char* name) {
    std::string path = dir + "/" + name;
    std::ofstream(path) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.tmp\" && mv \"$0.tmp\" "
                           "\"$0.out\"\n";
    chmod(path.c_str(), 0755);
    return path;
}

// What the launcher at path was called with, waiting up to 5 s ("" if never).
std::string launched_with(const std::string& path, int wait_ms = 5000) {
    std::string out = path + ".out";
    for (int waited = 0; waited <= wait_ms; waited += 20) {
        if (access(out.c_str(), F_OK) == 0) {
            std::string s = read_text(out);
            unlink(out.c_str());
            return s;
        }
        usleep(20 * 1000);
    }
    return "";
}

void set_resource(const char* resource, const std::string& value) {
    XrmDatabase db = XtDatabase(XtDisplay(first_window));
    XrmPutStringResource(&db, resource, value.c_str());
}

struct HelpSetup {
    std::string home;
    std::string launcher;
};

// Help prepared once per process with HOME in a fresh folder.
const HelpSetup& help_ready() {
    static HelpSetup setup;
    if (!tezuhelp_available) {
        setup.home = temp_dir();
        setup.launcher = make_launcher(setup.home, "opener");
        setenv("HOME", setup.home.c_str(), 1);
        set_resource("*helpLauncher", setup.launcher);
        set_resource("*helpBasepath", kBase);
        TezuHelpInit(first_window, AUX_CLASS_NAME);
    }
    return setup;
}

// Runs first in its process: help must not have been prepared yet.
TEST(Help, UnavailableWithoutHomeOrLauncher) {
    UI_REQUIRE();
    if (tezuhelp_available) GTEST_SKIP() << "help was prepared earlier in this process";
    std::string dir = temp_dir();
    std::string launcher = make_launcher(dir, "opener");
    std::string saved_home = getenv("HOME") ? getenv("HOME") : "";
    struct Case {
        bool home;
        std::string launcher;
    } cases[] = {{false, launcher}, {true, ""}, {true, dir + "/missing"}};
    for (const Case& c : cases) {
        if (c.home)
            setenv("HOME", dir.c_str(), 1);
        else
            unsetenv("HOME");
        set_resource("*helpLauncher", c.launcher);
        TezuHelpInit(first_window, AUX_CLASS_NAME);
        EXPECT_EQ(tezuhelp_available, 0) << c.launcher;
        HelpDialog(8);
        EXPECT_EQ(launched_with(launcher, 300), "") << "no viewer may start";
        EXPECT_NE(access((dir + "/.dt/tmp").c_str(), F_OK), 0) << "no request file made";
    }
    setenv("HOME", saved_home.c_str(), 1);
}

// Entries of the request folder under home (none when it does not exist).
std::vector<std::string> request_folder(const std::string& home) {
    std::vector<std::string> names;
    if (DIR* d = opendir((home + "/.dt/tmp").c_str())) {
        while (dirent* e = readdir(d))
            if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0)
                names.push_back(e->d_name);
        closedir(d);
    }
    return names;
}

// Start-up makes no request file (a second customizer that ends at once
// leaves nothing); the first request makes it, later ones rewrite it.
// Runs before any help request in its process.
TEST(Help, RequestFileIsMadeByTheFirstRequest) {
    UI_REQUIRE();
    if (tezuhelp_available) GTEST_SKIP() << "help was prepared earlier in this process";
    const HelpSetup& s = help_ready();
    ASSERT_EQ(tezuhelp_available, 1);
    EXPECT_EQ(request_folder(s.home), std::vector<std::string>{});
    EXPECT_STREQ(TezuHelpRequestFile(), "");

    HelpDialog(9);
    EXPECT_EQ(launched_with(s.launcher), std::string(kBase) + "cu_index.html#add\n");
    std::string file = TezuHelpRequestFile();
    ASSERT_EQ(request_folder(s.home).size(), 1u);
    EXPECT_EQ(s.home + "/.dt/tmp/" + request_folder(s.home)[0], file);
    EXPECT_EQ(read_text(file), std::string(kBase) + "cu_index.html#add\n");

    HelpDialog(15);
    EXPECT_EQ(launched_with(s.launcher), std::string(kBase) + "cu_index.html#roma\n");
    EXPECT_EQ(TezuHelpRequestFile(), file) << "the same file is rewritten";
    EXPECT_EQ(read_text(file), std::string(kBase) + "cu_index.html#roma\n");
    EXPECT_EQ(request_folder(s.home).size(), 1u);
}

// Ending the process (exit, or the shell's destruction whose callback exits
// as the program's does) removes the request file. Each way runs in a child
// that has made the file; the test's own folders are kept out of the child's
// exit so that only the help code can remove the file.
TEST(Help, ExitAndShellDestructionRemoveTheRequestFile) {
    UI_REQUIRE();
    const HelpSetup& s = help_ready();
    ASSERT_EQ(tezuhelp_available, 1);
    GTEST_FLAG_SET(death_test_style, "fast");
    struct Way {
        const char* name;
        void (*end)();
    } ways[] = {
        {"exit", [] { exit(0); }},
        {"shell destroyed",
         [] {
             XtAddCallback(first_window, XmNdestroyCallback, CStyleDlg_OnDestroy, nullptr);
             XtDestroyWidget(first_window);
         }},
    };
    for (const Way& way : ways) {
        HelpDialog(8);
        EXPECT_EQ(launched_with(s.launcher), std::string(kBase) + "cu_index.html\n");
        std::string file = TezuHelpRequestFile();
        ASSERT_EQ(read_text(file), std::string(kBase) + "cu_index.html\n") << way.name;
        EXPECT_EXIT(
            {
                temp_dirs.dirs.clear();
                way.end();
            },
            ::testing::ExitedWithCode(0), "")
            << way.name;
        EXPECT_NE(access(file.c_str(), F_OK), 0) << way.name;
        EXPECT_EQ(request_folder(s.home), std::vector<std::string>{}) << way.name;
    }
}

TEST(Help, TopicWritesRequestFileAndStartsTheLauncher) {
    UI_REQUIRE();
    const HelpSetup& s = help_ready();
    ASSERT_EQ(tezuhelp_available, 1);
    // A longer page first, so a file that is not cut back shows.
    HelpDialog(12);
    EXPECT_EQ(launched_with(s.launcher), std::string(kBase) + "cu_index.html#henkou_1\n");
    std::string file = TezuHelpRequestFile();
    std::string prefix = s.home + "/.dt/tmp/CustomizerAux.";
    ASSERT_EQ(file.rfind(prefix, 0), 0u) << file;
    EXPECT_EQ(file.size(), prefix.size() + 6);
    struct stat st;
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(stat((s.home + "/.dt/tmp").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    HelpDialog(8);
    EXPECT_EQ(launched_with(s.launcher), std::string(kBase) + "cu_index.html\n");
    EXPECT_EQ(read_text(file), std::string(kBase) + "cu_index.html\n");
    // Topics outside the table are ignored.
    HelpDialog(25);
    HelpDialog(-1);
    EXPECT_EQ(read_text(file), std::string(kBase) + "cu_index.html\n");
    // The viewer is not our child: nothing is left to reap.
    errno = 0;
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

// Someone replaces the request file with a link: the link is not written
// through; help goes on with a fresh file.
TEST(Help, LinkAtTheRequestFileIsNotFollowed) {
    UI_REQUIRE();
    const HelpSetup& s = help_ready();
    ASSERT_EQ(tezuhelp_available, 1);
    std::string victim = s.home + "/victim";
    std::ofstream(victim) << "keep\n";
    HelpDialog(8);  // the request file exists from the first request on
    launched_with(s.launcher);
    std::string old_file = TezuHelpRequestFile();
    ASSERT_EQ(unlink(old_file.c_str()), 0);
    ASSERT_EQ(symlink(victim.c_str(), old_file.c_str()), 0);

    HelpDialog(8);
    EXPECT_EQ(read_text(victim), "keep\n");
    std::string file = TezuHelpRequestFile();
    EXPECT_NE(file, old_file);
    EXPECT_EQ(read_text(file), std::string(kBase) + "cu_index.html\n");
    EXPECT_EQ(launched_with(s.launcher), std::string(kBase) + "cu_index.html\n");
    unlink(old_file.c_str());
}

TEST(Help, DesktopActionIsPreferredAndGetsTheRequestFile) {
    UI_REQUIRE();
    const HelpSetup& s = help_ready();
    ASSERT_EQ(tezuhelp_available, 1);
    std::string action = make_launcher(s.home, "dtaction");
    const char* saved = dtsvc_action_path;
    dtsvc_action_path = action.c_str();
    HelpDialog(15);
    dtsvc_action_path = saved;
    EXPECT_EQ(launched_with(action), "SDtWebClient\n" + std::string(TezuHelpRequestFile()) + "\n");
    EXPECT_EQ(read_text(TezuHelpRequestFile()), std::string(kBase) + "cu_index.html#roma\n");
    EXPECT_EQ(launched_with(s.launcher, 200), "") << "the plain launcher is not used as well";
}

TEST(Help, SignalAndConnectionLossRemoveTheRequestFile) {
    UI_REQUIRE();
    help_ready();
    ASSERT_EQ(tezuhelp_available, 1);
    std::string file = TezuHelpRequestFile();
    GTEST_FLAG_SET(death_test_style, "fast");
    for (int sig : {SIGTERM, SIGHUP}) {
        HelpDialog(8);  // makes the file again after the previous round
        file = TezuHelpRequestFile();
        ASSERT_EQ(access(file.c_str(), F_OK), 0);
        EXPECT_EXIT(raise(sig), ::testing::ExitedWithCode(1), "");
        EXPECT_NE(access(file.c_str(), F_OK), 0) << "signal " << sig;
    }
    HelpDialog(8);
    file = TezuHelpRequestFile();
    ASSERT_EQ(access(file.c_str(), F_OK), 0);
    EXPECT_EQ(TezuHelpXIOErrorHandler(XtDisplay(first_window)), 0);
    EXPECT_NE(access(file.c_str(), F_OK), 0);
}

}  // namespace
