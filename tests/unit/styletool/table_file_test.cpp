// The windows' file helpers and import: bounded reads, writes that replace a
// file in one step, and imports that refuse a faulty file whole.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "style_fixture.h"
#include "table_file.h"
#include "table_io.h"

namespace {

const char kHeader[] = "state\tfunction\tslot\tkey\tstate_code\tfunction_code\tkey_code\n";

// Lists the entries of a folder other than "." and "..", or nothing when the folder cannot be
// opened; the write test counts these names so that a leftover temporary file shows up as one
// entry too many.
std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    DIR* d = opendir(folder.c_str());
    if (d == nullptr) return names;
    while (struct dirent* e = readdir(d))
        if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
    closedir(d);
    return names;
}

// The bound given to TableFileRead is 4 bytes: "four" sits exactly on it and is read, "five" is
// one byte over and refused. The empty name makes the path the scratch folder itself, and the FIFO
// is a name that exists but holds no regular file.
TEST(TableFile, ReadKeepsToItsBoundAndRefusesWhatIsNoFile) {
    ScratchDir dir;
    WriteAll(dir / "empty", "");
    WriteAll(dir / "four", "abcd");
    WriteAll(dir / "five", "abcde");
    ASSERT_EQ(0, mkfifo((dir / "fifo").c_str(), 0600));
    struct Case {
        const char* name;
        int result;
        int err;
        const char* text;
    } cases[] = {
        {"empty", TABLE_FILE_OK, 0, ""},
        {"four", TABLE_FILE_OK, 0, "abcd"},  // exactly the bound
        {"five", TABLE_FILE_TOO_LONG, 0, ""},
        {"missing", TABLE_FILE_OPEN, ENOENT, ""},
        {"", TABLE_FILE_NOT_REGULAR, 0, ""},  // the folder itself
        {"fifo", TABLE_FILE_NOT_REGULAR, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The output and error start with values no case expects, so each case proves that the
        // call wrote both: the text is emptied on every refusal, and the error is 0 except for the
        // failed open, which reports ENOENT.
        std::string out = "stale";
        int err = -1;
        EXPECT_EQ(c.result, TableFileRead((dir / c.name).c_str(), 4, &out, &err));
        EXPECT_EQ(c.err, err);
        EXPECT_EQ(c.text, out);
    }
}

TEST(TableFile, WriteReplacesInOneStepAndLeavesNothingBehind) {
    ScratchDir dir;
    const std::string path = dir / "keys.tsv";
    // With umask 022, a newly made file comes out 0644 (0666 with the group and other write bits
    // masked). The old mask is kept and put back once the writes that depend on it are done.
    mode_t mask = umask(022);
    EXPECT_EQ(TABLE_FILE_OK, TableFileWrite(path.c_str(), "one\n", 4, nullptr));
    struct stat st;
    ASSERT_EQ(0, stat(path.c_str(), &st));
    EXPECT_EQ(0644u, st.st_mode & 07777);

    // A file that was there keeps its permission bits.
    ASSERT_EQ(0, chmod(path.c_str(), 0600));
    EXPECT_EQ(TABLE_FILE_OK, TableFileWrite(path.c_str(), "two\n", 4, nullptr));
    ASSERT_EQ(0, stat(path.c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 07777);
    EXPECT_EQ("two\n", ReadAll(path));

    // A link in its place is replaced; what it pointed to stays.
    WriteAll(dir / "target", "kept");
    // The link holds the relative name "target", so it resolves inside the scratch folder.
    ASSERT_EQ(0, symlink("target", (dir / "link").c_str()));
    EXPECT_EQ(TABLE_FILE_OK, TableFileWrite((dir / "link").c_str(), "new", 3, nullptr));
    EXPECT_EQ("kept", ReadAll(dir / "target"));
    // lstat looks at the name itself, not where it leads: after the write, "link" is a regular
    // file, while "target" still holds its old text.
    ASSERT_EQ(0, lstat((dir / "link").c_str(), &st));
    EXPECT_TRUE(S_ISREG(st.st_mode));
    umask(mask);

    // Three names are expected: keys.tsv, target and link. Any temporary file the writes left
    // behind would make it four or more.
    std::vector<std::string> names = Names(dir.path());
    EXPECT_EQ(3u, names.size()) << "a temporary file was left";

    int err = 0;
    // The folder in the path does not exist, so the write fails and reports the system error
    // ENOENT through err.
    EXPECT_EQ(TABLE_FILE_WRITE, TableFileWrite((dir / "no/such/folder.tsv").c_str(), "x", 1, &err));
    EXPECT_EQ(ENOENT, err);
    // A folder in the way: the rename fails and the temporary file goes.
    ASSERT_EQ(0, mkdir((dir / "sub").c_str(), 0755));
    EXPECT_EQ(TABLE_FILE_WRITE, TableFileWrite((dir / "sub").c_str(), "x", 1, &err));
    // Four names are now expected: the three from before plus "sub". A fifth would be the
    // temporary file the failed rename left behind.
    EXPECT_EQ(4u, Names(dir.path()).size());
}

TEST(TableImport, ExportThenImportGivesTheSameTable) {
    ScratchDir dir;
    // The tables are static, so every byte of them, padding included, starts at zero. The
    // whole-object comparisons below then fail only on real differences.
    static KeyTable rich, back;
    RichKeys(&rich);
    std::string message;
    ASSERT_EQ(1, KeyTableExport((dir / "k.tsv").c_str(), "k.tsv", rich, &message)) << message;
    ASSERT_EQ(1, KeyTableImport((dir / "k.tsv").c_str(), "k.tsv", &back, &message)) << message;
    EXPECT_EQ(1, KeyTableEqual(rich, back));

    static tag_RomaKanaInfo info;
    RichRomaji(&info);
    static RmjTsv read;
    ASSERT_EQ(1, RmjTableExport((dir / "r.tsv").c_str(), "r.tsv", info, "A", &message)) << message;
    ASSERT_EQ(1, RmjTableImport((dir / "r.tsv").c_str(), "r.tsv", &read, &message)) << message;
    // A byte-wise compare of the whole romaji table: export and import must carry every field
    // across, not just the ones a reader would look at.
    EXPECT_EQ(0, memcmp(&info, &read.info, sizeof info));
    // The shift text given to RmjTableExport comes back as its own field after the import.
    EXPECT_EQ("A", read.shift);
}

// Each faulty line is named by its number; the table given stays as it was.
TEST(TableImport, AFaultyLineRefusesTheWholeFile) {
    // Each case pairs a file's text with a fragment its error message must hold; the message as a
    // whole is in EUC-JP.
    struct Case {
        const char* what;
        std::string text;
        const char* expect;  // in the message (EUC-JP)
    } cases[] = {
        {"no header", "a\tb\n", "1行目: expected the header line"},
        {"field count", std::string(kHeader) + "\t\t0\t\t0\t31\n", "2行目: expected 7"},
        {"state code", std::string(kHeader) + "\t\t0\t\t9\t31\t0020\n", "2行目: state_code"},
        {"key code", std::string(kHeader) + "\t\t0\t\t0\t31\t00zz\n", "2行目: key_code"},
        {"no key", std::string(kHeader) + "\t\t0\t\t0\t31\tffff\n", "2行目: key_code ffff"},
        {"slot", std::string(kHeader) + "\t\t7\t\t0\t31\t0020\n", "2行目: slot must be"},
        {"NUL", std::string(kHeader) + std::string("\t\t0\0\t\t0\t31\t0020\n", 17),
         "2行目: line holds a NUL"},
        {"unknown name", std::string(kHeader) + u8"\t\t0\tno such key\t0\t31\t\n",
         "2行目: unknown key \"no such key\""},
    };
    ScratchDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteAll(dir / "bad.tsv", c.text);
        static KeyTable t;
        // The table is filled with 0x5A before each import, so any byte a refused import writes
        // shows up in the check below.
        memset(&t, 0x5A, sizeof t);
        std::string message;
        EXPECT_EQ(0, KeyTableImport((dir / "bad.tsv").c_str(), "bad.tsv", &t, &message));
        // Whatever the fault, the message names the file by the name passed in, not by its path.
        EXPECT_NE(std::string::npos, message.find("”bad.tsv”に誤りがある")) << message;
        EXPECT_NE(std::string::npos, message.find(c.expect)) << message;
        // ASSERT ends the case at the first changed byte instead of reporting every byte of the
        // table.
        for (size_t i = 0; i < sizeof t; i++)
            ASSERT_EQ(0x5A, reinterpret_cast<unsigned char*>(&t)[i]) << "byte " << i;
    }
}

TEST(TableImport, ManyErrorsListTheFirstAndCountTheRest) {
    ScratchDir dir;
    std::string text = kHeader;
    for (int i = 0; i < 30; i++) text += "x\n";
    WriteAll(dir / "bad.tsv", text);
    static KeyTable t;
    std::string message;
    EXPECT_EQ(0, KeyTableImport((dir / "bad.tsv").c_str(), "bad.tsv", &t, &message));
    EXPECT_NE(std::string::npos, message.find("11行目:")) << message;
    EXPECT_EQ(std::string::npos, message.find("12行目:")) << message;
    EXPECT_NE(std::string::npos, message.find("(全30件)")) << message;

    // File faults are told in the same message box.
    std::string big(TSV_INPUT_MAX + 1, 'a');
    WriteAll(dir / "big.tsv", big);
    EXPECT_EQ(0, KeyTableImport((dir / "big.tsv").c_str(), "big.tsv", &t, &message));
    EXPECT_NE(std::string::npos, message.find("大きすぎます")) << message;
    EXPECT_EQ(0, KeyTableImport((dir / "none.tsv").c_str(), "none.tsv", &t, &message));
    EXPECT_NE(std::string::npos, message.find("ファイルがありません")) << message;
}

}  // namespace
