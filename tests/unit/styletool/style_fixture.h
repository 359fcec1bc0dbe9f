// Style files for the style tool's tests: a user folder with the twelve
// shipped styles, and a style with a richer table than the factory data.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../imserver/im_test_util.h"
#include "key_store.h"
#include "key_text.h"
#include "romaji_text.h"
#include "special_rule.h"
#include "style_file.h"
#include "style_maker.h"
#include "style_names.h"
#include "style_tool.h"
#include "style_tsv.h"

// The shipped style files as --init-user makes them.
class ShippedStyles : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        ASSERT_EQ(1, InitUserFolder(dir.path(), "u", &why)) << why;
    }
    std::string Shipped(int i) const { return dir.path() + "/u" + std_Style[i].file; }
    std::string Path(const char* name) const { return dir / name; }

    ScratchDir dir;
};

// A key table that holds what the windows never show: a nameless key, a
// record without keys, a function without a display index, keys in slots
// 1 and 3 only.
inline void RichKeys(KeyTable* t) {
    std::memset(t, 0, sizeof *t);
    KeyTableSetDefault(&t->index, t->records);
    FKEYASSIGNDATA& a = t->records[0];  // state 0, function 31
    a.key[0] = KEY_NONE;
    a.key[1] = 0x0160;                // conversion key: no name
    a.key[3] = 0x1412;                // Shift+Ctrl+R
    t->records[1].key[0] = KEY_NONE;  // function 32 left without keys
}

// A romaji table with every special rule, a former kana, an entry without
// kana and a character the text writes as an escape.
inline void RichRomaji(tag_RomaKanaInfo* info) {
    std::memcpy(info, &stRKDefault, sizeof *info);
    CRomaKanaA rk;
    rk.Init(info);
    int words[SPECIAL_RULE_WORDS] = {0, 1, 1, 1, 1, 0, 1, 1, 1};
    EXPECT_EQ(0, RmjApplySpecialRules(rk, words));
    char kana1[] = "\xE2";  // former small ka
    EXPECT_EQ(1, rk.SetRomaConstruction("qka", 3, kana1, 1, 0));
    EXPECT_EQ(1, rk.SetRomaConstruction("qq", 2, nullptr, 0, 0));
    char kana2[] = "\xB1";
    EXPECT_EQ(1, rk.SetRomaConstruction("{\\", 2, kana2, 1, 0));
}

inline std::string RichStyleText() {
    static KeyTable keys;
    static tag_RomaKanaInfo rmj;
    RichKeys(&keys);
    RichRomaji(&rmj);
    StyleData d;
    static char buf[RK_TEXT_BUFFER];
    int n = get_current_sty_key_main(&keys.index, keys.records, buf);
    d.key.assign(buf, static_cast<size_t>(n));
    n = RmjTextWrite(&rmj, buf, sizeof buf);
    d.romaji.assign(buf, static_cast<size_t>(n));
    d.shift = "する";
    return "; kept as it is\r\n" + StyleFileText(d) + "[その他]\nキー=x\n";
}

inline std::string ExportKeys(const std::string& path) {
    static StyleTables t;
    std::string why, out;
    EXPECT_EQ(1, StyleLoad(path.c_str(), &t, &why)) << why;
    EXPECT_EQ(1, KeyTsvWrite(t.keys, &out));
    return out;
}

inline std::string ExportRomaji(const std::string& path) {
    static StyleTables t;
    std::string why, out;
    EXPECT_EQ(1, StyleLoad(path.c_str(), &t, &why)) << why;
    EXPECT_EQ(1, RmjTsvWrite(t.rmj, t.shift.c_str(), &out));
    return out;
}

// Import as the command does: read every line, then rewrite. Returns the
// error text ("" on success).
inline std::string ImportKeys(const std::string& path, const std::string& tsv) {
    static KeyTable t;
    std::string errors, why;
    if (KeyTsvRead(tsv.data(), tsv.size(), "f.sty", &t, &errors)) return errors;
    if (!StyleImportKeys(path.c_str(), t, &why)) return why;
    return "";
}

inline std::string ImportRomaji(const std::string& path, const std::string& tsv) {
    static RmjTsv t;
    std::string errors, why;
    if (RmjTsvRead(tsv.data(), tsv.size(), "f.sty", &t, &errors)) return errors;
    if (!StyleImportRomaji(path.c_str(), t, &why)) return why;
    return "";
}
