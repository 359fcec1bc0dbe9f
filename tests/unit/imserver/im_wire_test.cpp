/*
 * Checks the server's wire code against the customizer's own builder and decoder. A property built
 * by aux_build_to_server must decode through ImDecodeRequest into the same im, ic, integers and
 * EUC-JP strings. Replies from ImEncodeDraw and ImEncodeControl must decode through
 * decode_from_server and aux_data_from_wire. Cut, inflated and foreign-class properties, and
 * strings that are not whole text, are refused with a reason. A reply whose strings cannot be
 * converted or grow too large is not built at all.
 */
#include "im_wire.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "aux_class.h"
#include "aux_conv.h"
#include "im_test_util.h"

namespace {

// Both sides stamp this class atom on properties; decoding with another atom, as kClass + 1 below,
// is refused.
const uint32_t kClass = 0x1234;

// A property exactly as the customizer builds it.
std::vector<unsigned char> CustomizerProperty(std::vector<int> ints, std::vector<std::string> strs,
                                              uint32_t class_atom = kClass) {
    // list points into strs and ints into the parameter copy; both live until this function
    // returns.
    std::vector<aux_string_t> list;
    for (const std::string& s : strs) list.push_back({static_cast<int>(s.size()), s.data()});
    aux_data_t msg = {};
    msg.type = AUX_SETVALUE;
    msg.im = 5;
    msg.ic = 6;
    msg.integer_count = static_cast<int>(ints.size());
    msg.integer_list = ints.data();
    msg.string_count = static_cast<int>(list.size());
    msg.string_list = list.data();
    unsigned char* buf = nullptr;
    size_t size = 0;
    // The built buffer is copied out and released with free; on failure n is 0 and the vector
    // comes back empty, which the caller asserts against.
    size_t n = aux_build_to_server(&msg, class_atom, &buf, &size);
    std::vector<unsigned char> out(buf, buf + n);
    free(buf);
    return out;
}

// A customizer -> server property with raw UCS-2 units as its one string.
std::vector<unsigned char> RawProperty(const std::vector<uint16_t>& units, size_t text_bytes) {
    // The customizer's conversion is skipped, so that chosen UCS-2 units, in host byte order, and
    // a byte count that may disagree with them go straight into the property.
    AuxWireHeader head = {};
    head.class_atom = kClass;
    AuxWireString s = {reinterpret_cast<const unsigned char*>(units.data()), text_bytes};
    int32_t code = 2306;
    // The buffer is sized by aux_wire_size_to_server for one integer and one string before
    // encoding into it.
    std::vector<unsigned char> buf(aux_wire_size_to_server(1, &s, 1));
    encode_to_server(&head, &code, 1, &s, 1, buf.data(), buf.size());
    return buf;
}

class ImWireTest : public ::testing::Test {
protected:
    // The conversions follow the locale, so every test here needs the EUC-JP locale set by the
    // binary's global environment.
    void SetUp() override { ASSERT_TRUE(EucJpLocale()); }
};

TEST_F(ImWireTest, DecodesWhatTheCustomizerSends) {
    // The NEC row 13 numeral and full-width digits must survive both ways.
    const std::vector<std::string> strs = {"/u/alice/tezu12.conf", "スタイル",    "",       "WXⅢ",
                                           "スタイル１０",         "NEC M式配列", "ｷｰﾎﾞｰﾄﾞ"};
    std::vector<unsigned char> prop = CustomizerProperty({2306, 5, 1}, strs);
    ASSERT_FALSE(prop.empty());
    AuxWireMsg wire;
    ImMessage msg;
    const char* why = nullptr;
    ASSERT_EQ(ImDecodeRequest(prop.data(), prop.size(), kClass, &wire, &msg, &why), 1) << why;
    EXPECT_EQ(msg.im, 5);
    EXPECT_EQ(msg.ic, 6);
    EXPECT_EQ(msg.ints, (std::vector<int32_t>{2306, 5, 1}));
    // Every string, the empty one and the half-width katakana included, must come back byte for
    // byte.
    EXPECT_EQ(msg.strings, strs);
    // This fixes the fourth string to explicit bytes, so the check does not rest only on how the
    // literal is written.
    EXPECT_EQ(msg.strings[3], "WX\xAD\xB7");
}

TEST_F(ImWireTest, RefusesShortLyingAndForeignProperties) {
    // A small property with two integers and four short strings keeps the check of every prefix
    // quick.
    std::vector<unsigned char> prop = CustomizerProperty({2305, 1}, {"/f", "S", "k", "v"});
    AuxWireMsg wire;
    ImMessage msg;
    const char* why = nullptr;
    // Every cut through the header, the integers or a string record.
    for (size_t n = 0; n < prop.size(); n++) {
        EXPECT_EQ(ImDecodeRequest(prop.data(), n, kClass, &wire, &msg, &why), 0) << n;
    }
    // A string count one higher than the records present.
    std::vector<unsigned char> lying = prop;
    lying[10]++;
    EXPECT_EQ(ImDecodeRequest(lying.data(), lying.size(), kClass, &wire, &msg, &why), 0);
    // A string length reaching past the end.
    lying = prop;
    lying[12 + 8] = 0xFF;
    EXPECT_EQ(ImDecodeRequest(lying.data(), lying.size(), kClass, &wire, &msg, &why), 0);
    EXPECT_EQ(ImDecodeRequest(prop.data(), prop.size(), kClass + 1, &wire, &msg, &why), 0);
    // The unaltered property still decodes with the same wire and msg, so the refusals above came
    // from the changes.
    EXPECT_EQ(ImDecodeRequest(prop.data(), prop.size(), kClass, &wire, &msg, &why), 1);
}

TEST_F(ImWireTest, RefusesStringsThatAreNotWholeText) {
    const struct {
        const char* what;
        std::vector<uint16_t> units;
        size_t bytes;
    } cases[] = {
        {"odd byte length", {0x0041, 0x0042}, 3},
        {"U+0000 inside", {0x0041, 0x0000, 0x0042}, 6},
        {"lone surrogate", {0x0041, 0xD800}, 4},
        {"no EUC-JP form", {0x0041, 0x0E01}, 4},
    };
    for (const auto& c : cases) {
        // The byte count may differ from twice the number of units, as in the odd-length case,
        // which gives 3 bytes for two units.
        std::vector<unsigned char> prop = RawProperty(c.units, c.bytes);
        AuxWireMsg wire;
        ImMessage msg;
        const char* why = nullptr;
        EXPECT_EQ(ImDecodeRequest(prop.data(), prop.size(), kClass, &wire, &msg, &why), 0)
            << c.what;
        EXPECT_NE(why, nullptr) << c.what;
    }
    // As a control, an ASCII unit and a hiragana unit with a matching length decode to "Aあ".
    std::vector<unsigned char> ok = RawProperty({0x0041, 0x3042}, 4);
    AuxWireMsg wire;
    ImMessage msg;
    ASSERT_EQ(ImDecodeRequest(ok.data(), ok.size(), kClass, &wire, &msg, nullptr), 1);
    EXPECT_EQ(msg.strings.at(0), "Aあ");
}

TEST_F(ImWireTest, RepliesDecodeOnTheCustomizersSide) {
    ImMessage reply;
    reply.im = 5;
    reply.ic = 6;
    reply.ints = {2305, 3, 2};
    // A long run of ASCII and an empty string sit among multibyte ones; all must arrive intact and
    // in order.
    reply.strings = {"/u/a.sty", "カスタマイズ", std::string(16128, 'f'), "", "する"};
    std::vector<unsigned char> bytes;
    const char* why = nullptr;
    ASSERT_EQ(ImEncodeDraw(reply, kClass, AUX_INDEX, &bytes, &why), 1) << why;
    AuxWireMsg wire;
    ASSERT_EQ(decode_from_server(bytes.data(), bytes.size(), &wire), 1);
    // The decoder must use every byte, so nothing trails the message.
    EXPECT_EQ(wire.used, bytes.size());
    EXPECT_EQ(wire.head.class_atom, kClass);
    EXPECT_EQ(wire.head.type, AUX_DRAW);
    EXPECT_EQ(wire.head.aux_index, AUX_INDEX);
    aux_data_t rec;
    // rec owns its lists until aux_data_release below.
    ASSERT_EQ(aux_data_from_wire(&wire, 9, "c", &rec), 1);
    EXPECT_EQ(rec.im, 5);
    EXPECT_EQ(rec.ic, 6);
    ASSERT_EQ(rec.integer_count, 3);
    EXPECT_EQ(rec.integer_list[2], 2);
    ASSERT_EQ(rec.string_count, 5);
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(std::string(rec.string_list[i].ptr, rec.string_list[i].length), reply.strings[i]);
    }
    aux_data_release(&rec);

    // A control message carries its type and class but no integers or strings.
    ASSERT_EQ(ImEncodeControl(AUX_DONE, kClass, 9, 1, 2, &bytes), 1);
    ASSERT_EQ(decode_from_server(bytes.data(), bytes.size(), &wire), 1);
    EXPECT_EQ(wire.head.type, AUX_DONE);
    EXPECT_EQ(wire.head.class_atom, kClass);
    EXPECT_EQ(wire.integer_count + wire.string_count, 0);
}

TEST_F(ImWireTest, NeverSendsACutReply) {
    ImMessage reply;
    reply.ints = {32, 1, 1};
    reply.strings = {"/u", "bad\xFF"};  // not EUC-JP
    std::vector<unsigned char> bytes;
    const char* why = nullptr;
    // One string that cannot be converted makes the whole reply fail instead of being dropped.
    // ImTextConvertible gives the same answer for both refused strings.
    EXPECT_EQ(ImEncodeDraw(reply, kClass, 9, &bytes, &why), 0);
    EXPECT_EQ(ImTextConvertible("bad\xFF"), 0);
    reply.strings = {"/u", std::string(40000, 'a')};  // 80000 bytes of UCS-2
    EXPECT_EQ(ImEncodeDraw(reply, kClass, 9, &bytes, &why), 0);
    EXPECT_EQ(ImTextConvertible(std::string(40000, 'a')), 0);
    EXPECT_EQ(ImTextConvertible("スタイル"), 1);
}

}  // namespace
