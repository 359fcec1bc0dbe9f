// diff: the differences of two styles in readable names.
#include <gtest/gtest.h>

#include <string>

#include "style_fixture.h"

namespace {

using StyleDiffTest = ShippedStyles;

TEST_F(StyleDiffTest, ShippedStylesAreTheSameUntilOneIsChanged) {
    const std::string a = Shipped(0), b = Shipped(5);
    std::string out, why;
    EXPECT_EQ(0, StyleDiff(a.c_str(), b.c_str(), &out, &why)) << why;
    EXPECT_EQ("", out);

    // Change b through the tool itself: one key away, one romaji entry
    // changed, one added, one rule on, the shift-key rule on.
    std::string keys = ExportKeys(b);
    const std::string gone = "\t1\t8\t0420\n";  // Shift+space for conversion in state 1
    const size_t at = keys.find(gone);
    ASSERT_NE(std::string::npos, at);
    keys.erase(keys.rfind('\n', at) + 1, at + gone.size() - keys.rfind('\n', at) - 1);
    ASSERT_EQ("", ImportKeys(b, keys));
    std::string romaji = ExportRomaji(b);
    for (auto [from, to] : {std::pair<std::string, std::string>{u8"si\tｼ\t", u8"si\tｽｨ\t"},
                            {u8"#shift\tしない", u8"#shift\tする"}}) {
        const size_t p = romaji.find(from);
        ASSERT_NE(std::string::npos, p) << from;
        romaji.replace(p, from.size(), to);
    }
    romaji += u8"qa\tｸｧ\t\nm{followed}b\tﾝ\tMB\n";
    ASSERT_EQ("", ImportRomaji(b, romaji));

    out.clear();
    EXPECT_EQ(1, StyleDiff(a.c_str(), b.c_str(), &out, &why)) << why;
    // The conversion key has no name under the keyboard in use: shown by code.
    EXPECT_EQ(std::string(u8"keys: 入力中: \"変換/次候補\": [スペース, 0x0160, Shift+スペース, "
                          u8"0x0560] -> [スペース, 0x0160, 0x0560]\n"
                          u8"romaji: + m{followed}b ﾝ (MB)\n"
                          u8"romaji: + qa ｸｧ\n"
                          u8"romaji: si: ｼ -> ｽｨ\n"
                          u8"rule: + [Shift]+A-Z\n"
                          u8"rule: + MB\n"),
              out);

    EXPECT_EQ(2, StyleDiff(a.c_str(), Path("absent.sty").c_str(), &out, &why));
    EXPECT_NE(std::string::npos, why.find("absent.sty")) << why;
}

}  // namespace
