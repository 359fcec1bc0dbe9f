#include "profile_edit.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "im_test_util.h"
#include "profile_edit_model.h"

namespace {

// Every edit is checked twice: the exact bytes (everything but the entry's
// line kept), and what the customizer's reader then finds.
class ProfileEditTest : public ::testing::Test {
protected:
    std::string Write(const std::string& text) {
        std::string path = dir_ / "p.conf";
        WriteAll(path, text);
        return path;
    }
    std::string ReadBack(const std::string& text, const ProfileEdit& e) {
        return ProfileValue(Write(text), e.section, e.key);
    }
    ScratchDir dir_;
};

TEST_F(ProfileEditTest, SetsValueAsTheReaderSeesIt) {
    const std::string long_line(30000, 'x');
    const struct {
        const char* what;
        std::string before;
        ProfileEdit edit;
        std::string after;
    } cases[] = {
        {"existing key",
         "[A]\nk=old\nz=1\n[B]\nk=b\n",
         {"A", "k", "new"},
         "[A]\nk=new\nz=1\n[B]\nk=b\n"},
        {"new key goes after the last entry, before the blank line",
         "[A]\nz=1\n\n[B]\nk=b\n",
         {"A", "k", "v"},
         "[A]\nz=1\nk=v\n\n[B]\nk=b\n"},
        {"new section",
         "[A]\nz=1\n",
         {"スタイル", "現在のスタイル", "TEZU12"},
         "[A]\nz=1\n\n[スタイル]\n現在のスタイル=TEZU12\n"},
        {"new section after a blank line",
         "[A]\nz=1\n\n",
         {"S", "k", "v"},
         "[A]\nz=1\n\n[S]\nk=v\n"},
        {"empty file", "", {"S", "k", "v"}, "[S]\nk=v\n"},
        {"last line without newline", "[A]\nz=1", {"A", "k", "v"}, "[A]\nz=1\nk=v\n"},
        {"CR LF file, existing key",
         "[A]\r\nk=old\r\nz=1\r\n",
         {"A", "k", "new"},
         "[A]\r\nk=new\r\nz=1\r\n"},
        {"CR LF file, new key", "[A]\r\nz=1\r\n", {"A", "k", "v"}, "[A]\r\nz=1\r\nk=v\r\n"},
        {"CR LF file, new section",
         "[A]\r\nz=1\r\n",
         {"S", "k", "v"},
         "[A]\r\nz=1\r\n\r\n[S]\r\nk=v\r\n"},
        {"value in quotes keeps them",
         "[A]\nk=old\n",
         {"A", "k", "\"abc\""},
         "[A]\nk=\"\"abc\"\"\n"},
        {"a lone quote is written as it is", "[A]\n", {"A", "k", "\""}, "[A]\nk=\"\n"},
        {"blanks in the value stay", "[A]\n", {"A", "k", "  a b  "}, "[A]\nk=  a b  \n"},
        {"longer key with the same start is another key",
         "[A]\nkey2=x\n",
         {"A", "key", "v"},
         "[A]\nkey2=x\nkey=v\n"},
        {"blanks around = make another key", "[A]\nk = x\n", {"A", "k", "v"}, "[A]\nk = x\nk=v\n"},
        {"only the first section of a name",
         "[A]\nz=1\n[B]\n[A]\nk=old\n",
         {"A", "k", "v"},
         "[A]\nz=1\nk=v\n[B]\n[A]\nk=old\n"},
        {"commented entry is not the entry",
         "[A]\n;k=old\n",
         {"A", "k", "v"},
         "[A]\n;k=old\nk=v\n"},
        {"text after the header's bracket",
         "[A] note\nk=old\n",
         {"A", "k", "v"},
         "[A] note\nk=v\n"},
        {"header with a blank inside is another section",
         "[ A]\nk=old\n",
         {"A", "k", "v"},
         "[ A]\nk=old\n\n[A]\nk=v\n"},
        {"case differs: another section",
         "[a]\nk=old\n",
         {"A", "k", "v"},
         "[a]\nk=old\n\n[A]\nk=v\n"},
        {"lines before the first header belong to none",
         "k=top\n[A]\n",
         {"A", "k", "v"},
         "k=top\n[A]\nk=v\n"},
        {"a bracket line not ending in ] does not end the section",
         "[A]\nz=1\n[B x\nk=old\n",
         {"A", "k", "v"},
         "[A]\nz=1\n[B x\nk=v\n"},
        {"garbage after a CR in the entry line goes",
         "[A]\nk=old\rjunk\nz=1\n",
         {"A", "k", "v"},
         "[A]\nk=v\nz=1\n"},
        {"over-long line elsewhere kept",
         "[A]\nx=" + long_line + "\nk=old\n",
         {"A", "k", "v"},
         "[A]\nx=" + long_line + "\nk=v\n"},
        {"over-long entry replaced whole",
         "[A]\nk=" + long_line + "\nz=1\n",
         {"A", "k", "v"},
         "[A]\nk=v\nz=1\n"},
    };
    for (const auto& c : cases) {
        std::string text = c.before;
        const char* why = "";
        ASSERT_EQ(ProfileSetValue(&text, c.edit, &why), 1) << c.what << ": " << why;
        EXPECT_EQ(text, c.after) << c.what;
        EXPECT_EQ(ReadBack(text, c.edit), c.edit.value) << c.what;
    }
}

TEST_F(ProfileEditTest, EmptyValueReplacesTheOldOne) {
    // "k=" is too short for the reader: it reads like a missing entry, which
    // callers take as an empty value.
    std::string text = "[A]\nkey=old\nk=old\n";
    ASSERT_EQ(ProfileSetValues(&text, {{"A", "key", ""}, {"A", "k", ""}}, nullptr), 1);
    EXPECT_EQ(text, "[A]\nkey=\nk=\n");
    std::string path = Write(text);
    EXPECT_EQ(ProfileValue(path, "A", "key", ""), "");
    EXPECT_EQ(ProfileValue(path, "A", "k", ""), "");
}

TEST_F(ProfileEditTest, RefusesWhatTheReaderCouldNotFindAgain) {
    const std::string too_long(PROFILE_MAX_ENTRY, 'v');
    const struct {
        const char* what;
        ProfileEdit edit;
    } cases[] = {
        {"empty section", {"", "k", "v"}},
        {"] in the section", {"A]", "k", "v"}},
        {"empty key", {"A", "", "v"}},
        {"= in the key", {"A", "k=x", "v"}},
        {"key starting with [", {"A", "[k", "v"}},
        {"key starting with ;", {"A", ";k", "v"}},
        {"LF in the value (would add a line)", {"A", "k", "v\n[B]"}},
        {"CR in the value", {"A", "k", "v\rx"}},
        {"NUL in the value", {"A", "k", std::string("v\0x", 3)}},
        {"LF in the key", {"A", "k\nx", "v"}},
        {"LF in the section", {"A\nB", "k", "v"}},
        {"line longer than the reader's", {"A", "k", too_long}},
    };
    for (const auto& c : cases) {
        std::string text = "[A]\nk=old\n";
        const char* why = nullptr;
        EXPECT_EQ(ProfileSetValue(&text, c.edit, &why), 0) << c.what;
        EXPECT_NE(why, nullptr) << c.what;
        EXPECT_EQ(text, "[A]\nk=old\n") << c.what;
    }
}

TEST_F(ProfileEditTest, EntryHiddenInAnOverLongLineIsRefused) {
    // The reader splits a 19999-byte piece off this line and sees "k=old" as
    // the entry; editing it would cut the line in two.
    std::string text = "[A]\nx=" + std::string(PROFILE_READ_LINE - 3, 'a') + "k=old\n";
    ASSERT_EQ(ProfileValue(Write(text), "A", "k"), "old");
    std::string before = text;
    EXPECT_EQ(ProfileSetValue(&text, {"A", "k", "new"}, nullptr), 0);
    EXPECT_EQ(text, before);
}

// A line starting with "[" but not ending in "]" opens a section without
// ending the one before.
bool HasUnclosedHeader(const std::string& text) {
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        line = line.substr(0, line.find('\r'));
        if (line.size() >= 3 && line[0] == '[' && line.back() != ']') return true;
        pos = end + 1;
    }
    return false;
}

TEST_F(ProfileEditTest, EditSeenByAnOverlappingSectionIsRefused) {
    // "[A] x" opens A but does not end B: a line added to A is read in B too.
    std::string text = "[B]\nz=1\n[A] x\ny=2\n";
    EXPECT_EQ(ProfileSetValue(&text, {"A", "k", "v"}, nullptr), 0);
    EXPECT_EQ(text, "[B]\nz=1\n[A] x\ny=2\n");
    // A key B already has elsewhere is safe to add.
    EXPECT_EQ(ProfileSetValue(&text, {"A", "z", "v"}, nullptr), 1);
    EXPECT_EQ(text, "[B]\nz=1\n[A] x\ny=2\nz=v\n");
}

// Random texts made of the pieces that matter to the reader: after each edit
// the reader finds the new value and every other entry reads as before.
TEST_F(ProfileEditTest, RandomTextsReadBackAndKeepOtherEntries) {
    const char* pieces[] = {"[A]", "[B]", "[A", "A]", "[ A]", "k",  "kk", "v", "=",
                            ";",   " ",   "x",  "\"", "\r",   "\n", "\n", "\n"};
    const char* sections[] = {"A", "B"};
    const char* keys[] = {"k", "kk", "v"};
    const char* values[] = {"", "x", "\"q\"", "  s ", "\"", "a=b"};
    std::mt19937 rng(2024);
    int refused = 0;
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    for (int round = 0; round < 800; round++) {
        std::string text;
        for (int i = pick(40); i > 0; i--) text += pieces[pick(17)];
        std::string path = Write(text);
        std::string before[2][3];
        for (int s = 0; s < 2; s++) {
            for (int k = 0; k < 3; k++) before[s][k] = ProfileValue(path, sections[s], keys[k]);
        }
        int es = pick(2), ek = pick(3);
        ProfileEdit e{sections[es], keys[ek], values[pick(6)]};
        std::string edited = text;
        if (!ProfileSetValue(&edited, e, nullptr)) {
            // Only where sections overlap for the reader.
            ASSERT_TRUE(HasUnclosedHeader(text)) << text;
            ASSERT_EQ(edited, text);
            refused++;
            continue;
        }
        Write(edited);
        for (int s = 0; s < 2; s++) {
            for (int k = 0; k < 3; k++) {
                std::string now = ProfileValue(path, sections[s], keys[k]);
                std::string want = before[s][k];
                if (s == es && k == ek) {
                    // "k=" is too short to be seen: it reads like a missing entry.
                    want = e.value.empty() && e.key.size() < 2 ? "<absent>" : e.value;
                }
                ASSERT_EQ(now, want)
                    << "[" << sections[s] << "] " << keys[k] << " after setting [" << e.section
                    << "] " << e.key << "=" << e.value << "\nbefore:\n"
                    << text << "\nafter:\n"
                    << edited;
            }
        }
    }
    EXPECT_LT(refused, 800 / 4);
}

// A commit of many edits to a file of many sections comes out as the edits
// applied one by one by the editor that rescans the text for each.
TEST_F(ProfileEditTest, ManyEditsComeOutAsEditsAppliedOneByOne) {
    std::string text = "; settings\n[環境]\nIDCode=TEZU\n\n";
    for (int s = 0; s < 200; s++) {
        text += "[S" + std::to_string(s) + "]" + (s % 50 == 7 ? "\r\n" : "\n");
        for (int k = 0; k < 3; k++)
            text += "k" + std::to_string(k) + "=" + std::to_string(s) + "\n";
        if (s % 10 == 3) text += ";k9=comment\n\n";
    }
    std::vector<ProfileEdit> edits;
    std::mt19937 rng(7);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    const std::string values[] = {"", "x", "\"q\"", "a=b", std::string(300, 'v')};
    for (int i = 0; i < 150; i++) {
        // Existing keys, new keys in existing sections, new sections.
        std::string section = "S" + std::to_string(pick(i % 5 == 4 ? 260 : 200));
        std::string key = "k" + std::to_string(pick(i % 3 == 2 ? 12 : 3));
        edits.push_back({section, key, values[pick(5)] + std::to_string(i)});
        if (i % 37 == 0) edits.push_back({section, key, ""});
    }
    std::string one_by_one = text;
    const char* why = "";
    ASSERT_EQ(model::SetValues(&one_by_one, edits, &why), 1) << why;
    ASSERT_EQ(ProfileSetValues(&text, edits, &why), 1) << why;
    EXPECT_EQ(text, one_by_one);
}

// Random texts of the pieces that matter to the reader, and random series of
// edits: the same result, text and reason as one by one. Some texts hold
// over-long lines whose later pieces, which the reader sees as lines of their
// own, start with a header, a section end or an entry; an edit that replaces
// such a line takes them out of the text.
TEST_F(ProfileEditTest, RandomEditSeriesComeOutAsEditsAppliedOneByOne) {
    const char* pieces[] = {"[A]",  "[B]", "[C]",  "[A] x", "[B] y", "[B",   "[]]",     "[A]]",
                            "[ A]", ";",   ";k=1", "k=",    "k=1",   "kk=2", "v=\"q\"", "=",
                            "x",    "\r",  "\n",   "\n",    "\n",    "\r\n"};
    const std::string nul(1, '\0');
    const char* heads[] = {"k=", "kk=", "[A] ", "x"};
    const char* tails[] = {"[B]", "[C] x", "[A]", "k=9", "kk=8", "[]]", "\r", ";[B]"};
    const char* sections[] = {"A", "B", "C", "D"};
    const char* keys[] = {"k", "kk", "v"};
    const char* values[] = {"", "1", "\"q\"", "a=b", "]"};
    auto same = [](std::string text, const std::vector<ProfileEdit>& edits) {
        std::string one_by_one = text;
        const char* why_one = "";
        const int ok = model::SetValues(&one_by_one, edits, &why_one);
        // The dry run gives the same answer and refusal.
        const char* why_can = "";
        EXPECT_EQ(ProfileCanSetValues(text, edits, &why_can), ok);
        EXPECT_STREQ(why_can, why_one);
        const char* why = "";
        EXPECT_EQ(ProfileSetValues(&text, edits, &why), ok);
        EXPECT_EQ(text, one_by_one);
        EXPECT_STREQ(why, why_one);
        return ok;
    };
    // First some chosen ones: a line of head, then tail in its next piece.
    auto long_line = [](const std::string& head, const std::string& tail) {
        return head + std::string(PROFILE_READ_LINE - 1 - head.size(), 'a') + tail + "\n";
    };
    const std::string chosen[] = {
        "[A]\n" + long_line("k=", "[B]") + "[B]\nk=b\n",
        "[A]\n" + long_line("k=", "[B] x") + "k=2\n[B]\nk=3\n",
        "[B] x\n[A] x\n" + long_line("k=", "[]]") + "k=2\n",
        "[C] x\n[A]\n" + long_line("k=", "[C]") + "k=3\n",
        "[A]\n" + long_line("k=", "[A]") + "[B]\n" + long_line("k=", "[A] x") + "kk=1\n",
    };
    for (const std::string& text : chosen) {
        for (const char* section : {"A", "B"}) {
            for (const char* value : {"v", ""}) {
                SCOPED_TRACE(std::string(section) + " " + value + " " + text.substr(0, 12));
                same(text, {{section, "k", value}});
                same(text, {{section, "k", value}, {"B", "k", "w"}, {"C", "kk", "x"}});
            }
        }
    }

    std::mt19937 rng(2025);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    const int n_pieces = sizeof pieces / sizeof pieces[0];
    int applied = 0;
    for (int round = 0; round < 3000; round++) {
        std::string text;
        for (int i = pick(round % 3 == 0 ? 12 : 30); i > 0; i--) {
            if (round % 3 == 0 && pick(3) == 0) {
                // A line whose next piece starts one byte before, at or after
                // the tail.
                std::string line = heads[pick(4)];
                for (int p = 1 + pick(2); p > 0; p--) {
                    line += std::string(
                        PROFILE_READ_LINE - 2 + pick(3) - line.size() % (PROFILE_READ_LINE - 1),
                        'a');
                    line += tails[pick(8)];
                }
                text += line + (pick(3) ? "\n" : "");
            } else {
                const int i = pick(n_pieces + 1);
                text += i < n_pieces ? pieces[i] : nul;
            }
        }
        std::vector<ProfileEdit> edits;
        for (int i = 1 + pick(6); i > 0; i--) {
            edits.push_back({sections[pick(4)], keys[pick(3)], values[pick(5)]});
        }
        SCOPED_TRACE(round);
        applied += same(text, edits);
        if (HasFailure()) break;
    }
    // Both outcomes are well represented.
    EXPECT_GT(applied, 3000 / 2);
    EXPECT_LT(applied, 3000);
}

// Past 1024 section names a text is not checked for overlapping sections:
// every edit is refused, as before.
TEST_F(ProfileEditTest, TooManySectionNamesRefuseEveryEdit) {
    for (int names : {1023, 1024, 1025}) {
        std::string text;
        for (int s = 0; s < names; s++) text += "[S" + std::to_string(s) + "]\nk=1\n";
        const std::vector<ProfileEdit> cases[] = {
            {{"S5", "k", "v"}},
            {{"S5", "new", "v"}},
            {{"NEW", "k", "v"}, {"S5", "k", "w"}},
        };
        for (const auto& edits : cases) {
            std::string want = text, got = text;
            const char* why = "";
            const int ok = model::SetValues(&want, edits, &why);
            // Each edit counts the names of the text before it, a section
            // added by the edit before among them.
            EXPECT_EQ(ok, names + static_cast<int>(edits.size()) - 1 <= 1024) << names;
            EXPECT_EQ(ProfileSetValues(&got, edits, nullptr), ok) << names;
            EXPECT_EQ(got, want) << names;
        }
    }
}

TEST_F(ProfileEditTest, SeveralEditsApplyInOrderOrNotAtAll) {
    std::string text = "[A]\nk=1\n";
    ASSERT_EQ(ProfileSetValues(&text, {{"A", "k", "2"}, {"A", "j", "3"}, {"B", "k", "4"}}, nullptr),
              1);
    EXPECT_EQ(text, "[A]\nk=2\nj=3\n\n[B]\nk=4\n");
    EXPECT_EQ(ProfileSetValues(&text, {{"A", "k", "5"}, {"A", "bad=key", "6"}}, nullptr), 0);
    EXPECT_EQ(text, "[A]\nk=2\nj=3\n\n[B]\nk=4\n");
}

}  // namespace
