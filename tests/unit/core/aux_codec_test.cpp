// Aux message wire format (both directions), the link's text conversion, and
// whole messages built for sending and taken apart on receipt.
#include "aux_codec.h"
#include "aux_conv.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// UCS-2 bytes in host order.
std::string ucs2(const std::u16string& s) {
    // Each UTF-16 code unit becomes two bytes in the machine's own order, so u"ab" gives four
    // bytes, which are "a\0b\0" on a little-endian host.
    return std::string(reinterpret_cast<const char*>(s.data()), s.size() * 2);
}

// The views point into the caller's strings without copying them, so those strings must stay alive
// and unchanged while the views are used.
std::vector<AuxWireString> wire_strings(const std::vector<std::string>& strs) {
    std::vector<AuxWireString> out;
    for (const std::string& s : strs) {
        out.push_back({reinterpret_cast<const unsigned char*>(s.data()), s.size()});
    }
    return out;
}

// Asks the matching size function first, then gives the encoder exactly that capacity. Eight spare
// bytes set to 0xEE sit behind it, so a stray write just past the reported size shows up at
// buf[size].
Bytes encode(bool to_server, const AuxWireHeader& head, const std::vector<int32_t>& ints,
             const std::vector<std::string>& strs) {
    std::vector<AuxWireString> ws = wire_strings(strs);
    int ni = static_cast<int>(ints.size());
    int ns = static_cast<int>(ws.size());
    size_t size = to_server ? aux_wire_size_to_server(ni, ws.data(), ns)
                            : aux_wire_size_to_program(ni, ws.data(), ns);
    Bytes buf(size + 8, 0xEE);
    size_t n = to_server
                   ? encode_to_server(&head, ints.data(), ni, ws.data(), ns, buf.data(), size)
                   : encode_to_program(&head, ints.data(), ni, ws.data(), ns, buf.data(), size);
    EXPECT_EQ(n, size);
    EXPECT_EQ(buf[size], 0xEE) << "wrote past the size it reported";
    buf.resize(n);
    return buf;
}

// from_server decodes the program-bound layout that encode(false, ...) writes, and the other
// branch decodes the server-bound layout from encode(true, ...).
int decode(bool from_server, const Bytes& b, size_t size, AuxWireMsg* m) {
    return from_server ? decode_from_server(b.data(), size, m)
                       : decode_from_program(b.data(), size, m);
}

std::vector<int32_t> ints_of(const AuxWireMsg& m) {
    std::vector<int32_t> v;
    // Reads through the accessor rather than raw bytes, so the decoder's own byte order and bounds
    // handling are what get tested.
    for (int i = 0; i < m.integer_count; i++) v.push_back(aux_wire_integer(&m, i));
    return v;
}

// Walks the strings with a cursor that starts at m.strings. It also checks that the walk yields
// exactly string_count strings, so it catches a decoder whose count and layout disagree.
std::vector<std::string> strings_of(const AuxWireMsg& m) {
    std::vector<std::string> v;
    const unsigned char* cursor = m.strings;
    AuxWireString s;
    while (aux_wire_next_string(&m, &cursor, &s)) {
        v.emplace_back(reinterpret_cast<const char*>(s.text), s.length);
    }
    EXPECT_EQ(static_cast<int>(v.size()), m.string_count);
    return v;
}

// Looks at the first stored byte of the 16-bit value 1; it is 1 only on a little-endian host.
bool little_endian() {
    const uint16_t one = 1;
    unsigned char b;
    memcpy(&b, &one, 1);
    return b == 1;
}

// The text byte lengths are 10, 0, 1, 4 and 6, for 21 in all. The odd one-byte "A" and the empty
// string exercise every padding case, and 21 is the text_bytes value expected below.
const std::vector<std::string> kStrings = {ucs2(u"スタイルⅢ"), "", "A", ucs2(u"ab"), ucs2(u"abc")};
// Includes both 32-bit extremes, so any sign or width slip in the integer encoding changes a
// value.
const std::vector<int32_t> kInts = {2305, -1, 0x7FFFFFFF, static_cast<int32_t>(0x80000000)};

// The server-bound header carries only class_atom, im and ic. im = 0xFFFF checks that a 16-bit
// field keeps all its bits.
TEST(AuxWire, RoundTripsToServer) {
    AuxWireHeader head = {};
    head.class_atom = 0xDEADBEEF;
    head.im = 0xFFFF;
    head.ic = 7;
    Bytes b = encode(true, head, kInts, kStrings);
    AuxWireMsg m;
    ASSERT_EQ(decode_from_program(b.data(), b.size(), &m), 1);
    EXPECT_EQ(m.head.class_atom, 0xDEADBEEFu);
    EXPECT_EQ(m.head.im, 0xFFFF);
    EXPECT_EQ(m.head.ic, 7);
    EXPECT_EQ(ints_of(m), kInts);
    EXPECT_EQ(strings_of(m), kStrings);
    // The whole buffer is consumed, so nothing is left over after the last padded string.
    EXPECT_EQ(m.used, b.size());
    EXPECT_EQ(m.text_bytes, 10u + 0 + 1 + 4 + 6);
}

TEST(AuxWire, RoundTripsToProgram) {
    // Fields in aggregate order: class_atom, type, aux_index, im, ic, reserved, window1, window2,
    // point_x, point_y, as the checks below read them back.
    AuxWireHeader head = {0x01020304, AUX_DRAW, 9, 3, 0xABCD, 0x55667788, 11, 12, -5, 32767};
    Bytes b = encode(false, head, kInts, kStrings);
    AuxWireMsg m;
    ASSERT_EQ(decode_from_server(b.data(), b.size(), &m), 1);
    EXPECT_EQ(m.head.class_atom, 0x01020304u);
    EXPECT_EQ(m.head.type, AUX_DRAW);
    EXPECT_EQ(m.head.aux_index, 9);
    EXPECT_EQ(m.head.im, 3);
    EXPECT_EQ(m.head.ic, 0xABCD);
    EXPECT_EQ(m.head.reserved, 0x55667788u);
    EXPECT_EQ(m.head.window1, 11u);
    EXPECT_EQ(m.head.window2, 12u);
    EXPECT_EQ(m.head.point_x, -5);
    EXPECT_EQ(m.head.point_y, 32767);
    EXPECT_EQ(ints_of(m), kInts);
    EXPECT_EQ(strings_of(m), kStrings);
    // Indices past the last integer or below zero read as 0 instead of failing.
    EXPECT_EQ(aux_wire_integer(&m, 4), 0);
    EXPECT_EQ(aux_wire_integer(&m, -1), 0);

    // No integers and no strings: just the header.
    Bytes empty = encode(false, head, {}, {});
    // The program-bound header is 32 bytes, and its last four hold the two 16-bit counts (offset
    // 28 below).
    ASSERT_EQ(empty.size(), 32u);
    ASSERT_EQ(decode_from_server(empty.data(), empty.size(), &m), 1);
    EXPECT_EQ(m.integer_count, 0);
    EXPECT_EQ(m.string_count, 0);
}

TEST(AuxWire, PadsEachStringToFourBytes) {
    struct {
        size_t len;
        int pad;
    } cases[] = {{0, 2}, {1, 1}, {2, 0}, {3, 3}, {4, 2}, {5, 1}, {6, 0}, {65535, 3}};
    for (const auto& c : cases) {
        EXPECT_EQ(aux_wire_pad(c.len), c.pad) << c.len;
        EXPECT_EQ(aux_wire_string_size(c.len), 2 + c.len + c.pad) << c.len;
    }

    // The expected bytes assume little-endian order; the padding arithmetic above holds on any
    // host.
    if (!little_endian()) GTEST_SKIP() << "expected bytes are little-endian";
    // 4 text bytes then 2 pad, 6 then none, the empty string as length 0 and 2 pad.
    AuxWireHeader head = {};
    head.class_atom = 0x11223344;
    head.im = 0x0102;
    head.ic = 0x0304;
    Bytes b = encode(true, head, {-2}, {ucs2(u"AB"), ucs2(u"ABC"), ""});
    // Layout: atom, im, ic, integer count 1, string count 3, the integer -2, then "AB" (length 4
    // plus 2 pad), "ABC" (length 6, no pad) and the empty string (length 0 plus 2 pad), 36 bytes
    // in all.
    const Bytes expected = {0x44, 0x33, 0x22, 0x11, 0x02, 0x01, 0x04, 0x03,
                            0x01, 0x00, 0x03, 0x00, 0xFE, 0xFF, 0xFF, 0xFF,  //
                            0x04, 0x00, 0x41, 0x00, 0x42, 0x00, 0x00, 0x00,  //
                            0x06, 0x00, 0x41, 0x00, 0x42, 0x00, 0x43, 0x00,  //
                            0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(b, expected);
}

// Every prefix shorter than the message, and every count or length that
// claims more than the property holds, is refused.
TEST(AuxWire, RefusesShortAndLyingProperties) {
    // A message decoded "from server" must have been encoded for the program, hence
    // encode(!from_server, ...).
    for (bool from_server : {true, false}) {
        SCOPED_TRACE(from_server ? "from server" : "from program");
        AuxWireHeader head = {};
        head.class_atom = 1;
        Bytes good = encode(!from_server, head, {1, 2}, {ucs2(u"ab"), "", "xyz"});
        AuxWireMsg m;
        // Every truncation, down to zero bytes, must give 0 rather than a partly filled message.
        for (size_t size = 0; size < good.size(); size++) {
            EXPECT_EQ(decode(from_server, good, size, &m), 0) << "prefix of " << size;
        }
        // Extra bytes after a valid message are accepted, and used still reports only the
        // message's own size.
        Bytes longer = good;
        longer.insert(longer.end(), {9, 9, 9});
        ASSERT_EQ(decode(from_server, longer, longer.size(), &m), 1)
            << "trailing bytes are ignored";
        EXPECT_EQ(m.used, good.size());

        // The counts sit at the end of each header: at 28 in the 32-byte program-bound header and
        // at 8 in the 12-byte server-bound one. The first string follows the two 4-byte integers.
        size_t counts = from_server ? 28 : 8;
        size_t header = from_server ? 32 : 12;
        size_t first_string = header + 8;
        struct {
            const char* what;
            size_t offset;
            uint16_t value;
        } lies[] = {
            {"integer count", counts, 0xFFFF},
            {"integer count + 1 string", counts, 3},
            {"string count", counts + 2, 0xFFFF},
            {"one string more", counts + 2, 4},
            {"string length", first_string, 0xFFFF},
            {"string length longer by 4", first_string, 8},
            {"last string length", static_cast<size_t>(good.size() - 8), 7},
        };
        for (const auto& lie : lies) {
            Bytes bad = good;
            // Writes the 16-bit value in host order, over the field at that offset.
            memcpy(&bad[lie.offset], &lie.value, 2);
            EXPECT_EQ(decode(from_server, bad, bad.size(), &m), 0) << lie.what;
        }
    }
}

TEST(AuxWire, EncodersRefuseWhatDoesNotFit) {
    AuxWireHeader head = {};
    std::vector<std::string> strs = {ucs2(u"abc"), ""};
    std::vector<AuxWireString> ws = wire_strings(strs);
    int32_t ints[2] = {1, 2};
    size_t size = aux_wire_size_to_program(2, ws.data(), 2);
    Bytes buf(size);
    // Any capacity even one byte short of the exact size makes the encoder return 0. Only the
    // exact size succeeds.
    for (size_t cap = 0; cap < size; cap++) {
        EXPECT_EQ(encode_to_program(&head, ints, 2, ws.data(), 2, buf.data(), cap), 0u) << cap;
    }
    EXPECT_EQ(encode_to_program(&head, ints, 2, ws.data(), 2, buf.data(), size), size);

    // Counts and lengths beyond 16 bits, and negative counts.
    std::vector<int32_t> many(AUX_WIRE_MAX_COUNT + 1);
    // Large enough for the maximum integer count or the longest string, so only the counts, not
    // the buffer, decide refusal.
    Bytes big(16 + 4 * many.size() + 65540);
    EXPECT_EQ(aux_wire_size_to_server(AUX_WIRE_MAX_COUNT + 1, nullptr, 0), 0u);
    EXPECT_EQ(encode_to_server(&head, many.data(), AUX_WIRE_MAX_COUNT + 1, nullptr, 0, big.data(),
                               big.size()),
              0u);
    EXPECT_EQ(encode_to_server(&head, many.data(), AUX_WIRE_MAX_COUNT, nullptr, 0, big.data(),
                               big.size()),
              12u + 4 * AUX_WIRE_MAX_COUNT);
    std::string long_text(AUX_WIRE_MAX_COUNT + 1, 'a');
    AuxWireString too_long = {reinterpret_cast<const unsigned char*>(long_text.data()),
                              long_text.size()};
    EXPECT_EQ(encode_to_server(&head, nullptr, 0, &too_long, 1, big.data(), big.size()), 0u);
    too_long.length = AUX_WIRE_MAX_COUNT;
    // 12 header bytes, the 2-byte length, the text, and the 3 pad bytes that the pad table gives a
    // 65535-byte string.
    EXPECT_EQ(encode_to_server(&head, nullptr, 0, &too_long, 1, big.data(), big.size()),
              12u + 2 + AUX_WIRE_MAX_COUNT + 3);
    EXPECT_EQ(encode_to_server(&head, ints, -1, nullptr, 0, big.data(), big.size()), 0u);
}

TEST(AuxWire, AtomNames) {
    char name[64];
    // The name is the prefix, the suffix, an underscore and the decimal number. A 10-byte buffer
    // cannot hold it, so the call returns 0.
    ASSERT_EQ(aux_atom_name(name, sizeof name, "a.b.CustomizerAux", "_sx", 63), 1);
    EXPECT_STREQ(name, "a.b.CustomizerAux_sx_63");
    EXPECT_EQ(aux_atom_name(name, 10, "a.b.CustomizerAux", "_xs", 1), 0);
}

// Conversions run under the Japanese EUC locale; the converters are reopened
// for it.
class LinkConv : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // setlocale's returned string can be overwritten by later calls, so it is copied into
        // saved_ before the locale changes. Closing the converters makes the next conversion open
        // them afresh under the new locale.
        saved_ = setlocale(LC_ALL, nullptr);
        have_locale_ = setlocale(LC_ALL, "ja_JP.eucJP") != nullptr;
        aux_conv_close();
    }
    static void TearDownTestSuite() {
        aux_conv_close();
        setlocale(LC_ALL, saved_.c_str());
    }
    // A missing locale fails each test instead of skipping it, so a machine without it cannot pass
    // silently.
    void SetUp() override { ASSERT_TRUE(have_locale_) << "locale ja_JP.eucJP is missing"; }

    // The converter advances p and lowers left as it writes. The check ties the two together, and
    // errno is read straight after the call, before anything else can change it.
    static std::string to_ucs2(const std::string& in, size_t space, int* result, int* err) {
        std::string out(space, '\0');
        char* p = &out[0];
        size_t left = space;
        *result = IIimpConvertToUTF16(in.data(), in.size(), &p, &left);
        *err = errno;
        EXPECT_EQ(static_cast<size_t>(p - out.data()), space - left);
        out.resize(static_cast<size_t>(p - out.data()));
        return out;
    }
    static std::string from_ucs2(const std::string& in, size_t space, int* result, int* err) {
        std::string out(space, '\0');
        char* p = &out[0];
        size_t left = space;
        *result = IIimpConvertFromUTF16(in.data(), in.size(), &p, &left);
        *err = errno;
        EXPECT_EQ(static_cast<size_t>(p - out.data()), space - left);
        out.resize(static_cast<size_t>(p - out.data()));
        return out;
    }

    static std::string saved_;
    static bool have_locale_;
};
std::string LinkConv::saved_;
bool LinkConv::have_locale_ = false;

// Output room is 2 bytes per EUC byte toward UCS-2 and 3 bytes per UTF-16 unit back, the most
// either direction can need. The empty case therefore runs with zero room.
TEST_F(LinkConv, ConvertsBothWays) {
    struct {
        const char* euc;
        std::u16string ucs;
    } cases[] = {
        {"スタイルⅢ", u"スタイルⅢ"},  // NEC row 13 (absent from plain EUC-JP)
        {"－", u"\uFF0D"},            // full-width hyphen-minus, ditto
        {"ABC", u"ABC"},
        {"ｱ", u"\uFF71"},   // half-width kana, two bytes with SS2
        {"丂", u"\u4E02"},  // JIS X 0212, three bytes with SS3
        {"", u""},
    };
    int r, err;
    for (const auto& c : cases) {
        std::string ucs = ucs2(c.ucs);
        EXPECT_EQ(to_ucs2(c.euc, 2 * strlen(c.euc), &r, &err), ucs) << c.euc;
        EXPECT_EQ(r, 0) << c.euc;
        EXPECT_EQ(from_ucs2(ucs, 3 * c.ucs.size(), &r, &err), c.euc) << c.euc;
        EXPECT_EQ(r, 0) << c.euc;
    }
}

// Long texts pass the 4096-byte intermediate buffer in several chunks; the
// ASCII prefix moves where the three-byte UTF-8 characters meet its edges.
TEST_F(LinkConv, LongTextCrossesChunkEdges) {
    // k from 0 to 3 shifts the katakana by one byte each time, so the three-byte UTF-8 forms meet
    // the 4096-byte chunk boundary at every offset. The room given is exactly the output size,
    // with no slack.
    for (size_t k = 0; k < 4; k++) {
        std::string euc(k, 'a');
        std::u16string u(k, u'a');
        for (int i = 0; i < 3000; i++) {
            euc += "ア";
            u += u"ア";
        }
        euc += "Ⅲ";
        u += u"Ⅲ";
        int r, err;
        std::string ucs = ucs2(u);
        EXPECT_EQ(to_ucs2(euc, ucs.size(), &r, &err), ucs) << k;
        EXPECT_EQ(r, 0) << k;
        EXPECT_EQ(from_ucs2(ucs, euc.size(), &r, &err), euc) << k;
        EXPECT_EQ(r, 0) << k;
    }
}

TEST_F(LinkConv, FailuresKeepWhatWasConverted) {
    struct {
        bool to;
        std::string in;
        size_t space;
        int err;
        std::string out;
    } cases[] = {
        {true, "ab\xA4", 16, EINVAL, ucs2(u"ab")},       // ends inside a character
        {true, "ab\xFF\xFEz", 16, EILSEQ, ucs2(u"ab")},  // not EUC-JP
        {true, "abc", 5, E2BIG, ucs2(u"ab")},            // output full
        {false, ucs2(u"a\u0E01b"), 16, EILSEQ, "a"},     // no EUC-JP form
        {false, ucs2(u"ab") + "c", 16, EINVAL, "ab"},    // odd byte count
        {false, ucs2(u"アイ"), 3, E2BIG, "ア"},
    };
    // For E2BIG, "abc" with 5 bytes fits two UCS-2 units, and "アイ" with 3 bytes fits only ア's two
    // EUC bytes. In every failure the call returns -1 and keeps what it converted before stopping.
    for (const auto& c : cases) {
        int r, err;
        std::string out =
            c.to ? to_ucs2(c.in, c.space, &r, &err) : from_ucs2(c.in, c.space, &r, &err);
        EXPECT_EQ(r, -1) << c.in;
        EXPECT_EQ(err, c.err) << c.in;
        EXPECT_EQ(out, c.out) << c.in;
    }
}

// A UTF-8 desktop changes only the widgets: the link still carries the
// program's EUC-JP, NEC row 13 included.
TEST_F(LinkConv, Utf8LocaleKeepsEucJpOnTheLink) {
    // The input bytes are EUC-JP, and left goes from 16 to 12 because two UCS-2 units are written.
    // The end of the test restores eucJP and closes the converters again so later tests reopen
    // under it.
    if (!setlocale(LC_ALL, "ja_JP.UTF-8")) GTEST_SKIP() << "locale ja_JP.UTF-8 is missing";
    aux_conv_close();
    int r, err;
    std::string in = "アA";
    std::string out(16, '\0');
    char* p = &out[0];
    size_t left = out.size();
    r = IIimpConvertToUTF16(in.data(), in.size(), &p, &left);
    out.resize(static_cast<size_t>(p - out.data()));
    EXPECT_EQ(r, 0);
    EXPECT_EQ(out, ucs2(u"アA"));
    EXPECT_EQ(left, 12u);
    EXPECT_EQ(from_ucs2(ucs2(u"Ⅲx"), 8, &r, &err), "Ⅲx");
    EXPECT_EQ(r, 0);

    setlocale(LC_ALL, "ja_JP.eucJP");
    aux_conv_close();
}

TEST_F(LinkConv, BuildsMessagesForTheServer) {
    // Starting from a null buffer of size 0 lets the builder allocate. The result is released with
    // free.
    unsigned char* buf = nullptr;
    size_t buf_size = 0;
    int ints[3] = {2306, 3, 2};
    // Lengths count EUC bytes: 13 for the path, 12 for six two-byte katakana, and 4 for two. Each
    // string arrives on the wire as UCS-2.
    aux_string_t strs[4] = {{13, "/home/x/a.sty"}, {12, "カスタマイズ"}, {4, "キー"}, {0, ""}};
    aux_data_t msg = {};
    msg.im = 0x1234;
    msg.ic = 0x5678;
    msg.integer_count = 3;
    msg.integer_list = ints;
    msg.string_count = 4;
    msg.string_list = strs;
    size_t n = aux_build_to_server(&msg, 77, &buf, &buf_size);
    ASSERT_GT(n, 0u);
    AuxWireMsg m;
    ASSERT_EQ(decode_from_program(buf, n, &m), 1);
    EXPECT_EQ(m.used, n);
    EXPECT_EQ(m.head.class_atom, 77u);
    EXPECT_EQ(m.head.im, 0x1234);
    EXPECT_EQ(m.head.ic, 0x5678);
    EXPECT_EQ(ints_of(m), std::vector<int32_t>({2306, 3, 2}));
    EXPECT_EQ(strings_of(m), std::vector<std::string>({ucs2(u"/home/x/a.sty"),
                                                       ucs2(u"カスタマイズ"), ucs2(u"キー"), ""}));

    // A smaller message reuses the buffer as it is.
    unsigned char* kept = buf;
    // A message no larger than the current capacity must leave both the pointer and the size
    // untouched.
    size_t kept_size = buf_size;
    msg.string_count = 1;
    EXPECT_GT(aux_build_to_server(&msg, 77, &buf, &buf_size), 0u);
    EXPECT_EQ(buf, kept);
    EXPECT_EQ(buf_size, kept_size);

    // Nothing to carry: just the header.
    msg.integer_count = 0;
    msg.string_count = 0;
    // Twelve bytes is the bare server-bound header with both counts zero.
    EXPECT_EQ(aux_build_to_server(&msg, 77, &buf, &buf_size), 12u);
    free(buf);
}

// A string that cannot be carried whole stops the message: a write must never
// store a cut or emptied value.
TEST_F(LinkConv, RefusesMessagesThatCannotBeCarriedWhole) {
    std::string too_long(40000, 'a');  // 80000 bytes of UCS-2
    struct {
        const char* what;
        aux_string_t str;
        int ns;
    } cases[] = {
        {"unconvertible", {4, "ab\xFF\xFE"}, 1},
        {"incomplete", {3, "ab\xA4"}, 1},
        {"over 65535 bytes", {static_cast<int>(too_long.size()), too_long.c_str()}, 1},
        {"negative length", {-1, "x"}, 1},
        {"negative count", {1, "x"}, -1},
    };
    // Each bad string comes after a good "キー", or the count is negative. The builder must return 0
    // and print a diagnostic containing "aux ". buf is freed either way, since it may have been
    // allocated before the refusal.
    for (const auto& c : cases) {
        unsigned char* buf = nullptr;
        size_t buf_size = 0;
        int ints[2] = {2305, 1};
        aux_string_t strs[2] = {{4, "キー"}, c.str};
        aux_data_t msg = {};
        msg.integer_count = 2;
        msg.integer_list = ints;
        msg.string_count = c.ns < 0 ? c.ns : 2;
        msg.string_list = strs;
        testing::internal::CaptureStderr();
        EXPECT_EQ(aux_build_to_server(&msg, 1, &buf, &buf_size), 0u) << c.what;
        EXPECT_NE(testing::internal::GetCapturedStderr().find("aux "), std::string::npos) << c.what;
        free(buf);
    }
}

TEST_F(LinkConv, TurnsReceivedPropertiesIntoDrawRecords) {
    AuxWireHeader head = {};
    head.type = AUX_DRAW;
    head.im = 2;
    head.ic = 0xFFFF;
    // Strings 2 and 3 fail: "A" + "B" has an odd byte count after one unit, and U+0E01 has no
    // EUC-JP form. Those failures are what produce the two diagnostics checked below.
    std::vector<std::string> strs = {ucs2(u"キー"), "", ucs2(u"A") + "B", ucs2(u"\u0E01x"),
                                     ucs2(u"WXⅢ")};
    Bytes b = encode(false, head, {2305, 0, 2}, strs);
    AuxWireMsg m;
    ASSERT_EQ(decode_from_server(b.data(), b.size(), &m), 1);
    aux_data_t rec;
    testing::internal::CaptureStderr();
    // The index and name passed here become rec.aux_index and rec.aux_name, since the received
    // header does not supply them.
    ASSERT_EQ(aux_data_from_wire(&m, 9, "cls", &rec), 1);
    std::string diag = testing::internal::GetCapturedStderr();
    EXPECT_NE(diag.find("received string 2"), std::string::npos) << diag;
    EXPECT_NE(diag.find("received string 3"), std::string::npos) << diag;

    EXPECT_EQ(rec.type, AUX_DRAW);
    EXPECT_EQ(rec.im, 2);
    EXPECT_EQ(rec.ic, 0xFFFF);
    EXPECT_EQ(rec.aux_index, 9);
    EXPECT_STREQ(rec.aux_name, "cls");
    ASSERT_EQ(rec.integer_count, 3);
    EXPECT_EQ(std::vector<int>(rec.integer_list, rec.integer_list + 3),
              std::vector<int>({2305, 0, 2}));
    // Strings that fail to convert stay as far as they got; the ones after
    // them are whole.
    const char* expected[] = {"キー", "", "A", "", "WXⅢ"};
    ASSERT_EQ(rec.string_count, 5);
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(rec.string_list[i].length, static_cast<int>(strlen(expected[i]))) << i;
        EXPECT_STREQ(rec.string_list[i].ptr, expected[i]) << i;
    }
    // Releasing frees the record's storage and leaves the storage pointer null.
    aux_data_release(&rec);
    EXPECT_EQ(rec.storage, nullptr);
}

}  // namespace
