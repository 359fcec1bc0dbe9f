// check: what the customizer's readers would reject or repair in a file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "style_fixture.h"

namespace {

using StyleCheckTest = ShippedStyles;

// A freshly made shipped style must give result 0 and a report of exactly one line, its path
// followed by ": ok". The rich style must also pass, even with its nameless key, keyless record
// and full set of special rules.
TEST_F(StyleCheckTest, ShippedAndRichStylesAreClean) {
    std::string report;
    EXPECT_EQ(0, StyleCheck(Shipped(0).c_str(), &report));
    EXPECT_EQ(Shipped(0) + ": ok\n", report);

    const std::string rich = Path("rich.sty");
    WriteAll(rich, RichStyleText());
    // The report is cleared so that the rich file's result is judged alone; on failure the whole
    // report is streamed for reading.
    report.clear();
    EXPECT_EQ(0, StyleCheck(rich.c_str(), &report)) << report;
}

// Each case damages one spot of a good shipped file. It expects StyleCheck to return 1 for a
// rejected or unreadable part and 0 where the report only carries a note, with the case's finding
// somewhere in the report.
TEST_F(StyleCheckTest, DamagedFilesAreReported) {
    const std::string good = ReadAll(Shipped(0));
    const std::string key = ProfileValue(Shipped(0), "カスタマイズ", "キー");
    const std::string romaji = ProfileValue(Shipped(0), "カスタマイズ", "ローマ字");
    // Each call works on a fresh copy of the good text, so the cases never stack. A missing
    // substring fails the test but still returns the text unchanged.
    auto replace = [&](const std::string& from, const std::string& to) {
        std::string t = good;
        const size_t at = t.find(from);
        EXPECT_NE(std::string::npos, at) << from;
        if (at != std::string::npos) t.replace(at, from.size(), to);
        return t;
    };
    // An upper-case copy of the key table value, which is only noted, not rejected.
    std::string upper = key;
    for (char& c : upper) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    struct {
        std::string text;
        int result;
        const char* finding;
    } const cases[] = {
        {replace("Version=4.00", "Version=3.00"), 1,
         "not a style file of this version (IDCode \"TEZUSTYLE12\", Version \"3.00\""},
        {replace("キー=" + key, "キー="), 1,
         "no key table; the customizer uses its default key table instead"},
        {replace("キー=" + key.substr(0, 4), "キー=0001"), 1,
         "key table rejected: its index is malformed, not contiguous from record 0"},
        {replace(key, key.substr(0, key.size() - 3)), 1, "key table rejected: its text ends early"},
        {replace("ローマ字=" + romaji.substr(0, 8), "ローマ字=000000f6"), 1,
         "romaji table rejected"},
        {replace("ローマ字=" + romaji, "ローマ字="), 1, "no romaji table"},
        {replace("自動英字入力=しない", "自動英字入力=はい"), 1,
         "shift-key rule \"はい\" is neither"},
        {replace(key, upper), 0, "note: key table text is not in compact lower-case form"},
        {replace("[カスタマイズ]\n", "[カスタマイズ\n"), 1, "no key table"},
    };
    // One path serves every case and is overwritten each time.
    const std::string path = Path("damaged.sty");
    for (const auto& c : cases) {
        WriteAll(path, c.text);
        std::string report;
        EXPECT_EQ(c.result, StyleCheck(path.c_str(), &report)) << c.finding << "\n" << report;
        std::string utf8;
        // The findings are converted from EUC-JP to UTF-8 before searching, so the report is
        // expected in UTF-8.
        EucToUtf8(c.finding, std::strlen(c.finding), &utf8);
        EXPECT_NE(std::string::npos, report.find(path + ": ")) << report;
        EXPECT_NE(std::string::npos, report.find(utf8)) << utf8 << "\n" << report;
    }
    std::string report;
    // A missing file gives 2, apart from the 1 of a damaged file, with the system's error text in
    // the report.
    EXPECT_EQ(2, StyleCheck(Path("absent.sty").c_str(), &report));
    EXPECT_NE(std::string::npos, report.find("No such file")) << report;
}

// Where the server cannot read the file, the readers still read it by its
// path: only the server's refusal is reported.
TEST_F(StyleCheckTest, FilesTheServerCannotReadAreReadByPath) {
    const std::string good = ReadAll(Shipped(0));
    const std::string link = Path("link.sty");
    ASSERT_EQ(0, symlink(Shipped(0).c_str(), link.c_str()));
    const std::string big = Path("big.sty");
    // 2 << 20 is 2,097,152 bytes, so with the good text in front the file passes 2 MB while its
    // style content stays that of the shipped file.
    WriteAll(big, good + std::string(2 << 20, ';') + "\n");
    struct {
        std::string path;
        const char* finding;
    } const cases[] = {
        {link, ": the server cannot read it: Too many levels of symbolic links\n"},
        {big, ": the file is over 2 MB; the server refuses to commit it\n"},
    };
    for (const auto& c : cases) {
        std::string report;
        EXPECT_EQ(1, StyleCheck(c.path.c_str(), &report)) << report;
        // The whole report must be this one line: the readers, reading by path, find nothing else
        // wrong.
        EXPECT_EQ(c.path + c.finding, report);
    }
}

}  // namespace
