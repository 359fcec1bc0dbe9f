// The shipped help pages against the program's help topic table: every page
// a topic opens is shipped, every anchor it names is in that page, and the
// pages are plain UTF-8 HTML whose links between them all lead somewhere.
#include <gtest/gtest.h>

#include "helpview.h"

#include <glib.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

const std::string kHelpDir = TEZU_HELP_DIR;

struct Page {
    bool found = false;
    std::string text;
    std::set<std::string> anchors;  // id= and name= values
};

// Reads a shipped page once; later calls return the same page.
const Page& page(const std::string& name) {
    static std::map<std::string, Page> pages;
    auto it = pages.find(name);
    if (it != pages.end()) return it->second;
    Page& p = pages[name];
    std::ifstream in(kHelpDir + "/" + name, std::ios::binary);
    if (!in) return p;
    std::stringstream ss;
    ss << in.rdbuf();
    p.found = true;
    p.text = ss.str();
    static const std::regex attr(R"re(\s(?:id|name)\s*=\s*"([^"]*)")re", std::regex::icase);
    for (std::sregex_iterator m(p.text.begin(), p.text.end(), attr), end; m != end; ++m)
        p.anchors.insert((*m)[1]);
    return p;
}

// Splits "page#anchor" (anchor may be absent).
void split(const std::string& target, std::string* file, std::string* anchor) {
    size_t hash = target.find('#');
    *file = target.substr(0, hash);
    *anchor = hash == std::string::npos ? "" : target.substr(hash + 1);
}

TEST(HelpPages, EveryTopicOpensAShippedPageAndAnchor) {
    for (int i = 0; i < HELP_TOPIC_COUNT; i++) {
        std::string file, anchor;
        split(helpFileName[i], &file, &anchor);
        const Page& p = page(file);
        ASSERT_TRUE(p.found) << "topic " << i << ": " << file << " is not in help/";
        if (!anchor.empty())
            EXPECT_TRUE(p.anchors.count(anchor))
                << "topic " << i << ": no anchor " << anchor << " in " << file;
    }
}

TEST(HelpPages, PagesArePlainUtf8HtmlWithWorkingLinks) {
    std::set<std::string> files;
    for (int i = 0; i < HELP_TOPIC_COUNT; i++) {
        std::string file, anchor;
        split(helpFileName[i], &file, &anchor);
        files.insert(file);
    }
    static const std::regex href(R"re(href\s*=\s*"([^"]*)")re", std::regex::icase);
    for (const std::string& file : files) {
        const Page& p = page(file);
        ASSERT_TRUE(p.found) << file;
        EXPECT_TRUE(g_utf8_validate(p.text.data(), p.text.size(), nullptr)) << file;
        EXPECT_NE(p.text.find("<meta charset=\"utf-8\">"), std::string::npos) << file;
        EXPECT_EQ(p.text.find("<script"), std::string::npos)
            << file << " must work without scripts";
        EXPECT_NE(p.text.find("<h1"), std::string::npos) << file << " has no heading";
        for (std::sregex_iterator m(p.text.begin(), p.text.end(), href), end; m != end; ++m) {
            std::string target = (*m)[1], to_file, anchor;
            split(target, &to_file, &anchor);
            if (to_file.empty()) to_file = file;
            const Page& to = page(to_file);
            EXPECT_TRUE(to.found) << file << " links to a missing page: " << target;
            if (to.found && !anchor.empty())
                EXPECT_TRUE(to.anchors.count(anchor))
                    << file << " links to a missing anchor: " << target;
        }
    }
}

}  // namespace
