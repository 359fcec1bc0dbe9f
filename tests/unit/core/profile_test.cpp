// GetPrivateProfileString on small profile files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "profile.h"
#include "temp_profile.h"

namespace {

struct Read {
    int count;
    std::string value;
    std::string out;  // what went to standard output
};

Read read_entry(const char* section, const char* key, const char* def, int size, const char* path) {
    std::vector<char> buf(size + 1, '\x55');
    testing::internal::CaptureStdout();
    int n = GetPrivateProfileString(section, key, def, buf.data(), size, path);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(buf[size], '\x55') << "wrote past size";
    EXPECT_EQ((size_t)n, strlen(buf.data())) << "count differs from the stored text";
    return {n, std::string(buf.data()), out};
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
    ";cm=hidden\n"
    "cm=shown\n"
    "[not a header\n"
    "afterbracket=kept\n"
    "[スタイル]tail\n"
    "afterheaderlike=kept\n"
    "nul=ab\0cd\n"
    "[Other] comment\n"
    "k=first\n"
    "[Other]\n"
    "k=second\n"
    "[Case]\n"
    "v=1\n"
    "[ Blank]\n"
    "w=2\n"
    "[スタイル]\n"
    "dup=only in the second\n";

TEST(Profile, ReadsEntriesByTheLineRules) {
    TempProfile f(std::string(kStyles, sizeof kStyles - 1));
    struct Case {
        const char* section;
        const char* key;
        const char* expect;  // "DEF" when the default comes back
    } cases[] = {
        {"スタイル", "現在のスタイル", "ABC"},
        {"スタイル", "現在の", "DEF"},          // "=" must follow the key at once
        {"スタイル", "spaced", "DEF"},          // blanks before "="
        {"スタイル", "quoted", "hello world"},  // quotes stripped
        {"スタイル", "onequote", "\""},         // one quote is not a pair
        {"スタイル", "twoquotes", ""},
        {"スタイル", "inner", "a\" \"b"},  // only the outer pair goes
        {"スタイル", "halfquoted", "\"abc"},
        {"スタイル", "blanks", "  v  "},  // value keeps its blanks
        {"スタイル", "a", "DEF"},         // "a=" is shorter than 3 bytes
        {"スタイル", "ab", "c"},
        {"スタイル", "cm", "shown"},  // the commented line is skipped
        {"スタイル", ";cm", "DEF"},
        {"スタイル", "afterbracket", "kept"},  // "[..." without "]" is ordinary
        {"スタイル", "afterheaderlike", "kept"},
        {"スタイル", "nul", "ab"},      // line cut at NUL
        {"スタイル", "k", "first"},     // "[Other] comment" does not close it
        {"スタイル", "dup", "DEF"},     // only the first section is searched
        {"スタイル", "orphan", "DEF"},  // lines before any header
        {"Other", "k", "first"},        // text after "]" ignored when opening
        {"Other", "v", "DEF"},          // "[Other]" closes the section
        {"Case", "v", "1"},
        {"case", "v", "DEF"},   // section names keep their case
        {"Blank", "w", "DEF"},  // blank after "["
        {"Missing", "k", "DEF"},
        {"スタイ", "現在のスタイル", "DEF"},  // "]" must follow the name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + " / " + c.key);
        Read r = read_entry(c.section, c.key, "DEF", 256, f.path());
        EXPECT_EQ(r.value, c.expect);
        EXPECT_EQ(r.count, (int)strlen(c.expect));
        EXPECT_EQ(r.out, "");
    }
}

// Over an open stream: what the read by path gives, taken from the stream's
// current position; the stream stays open, and no stream gives the default.
TEST(Profile, StreamReadsAsByPath) {
    std::string text(kStyles, sizeof kStyles - 1);
    TempProfile f(text);
    FILE* fp = fmemopen(&text[0], text.size(), "r");
    ASSERT_NE(fp, nullptr);
    for (const char* section : {"スタイル", "Other", "Missing", ""}) {
        for (const char* key : {"現在のスタイル", "quoted", "nul", "k", "dup", "a", ""}) {
            for (int size : {1, 4, 256}) {
                SCOPED_TRACE(std::string(section) + " / " + key + " / " + std::to_string(size));
                const Read want = read_entry(section, key, "DEF", size, f.path());
                std::vector<char> buf(size + 1, '\x55');
                rewind(fp);
                testing::internal::CaptureStdout();
                const int n =
                    GetPrivateProfileStringFrom(section, key, "DEF", buf.data(), size, fp);
                EXPECT_EQ(testing::internal::GetCapturedStdout(), want.out);
                EXPECT_EQ(n, want.count);
                EXPECT_EQ(std::string(buf.data()), want.value);
                EXPECT_EQ(buf[size], '\x55');

                // The bytes already read give the same.
                std::vector<char> in(size + 1, '\x55');
                char* const bufs[] = {in.data()};
                int len = -1;
                testing::internal::CaptureStdout();
                GetPrivateProfileStringsIn(section, &key, 1, "DEF", bufs, size, text.data(),
                                           text.size(), &len);
                EXPECT_EQ(testing::internal::GetCapturedStdout(), want.out);
                EXPECT_EQ(len, want.count);
                EXPECT_EQ(std::string(in.data()), want.value);
                EXPECT_EQ(in[size], '\x55');
            }
        }
    }
    fclose(fp);

    std::string two = "[S]\nk=1\n[T]\nk=2\n";
    fp = fmemopen(&two[0], two.size(), "r");
    ASSERT_NE(fp, nullptr);
    char buf[8];
    EXPECT_EQ(GetPrivateProfileStringFrom("S", "k", "DEF", buf, sizeof buf, fp), 1);
    EXPECT_STREQ(buf, "1");
    EXPECT_EQ(GetPrivateProfileStringFrom("T", "k", "DEF", buf, sizeof buf, fp), 1);
    EXPECT_STREQ(buf, "2");
    EXPECT_EQ(GetPrivateProfileStringFrom("S", "k", "DEF", buf, sizeof buf, fp), 3);  // at the end
    EXPECT_STREQ(buf, "DEF");
    fclose(fp);
    EXPECT_EQ(GetPrivateProfileStringFrom("S", "k", "DEF", buf, sizeof buf, nullptr), 3);
    EXPECT_STREQ(buf, "DEF");
}

TEST(Profile, CrLfLines) {
    const std::string path = std::string(TEZU_TEST_DATA) + "/core/crlf.ini";
    struct Case {
        const char* section;
        const char* key;
        const char* expect;
    } cases[] = {
        {"Env", "IDCode", "TEZUSTYLE12"},
        {"Env", "Version", "4.00"},   // quotes found once the CR is gone
        {"Env", "Empty", ""},         // an empty value, not the default
        {"Env", "Current", "DEF"},    // "[Style]" CR LF ends the section
        {"Style", "Current", "ABC"},  // last line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + " / " + c.key);
        Read r = read_entry(c.section, c.key, "DEF", 64, path.c_str());
        EXPECT_EQ(r.value, c.expect);
    }
}

TEST(Profile, MissingFileGivesDefaultCutToSize) {
    struct Case {
        const char* def;
        int size;
        const char* expect;
    } cases[] = {
        {"default", 64, "default"},
        {"default", 4, "def"},
        {"", 64, ""},
        {nullptr, 64, ""},
    };
    for (const Case& c : cases) {
        Read r = read_entry("S", "k", c.def, c.size, "/nonexistent/dir/file.sty");
        EXPECT_EQ(r.value, c.expect);
        EXPECT_EQ(r.out, "");
    }
}

// "Wrong !!" goes out when the whole line (key, "=", value) is longer than
// size; the value is cut to size - 1 bytes and then loses a surrounding pair
// of quotes only if both survived the cut.
TEST(Profile, TruncationAndDiagnostic) {
    const std::string big(300, 'v');
    TempProfile f("[S]\nbig=" + big + "\nb=12345678\nq=\"ab\"\n");
    struct Case {
        const char* key;
        int size;
        std::string expect;
        bool wrong;
    } cases[] = {
        {"big", 256, big.substr(0, 255), true},
        {"big", 303, big, true},  // the 304-byte line is longer than size
        {"big", 304, big, false},
        {"b", 10, "12345678", false},  // line "b=12345678" is exactly 10 bytes
        {"b", 9, "12345678", true},
        {"b", 8, "1234567", true},
        {"q", 6, "ab", false},  // line "q=\"ab\"" is 6 bytes
        {"q", 5, "ab", true},
        {"q", 4, "\"ab", true},  // closing quote cut off: nothing stripped
        {"q", 3, "\"a", true},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " size " + std::to_string(c.size));
        Read r = read_entry("S", c.key, "DEF", c.size, f.path());
        EXPECT_EQ(r.value, c.expect);
        EXPECT_EQ(r.count, (int)c.expect.size());
        EXPECT_EQ(r.out, c.wrong ? "Wrong !!\n" : "");
    }
}

// Sizes 0 and 1 leave every byte of the buffer but the first alone, and
// size 0 writes nothing at all.
TEST(Profile, TinySizesStayInsideTheBuffer) {
    TempProfile f("[S]\nk=value\n");
    for (const char* key : {"k", "absent"}) {
        for (int size : {0, 1}) {
            SCOPED_TRACE(std::string(key) + " size " + std::to_string(size));
            char buf[8];
            memset(buf, 'G', sizeof buf);
            testing::internal::CaptureStdout();
            int n = GetPrivateProfileString("S", key, "default", buf, size, f.path());
            testing::internal::GetCapturedStdout();
            EXPECT_EQ(n, 0);
            EXPECT_EQ(buf[0], size == 1 ? '\0' : 'G');
            EXPECT_EQ(std::string(buf + 1, 7), "GGGGGGG");
        }
    }
    char guard = 'G';
    testing::internal::CaptureStdout();
    EXPECT_EQ(GetPrivateProfileString("S", "k", "d", &guard, -5, f.path()), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(guard, 'G');
}

// A physical line is read in pieces of at most 19999 bytes; what follows the
// first piece is a line of its own.
TEST(Profile, LongLinesAreSplitAtTheReadSize) {
    const std::string pad(19999 - 4, 'p');  // "pad=" + pad fills one read exactly
    TempProfile f("[S]\npad=" + pad + "y=tail\nz=1\n");
    Read r = read_entry("S", "pad", "DEF", 20000, f.path());
    EXPECT_EQ(r.value, pad);
    EXPECT_EQ(read_entry("S", "y", "DEF", 64, f.path()).value, "tail");
    EXPECT_EQ(read_entry("S", "z", "DEF", 64, f.path()).value, "1");

    // The same out of the bytes already read, the last line without its LF.
    const std::string text = "[S]\npad=" + pad + "y=tail\nz=1";
    static char a[20000], b[20000], c[64];
    const char* keys[] = {"pad", "y", "z"};
    char* const bufs[] = {a, b, c};
    EXPECT_EQ(GetPrivateProfileStringsIn("S", keys, 2, "DEF", bufs, 20000, text.data(), text.size(),
                                         nullptr),
              2);
    EXPECT_EQ(std::string(a), pad);
    EXPECT_STREQ(b, "tail");
    EXPECT_EQ(GetPrivateProfileStringsIn("S", keys + 2, 1, "DEF", bufs + 2, 64, text.data(),
                                         text.size(), nullptr),
              1);
    EXPECT_STREQ(c, "1");
}

}  // namespace
