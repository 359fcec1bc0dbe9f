// Help with the shipped pages: the help base path set to the help/ folder of
// the source tree as the demo sets it, a recording launcher in place of the
// viewer. Every URL handed to the viewer names a page that exists.
#include <gtest/gtest.h>

#include "aux_class.h"
#include "helpview.h"
#include "ui_harness.h"

#include <X11/Xresource.h>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const std::string kBase = "file:" TEZU_HELP_DIR "/";

std::string read_text(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// What the recording launcher at path was called with, waiting up to 5 s.
std::string launched_with(const std::string& path) {
    std::string out = path + ".out";
    for (int waited = 0; waited <= 5000; waited += 20) {
        if (access(out.c_str(), F_OK) == 0) {
            std::string s = read_text(out);
            unlink(out.c_str());
            return s;
        }
        usleep(20 * 1000);
    }
    return "";
}

// The local file a file: URL names, without its anchor.
std::string file_of(const std::string& url) {
    std::string path = url.substr(0, url.find('#'));
    return path.rfind("file:", 0) == 0 ? path.substr(5) : "";
}

struct Viewer {
    std::string home, launcher;
};

// Help prepared once with HOME and the launcher in a fresh folder (removed by
// the test program's end with rm -r).
const Viewer& viewer() {
    static Viewer v;
    if (!v.home.empty()) return v;
    char t[] = "/tmp/tezuhelppagesXXXXXX";
    if (mkdtemp(t) == nullptr) return v;
    v.home = t;
    v.launcher = v.home + "/opener";
    std::ofstream(v.launcher) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.tmp\" && mv \"$0.tmp\" "
                                 "\"$0.out\"\n";
    chmod(v.launcher.c_str(), 0755);
    static std::string cleanup = "rm -rf '" + v.home + "'";
    atexit([] { (void)system(cleanup.c_str()); });
    setenv("HOME", v.home.c_str(), 1);
    XrmDatabase db = XtDatabase(XtDisplay(first_window));
    XrmPutStringResource(&db, "*helpLauncher", v.launcher.c_str());
    XrmPutStringResource(&db, "*helpBasepath", kBase.c_str());
    TezuHelpInit(first_window, AUX_CLASS_NAME);
    return v;
}

TEST(HelpShippedPages, StyleWindowHelpButtonOpensTheShippedIndex) {
    UI_REQUIRE();
    const Viewer& v = viewer();
    ASSERT_EQ(tezuhelp_available, 1);
    ui_build_style_window();
    Widget help = XtNameToWidget(first_window, "*IDHELP");
    ASSERT_NE(help, nullptr);
    ui_press(help);
    std::string url = launched_with(v.launcher);
    EXPECT_EQ(url, kBase + "cu_index.html\n");
    url.pop_back();
    EXPECT_EQ(access(file_of(url).c_str(), R_OK), 0) << url;
}

TEST(HelpShippedPages, EveryTopicHandsTheViewerAnExistingPage) {
    UI_REQUIRE();
    const Viewer& v = viewer();
    ASSERT_EQ(tezuhelp_available, 1);
    for (int i = 0; i < HELP_TOPIC_COUNT; i++) {
        HelpDialog(i);
        std::string url = launched_with(v.launcher);
        ASSERT_EQ(url, kBase + helpFileName[i] + "\n") << "topic " << i;
        url.pop_back();
        EXPECT_EQ(read_text(TezuHelpRequestFile()), url + "\n") << "topic " << i;
        EXPECT_EQ(access(file_of(url).c_str(), R_OK), 0) << "topic " << i << ": " << url;
    }
}

}  // namespace
