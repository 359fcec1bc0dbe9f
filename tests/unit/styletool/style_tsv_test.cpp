// The key and romaji texts: round trips through style files, and lines the
// readers refuse.
#include <gtest/gtest.h>

#include <string>

#include "style_fixture.h"

namespace {

using StyleTsv = ShippedStyles;

// For every shipped style, exporting both tables and importing them back must succeed and leave
// the file byte for byte as it was. This pins the texts and the rewrite to the exact form the
// files are written in.
TEST_F(StyleTsv, ExportThenImportLeavesEveryShippedStyleByteIdentical) {
    for (int i = 0; i < STD_STYLE_COUNT; ++i) {
        const std::string path = Shipped(i);
        SCOPED_TRACE(path);
        const std::string before = ReadAll(path);
        // If the file is absent, both reads give the same text and the final comparison would pass
        // trivially.
        ASSERT_NE("<missing>", before);
        EXPECT_EQ("", ImportKeys(path, ExportKeys(path)));
        EXPECT_EQ("", ImportRomaji(path, ExportRomaji(path)));
        EXPECT_EQ(before, ReadAll(path));
    }
}

TEST_F(StyleTsv, TextsCarryEveryDetailOfTheTablesIntoAnotherStyle) {
    const std::string rich = Path("rich.sty");
    WriteAll(rich, RichStyleText());
    const std::string keys = ExportKeys(rich), romaji = ExportRomaji(rich);

    // Shown as the window would name them, not as raw codes or control characters.
    EXPECT_NE(std::string::npos, keys.find(u8"\t3\tShift+Ctrl+R\t0\t31\t1412\n")) << keys;
    // Fields run state, function, slot, key, state_code, function_code, key_code. The nameless
    // 0x0160 leaves the key name empty and keeps the code. The keyless record 32 takes slot "-"
    // with both key fields empty.
    EXPECT_NE(std::string::npos, keys.find("\t1\t\t0\t31\t0160\n")) << keys;  // nameless key
    EXPECT_NE(std::string::npos, keys.find("\t-\t\t0\t32\t\n")) << keys;      // no keys
    EXPECT_NE(std::string::npos, romaji.find(u8"m{followed}b\tﾝ\tMB\n")) << romaji;
    EXPECT_NE(std::string::npos, romaji.find(u8"y{shift}a\tｬ\tY[Shift]+A-O\n"));
    EXPECT_NE(std::string::npos, romaji.find(u8"k{doubled}\tｯ\tdoubled\n"));
    EXPECT_NE(std::string::npos, romaji.find(u8"qka\tヵ\t\n"));  // former kana
    EXPECT_NE(std::string::npos, romaji.find("qq\t\t\n"));       // no kana
    EXPECT_NE(std::string::npos, romaji.find(u8"\\u007b\\u005c\tｱ\t\n"));
    EXPECT_NE(std::string::npos, romaji.find("#flags\t01000002\t\n"));
    EXPECT_NE(std::string::npos, romaji.find(u8"#shift\tする\t\n"));
    // No raw 0x1d byte leaks into the romaji text.
    EXPECT_EQ(std::string::npos, romaji.find('\x1d'));

    // Into a factory style: its entries become the rich style's, byte for byte.
    const std::string other = Shipped(3);
    EXPECT_EQ("", ImportKeys(other, keys));
    EXPECT_EQ("", ImportRomaji(other, romaji));
    // After importing into shipped style 3, its three customization values must equal the rich
    // file's, and exporting it again must give the same texts.
    for (const char* key : {"キー", "ローマ字", "ローマ字シフトキー自動英字入力"})
        EXPECT_EQ(ProfileValue(rich, "カスタマイズ", key), ProfileValue(other, "カスタマイズ", key))
            << key;
    EXPECT_EQ(keys, ExportKeys(other));
    EXPECT_EQ(romaji, ExportRomaji(other));

    // And back again without a byte changed.
    const std::string before = ReadAll(rich);
    // Importing the texts into their own source must reproduce it, CR LF comment line included.
    EXPECT_EQ("", ImportKeys(rich, keys));
    EXPECT_EQ("", ImportRomaji(rich, romaji));
    EXPECT_EQ(before, ReadAll(rich));
}

TEST_F(StyleTsv, ImportChangesOnlyTheTableEntry) {
    const std::string path = Path("edit.sty");
    const std::string text = RichStyleText();
    WriteAll(path, text);
    // Names alone, codes left empty: F5 in slot 2 of a function of state 7,
    // written beside that function's other line.
    std::string keys = ExportKeys(path);
    // This is the end of the line with state_code 7, function_code 109 and key_code 010d. The new
    // line goes right after it with its code fields empty, so the reader must resolve state,
    // function and key from their names alone.
    const std::string anchor = "\t7\t109\t010d\n";
    const size_t at = keys.find(anchor);
    ASSERT_NE(std::string::npos, at);
    keys.insert(at + anchor.size(), u8"記号入力\t記号確定\t2\tF5\t\t\t\n");
    ASSERT_EQ("", ImportKeys(path, keys));

    static StyleTables t;
    std::string why;
    ASSERT_EQ(1, StyleLoad(path.c_str(), &t, &why));
    // State 7's records begin at index.st[7].start. The fourth must be function 109, with slot 2
    // holding 0x0125, the code F5 was resolved to.
    const FKEYASSIGNDATA& r = t.keys.records[t.keys.index.st[7].start + 3];
    EXPECT_EQ(109, r.function);
    EXPECT_EQ(0x0125, r.key[2]);

    // Every line but the key entry's is as it was, the CR LF comment included.
    const std::string after = ReadAll(path);
    // Only the キー= line may differ: the text before it and the text from its line end on must
    // match exactly.
    const size_t b = text.find("キー="), e = text.find('\n', b);
    const size_t b2 = after.find("キー="), e2 = after.find('\n', b2);
    EXPECT_EQ(text.substr(0, b), after.substr(0, b2));
    EXPECT_EQ(text.substr(e), after.substr(e2));
}

// One malformed line after the header line (line 2) or at line 1.
struct BadLine {
    const char* text;
    const char* error;  // expected in the message
};

TEST_F(StyleTsv, MalformedKeyLinesAreReportedWithTheirLineAndNothingIsWritten) {
    const std::string header = "state\tfunction\tslot\tkey\tstate_code\tfunction_code\tkey_code\n";
    const BadLine cases[] = {
        {"x\n", "f.sty:1: expected the header line"},
        {"\t\t0\t\t1\t8\n", "f.sty:2: expected 7 tab-separated fields"},
        {"\t\t0\t\t1\t8\t0020\textra\n", "f.sty:2: expected 7 tab-separated fields"},
        {"\t\t0\t\t8\t8\t0020\n", "f.sty:2: state_code must be 0 to 7"},
        {"\t\t0\t\t-1\t8\t0020\n", "f.sty:2: state_code must be 0 to 7"},
        {u8"入力中x\t\t0\t\t\t8\t0020\n", "f.sty:2: unknown state"},
        {u8"変換中\t\t0\t\t1\t8\t0020\n", "f.sty:2: state \""},
        {"\t\t0\t\t1\t208\t0020\n", "f.sty:2: function_code must be 0 to 207"},
        {"\t\t0\t\t1\t99999999999999999999\t0020\n", "f.sty:2: function_code must be 0 to 207"},
        {"\tnothing\t0\t\t1\t\t0020\n", "f.sty:2: unknown function"},
        {u8"\t全文確定\t0\t\t1\t8\t0020\n", "f.sty:2: function \""},
        {"\t\t4\t\t1\t8\t0020\n", "f.sty:2: slot must be 0 to 3"},
        {"\t\tx\t\t1\t8\t0020\n", "f.sty:2: slot must be 0 to 3"},
        {"\t\t0\t\t1\t8\t020\n", "f.sty:2: key_code must be 4 hexadecimal digits"},
        {"\t\t0\t\t1\t8\t0x20\n", "f.sty:2: key_code must be 4 hexadecimal digits"},
        {"\t\t0\t\t1\t8\tffff\n", "f.sty:2: key_code ffff is no key"},
        {"\t\t0\tF1\t1\t8\t0020\n", "f.sty:2: key \"F1\" is not key_code 0020"},
        {"\t\t0\tF99\t1\t8\t\n", "f.sty:2: unknown key"},
        {"\t\t-\tF1\t1\t8\t\n", "f.sty:2: a line with slot \"-\" (no keys) names no key"},
        {"\t\t0\t\t1\t8\t0020\n\t\t0\t\t0\t9\t0021\n", "f.sty:3: states must come in order"},
        {"\t\t0\t\t1\t8\t0020\n\t\t0\t\t1\t8\t0021\n", "f.sty:3: slot 0 is given twice"},
        {"\t\t0\t\t1\t8\t0020\n\t\t0\t\t1\t9\t0021\n\t\t1\t\t1\t8\t0022\n",
         "f.sty:4: function 8 already has a record in this state (line 2)"},
        {"\t\t0\t\t1\t8\t00\xff"
         "0\n",
         "f.sty:2: key_code must be"},
    };
    const std::string path = Shipped(0);
    const std::string before = ReadAll(path);
    for (const BadLine& c : cases) {
        std::string text = c.text;
        // The "x\n" case stands in the header's place to test the header check itself.
        if (text != "x\n") text = header + text;
        const std::string errors = ImportKeys(path, text);
        EXPECT_NE(std::string::npos, errors.find(c.error)) << c.text << " gave: " << errors;
        EXPECT_EQ(before, ReadAll(path)) << c.text;
    }
    // A NUL byte, a line over the buffer and a table over 800 records.
    const std::string nul = header + std::string(
                                         "\t\t0\t\t1\t8\t00\0"
                                         "20\n",
                                         16);
    EXPECT_NE(std::string::npos, ImportKeys(path, nul).find("f.sty:2: line holds a NUL byte"));
    std::string longline = header + std::string(2000, 'a') + "\n";
    EXPECT_NE(std::string::npos, ImportKeys(path, longline).find("f.sty:2: line longer than"));
    std::string full = header;
    for (int i = 0; i < 801; ++i)
        full += "\t\t0\t\t" + std::to_string(i / 200) + "\t" + std::to_string(i % 200) + "\t0020\n";
    EXPECT_NE(std::string::npos, ImportKeys(path, full).find("f.sty:802: more than 800 records"));
    // After the oversized texts too, the target must still match its opening bytes.
    EXPECT_EQ(before, ReadAll(path));
}

TEST_F(StyleTsv, MalformedRomajiLinesAreReportedWithTheirLineAndNothingIsWritten) {
    const std::string header = "romaji\tkana\trule\n";
    const BadLine cases[] = {
        {"romaji\tkana\n", "f.sty:1: expected the header line"},
        {"ka\n", "f.sty:2: expected 3 tab-separated fields"},
        {u8"\tｶ\t\n", "f.sty:2: romaji is empty"},
        {u8"kaaaa\tｶ\t\n", "f.sty:2: romaji: more than 4 characters"},
        {u8"ka\tｶｶｶｶｶｶｶ\t\n", "f.sty:2: kana: more than 6 characters"},
        {u8"ka\tか\t\n", "f.sty:2: kana: U+304B is not half-width katakana"},
        {u8"k a\tｶ\t\n", "f.sty:2: romaji: space or control character"},
        {u8"k\\x\tｶ\t\n", "f.sty:2: romaji: a backslash must start"},
        {u8"k\\u12\tｶ\t\n", "f.sty:2: romaji: \\u must be followed by 4"},
        {u8"k{caps}\tｶ\t\n", "f.sty:2: romaji: unknown marker"},
        {"k\xff\t\t\n", "f.sty:2: romaji: not valid UTF-8"},
        {u8"qa\tｸｧ\t\nqa\tｸｧ\t\n", "f.sty:3: this romaji is given twice"},
        {u8"qa\tｸｧ\t\nq\tｸ\t\n", "f.sty:3: this romaji and another entry's romaji begin"},
        {u8"qa\tｸｧ\tMB\n", "f.sty:2: this entry's rule is \"\", not \"MB\""},
        {u8"m{followed}b\tﾝ\tMM\n", "f.sty:2: this entry's rule is \"MB\""},
        {"#flags\t2\t\n", "f.sty:2: #flags takes 8 hexadecimal digits"},
        {u8"qa\tｸｧ\t\n#flags\t00000002\t\n", "f.sty:3: #flags must come before"},
        {"#flags\t00000002\t\n#flags\t00000002\t\n", "f.sty:3: #flags is given twice"},
        {u8"#shift\tする\t\n#shift\tする\t\n", "f.sty:3: #shift is given twice"},
        {u8"#shift\t\U0001F600\t\n", "f.sty:2: the #shift value does not convert"},
    };
    const std::string path = Shipped(1);
    const std::string before = ReadAll(path);
    for (const BadLine& c : cases) {
        std::string text = c.text;
        // A case that starts with "romaji\t" is its own header line; the others get the good
        // header in front.
        if (text.compare(0, 7, "romaji\t") != 0) text = header + text;
        const std::string errors = ImportRomaji(path, text);
        EXPECT_NE(std::string::npos, errors.find(c.error)) << c.text << " gave: " << errors;
        EXPECT_EQ(before, ReadAll(path)) << c.text;
    }
    // Every line is checked: three faults, three messages.
    const std::string errors =
        ImportRomaji(path, header + u8"\tｱ\t\nok\tｵｸ\t\nx\tか\t\nqq\\\tｸ\t\n");
    EXPECT_NE(std::string::npos, errors.find("f.sty:2:"));
    EXPECT_NE(std::string::npos, errors.find("f.sty:4:"));
    EXPECT_NE(std::string::npos, errors.find("f.sty:5:"));
    EXPECT_EQ(std::string::npos, errors.find("f.sty:3:"));
    EXPECT_EQ(before, ReadAll(path));
}

// A version 3.00 file is refused before any rewrite, so its text stays as written.
TEST_F(StyleTsv, ImportRefusesAFileOfAnotherVersionAndWritesNothing) {
    const std::string path = Path("old.sty");
    const std::string text = "[環境]\nIDCode=TEZUSTYLE12\nVersion=3.00\n[カスタマイズ]\n";
    WriteAll(path, text);
    const std::string keys = ExportKeys(Shipped(0));
    EXPECT_NE(std::string::npos, ImportKeys(path, keys).find("not a style file of this version"));
    EXPECT_EQ(text, ReadAll(path));
}

}  // namespace
