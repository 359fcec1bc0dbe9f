// The server's wire text goes through the link converters of aux_conv, which
// under EUC-JP convert in one step between EUC-JP-MS and UCS-2. What the
// server sends and reads must be the bytes the way through UTF-8 gives for
// everything the link carries, and it must refuse the same texts.
#include <gtest/gtest.h>
#include <langinfo.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "aux_class.h"
#include "aux_conv.h"
#include "im_test_util.h"
#include "im_wire.h"
#include "key_store.h"
#include "key_text.h"
#include "romaji_text.h"
#include "style_file.h"

namespace {

const uint32_t kClass = 0x4321;

struct Converted {
    bool ok;
    std::string bytes;
};

// Locale text to UCS-2 through UTF-8.
Converted SharedToUcs2(const std::string& text) {
    std::string buf(2 * text.size() + 2, '\0');
    char* p = &buf[0];
    size_t left = buf.size();
    bool ok = text.empty() || aux_conv_via_utf8(1, text.data(), text.size(), &p, &left) == 0;
    return {ok, ok ? std::string(buf.data(), static_cast<size_t>(p - buf.data())) : ""};
}

// UCS-2 to locale text through UTF-8.
Converted SharedFromUcs2(const std::string& ucs2) {
    std::string buf(ucs2.size() / 2 * MB_CUR_MAX + 1, '\0');
    char* p = &buf[0];
    size_t left = buf.size();
    bool ok = ucs2.empty() || aux_conv_via_utf8(0, ucs2.data(), ucs2.size(), &p, &left) == 0;
    return {ok, ok ? std::string(buf.data(), static_cast<size_t>(p - buf.data())) : ""};
}

// A customizer -> server read request carrying ucs2 as its one key.
std::vector<unsigned char> RequestWith(const std::string& ucs2) {
    AuxWireHeader head = {};
    head.class_atom = kClass;
    AuxWireString strs[3] = {
        {reinterpret_cast<const unsigned char*>("/\0u\0"), 4},
        {reinterpret_cast<const unsigned char*>("s\0"), 2},
        {reinterpret_cast<const unsigned char*>(ucs2.data()), ucs2.size()},
    };
    int32_t ints[3] = {2306, 1, 0};
    std::vector<unsigned char> buf(aux_wire_size_to_server(3, strs, 3));
    encode_to_server(&head, ints, 3, strs, 3, buf.data(), buf.size());
    return buf;
}

std::string DefaultKeyText() {
    static FKEYINDEX index;
    static FKEYASSIGNDATA records[KEY_TABLE_MAX];
    static char text[KEY_TEXT_BUF];
    KeyTableSetDefault(&index, records);
    int n = get_current_sty_key_main(&index, records, text);
    return std::string(text, n > 0 ? static_cast<size_t>(n) : 0);
}

std::string DefaultRomajiText() {
    static char text[RK_TEXT_BUFFER];
    int n = RmjTextWrite(&stRKDefault, text, sizeof text);
    return std::string(text, n > 0 ? static_cast<size_t>(n) : 0);
}

// Everything that converts: the tables the start-up reply carries, the
// shipped style names, and the corners of EUC-JP-MS.
std::vector<std::string> Convertible() {
    std::vector<std::string> t = {DefaultKeyText(), DefaultRomajiText()};
    for (int i = 0; i < STD_STYLE_COUNT; i++) t.push_back(std_Style[i].name);
    t.push_back("ｶﾀｶﾅ ﾃﾞｽ｡");                      // half-width katakana (0x8E)
    t.push_back("\x8F\xB0\xA1\x8F\xB0\xA2");       // JIS X 0212 kanji (0x8F)
    t.push_back("\x8F\xF3\xF3\x8F\xF4\xA1");       // IBM extensions, 3-byte form
    t.push_back("\x8F\xA2\xB7~\xA1\xC1\xA1\xDD");  // the characters EUC-JP-MS maps its own way
    t.push_back("\xF5\xA1\x8F\xF5\xA1");           // user-defined area
    t.push_back("①㈱ⅰ≒∵ｱ\x8F\xB0\xA1ア/u/x.sty");
    std::string ascii;
    for (int c = 1; c < 0x80; c++) ascii += static_cast<char>(c);
    t.push_back(ascii);         // every ASCII byte, 0x5C and 0x7E too
    t.push_back(ascii + "ア");  // the same with one kana at the end
    t.push_back("");
    return t;
}

// Texts neither side may convert.
std::vector<std::string> NotConvertible() {
    return {"bad\xFF", "\xA4", "ab\x8F\xB0", "\x8E", "\xA1\x41", "\x8F\xA1\xA1"};
}

class WireTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(EucJpLocale());
        // The one-step converters are used only under this code set.
        ASSERT_STREQ(nl_langinfo(CODESET), "EUC-JP");
        ASSERT_EQ(aux_conv_is_direct(1), 1);
        ASSERT_EQ(aux_conv_is_direct(0), 1);
    }
};

TEST_F(WireTextTest, TablesAndNamesAreThereToCompare) {
    std::vector<std::string> t = Convertible();
    EXPECT_GT(t[0].size(), 1000u);
    EXPECT_GT(t[1].size(), 1000u);
    bool nec13 = false;
    for (int i = 0; i < STD_STYLE_COUNT; i++) nec13 |= std::string(std_Style[i].name) == "WXⅢ";
    EXPECT_TRUE(nec13);
}

TEST_F(WireTextTest, OutgoingTextGivesTheSameBytesAsTheSharedPath) {
    for (const std::string& text : Convertible()) {
        Converted ref = SharedToUcs2(text);
        ASSERT_TRUE(ref.ok) << text;
        std::string mine = "junk";
        ASSERT_EQ(ImToUcs2(text, &mine), 1) << text;
        EXPECT_EQ(mine, ref.bytes) << text;
        std::string checked;
        ASSERT_EQ(ImWireText(text, &checked), 1) << text;
        EXPECT_EQ(checked, ref.bytes) << text;
    }
    // The NEC row 13 numeral is U+2162.
    std::string three;
    ASSERT_EQ(ImToUcs2("Ⅲ", &three), 1);
    ASSERT_EQ(three.size(), 2u);
    uint16_t unit;
    memcpy(&unit, three.data(), 2);
    EXPECT_EQ(unit, 0x2162);
}

TEST_F(WireTextTest, OutgoingTextThatFailsFailsOnBothPaths) {
    for (const std::string& text : NotConvertible()) {
        EXPECT_FALSE(SharedToUcs2(text).ok) << text;
        std::string mine;
        EXPECT_EQ(ImToUcs2(text, &mine), 0) << text;
        EXPECT_EQ(ImTextConvertible(text), 0) << text;
    }
}

TEST_F(WireTextTest, IncomingTextGivesTheSameBytesAsTheSharedPath) {
    for (const std::string& text : Convertible()) {
        Converted ucs2 = SharedToUcs2(text);
        ASSERT_TRUE(ucs2.ok);
        Converted ref = SharedFromUcs2(ucs2.bytes);
        ASSERT_TRUE(ref.ok) << text;
        std::vector<unsigned char> prop = RequestWith(ucs2.bytes);
        AuxWireMsg wire;
        ImMessage msg;
        const char* why = "";
        ASSERT_EQ(ImDecodeRequest(prop.data(), prop.size(), kClass, &wire, &msg, &why), 1) << why;
        ASSERT_EQ(msg.strings.size(), 3u);
        EXPECT_EQ(msg.strings[2], ref.bytes) << text;
    }
}

TEST_F(WireTextTest, IncomingTextThatFailsFailsOnBothPaths) {
    // Thai, a lone surrogate, a character past JIS: none has an EUC-JP form.
    const std::vector<std::vector<uint16_t>> bad = {{0x0E01}, {0x0041, 0xD800}, {0x20AC}};
    for (const auto& units : bad) {
        std::string ucs2(reinterpret_cast<const char*>(units.data()), 2 * units.size());
        EXPECT_FALSE(SharedFromUcs2(ucs2).ok) << units[0];
        std::vector<unsigned char> prop = RequestWith(ucs2);
        AuxWireMsg wire;
        ImMessage msg;
        const char* why = "";
        EXPECT_EQ(ImDecodeRequest(prop.data(), prop.size(), kClass, &wire, &msg, &why), 0)
            << units[0];
        EXPECT_STREQ(why, "string that does not convert");
    }
}

// What the customizer's side makes of a draw property.
std::vector<std::string> CustomizerReads(const std::vector<unsigned char>& bytes) {
    AuxWireMsg wire;
    std::vector<std::string> out;
    if (!decode_from_server(bytes.data(), bytes.size(), &wire)) return out;
    aux_data_t rec;
    if (!aux_data_from_wire(&wire, 9, "c", &rec)) return out;
    for (int i = 0; i < rec.string_count; i++) {
        out.emplace_back(rec.string_list[i].ptr, static_cast<size_t>(rec.string_list[i].length));
    }
    aux_data_release(&rec);
    return out;
}

TEST_F(WireTextTest, ReplyOfConvertedFormsIsTheSameProperty) {
    ImMessage reply;
    reply.ints = {2305, 3, 0};
    reply.strings = {"/u/a.sty", "KeyTable", DefaultKeyText(), DefaultRomajiText(), "WXⅢ"};
    std::vector<unsigned char> plain;
    const char* why = "";
    ASSERT_EQ(ImEncodeDraw(reply, kClass, AUX_INDEX, &plain, &why), 1) << why;
    EXPECT_EQ(CustomizerReads(plain), reply.strings);

    for (const std::string& s : reply.strings) reply.ucs2.push_back(SharedToUcs2(s).bytes);
    std::vector<unsigned char> reused;
    ASSERT_EQ(ImEncodeDraw(reply, kClass, AUX_INDEX, &reused, &why), 1) << why;
    EXPECT_EQ(reused, plain);

    // The given forms are what is sent: a marked one shows on the other side.
    reply.ucs2[1] = SharedToUcs2("Marked").bytes;
    ASSERT_EQ(ImEncodeDraw(reply, kClass, AUX_INDEX, &reused, &why), 1) << why;
    std::vector<std::string> got = CustomizerReads(reused);
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[1], "Marked");

    // Forms that do not cover every string are not taken.
    reply.ucs2.pop_back();
    ASSERT_EQ(ImEncodeDraw(reply, kClass, AUX_INDEX, &reused, &why), 1) << why;
    EXPECT_EQ(reused, plain);

    // A given form too long for the wire is refused as a converted one is.
    reply.ucs2.push_back(std::string(AUX_WIRE_MAX_COUNT + 1, 'a'));
    EXPECT_EQ(ImEncodeDraw(reply, kClass, AUX_INDEX, &reused, &why), 0);
    EXPECT_STREQ(why, "string too long for the wire");
}

TEST_F(WireTextTest, ReplyWithAStringThatFailsIsNotBuilt) {
    ImMessage reply;
    reply.ints = {2305, 1, 0};
    reply.strings = {"/u/a.sty", "s", "bad\xFF"};
    std::vector<unsigned char> bytes;
    const char* why = "";
    EXPECT_EQ(ImEncodeDraw(reply, kClass, AUX_INDEX, &bytes, &why), 0);
    EXPECT_STREQ(why, "string that does not convert");
}

}  // namespace
