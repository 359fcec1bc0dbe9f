// GetPrivateProfileStrings: one pass over the file gives each key exactly
// what a GetPrivateProfileString call of its own gives.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "profile.h"
#include "temp_profile.h"

namespace {

// Every buffer is filled with kGuard before a read, so bytes the read leaves alone keep this value
// and a write past size shows as a changed byte when whole buffers are compared.
const char kGuard = '\x55';

// What the reads left behind: every buffer with its guard bytes, the
// returned lengths, and standard output.
struct Outcome {
    std::vector<std::string> buffers;  // size + 4 bytes each, guards included
    std::vector<int> lengths;
    std::string out;
};

// single_calls is the reference: one GetPrivateProfileString per key in request order, with stdout
// captured across the whole loop so diagnostics keep their order.
Outcome single_calls(const char* section, const std::vector<const char*>& keys, const char* def,
                     int size, const char* path) {
    Outcome o;
    testing::internal::CaptureStdout();
    for (const char* key : keys) {
        // Each buffer holds max(size, 0) plus four guard bytes: size -3 gives 4 bytes and size 64
        // gives 68, matching what one_pass allocates for the same size.
        std::string buf((size_t)(size > 0 ? size : 0) + 4, kGuard);
        // &buf[0] stays valid for size 0 or below because the four guard bytes keep the string
        // non-empty.
        o.lengths.push_back(GetPrivateProfileString(section, key, def, &buf[0], size, path));
        o.buffers.push_back(buf);
    }
    o.out = testing::internal::GetCapturedStdout();
    return o;
}

// one_pass builds identical guarded buffers, hands them all to GetPrivateProfileStrings in one
// call, and stores its returned count of found keys in *found.
Outcome one_pass(const char* section, const std::vector<const char*>& keys, const char* def,
                 int size, const char* path, int* found) {
    Outcome o;
    o.buffers.assign(keys.size(), std::string((size_t)(size > 0 ? size : 0) + 4, kGuard));
    // A length slot the call never writes keeps -7, so it shows up in the comparison against the
    // reference lengths.
    o.lengths.assign(keys.size(), -7);
    std::vector<char*> bufs;
    // The pointers are taken after assign has sized o.buffers, and they are used only by the call
    // below, before o is returned.
    for (std::string& b : o.buffers) bufs.push_back(&b[0]);
    testing::internal::CaptureStdout();
    *found = GetPrivateProfileStrings(section, keys.data(), (int)keys.size(), def, bufs.data(),
                                      size, path, o.lengths.data());
    o.out = testing::internal::GetCapturedStdout();
    return o;
}

// Keys present in the file: those whose value differs from a default that
// no entry holds, read with room for any line.
int present(const char* section, const std::vector<const char*>& keys, const char* path) {
    int n = 0;
    // A key counts as absent only when its read still gives back this marker as the default.
    const char* marker = "\x01no such value\x01";
    for (const char* key : keys) {
        // 20001 bytes is more than the largest size in the sweep, so a found value is not cut
        // before the comparison with the marker.
        std::vector<char> buf(20001);
        testing::internal::CaptureStdout();
        GetPrivateProfileString(section, key, marker, buf.data(), (int)buf.size(), path);
        // Captured output is dropped so "Wrong !!" lines from this count do not mix with the
        // output being compared.
        testing::internal::GetCapturedStdout();
        if (strcmp(buf.data(), marker) != 0) n++;
    }
    return n;
}

// Both reads get identical arguments, so any difference in a buffer (guards included), a length,
// the captured stdout or the found count is a mismatch; a null section or key is traced as
// "(null)".
void expect_same(const char* section, const std::vector<const char*>& keys, const char* def,
                 int size, const char* path) {
    SCOPED_TRACE(std::string("section ") + (section ? section : "(null)") + " size " +
                 std::to_string(size));
    Outcome want = single_calls(section, keys, def, size, path);
    int found = -1;
    Outcome got = one_pass(section, keys, def, size, path, &found);
    for (size_t i = 0; i < keys.size(); i++) {
        SCOPED_TRACE(std::string("key ") + (keys[i] ? keys[i] : "(null)"));
        EXPECT_EQ(got.buffers[i], want.buffers[i]);
        EXPECT_EQ(got.lengths[i], want.lengths[i]);
    }
    EXPECT_EQ(got.out, want.out);
    // present walks keys in order, so a repeated key counts once per listing: "ab" appears twice
    // in kKeys and adds 2 when found.
    EXPECT_EQ(found, present(section, keys, path));
}

const char kStyles[] =
    "orphan=before any header\n"
    "[スタイル]\n"
    "現在のスタイル=ABC\n"
    "spaced = x\n"
    "quoted=\"hello world\"\n"
    "onequote=\"\n"
    "twoquotes=\"\"\n"
    "inner=\"a\" \"b\"\n"
    "halfquoted=\"abc\n"
    "blanks=  v  \n"
    "a=\n"
    "ab=c\n"
    "ab=second ab\n"
    "a=b=c\n"
    ";cm=hidden\n"
    "cm=shown\n"
    "=empty key\n"
    "[not a header\n"
    "afterbracket=kept\n"
    "[スタイル]tail\n"
    "afterheaderlike=kept\n"
    "nul=ab\0cd\n"
    "crlf=x\r\n"
    "long="
    "0123456789012345678901234567890123456789012345678901234567890123456789\n"
    "[Other] comment\n"
    "k=first\n"
    "[Other]\n"
    "k=second\n"
    "[Case]\n"
    "v=1\n"
    "[スタイル]\n"
    "dup=only in the second\n";

// Keys in request order: repeats, prefixes of one another, keys holding "=",
// an empty key, absent keys and null.
const std::vector<const char*> kKeys = {
    "現在のスタイル",
    "spaced",
    "quoted",
    "onequote",
    "twoquotes",
    "inner",
    "halfquoted",
    "blanks",
    "a",
    "ab",
    "a=b",
    "cm",
    ";cm",
    "",
    "afterbracket",
    "afterheaderlike",
    "nul",
    "crlf",
    "long",
    "k",
    "dup",
    "orphan",
    "v",
    "ab",
    "missing",
    nullptr,
    "quoted",
    "現在の",
};

TEST(ProfileMulti, SameAsOneCallPerKey) {
    TempProfile styles(std::string(kStyles, sizeof kStyles - 1));
    const std::string crlf = std::string(TEZU_TEST_DATA) + "/core/crlf.ini";
    const std::string pad(19999 - 4, 'p');  // "pad=" + pad fills one read exactly
    // "y=tail" begins right after the 19999-byte first piece, so it is read as a line of its own;
    // [T] holds another y that the [S] pass must not reach.
    TempProfile split("[S]\npad=" + pad + "y=tail\nz=1\n[T]\ny=other\n");
    struct Case {
        const char* path;
        std::vector<const char*> sections;
        std::vector<const char*> keys;
    } cases[] = {
        {styles.path(), {"スタイル", "Other", "Case", "case", "Missing", "スタイ", nullptr}, kKeys},
        {crlf.c_str(),
         {"Env", "Style"},
         {"IDCode", "Version", "Empty", "Current", "Version", "none"}},
        {split.path(), {"S", "T"}, {"pad", "y", "z", "pad", "p"}},
        {"/nonexistent/dir/file.sty", {"S"}, {"k", "pad", nullptr}},
        {nullptr, {"S"}, {"k"}},
    };
    // Every path, section, size and default is crossed: the styles file alone gives 7 sections × 8
    // sizes × 3 defaults = 168 comparisons.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path ? c.path : "(null path)");
        for (const char* section : c.sections) {
            // The sizes cover a negative size, zero, one byte, cuts inside values, and 20000,
            // which holds the whole padded value.
            for (int size : {-3, 0, 1, 2, 5, 12, 64, 20000}) {
                for (const char* def : {"DEF", "", static_cast<const char*>(nullptr)}) {
                    expect_same(section, c.keys, def, size, c.path);
                }
            }
        }
    }
}

// A key found early does not stop the others; the pass ends at the section's
// end, so an entry of a later section of the same name is not read.
TEST(ProfileMulti, EachKeyTakesItsFirstEntryInTheFirstSection) {
    // For keys a, b, c, b: a gets 2, b gets its first entry 1, and c appears only in [T] and a
    // later [S], so it gets the default; a and both b's are found, giving 3.
    TempProfile f("[S]\nb=1\na=2\nb=3\n[T]\nc=4\n[S]\nc=5\n");
    const char* keys[] = {"a", "b", "c", "b"};
    char bufs[4][16];
    char* out[4] = {bufs[0], bufs[1], bufs[2], bufs[3]};
    int lengths[4] = {-1, -1, -1, -1};
    EXPECT_EQ(GetPrivateProfileStrings("S", keys, 4, "none", out, 16, f.path(), lengths), 3);
    EXPECT_STREQ(bufs[0], "2");
    EXPECT_STREQ(bufs[1], "1");
    EXPECT_STREQ(bufs[2], "none");
    EXPECT_STREQ(bufs[3], "1");
    // The length of the default "none" is 4.
    EXPECT_EQ(lengths[2], 4);
    // Without a length array the values are stored all the same.
    memset(bufs, 'G', sizeof bufs);
    // With a count of 2 only a and b are read, so bufs[2] keeps its 'G' fill.
    EXPECT_EQ(GetPrivateProfileStrings("S", keys, 2, "none", out, 16, f.path(), nullptr), 2);
    EXPECT_STREQ(bufs[0], "2");
    EXPECT_STREQ(bufs[1], "1");
    EXPECT_EQ(bufs[2][0], 'G');
}

// A key count of zero or below, a null key array or a null buffer array each give 0 and leave both
// the buffer and the length as they were.
TEST(ProfileMulti, NoKeysTouchNothing) {
    TempProfile f("[S]\na=1\n");
    char buf[4] = {'G', 'G', 'G', 'G'};
    char* out[1] = {buf};
    int length = -1;
    const char* keys[] = {"a"};
    EXPECT_EQ(GetPrivateProfileStrings("S", keys, 0, "d", out, 4, f.path(), &length), 0);
    EXPECT_EQ(GetPrivateProfileStrings("S", keys, -1, "d", out, 4, f.path(), &length), 0);
    EXPECT_EQ(GetPrivateProfileStrings("S", nullptr, 1, "d", out, 4, f.path(), &length), 0);
    EXPECT_EQ(GetPrivateProfileStrings("S", keys, 1, "d", nullptr, 4, f.path(), &length), 0);
    EXPECT_EQ(std::string(buf, 4), "GGGG");
    EXPECT_EQ(length, -1);
}

}  // namespace
