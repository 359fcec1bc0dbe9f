/*
 * JsonString, Ucs2ToUtf8 and the Json*Line builders make one-line JSON log records. The tests fix
 * the escaping, the UCS-2 to UTF-8 conversion with U+FFFD for broken input, and the exact field
 * order of message, control, dropped and note lines.
 */
#include "json_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "im_test_util.h"
#include "im_wire.h"

namespace {

TEST(JsonLog, EscapesStrings) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"plain", "\"plain\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"l1\nl2\r\t", "\"l1\\nl2\\r\\t\""},
        {std::string("\x01\x1f\x7f", 3), "\"\\u0001\\u001f\\u007f\""},
        {u8"スタイル", u8"\"スタイル\""},  // UTF-8 passes through
    };
    for (const auto& c : cases) EXPECT_EQ(JsonString(c.in), c.out) << c.in;
}

// A lone high surrogate becomes U+FFFD and the next unit still decodes. A trailing odd byte
// becomes U+FFFD too: units 0x41 and 0x42 given as 3 bytes give "A" and then U+FFFD for the half
// unit.
TEST(JsonLog, Ucs2BecomesUtf8) {
    const struct {
        std::vector<uint16_t> units;
        size_t bytes;
        std::string utf8;
    } cases[] = {
        {{0x0041}, 2, "A"},
        {{0x00E9, 0x3042, 0x2162}, 6, u8"éあⅢ"},
        {{0xD800, 0x0041}, 4, u8"\uFFFDA"},
        {{0x0041, 0x0042}, 3, u8"A\uFFFD"},
        {{}, 0, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Ucs2ToUtf8(reinterpret_cast<const unsigned char*>(c.units.data()), c.bytes),
                  c.utf8);
    }
}

TEST(JsonLog, MessageLinesCarryDirectionIntegersAndUtf8Strings) {
    ASSERT_TRUE(EucJpLocale());
    ImMessage m;
    m.im = 1;
    m.ic = 2;
    m.ints = {2305, 1, -1};
    m.strings = {"WXⅢ", "a\"b", ""};
    std::vector<unsigned char> bytes;
    ASSERT_EQ(ImEncodeDraw(m, 7, 9, &bytes, nullptr), 1);
    AuxWireMsg wire;
    ASSERT_EQ(decode_from_server(bytes.data(), bytes.size(), &wire), 1);
    // The reply's EUC-JP strings come out as UTF-8 and "a\"b" is escaped; ints keep their order
    // and sign.
    EXPECT_EQ(JsonMessageLine("out", "draw", wire),
              u8"{\"dir\":\"out\",\"type\":\"draw\",\"im\":1,\"ic\":2,\"ints\":[2305,1,-1],"
              u8"\"strings\":[\"WXⅢ\",\"a\\\"b\",\"\"]}");
    // The done line has dir out and no ints or strings; the dropped line has dir in and records
    // the byte count.
    EXPECT_EQ(JsonControlLine("done", 1, 1),
              "{\"dir\":\"out\",\"type\":\"done\",\"im\":1,\"ic\":1}");
    EXPECT_EQ(JsonDroppedLine("short", 12), "{\"dir\":\"in\",\"dropped\":\"short\",\"bytes\":12}");
    ImNote n;
    n.refused = 1;
    n.code = 2306;
    n.path = "/u/スタイル";
    n.text = "outside the user's folder";
    EXPECT_EQ(JsonNoteLine(n),
              u8"{\"dir\":\"note\",\"refused\":1,\"code\":2306,\"path\":\"/u/スタイル\","
              u8"\"text\":\"outside the user's folder\"}");
}

}  // namespace
