// Style operations over the catalogue: the add and rename checks, where a
// new file goes, insertion and deletion with their index moves, the delete
// question, the add-style request and its answer, browsing, and the
// shipped-style question.
#include "style_ops.h"

#include <gtest/gtest.h>

#include <cstring>
#include <unistd.h>
#include <string>
#include <vector>

#include "engine_msg.h"
#include "resstr.h"

namespace {

// One recorded engine message, with its integer and string parts copied so they outlive the
// caller's buffers.
struct Sent {
    std::vector<int> ints;
    std::vector<std::string> strings;
};
std::vector<Sent> sent;

// Stands in for engine_hooks.send: appends a copy of each outgoing message to sent so tests can
// read request codes and arguments, and returns 1 for every call.
int fake_send(int* ints, int ni, char** strings, int ns) {
    Sent m;
    m.ints.assign(ints, ints + ni);
    for (int i = 0; i < ns; ++i) m.strings.push_back(strings[i]);
    sent.push_back(m);
    return 1;
}

std::string rep(char c, int n) {
    return std::string(n, c);
}

class StyleOps : public ::testing::Test {
protected:
    // The catalogue, waiting flags, hooks and any awaited add are globals that persist across
    // tests, so each test clears them first; /u is the folder both load's paths and the expected
    // new-file paths use.
    void SetUp() override {
        sty_catalog_clear();
        engine_clear_waiting();
        engine_hooks = EngineHooks{};
        engine_hooks.send = fake_send;
        style_ops_hooks = StyleOpsHooks{};
        stya_abandon();
        TezuFolderPath = "/u";
        sent.clear();
    }

    // A catalogue as the server's reply loads it: names "N" with paths
    // "/u/n.sty" (lower case), the current style named current.
    void load(const std::string& current, const std::vector<std::string>& names) {
        // values[0] is the current style's name, and each of the STY_SLOTS entries after it is
        // name, comma, path, or empty past the names: load("B", {"A", "B"}) yields {"B",
        // "A,/u/a.sty", "B,/u/b.sty", "", ...}.
        std::vector<std::string> values = {current};
        for (int i = 0; i < STY_SLOTS; ++i) {
            if (i < static_cast<int>(names.size()))
                values.push_back(names[i] + ",/u/" + lower(names[i]) + ".sty");
            else
                values.push_back("");
        }
        std::vector<const char*> p;
        for (const std::string& v : values) p.push_back(v.c_str());
        sty_catalog_load(p.data(), nullptr);
    }
    static std::string lower(std::string s) {
        for (char& c : s) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
        return s;
    }
    static std::vector<std::string> names() {
        std::vector<std::string> v;
        for (int i = 0; i < sty_sname_ct; ++i) v.push_back(sty_sname[i]);
        return v;
    }
    // Live and saved copies agree on every slot, and the slots past the
    // count are empty in both.
    static void expect_copies_agree() {
        // Slots below the count must match between live and saved arrays, and every slot past it
        // must be empty in both, so a shift that leaves a stale last slot fails here.
        for (int i = 0; i < STY_SLOTS; ++i) {
            EXPECT_STREQ(sty_sname[i], sty_sname_save[i]) << "slot " << i;
            EXPECT_STREQ(sty_sfname[i], sty_sfname_save[i]) << "slot " << i;
            if (i >= sty_sname_ct) {
                EXPECT_STREQ(sty_sname[i], "") << "slot " << i;
                EXPECT_STREQ(sty_sfname[i], "") << "slot " << i;
            }
        }
    }
};

// The cases fix the order of refusals: an empty name or one containing a newline, then an overlong
// name, then a bad file, then a name in use, and fullness last. On success only the file's last
// component is kept, placed under TezuFolderPath.
TEST_F(StyleOps, AddChecksInOrderAndWhereTheFileGoes) {
    load("A", {"A", "B"});
    struct Case {
        const char* name;  // null: the field did not fit its buffer
        const char* file;
        int refusal;
        std::string path;
    };
    const std::string n120 = rep('n', 120), n121 = rep('n', 121);
    // f252 under /u/ makes a 255-byte path and is accepted; f253's 253-byte last component would
    // make 256 bytes under /u/ and is refused, even though its typed folder is dropped.
    const std::string f252 = rep('f', 252), f253 = "/x/" + rep('f', 253);
    const Case cases[] = {
        {"", "", STYA_NAME_EMPTY, ""},
        {"", "x.sty", STYA_NAME_EMPTY, ""},
        {"A\nB", "x.sty", STYA_NAME_EMPTY, ""},
        {nullptr, "x.sty", STYA_NAME_LONG, ""},
        {n121.c_str(), "x.sty", STYA_NAME_LONG, ""},
        {n120.c_str(), "x.sty", STYA_OK, "/u/x.sty"},
        {"N", "", STYA_FILE_BAD, ""},
        {"N", nullptr, STYA_FILE_BAD, ""},
        // Whatever folder was typed, the file lands in the settings folder.
        {"N", "/home/other/dir/mine.sty", STYA_OK, "/u/mine.sty"},
        {"N", "スタイル.sty", STYA_OK, "/u/スタイル.sty"},
        {"N", "dir/", STYA_FILE_BAD, ""},
        {"N", "/", STYA_FILE_BAD, ""},
        {"N", ".", STYA_FILE_BAD, ""},
        {"N", "/a/..", STYA_FILE_BAD, ""},
        {"N", "..x.sty", STYA_OK, "/u/..x.sty"},
        {"N", "a\tb.sty", STYA_FILE_BAD, ""},
        {"N", f252.c_str(), STYA_OK, "/u/" + f252},  // 255 bytes
        {"N", f253.c_str(), STYA_FILE_BAD, ""},      // 256 bytes
        // Names are compared byte for byte: another letter case is new.
        {"A", "x.sty", STYA_NAME_USED, ""},
        {"a", "x.sty", STYA_OK, "/u/x.sty"},
        {"B", "", STYA_FILE_BAD, ""},  // the file is checked before the name's use
    };
    for (const Case& c : cases) {
        // Pre-filled so the test sees every refusal empty path rather than leave it alone.
        char path[STY_PATH_SIZE] = "unchanged";
        EXPECT_EQ(stya_check_add(c.name, c.file, path), c.refusal)
            << (c.name ? c.name : "(null)") << " / " << (c.file ? c.file : "(null)");
        EXPECT_EQ(std::string(path), c.path) << (c.file ? c.file : "(null)");
    }

    std::vector<std::string> thirty;
    for (int i = 0; i < STY_SLOTS; ++i) thirty.push_back("S" + std::to_string(i));
    // With every slot filled, a name in use still reports STYA_NAME_USED, so that check runs
    // before STYA_FULL.
    load("S0", thirty);
    char path[STY_PATH_SIZE];
    EXPECT_EQ(stya_check_add("S1", "x.sty", path), STYA_NAME_USED);
    EXPECT_EQ(stya_check_add("New", "x.sty", path), STYA_FULL);
}

// Add refusals share one title, delete and rename each have their own, and rename's title and
// texts use half-width katakana.
TEST_F(StyleOps, RefusalMessages) {
    struct Case {
        StyOpMessage m;
        const char* title;
        const char* text;
    } cases[] = {
        {stya_message(STYA_NAME_EMPTY), "スタイルの追加", "スタイル名を入力してください"},
        {stya_message(STYA_FILE_BAD), "スタイルの追加", "スタイルファイル名を入力してください"},
        {stya_message(STYA_NAME_USED), "スタイルの追加", "既存のスタイル名は設定できません"},
        {stya_message(STYA_NAME_LONG), "スタイルの追加", "スタイル名が長すぎます"},
        {stya_message(STYA_NOT_SENT), "スタイルの追加", "スタイルを追加できませんでした"},
        {styd_message(STYD_CURRENT), "スタイルの削除", "選択中のスタイルは削除できません"},
        {styr_message(STYR_NAME_EMPTY), "ｽﾀｲﾙ名の変更", "ｽﾀｲﾙ名を入力してください"},
        {styr_message(STYR_NAME_USED), "ｽﾀｲﾙ名の変更", "既存のｽﾀｲﾙ名は設定できません"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(c.m.title, c.title);
        EXPECT_STREQ(c.m.text, c.text);
    }
}

// B is current at 1 and C selected at 2; inserting N at 0 moves A, B, C to 1..3, so the current
// index becomes 2 and the selection moves to the new entry at 0. sty_sname_org keeps the old
// order, which lets sty_catalog_changed see the change.
TEST_F(StyleOps, InsertionGoesToTheTopAndTheCurrentStyleFollows) {
    load("B", {"A", "B", "C"});
    ASSERT_EQ(sty_nowstyle_idx, 1);
    sty_sname_idx = 2;
    ASSERT_EQ(stya_add_sub("N", "/u/n.sty"), 1);
    EXPECT_EQ(names(), (std::vector<std::string>{"N", "A", "B", "C"}));
    EXPECT_STREQ(sty_sfname[0], "/u/n.sty");
    EXPECT_STREQ(sty_sfname[3], "/u/c.sty");
    EXPECT_EQ(sty_nowstyle_idx, 2);
    EXPECT_STREQ(sty_sname[sty_nowstyle_idx], "B");
    EXPECT_EQ(sty_sname_idx, 0);
    expect_copies_agree();
    EXPECT_STREQ(sty_sname_org[0], "A") << "the reference copy is left for the change test";
    EXPECT_TRUE(sty_catalog_changed());
    EXPECT_TRUE(sent.empty()) << "the current style did not change";
}

// The first style of an empty catalogue becomes current and its tables are
// fetched at once.
TEST_F(StyleOps, FirstStyleOfAnEmptyCatalogueBecomesCurrent) {
    // Adding to the empty catalogue makes index 0 both current and selected, clears fl_nonlist,
    // sets fl_nowstyle, copies name and file into style_name and the key and romaji saves, and
    // sends one request with the file, marking its reply as awaited.
    load("", {});
    ASSERT_EQ(fl_nonlist, 1);
    ASSERT_EQ(stya_add_sub("N", "/u/n.sty"), 1);
    EXPECT_EQ(sty_sname_ct, 1);
    EXPECT_EQ(sty_nowstyle_idx, 0);
    EXPECT_EQ(sty_sname_idx, 0);
    EXPECT_EQ(fl_nowstyle, 1);
    EXPECT_EQ(fl_nonlist, 0);
    EXPECT_STREQ(style_name, "N");
    EXPECT_STREQ(sty_sfname_key_save, "/u/n.sty");
    EXPECT_STREQ(sty_sfname_rmj_save, "/u/n.sty");
    expect_copies_agree();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].ints, (std::vector<int>{2306, 3, 2}));
    EXPECT_EQ(sent[0].strings[0], "/u/n.sty");
    EXPECT_EQ(waiting_reply_current_sty_key_romaji, 1);
}

TEST_F(StyleOps, InsertionIntoAFullCatalogueIsRefused) {
    std::vector<std::string> thirty;
    for (int i = 0; i < STY_SLOTS; ++i) thirty.push_back("S" + std::to_string(i));
    load("S5", thirty);
    // A full catalogue refuses with 0 and moves nothing; a 121-byte name is refused by
    // stya_add_sub itself as well.
    EXPECT_EQ(stya_add_sub("N", "/u/n.sty"), 0);
    EXPECT_EQ(sty_sname_ct, STY_SLOTS);
    EXPECT_STREQ(sty_sname[0], "S0");
    EXPECT_EQ(sty_nowstyle_idx, 5);
    EXPECT_EQ(stya_add_sub(rep('n', 121).c_str(), "/u/n.sty"), 0);
}

// Each case loads A to D, selects one and deletes it. Styles after the deleted one move up one
// index and the current mark follows: deleting A with D current at 3 leaves D at 2. Deleting the
// last item moves the selection to the new last, 3 to 2. Selecting the current style is refused
// with STYD_CURRENT and nothing moves.
TEST_F(StyleOps, DeleteMovesIndexesWithTheirStyles) {
    struct Case {
        const char* label;
        const char* current;
        int selected;
        int check;
        std::vector<std::string> after;
        int sel_after, cur_after;
    } cases[] = {
        {"above the current", "C", 0, STYD_OK, {"B", "C", "D"}, 0, 1},
        {"the current", "B", 1, STYD_CURRENT, {"A", "B", "C", "D"}, 1, 1},
        {"below the current", "B", 2, STYD_OK, {"A", "B", "D"}, 2, 1},
        {"the last item", "B", 3, STYD_OK, {"A", "B", "C"}, 2, 1},
        {"the last item, current above it", "C", 3, STYD_OK, {"A", "B", "C"}, 2, 2},
        {"the first item, current last", "D", 0, STYD_OK, {"B", "C", "D"}, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        load(c.current, {"A", "B", "C", "D"});
        sty_sname_idx = static_cast<short>(c.selected);
        ASSERT_EQ(styd_check(), c.check);
        if (c.check == STYD_OK) {
            EXPECT_EQ(styd_style_del(), 1);
        }
        EXPECT_EQ(names(), c.after);
        EXPECT_EQ(sty_sname_idx, c.sel_after);
        EXPECT_EQ(sty_nowstyle_idx, c.cur_after);
        EXPECT_STREQ(sty_sname[sty_nowstyle_idx], c.current) << "the mark stays on its style";
        // Each remaining path still matches its own name, so names and paths shifted together.
        for (int i = 0; i < sty_sname_ct; ++i)
            EXPECT_EQ(std::string(sty_sfname[i]), "/u/" + lower(sty_sname[i]) + ".sty");
        expect_copies_agree();
    }
}

TEST_F(StyleOps, TheOnlyStyleCannotBeDeleted) {
    load("A", {"A"});
    EXPECT_EQ(styd_check(), STYD_CURRENT);
    load("", {});
    EXPECT_EQ(styd_check(), STYD_NONE);
}

// The break after the closing quote depends on the name's byte count, not its characters: 18 bytes
// stay on one line, 19 push the rest to the next. Nine two-byte kanji make 18 bytes, and one more
// ASCII byte makes 19.
TEST_F(StyleOps, DeleteQuestionBreaksAfterEighteenBytesOfName) {
    struct Case {
        std::string name;
        std::string text;
    } cases[] = {
        {rep('x', 18), "スタイル”" + rep('x', 18) + "”を削除します。\nよろしいですか？"},
        {rep('x', 19), "スタイル”" + rep('x', 19) + "”を\n削除します。\nよろしいですか？"},
        {"漢字漢字漢字漢字漢", "スタイル”漢字漢字漢字漢字漢”を削除します。\nよろしいですか？"},
        {"漢字漢字漢字漢字漢x", "スタイル”漢字漢字漢字漢字漢x”を\n削除します。\nよろしいですか？"},
    };
    for (const Case& c : cases) {
        char text[512];
        styd_question(c.name.c_str(), text, sizeof text);
        EXPECT_EQ(std::string(text), c.text) << c.name;
    }
    EXPECT_STREQ(styd_title(), "スタイルの削除");
}

// Unlike the add check, rename ignores ASCII letter case against other styles, also inside mixed
// text such as スタイルa against スタイルA, yet the selected style may take its own name in any case. A
// control byte counts as empty, null as too long, and the limit is 120 bytes as for add.
TEST_F(StyleOps, RenameIgnoresLetterCaseExceptForTheStyleItself) {
    load("Beta", {"Alpha", "Beta", "スタイルA"});
    sty_sname_idx = 1;
    struct Case {
        const char* name;
        int refusal;
    } cases[] = {
        {"", STYR_NAME_EMPTY},     {"a\x01", STYR_NAME_EMPTY}, {nullptr, STYR_NAME_LONG},
        {"alpha", STYR_NAME_USED}, {"ALPHA", STYR_NAME_USED},  {"スタイルa", STYR_NAME_USED},
        {"Beta", STYR_OK},         {"BETA", STYR_OK},          {"Alphabet", STYR_OK},
        {"スタイルB", STYR_OK},
    };
    for (const Case& c : cases)
        EXPECT_EQ(styr_check(c.name), c.refusal) << (c.name ? c.name : "(null)");
    EXPECT_EQ(styr_check(rep('n', 121).c_str()), STYR_NAME_LONG);
    EXPECT_EQ(styr_check(rep('n', 120).c_str()), STYR_OK);

    // The current style's name follows into the current style's copies.
    styr_rename("BETA");
    EXPECT_STREQ(sty_sname[1], "BETA");
    EXPECT_STREQ(sty_sname_save[1], "BETA");
    EXPECT_STREQ(style_name, "BETA");
    EXPECT_STREQ(sty_sname_key_save, "BETA");
    EXPECT_STREQ(sty_sfname[1], "/u/beta.sty") << "the file keeps its name";

    // A is not current, so only its slots change and style_name stays BETA; the catalogue still
    // differs from the reference copy.
    sty_sname_idx = 0;
    styr_rename("Omega");
    EXPECT_STREQ(sty_sname[0], "Omega");
    EXPECT_STREQ(sty_sname_save[0], "Omega");
    EXPECT_STREQ(style_name, "BETA");
    EXPECT_TRUE(sty_catalog_changed());
}

// The model list stops at the first nameless slot, its factory entry sits at index count with an
// empty file, as do indexes outside the list, and stya_model_initial gives the current style's
// index, here B at 1.
TEST_F(StyleOps, ModelListsStopAtTheFirstNamelessSlot) {
    load("B", {"A", "B", "C"});
    EXPECT_EQ(stya_model_count(), 3);
    EXPECT_EQ(stya_model_initial(), 1);
    EXPECT_STREQ(stya_model_file(2), "/u/c.sty");
    EXPECT_STREQ(stya_model_file(3), "") << "出荷時設定";
    EXPECT_STREQ(stya_model_file(-1), "");

    // An entry without ",/" has no name: the list ends before it, and a
    // current style behind it preselects the factory setting.
    const char* values[1 + STY_SLOTS] = {"C", "A,/u/a.sty", "/u/nameless.sty", "C,/u/c.sty"};
    for (int i = 4; i <= STY_SLOTS; ++i) values[i] = "";
    sty_catalog_load(values, nullptr);
    ASSERT_EQ(sty_sname_ct, 3);
    EXPECT_EQ(stya_model_count(), 1);
    EXPECT_EQ(stya_model_initial(), 1);

    load("", {});
    EXPECT_EQ(stya_model_count(), 0);
    EXPECT_EQ(stya_model_initial(), 0);
}

// With model 0 the request is 2308 carrying the new name, the new path, that model's file and an
// empty fourth string, and the add is marked awaited both in style_ops and in
// waiting_reply_add_style.
TEST_F(StyleOps, AddStyleRequestAndItsAnswer) {
    load("B", {"A", "B"});
    ASSERT_EQ(stya_send_add("N", "/u/n.sty", 0, 2), 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].ints, (std::vector<int>{2308}));
    EXPECT_EQ(sent[0].strings, (std::vector<std::string>{"N", "/u/n.sty", "/u/a.sty", ""}));
    EXPECT_EQ(stya_awaiting(), 1);
    EXPECT_EQ(waiting_reply_add_style, 1);

    // A failure says why: the file is there already, or it could not be made.
    char existing[] = "/tmp/tezu-styleops-XXXXXX";
    // The text is chosen by whether the file exists when the message is built: an existing
    // temporary file gives the already-exists text, and after unlink the general one.
    int fd = mkstemp(existing);
    ASSERT_GE(fd, 0);
    close(fd);
    EXPECT_STREQ(stya_failure_message(existing).text, "スタイルファイルはすでに存在します");
    unlink(existing);
    EXPECT_STREQ(stya_failure_message(existing).text, "スタイルを追加できませんでした");
    EXPECT_STREQ(stya_failure_message(existing).title, ResText(3050));
    // A failure changes nothing.
    EXPECT_EQ(stya_add_style_reply("N", "/u/n.sty", 0), STYA_REPLY_FAILED);
    EXPECT_EQ(stya_awaiting(), 0);
    EXPECT_EQ(fl_styadd, 0);
    EXPECT_EQ(sty_sname_ct, 2);
    // Not awaited: ignored.
    EXPECT_EQ(stya_add_style_reply("N", "/u/n.sty", 1), STYA_REPLY_IGNORED);
    EXPECT_EQ(sty_sname_ct, 2);

    // Statuses 1 and 2 both succeed: each reply inserts its name at the top and sets fl_styadd, so
    // the order becomes N2, N1, A, B and current B moves from 1 to 3.
    for (int status : {1, 2}) {
        std::string name = "N" + std::to_string(status);
        ASSERT_EQ(stya_send_add(name.c_str(), "/u/n.sty", 2, 2), 1);
        EXPECT_EQ(stya_add_style_reply(name.c_str(), "/u/n.sty", status), STYA_REPLY_ADDED);
        EXPECT_EQ(fl_styadd, 1);
        EXPECT_STREQ(sty_sname[0], name.c_str());
    }
    EXPECT_EQ(names(), (std::vector<std::string>{"N2", "N1", "A", "B"}));
    EXPECT_EQ(sty_nowstyle_idx, 3);

    // The dialog that asked closed: its answer is not taken.
    ASSERT_EQ(stya_send_add("N3", "/u/n3.sty", 0, 0), 1);
    stya_abandon();
    EXPECT_EQ(stya_add_style_reply("N3", "/u/n3.sty", 1), STYA_REPLY_IGNORED);
    EXPECT_EQ(sty_sname_ct, 4);
}

// Code 32 is sent with the current style's folder, its path up to the last slash, and the pattern
// *.sty. A file directly under the root gives /, and with no style or no slash the request uses
// TezuFolderPath.
TEST_F(StyleOps, BrowseListsTheCurrentStylesFolder) {
    struct Case {
        std::vector<std::string> entries;  // raw entry values
        std::string dir;
    } cases[] = {
        {{"A,/home/me/styles/a.sty"}, "/home/me/styles"},
        {{"A,/a.sty"}, "/"},
        {{}, "/u"},         // no style: the settings folder
        {{"a.sty"}, "/u"},  // a path without a folder
    };
    for (const Case& c : cases) {
        const char* values[1 + STY_SLOTS] = {"A"};
        for (int i = 1; i <= STY_SLOTS; ++i)
            values[i] = i <= static_cast<int>(c.entries.size()) ? c.entries[i - 1].c_str() : "";
        sty_catalog_load(values, nullptr);
        sent.clear();
        // Cleared before each request so the check sees the flag set by this request alone.
        waiting_reply_dir_entry_add_style = 0;
        ASSERT_EQ(stya_browse_request(), 1);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].ints, (std::vector<int>{32}));
        EXPECT_EQ(sent[0].strings, (std::vector<std::string>{c.dir, "*.sty"}));
        EXPECT_EQ(waiting_reply_dir_entry_add_style, 1);
    }
}

// The shipped-style question: asked for shipped files (any letter case, any
// longer path beginning with one) and for an empty catalogue.
struct Asked {
    // Records how often the ask hook ran, the answer it returns, the last question text, and how
    // often the table-reinit hook ran.
    int calls = 0;
    int answer = 0;
    std::string text;
    int reinit = 0;
} asked;
int fake_ask(const char* text) {
    asked.calls++;
    asked.text = text;
    return asked.answer;
}
void fake_reinit() {
    asked.reinit++;
}

// Each path is loaded as the only style S, which is current. CKeyMainDlg_KeyEndCheck asks only for
// shipped files under /u, matched ignoring case and by prefix, and returns the answer; otherwise
// it returns 1 without asking. Each path is tried with answers 1 and 0.
TEST_F(StyleOps, ShippedStyleQuestion) {
    style_ops_hooks.ask_overwrite = fake_ask;
    style_ops_hooks.reinit_tables = fake_reinit;
    struct Case {
        std::string path;
        bool asks;
    } cases[] = {
        {"/u/tezu12.sty", true},     {"/u/TEZU12.STY", true}, {"/u/tzuwx3.sty", true},
        {"/u/tezu12.sty.old", true}, {"/u/mine.sty", false},  {"/v/tezu12.sty", false},
        {"/u/tezu12.st", false},
    };
    std::string question;
    for (const Case& c : cases) {
        for (int answer : {1, 0}) {
            std::string entry = "S," + c.path;
            const char* values[1 + STY_SLOTS] = {"S", entry.c_str()};
            for (int i = 2; i <= STY_SLOTS; ++i) values[i] = "";
            sty_catalog_load(values, nullptr);
            asked = Asked{};
            asked.answer = answer;
            int r = CKeyMainDlg_KeyEndCheck();
            EXPECT_EQ(asked.calls, c.asks ? 1 : 0) << c.path;
            EXPECT_EQ(r, c.asks ? answer : 1) << c.path;
            EXPECT_EQ(asked.reinit, 0) << "a catalogue with styles keeps its tables";
            if (c.asks) question = asked.text;
        }
    }
    EXPECT_EQ(question,
              "スタイル名:    S\n\n上記スタイルは出荷時に用意されているスタイルです。\n"
              "上書き保存したい場合には「上書き保存」ボタンを\n押してください。");

    // Empty catalogue: asked at once about the factory setting.
    load("", {});
    asked = Asked{};
    asked.answer = 0;
    EXPECT_EQ(CKeyMainDlg_KeyEndCheck(), 0);
    EXPECT_EQ(asked.calls, 1);
    EXPECT_EQ(asked.text.rfind("スタイル名:    出荷時設定\n\n", 0), 0u);
    EXPECT_EQ(fl_nonlist, 1);
    EXPECT_EQ(asked.reinit, 0);

    asked.answer = 1;
    EXPECT_EQ(CKeyMainDlg_KeyEndCheck(), 1);
    EXPECT_EQ(fl_nonlist, 0);
    EXPECT_EQ(fl_nowstyle, 1);
    EXPECT_EQ(asked.reinit, 1);

    // Without a dialog to ask with, a shipped style is not overwritten.
    style_ops_hooks.ask_overwrite = nullptr;
    load("", {});
    EXPECT_EQ(CKeyMainDlg_KeyEndCheck(), 0);
}

}  // namespace
