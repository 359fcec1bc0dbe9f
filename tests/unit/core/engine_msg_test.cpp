// Requests to the server, the save sequence on OK, and the reply dispatch.
#include "engine_msg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "style_catalog.h"
#include "style_ops.h"

namespace {

// One message as the send hook saw it: its integer fields and its strings, copied into owned
// storage so a test can inspect them after the caller's arrays are gone.
struct Sent {
    std::vector<int> ints;
    std::vector<std::string> strs;
};

// Every message sent since SetUp, in order; tests index into it by send order, e.g. sent[1] is the
// second request.
std::vector<Sent> sent;
// Sends, busy changes and window hooks in the order they happened.
std::vector<std::string> events;
// What record_send answers; a test sets it to 0 to make a send look refused and checks that
// nothing is then marked as awaited.
int send_result = 1;

// Stands in for the transport: it keeps a copy of the message and logs "send " with up to three
// integers joined by '/', e.g. {2306, 31, 1} becomes "send 2306/31/1" and {0} becomes "send 0". It
// reads ints[0] unconditionally, so every message must carry at least one integer.
int record_send(int* ints, int ni, char** strs, int ns) {
    Sent m;
    m.ints.assign(ints, ints + ni);
    for (int i = 0; i < ns; ++i) m.strs.emplace_back(strs[i]);
    sent.push_back(m);
    std::string e = "send " + std::to_string(ints[0]);
    if (ni > 1) e += "/" + std::to_string(ints[1]);
    if (ni > 2) e += "/" + std::to_string(ints[2]);
    events.push_back(e);
    return send_result;
}

// The texts and rule length the reply dispatch handed to the table hooks; reset in SetUp so an
// empty key_text proves that no reply was applied.
std::string key_text, romaji_text, rule_text;
int rule_length = -1;
std::vector<std::string> dir_names;
// -1 means no add answer reached the window; the test of an ended showing relies on it staying -1.
int add_result = -1;
std::string add_name, add_path;
// What the "edited since loaded" hooks report; the save tests set these to make OK treat a table
// as changed.
int key_changed_result = 0;
int romaji_changed_result = 0;
// What the table setters answer: 1 taken, 0 the default stands in.
int key_taken = 1;
int romaji_taken = 1;

// Filled positionally, so the place of each lambda decides which hook it becomes: send, busy on,
// busy off, refresh, add answer, directory listing, the three table setters, the three table
// getters and the two edited checks. Every hook that acts logs an event, which lets tests assert
// the exact interleaving of sends and window updates.
const EngineHooks kHooks = {
    record_send,
    [] { events.push_back("busy_on"); },
    [] { events.push_back("busy_off"); },
    [] { events.push_back("refresh"); },
    [](int result, const char* name, const char* path) {
        // Records the outcome and the name and path the add answer reports, for the
        // window-hand-off test.
        events.push_back("add");
        add_result = result;
        add_name = name;
        add_path = path;
    },
    [](int n, const char* const* names) {
        // Copies the n names out of the reply so they can be compared after dispatch returns.
        events.push_back("dir");
        dir_names.assign(names, names + n);
    },
    [](const char* text) {
        key_text = text;
        return key_taken;
    },
    [](const char* text) {
        romaji_text = text;
        return romaji_taken;
    },
    [](const char* value, int length) {
        // The length comes from dispatch's lens, a byte count, so the three-character rule in the
        // startup test arrives as 6.
        rule_text = value;
        rule_length = length;
    },
    [](char* buf, int size) { return snprintf(buf, size, "KEYTEXT") > 0 ? 1 : 0; },
    [](char* buf, int size) { return snprintf(buf, size, "ROMAJITEXT") > 0 ? 1 : 0; },
    [](char* buf, int size) { return snprintf(buf, size, "する") > 0 ? 1 : 0; },
    [] { return key_changed_result; },
    [] { return romaji_changed_result; },
};

// Installed as pTezuPrivateInifile in SetUp; it is the first string of every catalogue request and
// write, and the file committed first on OK.
const char kIni[] = "/users/u/tezu12.conf";

// スタイルN with N written in full-width digits, spelled out here digit by digit.
std::string slot_key(int n) {
    // Indexed by decimal digit value; for n = 10, to_string gives "10", so the key ends with the
    // full-width one followed by the full-width zero.
    static const char* const zen[] = {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９"};
    std::string s = "スタイル";
    for (char c : std::to_string(n)) s += zen[c - '0'];
    return s;
}

// Loads a catalogue as the catalogue reply would.
void load(const char* current, std::vector<std::string> entries) {
    // The current name comes first and then exactly STY_SLOTS entries; resize pads the unlisted
    // slots with empty strings, as a reply leaves them. The pointers point into entries, which
    // lives only until load returns.
    std::vector<const char*> v{current};
    entries.resize(STY_SLOTS);
    for (const auto& e : entries) v.push_back(e.c_str());
    sty_catalog_load(v.data(), nullptr);
}

// Shares the globals above with the engine code, so every test and every table-driven case begins
// by calling SetUp.
class EngineMsg : public ::testing::Test {
protected:
    // Resets every global a hook writes, reinstalls kHooks (tests may have replaced single hooks),
    // clears the catalogue and points the engine at kIni. Loop tests call it again per case so
    // that one case's state cannot leak into the next.
    void SetUp() override {
        sent.clear();
        events.clear();
        send_result = 1;
        key_text = romaji_text = rule_text = "";
        rule_length = -1;
        dir_names.clear();
        add_result = -1;
        key_changed_result = romaji_changed_result = 0;
        key_taken = romaji_taken = 1;
        engine_hooks = kHooks;
        engine_clear_waiting();
        sty_catalog_clear();
        pTezuPrivateInifile = kIni;
    }
    // Leaves engine_hooks value-initialised after each test, so nothing later reaches these
    // lambdas or their globals.
    void TearDown() override { engine_hooks = EngineHooks{}; }

    // Dispatches a message whose strings are given as C strings.
    int dispatch(std::vector<int> ints, std::vector<std::string> strs) {
        // p and lens run parallel to strs; p points into strs, which outlives the call. The ids 7
        // and 8 are what the dispatch test later expects in im_id and ic_id.
        std::vector<const char*> p;
        std::vector<int> lens;
        for (const auto& s : strs) {
            p.push_back(s.c_str());
            lens.push_back(static_cast<int>(s.size()));
        }
        return engine_reply_dispatch(7, 8, static_cast<int>(ints.size()), ints.data(),
                                     static_cast<int>(strs.size()), p.data(), lens.data());
    }
};

// The catalogue read is {2306, 31, 1} with 33 strings: the settings file, the section, the
// current-style key and then the 30 slot keys at indices 3 to 32.
TEST_F(EngineMsg, CatalogueRequestNamesTheSettingsFileAndAll31Keys) {
    ASSERT_EQ(conf_style_info_request(), 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].ints, (std::vector<int>{2306, 31, 1}));
    ASSERT_EQ(sent[0].strs.size(), 33u);
    EXPECT_EQ(sent[0].strs[0], kIni);
    EXPECT_EQ(sent[0].strs[1], "スタイル");
    EXPECT_EQ(sent[0].strs[2], "現在のスタイル");
    for (int n = 1; n <= 30; ++n) EXPECT_EQ(sent[0].strs[2 + n], slot_key(n)) << n;
    // Slot 10 is full-width one then full-width zero.
    EXPECT_EQ(sent[0].strs[12], "スタイル\xA3\xB1\xA3\xB0");
}

// With "B" current the request names slot 1's file, "/u/b.sty", followed by the section and the
// three keys it wants read.
TEST_F(EngineMsg, KeyRomajiRequestNamesTheCurrentStyleFile) {
    load("B", {"A,/u/a.sty", "B,/u/b.sty"});
    ASSERT_EQ(current_sty_key_romaji_request(), 1);
    EXPECT_EQ(sent[0].ints, (std::vector<int>{2306, 3, 2}));
    EXPECT_EQ(sent[0].strs,
              (std::vector<std::string>{"/u/b.sty", "カスタマイズ", "キー", "ローマ字",
                                        "ローマ字シフトキー自動英字入力"}));
    // An empty catalogue still asks, naming the empty path of slot 0.
    load("", {});
    current_sty_key_romaji_request();
    EXPECT_EQ(sent[1].strs[0], "");
}

// The add request with a null fourth argument sends "" in its place; the commit carries {2305, 0}
// and the close notification only {0}.
TEST_F(EngineMsg, OtherRequestsFieldByField) {
    get_dir_entry_request("/u", "*.sty");
    stya_add_style_request("新", "/u/new.sty", "/u/a.sty", nullptr);
    commit_notification("/u/a.sty");
    close_notification();
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0].ints, (std::vector<int>{32}));
    EXPECT_EQ(sent[0].strs, (std::vector<std::string>{"/u", "*.sty"}));
    EXPECT_EQ(sent[1].ints, (std::vector<int>{2308}));
    EXPECT_EQ(sent[1].strs, (std::vector<std::string>{"新", "/u/new.sty", "/u/a.sty", ""}));
    EXPECT_EQ(sent[2].ints, (std::vector<int>{2305, 0}));
    EXPECT_EQ(sent[2].strs, (std::vector<std::string>{"/u/a.sty"}));
    EXPECT_EQ(sent[3].ints, (std::vector<int>{0}));
    EXPECT_TRUE(sent[3].strs.empty());
}

// 64 strings are sent: the file, the section, then 31 key/value pairs. Slot n has its key at 2+2n
// and its value at 3+2n; for example slot 3, whose path was cleared, has its value at index 9, and
// it is written as a wholly empty string, not as its bare name.
TEST_F(EngineMsg, CatalogueWriteSendsCurrentNameAndThirtyEntries) {
    load("二", {"一,/u/1.sty", "二,/u/2.sty", "三,/u/3.sty"});
    strcpy(sty_sfname[2], "");  // a slot without a path is written empty
    ASSERT_EQ(conf_style_info_write(), 1);
    const Sent& m = sent[0];
    EXPECT_EQ(m.ints, (std::vector<int>{2305, 31}));
    ASSERT_EQ(m.strs.size(), 64u);
    EXPECT_EQ(m.strs[0], kIni);
    EXPECT_EQ(m.strs[1], "スタイル");
    EXPECT_EQ(m.strs[2], "現在のスタイル");
    EXPECT_EQ(m.strs[3], "二");
    EXPECT_EQ(m.strs[5], "一,/u/1.sty");
    EXPECT_EQ(m.strs[7], "二,/u/2.sty");
    EXPECT_EQ(m.strs[9], "");
    for (int n = 1; n <= 30; ++n) {
        EXPECT_EQ(m.strs[2 + 2 * n], slot_key(n)) << n;
        if (n > 3) {
            EXPECT_EQ(m.strs[3 + 2 * n], "") << n;
        }
    }
}

// The key write is {2305, 1} with one value; the romaji write is {2305, 2} and also carries the
// rule key and the rule text.
TEST_F(EngineMsg, TableWritesCarryTheEnginesTexts) {
    load("A", {"A,/u/a.sty"});
    ASSERT_EQ(current_sty_key_write(), 1);
    ASSERT_EQ(current_sty_romaji_write(), 1);
    EXPECT_EQ(sent[0].ints, (std::vector<int>{2305, 1}));
    EXPECT_EQ(sent[0].strs,
              (std::vector<std::string>{"/u/a.sty", "カスタマイズ", "キー", "KEYTEXT"}));
    EXPECT_EQ(sent[1].ints, (std::vector<int>{2305, 2}));
    EXPECT_EQ(sent[1].strs,
              (std::vector<std::string>{"/u/a.sty", "カスタマイズ", "ローマ字", "ROMAJITEXT",
                                        "ローマ字シフトキー自動英字入力", "する"}));

    // A text the engine cannot give is never replaced by an empty value.
    engine_hooks.get_key = [](char*, int) { return 0; };
    engine_hooks.get_special_rule = nullptr;
    testing::internal::CaptureStderr();
    EXPECT_EQ(current_sty_key_write(), 0);
    EXPECT_EQ(current_sty_romaji_write(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "key table text unavailable; key write not sent\n"
              "romaji table text unavailable; romaji write not sent\n");
    EXPECT_EQ(sent.size(), 2u);
}

// On OK a full save is: catalogue write, commit of the settings file, key write, romaji write,
// commit of the style file, then close. With no current style, an empty catalogue or tables still
// awaited, only the settings part is sent before close; with nothing changed, only close.
TEST_F(EngineMsg, SaveSequenceOnOk) {
    struct Case {
        const char* name;
        bool change_current;  // choose another current style
        bool key_changed;     // unsaved key edits only
        bool no_current;      // fl_nowstyle cleared
        bool empty_catalogue;
        bool awaiting_tables;  // key and romaji reply still outstanding
        std::vector<std::string> expected;
    };
    const std::string full[] = {"send 2305/31", "send 2305/0", "send 2305/1",
                                "send 2305/2",  "send 2305/0", "send 0"};
    const std::vector<std::string> all(std::begin(full), std::end(full));
    const std::vector<std::string> settings_only{"send 2305/31", "send 2305/0", "send 0"};
    const Case cases[] = {
        {"nothing changed", false, false, false, false, false, {"send 0"}},
        {"current style changed", true, false, false, false, false, all},
        {"key table edited", false, true, false, false, false, all},
        {"no current style", true, false, true, false, false, settings_only},
        {"empty catalogue", false, true, false, true, false, settings_only},
        {"tables still awaited", true, false, false, false, true, settings_only},
    };
    for (const Case& c : cases) {
        SetUp();
        if (c.empty_catalogue)
            load("", {});
        else
            load("A", {"A,/u/a.sty", "B,/u/b.sty"});
        // Selecting slot 1 makes "B" current, so the full sequence must name "/u/b.sty" and not
        // "/u/a.sty".
        if (c.change_current) {
            sty_sname_idx = 1;
            sty_set_current_from_selection();
        }
        key_changed_result = c.key_changed;
        if (c.no_current) fl_nowstyle = 0;
        // Set directly, with no request sent, so the save must see the outstanding reply, skip the
        // tables and report "not yet received".
        waiting_reply_current_sty_key_romaji = c.awaiting_tables;
        testing::internal::CaptureStderr();
        CStyleDlg_SaveAndClose();
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(events, c.expected) << c.name;
        EXPECT_EQ(err.find("not yet received") != std::string::npos, c.awaiting_tables) << c.name;
        // Only the full sequence has these indices: sent[1] commits the settings file, sent[2] is
        // the key write of the current style, and sent[4] commits that style's file.
        if (events == all) {
            // The settings file is committed first, the style file last.
            EXPECT_EQ(sent[1].strs, (std::vector<std::string>{kIni})) << c.name;
            const char* file = c.change_current ? "/u/b.sty" : "/u/a.sty";
            EXPECT_EQ(sent[2].strs[0], file) << c.name;
            EXPECT_EQ(sent[4].strs, (std::vector<std::string>{file})) << c.name;
        }
    }
}

// Even after the current style was changed, cancelling sends only the close notification.
TEST_F(EngineMsg, CancelSendsOnlyTheCloseNotification) {
    load("A", {"A,/u/a.sty", "B,/u/b.sty"});
    sty_sname_idx = 1;
    sty_set_current_from_selection();
    CStyleDlg_CancelAndClose();
    EXPECT_EQ(events, (std::vector<std::string>{"send 0"}));
}

// engine_on_start stores the ids and drops a pending add answer; PrepareData then builds the
// settings path under the users directory, empties the catalogue and sends the catalogue request
// before turning the busy cursor on.
TEST_F(EngineMsg, StartPreparesDataAndAsksForTheCatalogue) {
    load("A", {"A,/u/a.sty"});
    style_flg = 2;
    waiting_reply_add_style = 1;
    engine_on_start(3, 4);
    EXPECT_EQ(im_id, 3);
    EXPECT_EQ(ic_id, 4);
    EXPECT_EQ(waiting_reply_add_style, 0);

    tezu_users_directory = "/srv/users";
    CStyleDlg_PrepareData();
    // Restored at once, so later tests build their paths under the default directory.
    tezu_users_directory = TEZU_DEFAULT_USERS_DIRECTORY;
    std::string ini = pTezuPrivateInifile;
    EXPECT_EQ(ini.rfind("/srv/users/", 0), 0u);
    EXPECT_EQ(std::string(TezuFolderPath) + "/tezu12.conf", ini);
    EXPECT_EQ(sty_sname_ct, 0);
    EXPECT_STREQ(sty_sname[0], "");
    EXPECT_STREQ(sty_sname_org[0], "");
    EXPECT_EQ(style_flg, 0);
    EXPECT_EQ(events, (std::vector<std::string>{"send 2306/31/1", "busy_on"}));
    EXPECT_EQ(sent[0].strs[0], ini);
    EXPECT_EQ(waiting_reply_conf_style_info, 1);
}

// A refused send leaves the flag at 0 and turns no busy cursor on, so no reply is waited for.
TEST_F(EngineMsg, UnsentRequestIsNotAwaited) {
    send_result = 0;
    EXPECT_EQ(send_awaited(conf_style_info_request, &waiting_reply_conf_style_info), 0);
    EXPECT_EQ(waiting_reply_conf_style_info, 0);
    EXPECT_EQ(events, (std::vector<std::string>{"send 2306/31/1"}));
}

// Each case runs with an add request pending and the key, add and (per case) directory answers
// marked as awaited, then checks the stderr text, the return value, the events and which flags
// were cleared.
TEST_F(EngineMsg, DispatchTable) {
    struct Case {
        const char* name;
        std::vector<int> ints;
        std::vector<std::string> strs;
        bool dir_waiting;
        int result;
        const char* err;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"no integers", {}, {}, false, 0, "aux protocol error; i_count < 1\n", {}},
        {"unknown request code",
         {2305, 0, 3},
         {"f", "s"},
         false,
         1,
         "unknown reply code in EA_CUSTOMIZER_REPLY_USERINFO\n",
         {}},
        {"request 4", {2305, 0, 4}, {}, false, 1, "", {"busy_off"}},
        {"request 5", {2305, 0, 5}, {}, false, 1, "", {"busy_off"}},
        {"2306 ignored", {2306, 1, 1}, {}, false, 1, "", {}},
        {"directory reply not awaited",
         {32, 1, 1},
         {"x", "a.sty"},
         false,
         1,
         "unknown EA_0x20\n",
         {}},
        {"directory reply", {32, 1, 2}, {"x", "a.sty", "b.sty"}, true, 1, "", {"dir", "busy_off"}},
        {"empty directory", {32, 0}, {}, true, 1, "", {"busy_off"}},
        {"add-style answer", {2307, 2}, {"新", "/u/new.sty"}, false, 1, "", {"add", "busy_off"}},
        {"unknown code", {9999}, {}, false, 1, "unknown EA_0x270f\n", {}},
        {"negative code", {-1}, {}, false, 1, "unknown EA_0xffffffff\n", {}},
        // Replies shorter than their code needs are dropped whole.
        {"read reply with 2 integers",
         {2305, 0},
         {},
         false,
         0,
         "aux protocol error; EA_0x901 needs 3 integers and 0 strings, got 2 and 0\n",
         {}},
        {"catalogue with 32 strings",
         {2305, 31, 1},
         std::vector<std::string>(32),
         false,
         0,
         "aux protocol error; EA_0x901 needs 3 integers and 33 strings, got 3 and 32\n",
         {}},
        {"tables with 4 strings",
         {2305, 3, 2},
         {"", "", "k", "r"},
         false,
         0,
         "aux protocol error; EA_0x901 needs 3 integers and 5 strings, got 3 and 4\n",
         {}},
        {"add-style answer with 1 string",
         {2307, 1},
         {"n"},
         false,
         0,
         "aux protocol error; EA_0x903 needs 2 integers and 2 strings, got 2 and 1\n",
         {}},
        {"directory count past the strings",
         {32, 1, 5},
         {"x", "a", "b"},
         true,
         0,
         "aux protocol error; EA_0x20 needs 3 integers and 6 strings, got 3 and 3\n",
         {}},
        {"negative directory count",
         {32, 1, -1},
         {"x"},
         true,
         0,
         "aux protocol error; EA_0x20 needs 3 integers and 1 strings, got 3 and 1\n",
         {}},
    };
    for (const Case& c : cases) {
        SetUp();
        // An add dialog waits for its answer; the catalogue holds a style.
        load("A", {"A,/u/a.sty"});
        // Gives the add answer a request to match; events is cleared right after, so that send is
        // not counted.
        stya_send_add("新", "/u/new.sty", 0, 0);
        events.clear();
        waiting_reply_key_info = 1;
        waiting_reply_add_style = 1;
        waiting_reply_dir_entry_add_style = c.dir_waiting;
        testing::internal::CaptureStderr();
        int r = dispatch(c.ints, c.strs);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err) << c.name;
        EXPECT_EQ(r, c.result) << c.name;
        EXPECT_EQ(events, c.events) << c.name;
        EXPECT_EQ(im_id, 7) << c.name;
        EXPECT_EQ(ic_id, 8) << c.name;
        // A case counts as handled when it produced events; only a handled 2305 clears the key
        // flag, only a handled 2307 clears the add flag, and a handled directory reply clears its
        // flag.
        bool handled = !c.events.empty();
        // -2 for a message without integers, a value that matches neither 2305 nor 2307.
        const int code = c.ints.empty() ? -2 : c.ints[0];
        EXPECT_EQ(waiting_reply_key_info, code == 2305 && handled ? 0 : 1) << c.name;
        EXPECT_EQ(waiting_reply_add_style, code == 2307 && handled ? 0 : 1) << c.name;
        EXPECT_EQ(waiting_reply_dir_entry_add_style, c.dir_waiting && !handled ? 1 : 0) << c.name;
    }
}

// The first string of a directory reply is not a name; only "a.sty" and "b.sty" reach the window.
TEST_F(EngineMsg, DispatchHandsAnswersToTheWindow) {
    waiting_reply_dir_entry_add_style = 1;
    dispatch({32, 1, 2}, {"ignored", "a.sty", "b.sty"});
    EXPECT_EQ(dir_names, (std::vector<std::string>{"a.sty", "b.sty"}));
    load("A", {"A,/u/a.sty"});
    stya_send_add("新", "/u/new.sty", 0, 0);
    dispatch({2307, 2}, {"新", "/u/new.sty"});
    EXPECT_EQ(add_result, STYA_REPLY_ADDED);
    EXPECT_EQ(add_name, "新");
    EXPECT_EQ(add_path, "/u/new.sty");
}

// The reply's slots are "A", an empty slot and "B" with "B" current; the empty slot is not
// counted, so the catalogue holds 2 styles and "B" sits at index 1.
TEST_F(EngineMsg, StartupExchangeLoadsCatalogueThenTables) {
    std::vector<std::string> reply{kIni, "スタイル", "B", "A,/u/a.sty", "", "B,/u/b.sty"};
    reply.resize(33);
    waiting_reply_conf_style_info = 1;
    EXPECT_EQ(dispatch({2305, 31, 1}, reply), 1);
    EXPECT_EQ(sty_sname_ct, 2);
    EXPECT_EQ(sty_nowstyle_idx, 1);
    // The busy cursor is not turned off between the catalogue reply and the
    // tables request; the list is redrawn once the request is out.
    EXPECT_EQ(events, (std::vector<std::string>{"send 2306/3/2", "busy_on", "refresh"}));
    EXPECT_EQ(sent[0].strs[0], "/u/b.sty");
    EXPECT_EQ(waiting_reply_conf_style_info, 0);
    EXPECT_EQ(waiting_reply_current_sty_key_romaji, 1);

    events.clear();
    // The reply's strings are file, section, key text, romaji text and rule; the rule length is
    // its byte count.
    EXPECT_EQ(dispatch({2305, 3, 2}, {"/u/b.sty", "カスタマイズ", "0000", "a\tあ", "しない"}), 1);
    EXPECT_EQ(key_text, "0000");
    EXPECT_EQ(romaji_text, "a\tあ");
    EXPECT_EQ(rule_text, "しない");
    EXPECT_EQ(rule_length, 6);
    EXPECT_EQ(waiting_reply_current_sty_key_romaji, 0);
    EXPECT_EQ(events, (std::vector<std::string>{"busy_off"}));
}

// When the tables request is refused, busy_off replaces busy_on and no tables reply is awaited.
TEST_F(EngineMsg, CatalogueReplyTurnsTheBusyCursorOffWhenTheTablesRequestFails) {
    std::vector<std::string> reply{kIni, "スタイル", "A", "A,/u/a.sty"};
    reply.resize(33);
    waiting_reply_conf_style_info = 1;
    send_result = 0;
    EXPECT_EQ(dispatch({2305, 31, 1}, reply), 1);
    send_result = 1;
    EXPECT_EQ(events, (std::vector<std::string>{"send 2306/3/2", "busy_off", "refresh"}));
    EXPECT_EQ(waiting_reply_conf_style_info, 0);
    EXPECT_EQ(waiting_reply_current_sty_key_romaji, 0);
}

// Two tables requests are out; the first answer belongs to the request made for A, which is no
// longer current, so it is logged and dropped and the answer for B is still awaited.
TEST_F(EngineMsg, TablesOfAnEarlierStyleDoNotReplaceTheCurrentOnes) {
    // A then B chosen quickly: A's answer arrives while B's is awaited.
    load("A", {"A,/u/a.sty", "B,/u/b.sty"});
    send_awaited(current_sty_key_romaji_request, &waiting_reply_current_sty_key_romaji);
    sty_sname_idx = 1;
    sty_set_current_from_selection();
    send_awaited(current_sty_key_romaji_request, &waiting_reply_current_sty_key_romaji);
    events.clear();
    testing::internal::CaptureStderr();
    dispatch({2305, 3, 2}, {"/u/a.sty", "カスタマイズ", "A-KEYS", "A-ROMAJI", "する"});
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "stale key and romaji reply for /u/a.sty ignored\n");
    EXPECT_EQ(key_text, "");
    EXPECT_EQ(waiting_reply_current_sty_key_romaji, 1);
    EXPECT_TRUE(events.empty());

    // OK now must not write A's tables into B's file.
    sent.clear();
    testing::internal::CaptureStderr();
    CStyleDlg_SaveAndClose();
    testing::internal::GetCapturedStderr();
    // No key write ({2305, 1}) or romaji write ({2305, 2}) may go out while B's tables are still
    // outstanding.
    for (const Sent& m : sent)
        EXPECT_FALSE(m.ints.size() == 2 && (m.ints[1] == 1 || m.ints[1] == 2));
}

// Answers are matched to their requests by order: the echoed path or name
// may differ from what was sent (a server may canonicalise a path, and some
// EUC-JP characters do not survive the round trip).
TEST_F(EngineMsg, AnswersAreMatchedByOrderNotByTheirEcho) {
    // The echoed "/u/./a.sty" differs from the path sent, yet the answer is applied because it is
    // the oldest outstanding one.
    load("A", {"A,/u/a.sty", "B,/u/b.sty"});
    request_current_tables();
    EXPECT_EQ(dispatch({2305, 3, 2}, {"/u/./a.sty", "カスタマイズ", "KEYS", "ROMAJI", "する"}), 1);
    EXPECT_EQ(key_text, "KEYS");
    EXPECT_EQ(waiting_reply_current_sty_key_romaji, 0);

    // The add answer inserts the style that was asked for, whatever the echo.
    stya_send_add("WX\xAD\xB7", "/u/wx3.sty", 0, 0);
    dispatch({2307, 1}, {"WX", "/u/./wx3.sty"});
    EXPECT_EQ(add_result, STYA_REPLY_ADDED);
    EXPECT_STREQ(sty_sname[0], "WX\xAD\xB7");
    EXPECT_STREQ(sty_sfname[0], "/u/wx3.sty");
    EXPECT_EQ(waiting_reply_add_style, 0);
}

// A start message arriving while requests are out: their answers come first
// and are passed over; only the new showing's answers are applied.
TEST_F(EngineMsg, AnswersToAnEndedShowingArePassedOver) {
    // Two showings each send a catalogue request; the first reply is logged and dropped, leaving
    // the catalogue empty and the second request still awaited.
    engine_on_start(1, 1);
    CStyleDlg_PrepareData();
    engine_on_start(1, 1);
    CStyleDlg_PrepareData();
    EXPECT_EQ(waiting_reply_conf_style_info, 1);

    std::vector<std::string> first{kIni, "スタイル", "OLD", "OLD,/u/old.sty"};
    first.resize(33);
    std::vector<std::string> second{kIni, "スタイル", "NEW", "NEW,/u/new.sty"};
    second.resize(33);
    testing::internal::CaptureStderr();
    dispatch({2305, 31, 1}, first);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "catalogue reply to an earlier request ignored\n");
    EXPECT_EQ(sty_sname_ct, 0);
    EXPECT_EQ(waiting_reply_conf_style_info, 1);
    dispatch({2305, 31, 1}, second);
    EXPECT_STREQ(sty_sname[0], "NEW");
    EXPECT_EQ(waiting_reply_conf_style_info, 0);

    // An add answer asked for before the start belongs to nobody now.
    stya_send_add("N", "/u/n.sty", 0, 0);
    engine_on_start(1, 1);
    add_result = -1;
    testing::internal::CaptureStderr();
    dispatch({2307, 1}, {"N", "/u/n.sty"});
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(add_result, -1);
    EXPECT_EQ(sty_sname_ct, 1);

    // The done message forgets everything that was out.
    request_current_tables();
    engine_on_done();
    request_current_tables();
    dispatch({2305, 3, 2}, {"/u/new.sty", "カスタマイズ", "K2", "R2", "する"});
    EXPECT_EQ(key_text, "K2");
}

// Until the catalogue has arrived the catalogue in memory is empty: no style
// operation may act on it, and OK writes nothing.
TEST_F(EngineMsg, NothingActsOnTheCatalogueBeforeItArrives) {
    CStyleDlg_PrepareData();
    StyleButtonRules r = sty_button_rules();
    EXPECT_EQ(r.select + r.add + r.del + r.rename + r.key + r.romaji, 0);

    // A style added in the gap would make OK write a one-style catalogue.
    sty_insert_top("N", "/u/n.sty");
    key_changed_result = 1;
    events.clear();
    testing::internal::CaptureStderr();
    CStyleDlg_SaveAndClose();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(events, (std::vector<std::string>{"send 0"}));

    std::vector<std::string> reply{kIni, "スタイル", "A", "A,/u/a.sty", "B,/u/b.sty"};
    reply.resize(33);
    // Once the catalogue is in, select, add, delete and rename are enabled; key and romaji wait
    // for the tables reply.
    dispatch({2305, 31, 1}, reply);
    r = sty_button_rules();
    EXPECT_EQ(r.select + r.add + r.del + r.rename, 4);
    EXPECT_EQ(r.key + r.romaji, 0);  // the tables are still out
    dispatch({2305, 3, 2}, {"/u/a.sty", "カスタマイズ", "K", "R", "する"});
    r = sty_button_rules();
    EXPECT_EQ(r.key + r.romaji, 2);
}

// Tables that the server's text did not give are not written over the
// style unless they were edited.
TEST_F(EngineMsg, DefaultTablesStandingInAreNotWrittenBack) {
    struct Case {
        const char* name;
        int key_taken, romaji_taken, key_edited, romaji_edited;
        std::vector<std::string> style_writes;  // after the catalogue and its commit
    } cases[] = {
        {"both read", 1, 1, 0, 0, {"send 2305/1", "send 2305/2", "send 2305/0"}},
        {"key read failed", 0, 1, 0, 0, {"send 2305/2", "send 2305/0"}},
        {"romaji read failed", 1, 0, 0, 0, {"send 2305/1", "send 2305/0"}},
        {"both failed", 0, 0, 0, 0, {}},
        {"failed key edited", 0, 0, 1, 0, {"send 2305/1", "send 2305/0"}},
        {"failed romaji edited", 0, 0, 0, 1, {"send 2305/2", "send 2305/0"}},
    };
    for (const Case& c : cases) {
        SetUp();
        load("A", {"A,/u/a.sty", "B,/u/b.sty"});
        request_current_tables();
        key_taken = c.key_taken;
        romaji_taken = c.romaji_taken;
        dispatch({2305, 3, 2}, {"/u/a.sty", "カスタマイズ", "bad", "bad", "する"});
        key_changed_result = c.key_edited;
        romaji_changed_result = c.romaji_edited;
        strcpy(sty_sname[1], "C");  // a rename: the catalogue changed
        events.clear();
        testing::internal::CaptureStderr();
        CStyleDlg_SaveAndClose();
        testing::internal::GetCapturedStderr();
        std::vector<std::string> expected{"send 2305/31", "send 2305/0"};
        expected.insert(expected.end(), c.style_writes.begin(), c.style_writes.end());
        expected.push_back("send 0");
        EXPECT_EQ(events, expected) << c.name;
    }
}

}  // namespace
