/*
 * Drives ImServerCore with request messages built in memory, then checks its replies, its notes
 * and the files it touches. SetUp creates two user folders under the resolved scratch path and
 * confines the core to alice's. It keeps bob's configuration text so the tests can show that text
 * is never read or changed. Send fills in fixed im and ic values and passes the message to Handle;
 * Read wraps a read request and checks the reply's header, the echoed file and section, and one
 * value per key. Writes are held per file until a commit or dropped by a close, and reply sizes
 * are held to a limit that SetReplyLimit can lower.
 */
#include "server_core.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "aux_class.h"
#include "im_test_util.h"
#include "im_wire.h"
#include "style_file.h"
#include "style_maker.h"

namespace {

using Strings = std::vector<std::string>;
using Ints = std::vector<int32_t>;

// A user folder made by --init-user, a neighbour's folder with a file worth
// stealing, and the server core confined to the first.
class ServerCoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The fixture's section and key names are non-ASCII, and every test needs EucJpLocale to
        // succeed first.
        ASSERT_TRUE(EucJpLocale());
        char buf[PATH_MAX];
        // realpath turns the scratch path into an absolute one with no links, so the only links
        // the tests deal with are the ones they create.
        ASSERT_NE(realpath(dir_.path().c_str(), buf), nullptr);
        users_ = std::string(buf) + "/users";
        std::string why;
        ASSERT_EQ(InitUserFolder(users_, "alice", &why), 1) << why;
        ASSERT_EQ(InitUserFolder(users_, "bob", &why), 1) << why;
        folder_ = users_ + "/alice";
        conf_ = folder_ + "/tezu12.conf";
        secret_ = users_ + "/bob/tezu12.conf";
        // A snapshot of bob's file, compared at the end of the confinement test.
        secret_text_ = ReadAll(secret_);
        core_.reset(new ImServerCore(folder_));
    }

    // Every request carries im 3 and ic 4, and Read checks that the reply echoes both.
    ImOutcome Send(Ints ints, Strings strings) {
        ImMessage m;
        m.im = 3;
        m.ic = 4;
        m.ints = ints;
        m.strings = strings;
        ImOutcome out;
        core_->Handle(m, &out);
        return out;
    }
    // Read request; returns the values of the reply.
    Strings Read(const std::string& file, const std::string& section, Strings keys,
                 ImOutcome* outcome = nullptr) {
        Strings strings = {file, section};
        strings.insert(strings.end(), keys.begin(), keys.end());
        // The ints are the read code, the key count and a request number (7) that the reply must
        // echo under code 2305.
        ImOutcome out = Send({2306, static_cast<int32_t>(keys.size()), 7}, strings);
        if (outcome) *outcome = out;
        EXPECT_EQ(out.replies.size(), 1u);
        // Returning an empty vector on a bad reply count makes the caller's comparison fail
        // instead of indexing past the end.
        if (out.replies.size() != 1) return {};
        const ImMessage& r = out.replies[0];
        EXPECT_EQ(r.ints, (Ints{2305, static_cast<int32_t>(keys.size()), 7}));
        EXPECT_EQ(r.im, 3);
        EXPECT_EQ(r.ic, 4);
        EXPECT_EQ(r.strings.size(), keys.size() + 2);
        if (r.strings.size() != keys.size() + 2) return {};
        EXPECT_EQ(r.strings[0], file);
        EXPECT_EQ(r.strings[1], section);
        // Drops the echoed file and section, leaving one value per requested key in request order.
        return Strings(r.strings.begin() + 2, r.strings.end());
    }
    // True when any note is marked refused; notes that only report something, such as a cut
    // listing, do not count.
    static bool Refused(const ImOutcome& out) {
        for (const ImNote& n : out.notes) {
            if (n.refused) return true;
        }
        return false;
    }

    ScratchDir dir_;
    std::string users_, folder_, conf_, secret_, secret_text_;
    std::unique_ptr<ImServerCore> core_;
};

TEST_F(ServerCoreTest, ReadsValuesInKeyOrderWithEmptyForMissing) {
    // Two keys are missing ("スタイル３０" and "x") and read as empty strings in their own places.
    Strings v = Read(conf_, "スタイル", {"現在のスタイル", "スタイル１", "スタイル３０", "x"});
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[0], "TEZU12");
    EXPECT_EQ(v[1], "TEZU12," + folder_ + "/tezu12.sty");
    EXPECT_EQ(v[2], "");
    EXPECT_EQ(v[3], "");
    // A file that does not exist yet reads as empty.
    EXPECT_EQ(Read(folder_ + "/new.sty", "カスタマイズ", {"キー"}), Strings{""});
}

// Many keys in one request are read in several passes over the file; each
// value still lands at its key's place, repeats and missing keys included.
TEST_F(ServerCoreTest, ReadsManyKeysInRequestOrder) {
    // The catalogue entry is read once and reused as the expected value for every repeat of its
    // key.
    const std::string catalogue = Read(conf_, "スタイル", {"スタイル１"})[0];
    ASSERT_NE(catalogue, "");
    // The counts lie just below, at and just above 40 and 80, plus one far past them.
    for (size_t count : {1u, 39u, 40u, 41u, 80u, 81u, 123u}) {
        SCOPED_TRACE(count);
        Strings keys, expect;
        for (size_t i = 0; i < count; i++) {
            // A cycle of four: two present keys, a missing key that is new each time, and a
            // missing key that repeats.
            switch (i % 4) {
                case 0:
                    keys.push_back("現在のスタイル");
                    expect.push_back("TEZU12");
                    break;
                case 1:
                    keys.push_back("スタイル１");
                    expect.push_back(catalogue);
                    break;
                case 2:
                    keys.push_back("k" + std::to_string(i));
                    expect.push_back("");
                    break;
                default:
                    keys.push_back("スタイル３０");
                    expect.push_back("");
                    break;
            }
        }
        EXPECT_EQ(Read(conf_, "スタイル", keys), expect);
    }
}

// A read's reply goes out as one X request. It is sized as it is built and
// refused as soon as it would pass the limit, answered as a refused file is:
// with every value empty.
TEST_F(ServerCoreTest, ReadWhoseReplyWouldPassTheLimitStopsThereAndAnswersEmpty) {
    const std::string sty = folder_ + "/big.sty";
    const std::string big(19000, 'v');
    WriteAll(sty, "[S]\nk=" + big + "\nj=1\n");
    // Returns the encoded wire size of a reply, the same measure the limit applies to.
    auto encoded = [](const ImMessage& reply) {
        std::vector<unsigned char> bytes;
        const char* why = "";
        EXPECT_EQ(ImEncodeDraw(reply, 0x99, AUX_INDEX, &bytes, &why), 1) << why;
        return bytes.size();
    };

    // 10,000 copies of the key would make a reply of 380 MB.
    ImOutcome out;
    // Each copy of k would carry the 19000-byte value, so the reply is refused and every value is
    // sent empty.
    EXPECT_EQ(Read(sty, "S", Strings(10000, "k"), &out), Strings(10000, ""));
    EXPECT_TRUE(Refused(out));
    // The counted size passes the limit by at most one more value's wire size: counting stops at
    // the first value that does not fit.
    EXPECT_GT(core_->LastReadSize(), size_t{IM_REPLY_LIMIT_CORE});
    EXPECT_LE(core_->LastReadSize(), IM_REPLY_LIMIT_CORE + aux_wire_string_size(2 * big.size()));
    ASSERT_EQ(out.replies.size(), 1u);
    EXPECT_LE(encoded(out.replies[0]), size_t{IM_REPLY_LIMIT_CORE});

    // At the limit to the byte: the size counted is the size sent.
    const Strings keys = {"k", "j", "none", "k"};
    const Strings values = {big, "1", "", big};
    EXPECT_EQ(Read(sty, "S", keys, &out), values);
    const size_t whole = encoded(out.replies.at(0));
    // For a reply that fits, the size the core counted equals the encoded size exactly.
    EXPECT_EQ(core_->LastReadSize(), whole);
    const struct {
        size_t limit;
        Strings values;
    } cases[] = {{whole, values}, {whole - 1, Strings(4, "")}};
    for (const auto& c : cases) {
        core_->SetReplyLimit(c.limit);
        EXPECT_EQ(Read(sty, "S", keys, &out), c.values) << c.limit;
        EXPECT_EQ(Refused(out), c.limit < whole) << c.limit;
        EXPECT_LE(encoded(out.replies.at(0)), c.limit);
    }
}

// A request whose keys alone, every value empty, would pass the limit cannot
// be answered at all: it is refused before the file is read.
TEST_F(ServerCoreTest, ReadOfMoreKeysThanAReplyCarriesIsRefusedUnanswered) {
    core_->SetReplyLimit(16 * 1024);
    const struct {
        size_t keys;
        bool answered;
    } cases[] = {{100, true}, {16 * 1024 / 4, false}, {10000, false}};
    for (const auto& c : cases) {
        Strings strings = {conf_, "スタイル"};
        strings.insert(strings.end(), c.keys, "現在のスタイル");
        ImOutcome out = Send({2306, static_cast<int32_t>(c.keys), 7}, strings);
        EXPECT_EQ(out.replies.size(), c.answered ? 1u : 0u) << c.keys;
        EXPECT_EQ(Refused(out), !c.answered) << c.keys;
        if (c.answered) {
            EXPECT_EQ(out.replies[0].strings.back(), "TEZU12");
        }
    }
}

TEST_F(ServerCoreTest, WritesWaitForTheCommitAndKeepTheRestOfTheFile) {
    const std::string before = ReadAll(conf_);
    // A write carries code 2305, the pair count, then the file, the section and that many key and
    // value pairs.
    ImOutcome out = Send(
        {2305, 2}, {conf_, "スタイル", "現在のスタイル", "WXⅢ", "スタイル１３", "新,/x/y.sty"});
    // A write alone gives no reply and no note and leaves the file untouched; reads still see the
    // file on disk, not the pending edits.
    EXPECT_TRUE(out.replies.empty());
    EXPECT_TRUE(out.notes.empty());
    EXPECT_EQ(core_->PendingFiles(), 1u);
    EXPECT_EQ(ReadAll(conf_), before);
    EXPECT_EQ(Read(conf_, "スタイル", {"現在のスタイル"}), Strings{"TEZU12"});

    // A count of 0 with only the file name commits that file's pending edits.
    out = Send({2305, 0}, {conf_});
    EXPECT_TRUE(out.replies.empty());
    EXPECT_EQ(core_->PendingFiles(), 0u);
    EXPECT_EQ(Read(conf_, "スタイル", {"現在のスタイル", "スタイル１３", "スタイル１"}),
              (Strings{"WXⅢ", "新,/x/y.sty", "TEZU12," + folder_ + "/tezu12.sty"}));
    // Exactly one line changed and one was added after the last entry.
    std::string expect = before;
    // The expected text is the old text with one value replaced in place and the new entry added
    // at the very end of the file.
    expect.replace(expect.find("現在のスタイル=TEZU12"), strlen("現在のスタイル=TEZU12"),
                   "現在のスタイル=WXⅢ");
    expect += "スタイル１３=新,/x/y.sty\n";
    EXPECT_EQ(ReadAll(conf_), expect);
    // The folder holds 13 names here and also after the refused style additions below; any
    // temporary file left by the commit would raise that count.
    EXPECT_EQ(FolderNames(folder_).size(), 13u);  // no temporary file left
}

TEST_F(ServerCoreTest, CommitCreatesAMissingFileAndCloseDropsUncommittedWrites) {
    std::string sty = folder_ + "/mine.sty";
    // Committing to a file that does not exist creates it.
    Send({2305, 1}, {sty, "カスタマイズ", "キー", "0001"});
    Send({2305, 0}, {sty});
    EXPECT_EQ(ProfileValue(sty, "カスタマイズ", "キー"), "0001");

    Send({2305, 1}, {sty, "カスタマイズ", "キー", "0002"});
    // The close message sets done, sends no reply and drops the uncommitted 0002.
    ImOutcome out = Send({0}, {});
    EXPECT_EQ(out.done, 1);
    EXPECT_TRUE(out.replies.empty());
    EXPECT_EQ(core_->PendingFiles(), 0u);
    EXPECT_EQ(ProfileValue(sty, "カスタマイズ", "キー"), "0001");
    // A commit after the close finds nothing to write.
    Send({2305, 0}, {sty});
    EXPECT_EQ(ProfileValue(sty, "カスタマイズ", "キー"), "0001");
}

TEST_F(ServerCoreTest, PathsOutsideTheUsersFolderAreRefusedAndNeverOpened) {
    // Three links out of alice's folder: one to bob's file, one to bob's folder, and one to a name
    // in bob's folder that does not exist.
    ASSERT_EQ(symlink(secret_.c_str(), (folder_ + "/link.conf").c_str()), 0);
    ASSERT_EQ(symlink((users_ + "/bob").c_str(), (folder_ + "/bobdir").c_str()), 0);
    ASSERT_EQ(symlink((users_ + "/bob/new.conf").c_str(), (folder_ + "/dangling.conf").c_str()), 0);
    // A direct path, a path through "..", a path through a file link, a path through a folder
    // link, a relative name, and a system file.
    const std::string outside[] = {
        secret_,
        folder_ + "/../bob/tezu12.conf",
        folder_ + "/link.conf",
        folder_ + "/bobdir/tezu12.conf",
        "tezu12.conf",
        "/etc/passwd",
    };
    for (const std::string& path : outside) {
        SCOPED_TRACE(path);
        // A refused read answers with empty values: the secret is never read.
        ImOutcome out;
        // Read, write and commit are each refused, and nothing is left pending for the path.
        EXPECT_EQ(Read(path, "スタイル", {"現在のスタイル"}, &out), Strings{""});
        EXPECT_TRUE(Refused(out));
        out = Send({2305, 1}, {path, "スタイル", "現在のスタイル", "stolen"});
        EXPECT_TRUE(Refused(out));
        out = Send({2305, 0}, {path});
        EXPECT_TRUE(Refused(out));
        EXPECT_EQ(core_->PendingFiles(), 0u);
    }
    EXPECT_EQ(ReadAll(secret_), secret_text_);

    // A link leading nowhere does not resolve: nothing appears where it points.
    std::string dangling = folder_ + "/dangling.conf";
    ImOutcome out;
    EXPECT_EQ(Read(dangling, "A", {"k"}, &out), Strings{""});
    EXPECT_TRUE(Refused(out));
    EXPECT_TRUE(Refused(Send({2305, 1}, {dangling, "A", "k", "v"})));
    Send({2305, 0}, {dangling});
    // Adding a style at the dangling link answers 0 with code 2307, and no file appears at the
    // link's target.
    out = Send({2308}, {"n", dangling, "", ""});
    EXPECT_EQ(out.replies.at(0).ints, (Ints{2307, 0}));
    EXPECT_FALSE(FileExists(users_ + "/bob/new.conf"));
}

TEST_F(ServerCoreTest, UncommittedWritesCannotGrowWithoutBound) {
    // By bytes: large values; then by count: small ones. A commit or a close
    // frees the room again.
    const std::string big(19000, 'v');
    const struct {
        std::string value;
        int fit;
    } cases[] = {{big, IM_PENDING_MAX / (19000 + 20)}, {"v", IM_PENDING_EDITS_MAX}};
    for (const auto& c : cases) {
        // fit - 1 edits are accepted; the next three tries reach the bound by bytes or by count,
        // and at least one of them must be refused.
        for (int i = 0; i < c.fit - 1; i++) {
            ASSERT_FALSE(Refused(Send({2305, 1}, {conf_, "S", "k" + std::to_string(i), c.value})))
                << i;
        }
        int refused = 0;
        for (int i = 0; i < 3; i++) refused += Refused(Send({2305, 1}, {conf_, "S", "x", c.value}));
        EXPECT_GT(refused, 0);
        // The commit writes the queued edits and frees the room, so a new edit is accepted again;
        // the close then clears it.
        Send({2305, 0}, {conf_});
        EXPECT_EQ(ProfileValue(conf_, "S", "k0"), c.value);
        EXPECT_FALSE(Refused(Send({2305, 1}, {conf_, "S", "k", c.value})));
        Send({0}, {});
    }
}

// A commit reads, indexes and rewrites the whole file: a file over the bound
// is not edited, and the refusal is reported.
TEST_F(ServerCoreTest, CommitEditsNoFileOverTheBound) {
    const std::string sty = folder_ + "/big.sty";
    // One file exactly at IM_EDIT_FILE_MAX bytes and one a single byte over it.
    for (size_t size : {size_t{IM_EDIT_FILE_MAX}, size_t{IM_EDIT_FILE_MAX} + 1}) {
        SCOPED_TRACE(size);
        std::string text = "[S]\nk=1\n";
        while (text.size() + 1000 < size) text += ";" + std::string(998, 'c') + "\n";
        // The last comment line makes the length exact: ";" plus size - text.size() - 2 characters
        // plus "\n" adds size - text.size() bytes.
        text += ";" + std::string(size - text.size() - 2, 'c') + "\n";
        ASSERT_EQ(text.size(), size);
        WriteAll(sty, text);
        // Queuing the edit is accepted whatever the file's size; the bound applies only when the
        // commit reads the file.
        ASSERT_FALSE(Refused(Send({2305, 1}, {sty, "S", "k", "2"})));
        ImOutcome out = Send({2305, 0}, {sty});
        EXPECT_EQ(core_->PendingFiles(), 0u);
        if (size <= IM_EDIT_FILE_MAX) {
            EXPECT_FALSE(Refused(out));
            EXPECT_EQ(ProfileValue(sty, "S", "k"), "2");
        } else {
            ASSERT_TRUE(Refused(out));
            // The first note explains the refusal, and the file on disk keeps its text byte for
            // byte.
            EXPECT_NE(out.notes.at(0).text.find("larger than"), std::string::npos);
            EXPECT_EQ(ReadAll(sty), text);
        }
    }
}

TEST_F(ServerCoreTest, MalformedRequestsAreDroppedWithANote) {
    const struct {
        const char* what;
        Ints ints;
        Strings strings;
    } cases[] = {
        {"no integers", {}, {conf_}},
        {"read: fewer keys than declared", {2306, 3, 1}, {conf_, "スタイル", "a", "b"}},
        {"read: more keys than declared", {2306, 1, 1}, {conf_, "スタイル", "a", "b"}},
        {"read: negative count", {2306, -1, 1}, {conf_}},
        {"read: no request code", {2306, 1}, {conf_, "スタイル", "a"}},
        {"write: odd pairs", {2305, 1}, {conf_, "スタイル", "a"}},
        {"write: more pairs than declared", {2305, 1}, {conf_, "スタイル", "a", "1", "b", "2"}},
        {"write: value with a line break", {2305, 1}, {conf_, "スタイル", "a", "1\n[環境]"}},
        {"write: key with =", {2305, 1}, {conf_, "スタイル", "a=b", "1"}},
        {"commit: two files", {2305, 0}, {conf_, conf_}},
        {"listing: no pattern", {32}, {folder_}},
        {"add style: three strings", {2308}, {"n", folder_ + "/n.sty", ""}},
        {"unknown code", {2307, 1}, {"n", "p"}},
    };
    const std::string before = ReadAll(conf_);
    // Each malformed message gets no reply and a refusal note, does not set done and queues
    // nothing.
    for (const auto& c : cases) {
        ImOutcome out = Send(c.ints, c.strings);
        EXPECT_TRUE(out.replies.empty()) << c.what;
        EXPECT_TRUE(Refused(out)) << c.what;
        EXPECT_EQ(out.done, 0) << c.what;
        EXPECT_EQ(core_->PendingFiles(), 0u) << c.what;
    }
    // This commit leaves the file unchanged, so none of the malformed writes was queued.
    Send({2305, 0}, {conf_});
    EXPECT_EQ(ReadAll(conf_), before);
    EXPECT_FALSE(FileExists(folder_ + "/n.sty"));
}

TEST_F(ServerCoreTest, ListsMatchingNamesOrAnswersNone) {
    // A listing sends the folder and a pattern; the reply here carries ints 32, 1 and 9, with the
    // folder followed by the nine matches.
    ImOutcome out = Send({32}, {folder_, "tzu*.sty"});
    ASSERT_EQ(out.replies.size(), 1u);
    EXPECT_EQ(out.replies[0].ints, (Ints{32, 1, 9}));
    EXPECT_EQ(out.replies[0].strings,
              (Strings{folder_, "tzubng98.sty", "tzubngdp.sty", "tzumroma.sty", "tzumsime.sty",
                       "tzuoak.sty", "tzuoakv.sty", "tzuvje.sty", "tzuwx3.sty", "tzuwxg.sty"}));

    const struct {
        std::string folder;
        std::string pattern;
        bool refused;
    } none[] = {
        {folder_, "*.none", false},
        {users_ + "/bob", "*.sty", true},
        {folder_ + "/..", "*", true},
        {folder_, "../bob/*", true},
    };
    // No match and refusal both answer 32, 0, 0 with the folder echoed; only the paths that leave
    // the folder add a refusal note.
    for (const auto& c : none) {
        out = Send({32}, {c.folder, c.pattern});
        ASSERT_EQ(out.replies.size(), 1u) << c.folder;
        EXPECT_EQ(out.replies[0].ints, (Ints{32, 0, 0})) << c.folder << " " << c.pattern;
        EXPECT_EQ(out.replies[0].strings, Strings{c.folder});
        EXPECT_EQ(Refused(out), c.refused) << c.folder << " " << c.pattern;
    }
}

// The listing converts each name once to check it; the reply sends those
// forms, and a name the link cannot carry is left out.
TEST_F(ServerCoreTest, ListingSendsTheFormsItChecked) {
    const std::string sub = folder_ + "/sub";
    ASSERT_EQ(mkdir(sub.c_str(), 0700), 0);
    // Names in ASCII, half-width kana, with a 0xFF byte, and with Ⅲ; the name with 0xFF is
    // expected to be left out.
    for (const char* name : {"b.sty", "ｶﾅ.sty", "bad\xFF.sty", "WXⅢ.sty"}) {
        WriteAll(sub + "/" + name, "");
    }
    ImOutcome out = Send({32}, {sub, "*.sty"});
    ASSERT_EQ(out.replies.size(), 1u);
    const ImMessage& r = out.replies[0];
    EXPECT_EQ(r.ints, (Ints{32, 1, 3}));
    Strings names(r.strings.begin() + 1, r.strings.end());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (Strings{"WXⅢ.sty", "b.sty", "ｶﾅ.sty"}));
    // Each reply string has a second form, which must equal what ImToUcs2 makes of that string.
    ASSERT_EQ(r.ucs2.size(), r.strings.size());
    for (size_t i = 0; i < r.strings.size(); i++) {
        std::string want;
        ASSERT_EQ(ImToUcs2(r.strings[i], &want), 1);
        EXPECT_EQ(r.ucs2[i], want) << r.strings[i];
    }
    std::vector<unsigned char> bytes;
    const char* why = "";
    // The whole reply, names included, must encode without error.
    EXPECT_EQ(ImEncodeDraw(r, 0x99, AUX_INDEX, &bytes, &why), 1) << why;
}

// A listing stops at the last name that keeps its reply within the limit.
TEST_F(ServerCoreTest, ListingIsCutAtTheReplyLimit) {
    const std::string sub = folder_ + "/many";
    ASSERT_EQ(mkdir(sub.c_str(), 0700), 0);
    for (int i = 0; i < 300; i++) {
        // Three hundred long names: together they fit within IM_REPLY_LIMIT_CORE but not within 32
        // KiB.
        WriteAll(sub + "/" + std::to_string(1000 + i) + std::string(195, 'x') + ".sty", "");
    }
    const struct {
        size_t limit;
        bool cut;
    } cases[] = {{IM_REPLY_LIMIT_CORE, false}, {32 * 1024, true}};
    for (const auto& c : cases) {
        core_->SetReplyLimit(c.limit);
        ImOutcome out = Send({32}, {sub, "*.sty"});
        ASSERT_EQ(out.replies.size(), 1u);
        const ImMessage& r = out.replies[0];
        ASSERT_EQ(r.ints.size(), 3u);
        EXPECT_EQ(r.ints[2] < 300, c.cut) << c.limit;
        EXPECT_GT(r.ints[2], 0);
        EXPECT_EQ(r.strings.size(), static_cast<size_t>(r.ints[2]) + 1);
        // A cut listing adds exactly one note, and that note is not a refusal.
        EXPECT_EQ(out.notes.size(), c.cut ? 1u : 0u);
        EXPECT_FALSE(Refused(out));
        std::vector<unsigned char> bytes;
        const char* why = "";
        ASSERT_EQ(ImEncodeDraw(r, 0x99, AUX_INDEX, &bytes, &why), 1) << why;
        EXPECT_LE(bytes.size(), c.limit);
        // One name more would not have fitted.
        if (c.cut) {
            EXPECT_GT(bytes.size() + aux_wire_string_size(2 * 202), c.limit);
        }
    }
}

TEST_F(ServerCoreTest, AddStyleFromModelsOrFactoryNeverOverwriting) {
    std::string key_model = folder_ + "/k.sty";
    std::string romaji_model = folder_ + "/r.sty";
    // Both models share this head; each also carries the other's key, with a value that must not
    // be taken.
    const std::string head = "[環境]\nIDCode=TEZUSTYLE12\nVersion=4.00\n[カスタマイズ]\n";
    WriteAll(key_model, head + "キー=KEYS\nローマ字=NOT-THIS\n");
    WriteAll(romaji_model,
             head + "キー=NOT-THIS\nローマ字=ROMAJI\nローマ字シフトキー自動英字入力=する\n");
    const StyleData factory = FactoryStyleData();
    const struct {
        const char* what;
        std::string key_model, romaji_model;
        std::string key, romaji, shift;
    } cases[] = {
        {"both models", key_model, romaji_model, "KEYS", "ROMAJI", "する"},
        {"factory data", "", "", factory.key, factory.romaji, "しない"},
        {"factory keys", "", romaji_model, factory.key, "ROMAJI", "する"},
        {"factory romaji", key_model, "", "KEYS", factory.romaji, "しない"},
        {"a shipped style as model", folder_ + "/tzuvje.sty", "", factory.key, factory.romaji,
         "しない"},
    };
    int n = 0;
    for (const auto& c : cases) {
        std::string path = folder_ + "/new" + std::to_string(n++) + ".sty";
        ImOutcome out = Send({2308}, {"新しい", path, c.key_model, c.romaji_model});
        ASSERT_EQ(out.replies.size(), 1u) << c.what;
        EXPECT_EQ(out.replies[0].ints, (Ints{2307, 1})) << c.what;
        EXPECT_EQ(out.replies[0].strings, (Strings{"新しい", path})) << c.what;
        // The new file must pass IsSetfileVer.
        EXPECT_EQ(IsSetfileVer(path.c_str()), 1) << c.what;
        EXPECT_EQ(ProfileValue(path, "カスタマイズ", "キー"), c.key) << c.what;
        EXPECT_EQ(ProfileValue(path, "カスタマイズ", "ローマ字"), c.romaji) << c.what;
        EXPECT_EQ(ProfileValue(path, "カスタマイズ", "ローマ字シフトキー自動英字入力"), c.shift)
            << c.what;
    }
}

TEST_F(ServerCoreTest, AddStyleRefusalsAnswerZeroAndMakeNothing) {
    std::string existing = folder_ + "/tezu12.sty";
    const std::string existing_text = ReadAll(existing);
    const struct {
        const char* what;
        std::string path, key_model, romaji_model;
    } cases[] = {
        {"file exists", existing, "", ""},
        {"path outside", users_ + "/bob/x.sty", "", ""},
        {"folder missing", folder_ + "/none/x.sty", "", ""},
        {"no file name", folder_ + "/", "", ""},
        {"key model outside", folder_ + "/x.sty", secret_, ""},
        {"romaji model outside", folder_ + "/x.sty", "", users_ + "/bob/tezu12.sty"},
        {"key model missing", folder_ + "/x.sty", folder_ + "/none.sty", ""},
        {"model is a folder", folder_ + "/x.sty", folder_, ""},
    };
    for (const auto& c : cases) {
        ImOutcome out = Send({2308}, {"名前", c.path, c.key_model, c.romaji_model});
        ASSERT_EQ(out.replies.size(), 1u) << c.what;
        EXPECT_EQ(out.replies[0].ints, (Ints{2307, 0})) << c.what;
        EXPECT_EQ(out.replies[0].strings, (Strings{"名前", c.path})) << c.what;
        EXPECT_TRUE(Refused(out)) << c.what;
    }
    // The existing style keeps its text, no x.sty appears in either folder, and alice's folder
    // still holds 13 names.
    EXPECT_EQ(ReadAll(existing), existing_text);
    EXPECT_FALSE(FileExists(folder_ + "/x.sty"));
    EXPECT_FALSE(FileExists(users_ + "/bob/x.sty"));
    EXPECT_EQ(FolderNames(folder_).size(), 13u);
}

}  // namespace
