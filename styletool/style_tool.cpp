// Loading, importing, checking and comparing style files with the program's
// own readers, writer and the server's file editing.
#include "style_tool.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "key_store.h"
#include "key_text.h"
#include "key_vocab.h"
#include "profile.h"
#include "profile_edit.h"
#include "profile_names.h"
#include "romaji_text.h"
#include "safe_file.h"
#include "server_core.h"
#include "special_rule.h"
#include "style_file.h"
#include "style_names.h"

namespace {

// The customizer's buffer for the shift-key rule holds 63 bytes of value.
const size_t kShiftReadMax = 63;

// Message text only: an EUC-JP value that cannot be converted shows as "?".
std::string Utf8Or(const std::string& euc) {
    std::string s;
    if (!EucToUtf8(euc.data(), euc.size(), &s)) s = "?";
    return s;
}

// Reads errno when called, so it must come straight after the failing call, before anything else
// can change errno.
std::string Errno(const char* path) {
    return std::string(path) + ": " + std::strerror(errno);
}

// Folder and last component of path.
void SplitPath(const char* path, std::string* dir, std::string* name) {
    // For example "a.sty" gives "." and "a.sty", "/a.sty" gives "/" and "a.sty", and "x/y/a.sty"
    // gives "x/y" and "a.sty".
    const char* slash = std::strrchr(path, '/');
    *dir = !slash ? "." : slash == path ? "/" : std::string(path, slash);
    *name = slash ? slash + 1 : path;
}

// Reads the file, applies the edits as the server does and replaces the file
// in one step. No edits: nothing is touched.
int Rewrite(const char* path, const std::vector<ProfileEdit>& edits, std::string* why) {
    if (edits.empty()) return 1;
    std::string dir, name;
    SplitPath(path, &dir, &name);
    // The read and the atomic write both go through this one folder handle; it is closed on every
    // path once it is open.
    int dirfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirfd < 0) {
        *why = Errno(dir.c_str());
        return 0;
    }
    std::string text;
    int ok = ReadFileAt(dirfd, name.c_str(), &text, IM_EDIT_FILE_MAX);
    if (!ok) {
        *why = Errno(path);
    } else {
        const char* refusal = nullptr;
        // Edits text in place; on refusal it may leave refusal null, hence the generic "refused".
        ok = ProfileSetValues(&text, edits, &refusal);
        if (!ok) {
            *why = std::string(path) + ": cannot be edited: " + (refusal ? refusal : "refused");
        } else {
            ok = WriteFileAtomicAt(dirfd, name.c_str(), text.data(), text.size(), 1);
            if (!ok) *why = Errno(path);
        }
    }
    close(dirfd);
    return ok;
}

// The buffer is static and reused on each call; a result of 0 or less gives "", which
// StyleImportKeys reports as an invalid index.
std::string KeyTextOf(const KeyTable& t) {
    static char buf[KEY_TEXT_BUF];
    int n = get_current_sty_key_main(&t.index, t.records, buf);
    return std::string(buf, n > 0 ? static_cast<size_t>(n) : 0);
}

// Static buffer as above; an empty result means the table breaks the text's limits.
std::string RmjTextOf(const tag_RomaKanaInfo& info) {
    static char buf[RK_TEXT_BUFFER];
    int n = RmjTextWrite(&info, buf, sizeof buf);
    return std::string(buf, n > 0 ? static_cast<size_t>(n) : 0);
}

// The whole file at path in one read into *out; false when it cannot be
// opened. A read that fails part way keeps what came before, as a reader
// going line by line would.
bool ReadWhole(const char* path, std::string* out) {
    FILE* fp = std::fopen(path, "r");
    if (!fp) return false;
    std::setvbuf(fp, nullptr, _IONBF, 0);  // straight into *out
    struct stat st;
    // With a known size the room is one byte more than the file, so a 1000-byte file is read by a
    // single fread of up to 1001 that returns 1000 and ends the loop. Without a size it starts at
    // 4096 and doubles each time the room fills.
    size_t room =
        fstat(fileno(fp), &st) == 0 && st.st_size > 0 ? static_cast<size_t>(st.st_size) + 1 : 4096;
    out->resize(room);
    size_t used = 0;
    for (;;) {
        const size_t want = out->size() - used;
        const size_t n = std::fread(&(*out)[used], 1, want, fp);
        used += n;
        if (n < want) break;  // the end, or an error
        out->resize(out->size() * 2);
    }
    out->resize(used);
    std::fclose(fp);
    return true;
}

// StyleLoad; text, when not null, holds the file's bytes as just read, and
// the profile reader goes over them instead of reading the file again.
int Load(const char* path, const std::string* text, StyleTables* t, std::string* why, int what) {
    // The stat, regular-file and access checks come before any read, so each of these failures
    // returns 0 with errno's text rather than the version message.
    struct stat st;
    if (stat(path, &st) != 0) {
        *why = Errno(path);
        return 0;
    }
    if (!S_ISREG(st.st_mode)) {
        *why = std::string(path) + ": not a regular file";
        return 0;
    }
    if (access(path, R_OK) != 0) {
        *why = Errno(path);
        return 0;
    }
    // The version check and the entries come from one read of the file, or
    // from the bytes already read.
    static std::string bytes;
    // The bytes are kept in a static string, so each call overwrites the last one's. If ReadWhole
    // cannot open the file, text stays null and the call ends in the -1 branch below.
    if (!text && ReadWhole(path, &bytes)) text = &bytes;
    if (!text || !IsSetfileVerIn(text->data(), text->size())) {
        char id[64], version[64];
        // These reads go to the file by path and serve only to name the IDCode and Version found
        // in the message.
        GetPrivateProfileString(kSecEnv, kKeyIdCode, "", id, sizeof id, path);
        GetPrivateProfileString(kSecEnv, kKeyVersion, "", version, sizeof version, path);
        *why = std::string(path) + ": not a style file of this version (IDCode \"" + Utf8Or(id) +
               "\", Version \"" + Utf8Or(version) +
               "\"; the customizer reads and writes only IDCode TEZUSTYLE... with Version 4.00)";
        return -1;
    }
    // One pass over the file for the three entries; each is then cut where
    // the customizer's own buffer for it would cut it.
    static char key_buf[RK_TEXT_BUFFER], rmj_buf[RK_TEXT_BUFFER], shift_buf[RK_TEXT_BUFFER];
    // Only the requested entries are looked up. The shift-key rule always follows the romaji table
    // at rmj_at + 1: STYLE_LOAD_ROMAJI gives n = 2 with romaji at 0 and shift at 1, STYLE_LOAD_ALL
    // gives n = 3 with keys at 0, romaji at 1 and shift at 2.
    const char* keys[3];
    char* bufs[3];
    int lens[3] = {};
    int n = 0, key_at = -1, rmj_at = -1;
    if (what & STYLE_LOAD_KEYS) {
        key_at = n;
        keys[n] = kKeyKeyTable;
        bufs[n++] = key_buf;
    }
    if (what & STYLE_LOAD_ROMAJI) {
        rmj_at = n;
        keys[n] = kKeyRomajiTable;
        bufs[n++] = rmj_buf;
        keys[n] = kKeyShiftRule;
        bufs[n++] = shift_buf;
    }
    GetPrivateProfileStringsIn(kSecCustomize, keys, n, "", bufs, RK_TEXT_BUFFER, text->data(),
                               text->size(), lens);
    // Cleared first so that a table not requested ends with empty text and the default table
    // below, and shift_on is then 0.
    t->key_text.clear();
    t->rmj_text.clear();
    t->shift.clear();
    if (key_at >= 0)
        t->key_text.assign(key_buf, lens[key_at] > KEY_TEXT_MAX ? KEY_TEXT_MAX : lens[key_at]);
    if (rmj_at >= 0) {
        t->rmj_text.assign(rmj_buf, static_cast<size_t>(lens[rmj_at]));
        const size_t shift_len = static_cast<size_t>(lens[rmj_at + 1]);
        t->shift.assign(shift_buf, shift_len > kShiftReadMax ? kShiftReadMax : shift_len);
    }
    t->shift_on = t->shift == kShiftRuleOn;

    t->key_state = STYLE_ENTRY_MISSING;
    if (!t->key_text.empty()) {
        // The records are zeroed before the reader fills them, and zeroed again before the default
        // table is set when the entry is missing or rejected, so nothing a failed read left behind
        // stays in place.
        std::memset(&t->keys, 0, sizeof t->keys);
        t->key_state =
            KeyTextRead(t->key_text.data(), t->key_text.size(), &t->keys.index, t->keys.records)
                ? STYLE_ENTRY_OK
                : STYLE_ENTRY_REJECTED;
    }
    if (t->key_state != STYLE_ENTRY_OK) {
        std::memset(&t->keys, 0, sizeof t->keys);
        KeyTableSetDefault(&t->keys.index, t->keys.records);
    }
    t->rmj_state = STYLE_ENTRY_MISSING;
    if (!t->rmj_text.empty()) {
        t->rmj_state = RmjTextRead(t->rmj_text.data(), t->rmj_text.size(), &t->rmj)
                           ? STYLE_ENTRY_OK
                           : STYLE_ENTRY_REJECTED;
    }
    if (t->rmj_state != STYLE_ENTRY_OK) std::memcpy(&t->rmj, &stRKDefault, sizeof t->rmj);
    // Called after every load, whichever tables were requested.
    RmjTableChanged();
    return 1;
}

}  // namespace

// Passes no bytes, so Load reads the file itself.
int StyleLoad(const char* path, StyleTables* t, std::string* why, int what) {
    return Load(path, nullptr, t, why, what);
}

int StyleImportKeys(const char* path, const KeyTable& keys, std::string* why) {
    static StyleTables cur;
    // Loads all tables, into a static object that each call overwrites.
    if (StyleLoad(path, &cur, why) != 1) return 0;
    std::vector<ProfileEdit> edits;
    // When the entry is missing or rejected, cur.keys holds the default table, so importing the
    // default table still writes the entry rather than matching it and doing nothing.
    if (cur.key_state != STYLE_ENTRY_OK || !KeyTableEqual(cur.keys, keys)) {
        std::string text = KeyTextOf(keys);
        if (text.empty()) {
            *why = "the key table's index is not valid";
            return 0;
        }
        edits.push_back({kSecCustomize, kKeyKeyTable, text});
    }
    return Rewrite(path, edits, why);
}

int StyleImportRomaji(const char* path, const RmjTsv& rmj, std::string* why) {
    static StyleTables cur;
    if (StyleLoad(path, &cur, why) != 1) return 0;
    std::vector<ProfileEdit> edits;
    // Converted before any comparison, so a table over the limits is refused even when the file
    // already holds the same table.
    std::string text = RmjTextOf(rmj.info);
    if (text.empty()) {
        *why = "the romaji table breaks the table's limits";
        return 0;
    }
    // Compared as the text the writer would produce, not as the structures themselves.
    if (cur.rmj_state != STYLE_ENTRY_OK || RmjTextOf(cur.rmj) != text)
        edits.push_back({kSecCustomize, kKeyRomajiTable, text});
    // The shift-key rule is written only when the input gave one and it differs from the value
    // read; with no edits at all Rewrite touches nothing.
    if (rmj.has_shift && rmj.shift != cur.shift)
        edits.push_back({kSecCustomize, kKeyShiftRule, rmj.shift});
    return Rewrite(path, edits, why);
}

namespace {

// problems alone decide StyleCheck's status; notes only stop the "ok" line.
struct Report {
    const char* path;
    std::string* out;
    int problems = 0;
    int notes = 0;
    void Problem(const std::string& m) {
        ++problems;
        *out += std::string(path) + ": " + m + "\n";
    }
    void Note(const std::string& m) {
        ++notes;
        *out += std::string(path) + ": note: " + m + "\n";
    }
};

// 1 when the writer's text (n bytes, 0 or less for none) is the entry's text:
// the entry is in compact lower-case form.
bool SameText(const char* text, int n, const std::string& entry) {
    const size_t len = n > 0 ? static_cast<size_t>(n) : 0;
    return entry.size() == len && std::memcmp(entry.data(), text, len) == 0;
}

// Uses the function's name when it has one, otherwise a label such as "function code 57".
std::string FuncLabel(uint16_t function) {
    const std::string& name = FuncNameUtf8(function);
    char code[32];
    snprintf(code, sizeof code, "function code %u", function);
    return name.empty() ? std::string(code) : "\"" + name + "\"";
}

void CheckKeys(const StyleTables& t, Report* r) {
    const char* fallback = "; the customizer uses its default key table instead";
    if (t.key_state == STYLE_ENTRY_MISSING) {
        r->Problem(std::string("no key table") + fallback);
        return;
    }
    if (t.key_state == STYLE_ENTRY_REJECTED) {
        static KeyTable k;
        // The index is filled with 0xFF first, so a change in its first four bytes shows that
        // KeyTextRead got as far as writing the index before it failed, and the message can point
        // at the records rather than the index.
        std::memset(&k.index, 0xFF, sizeof k.index);
        KeyTextRead(t.key_text.data(), t.key_text.size(), &k.index, k.records);
        bool index_read = std::memcmp(&k.index, "\xFF\xFF\xFF\xFF", 4) != 0;
        r->Problem(std::string("key table rejected: ") +
                   (index_read ? "its text ends early or holds a non-digit among the records"
                               : "its index is malformed, not contiguous from record 0, or "
                                 "passes record 800") +
                   fallback);
        return;
    }
    // Counts per state and function, cleared on each call. The note is given on the second record
    // only (the count is then 1 before the increment), so three records for one function still
    // give one note.
    static int seen[KEY_STATES][KEY_FUNC_CODES];
    std::memset(seen, 0, sizeof seen);
    for (int s = 0; s < KEY_STATES; ++s) {
        for (int i = t.keys.index.st[s].start; i < t.keys.index.st[s].end; ++i) {
            const uint16_t f = t.keys.records[i].function;
            char m[160];
            // Codes at or beyond KEY_FUNC_CODES are noted and never used as an index into seen.
            if (f >= KEY_FUNC_CODES) {
                snprintf(m, sizeof m,
                         "key record %d (state %d) has function code %u, which does not exist; "
                         "it is kept as it is",
                         i, s, f);
                r->Note(m);
            } else if (seen[s][f]++ == 1) {
                r->Note(FuncLabel(f) + " has more than one record in state \"" + StateNameUtf8(s) +
                        "\"; the key window shows the first");
            }
        }
    }
    static char text[KEY_TEXT_BUF];
    // The writer's text for the table as read, compared with the stored entry.
    const int n = get_current_sty_key_main(&t.keys.index, t.keys.records, text);
    if (!SameText(text, n, t.key_text))
        r->Note("key table text is not in compact lower-case form; the next save rewrites it");
}

void CheckRomaji(const StyleTables& t, Report* r) {
    const char* fallback = "; the customizer uses its default romaji table instead";
    if (t.rmj_state == STYLE_ENTRY_MISSING) {
        r->Problem(std::string("no romaji table") + fallback);
        return;
    }
    if (t.rmj_state == STYLE_ENTRY_REJECTED) {
        r->Problem(std::string("romaji table rejected: an entry's lengths, its place in the "
                               "character store or an index word is wrong, or the text is cut "
                               "short") +
                   fallback);
        return;
    }
    bool former = false;
    // Each pair's kana starts romaLen characters after its offset in the character store; codes
    // from 0x10 to 0x14 there set former.
    for (uint32_t i = 0; i < t.rmj.count; ++i) {
        const tag_RomaKanaPair& p = t.rmj.pairs[i];
        const uint16_t* kana = &t.rmj.chars[p.offset + p.romaLen];
        for (int k = 0; k < p.kanaLen; ++k)
            if (kana[k] >= 0x10 && kana[k] <= 0x14) former = true;
    }
    // Noted only when such codes are present and RK_FLAG_FORMER_KANA is clear.
    if (former && !(t.rmj.flags & RK_FLAG_FORMER_KANA))
        r->Note(
            "romaji table holds former kana but its flags do not say so; they show as "
            "control characters");
    static char text[RK_TEXT_BUFFER];
    const int n = RmjTextWrite(&t.rmj, text, sizeof text);
    if (!SameText(text, n, t.rmj_text))
        r->Note("romaji table text is not in compact lower-case form; the next save rewrites it");
}

}  // namespace

int StyleCheck(const char* path, std::string* report) {
    static StyleTables t;
    std::string why;
    Report r{path, report};
    // The server's read of the file comes first: its bytes serve the readers
    // too, so the file is read once. Without them the readers read the path.
    std::string dir, name, text;
    SplitPath(path, &dir, &name);
    int dirfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // errno is saved right after the read attempt (or the failed open), before close and Load can
    // change it; the EFBIG test below depends on it.
    const bool server_read = dirfd >= 0 && ReadFileAt(dirfd, name.c_str(), &text, IM_EDIT_FILE_MAX);
    const int read_errno = errno;
    if (dirfd >= 0) close(dirfd);
    const int loaded = Load(path, server_read ? &text : nullptr, &t, &why, STYLE_LOAD_ALL);
    if (loaded != 1) {
        *report += why + "\n";
        // Load's 0 (unreadable) gives 2, while -1 (another version) gives 1, counting as a finding
        // rather than a file error.
        return loaded == 0 ? 2 : 1;
    }
    CheckKeys(t, &r);
    CheckRomaji(t, &r);
    // An empty value is not reported; only a value that is neither rule is.
    if (!t.shift.empty() && t.shift != kShiftRuleOn && t.shift != kShiftRuleOff)
        r.Problem("shift-key rule \"" + Utf8Or(t.shift) + "\" is neither \"" +
                  Utf8Or(kShiftRuleOn) + "\" nor \"" + Utf8Or(kShiftRuleOff) +
                  "\"; the customizer takes it as \"" + Utf8Or(kShiftRuleOff) + "\"");

    // The server must be able to write the entries back into this file.
    if (!server_read) {
        r.Problem(read_errno == EFBIG
                      ? "the file is over 2 MB; the server refuses to commit it"
                      : std::string("the server cannot read it: ") + std::strerror(read_errno));
    } else {
        // The server's refusals depend on where the entries stand, not on
        // their values (every table text fits a line), so short stand-ins do.
        std::vector<ProfileEdit> edits = {
            {kSecCustomize, kKeyKeyTable, "0"},
            {kSecCustomize, kKeyRomajiTable, "0"},
            {kSecCustomize, kKeyShiftRule, "0"},
        };
        const char* refusal = nullptr;
        // Only checks whether the edits could be applied; the text is not changed and nothing is
        // written.
        if (!ProfileCanSetValues(text, edits, &refusal))
            r.Problem(std::string("the server would refuse to save the style: ") +
                      (refusal ? refusal : "refused"));
    }
    // "ok" needs neither problems nor notes, while the status ignores notes, so a file with notes
    // only returns 0 without the "ok" line.
    if (!r.problems && !r.notes) *report += std::string(path) + ": ok\n";
    return r.problems ? 1 : 0;
}

namespace {

// Falls back to four hex digits, so key 31 without a name shows as "0x001f".
std::string KeyLabel(uint16_t key) {
    const std::string& name = KeyNameUtf8(key);
    if (!name.empty()) return name;
    char code[16];
    snprintf(code, sizeof code, "0x%04x", key);
    return code;
}

// The keys of a record as "[a, b]"; "(none)" without a record.
std::string Slots(const FKEYASSIGNDATA* r) {
    // KEY_NONE slots are skipped, so a record with no keys shows as "[]".
    if (!r) return "(none)";
    std::string s = "[";
    bool first = true;
    for (int k = 0; k < KEY_SLOTS; ++k) {
        if (r->key[k] == KEY_NONE) continue;
        if (!first) s += ", ";
        s += KeyLabel(r->key[k]);
        first = false;
    }
    return s + "]";
}

int DiffKeys(const KeyTable& a, const KeyTable& b, std::string* out) {
    int n = 0;
    for (int s = 0; s < KEY_STATES; ++s) {
        std::map<int, const FKEYASSIGNDATA*> ra, rb;
        std::vector<int> order_a, order_b;
        // emplace keeps the first record of each function, so a later duplicate is never compared;
        // order_a and order_b hold the functions in the order they first appear.
        for (int i = a.index.st[s].start; i < a.index.st[s].end; ++i) {
            if (ra.emplace(a.records[i].function, &a.records[i]).second)
                order_a.push_back(a.records[i].function);
        }
        for (int i = b.index.st[s].start; i < b.index.st[s].end; ++i) {
            if (rb.emplace(b.records[i].function, &b.records[i]).second)
                order_b.push_back(b.records[i].function);
        }
        std::map<int, int> all;  // display order -> function
        for (auto& e : ra) all.emplace(e.first, e.first);
        for (auto& e : rb) all.emplace(e.first, e.first);
        std::vector<int> funcs;
        for (auto& e : all) funcs.push_back(e.first);
        // The union of both sides' functions, sorted into KeyFuncCompare's order for output.
        std::sort(funcs.begin(), funcs.end(),
                  [](int x, int y) { return KeyFuncCompare(x, y) < 0; });
        bool any = false;
        for (int f : funcs) {
            auto ia = ra.find(f), ib = rb.find(f);
            const FKEYASSIGNDATA* pa = ia == ra.end() ? nullptr : ia->second;
            const FKEYASSIGNDATA* pb = ib == rb.end() ? nullptr : ib->second;
            if (pa && pb && std::memcmp(pa->key, pb->key, sizeof pa->key) == 0) continue;
            *out += "keys: " + StateNameUtf8(s) + ": " + FuncLabel(static_cast<uint16_t>(f)) +
                    ": " + Slots(pa) + " -> " + Slots(pb) + "\n";
            ++n;
            any = true;
        }
        // Reported only when no line was printed for the state but the first-appearance order or
        // the record count differs, as when one side has an extra duplicate.
        if (!any && (order_a != order_b || a.index.st[s].end - a.index.st[s].start !=
                                               b.index.st[s].end - b.index.st[s].start)) {
            *out += "keys: " + StateNameUtf8(s) + ": the records are in another order\n";
            ++n;
        }
    }
    return n;
}

struct RmjEntry {
    std::string kana;  // in the text's notation
    std::string rule;
};

// Keyed by the romaji characters, so the map is sorted by them; with duplicate romaji the first
// pair wins.
std::map<std::u16string, RmjEntry> Entries(const tag_RomaKanaInfo& t) {
    std::map<std::u16string, RmjEntry> m;
    for (uint32_t i = 0; i < t.count; ++i) {
        const tag_RomaKanaPair& p = t.pairs[i];
        const uint16_t* c = &t.chars[p.offset];
        RmjEntry e;
        RmjTsvChars(c + p.romaLen, p.kanaLen, &e.kana);
        e.rule = RmjRuleName(t, static_cast<int>(i));
        m.emplace(std::u16string(c, c + p.romaLen), e);
    }
    return m;
}

std::string Roma(const std::u16string& r) {
    std::string s;
    RmjTsvChars(reinterpret_cast<const uint16_t*>(r.data()), static_cast<int>(r.size()), &s);
    return s;
}

std::string RuleSuffix(const std::string& rule) {
    return rule.empty() ? "" : " (" + rule + ")";
}

int DiffRomaji(const StyleTables& a, const StyleTables& b, std::string* out) {
    int n = 0;
    if (a.rmj.flags != b.rmj.flags) {
        char m[64];
        snprintf(m, sizeof m, "romaji: flags %08x -> %08x\n", a.rmj.flags, b.rmj.flags);
        *out += m;
        ++n;
    }
    auto ea = Entries(a.rmj), eb = Entries(b.rmj);
    auto ia = ea.begin(), ib = eb.begin();
    // Merge walk over the two sorted maps: a key only in a prints "-", a key only in b prints "+",
    // and a key in both prints only when its kana differs.
    while (ia != ea.end() || ib != eb.end()) {
        if (ib == eb.end() || (ia != ea.end() && ia->first < ib->first)) {
            *out += "romaji: - " + Roma(ia->first) + " " + ia->second.kana +
                    RuleSuffix(ia->second.rule) + "\n";
            ++ia;
        } else if (ia == ea.end() || ib->first < ia->first) {
            *out += "romaji: + " + Roma(ib->first) + " " + ib->second.kana +
                    RuleSuffix(ib->second.rule) + "\n";
            ++ib;
        } else {
            if (ia->second.kana != ib->second.kana)
                *out += "romaji: " + Roma(ia->first) + ": " + ia->second.kana + " -> " +
                        ib->second.kana + RuleSuffix(ia->second.rule) + "\n";
            else
                --n;
            ++ia;
            ++ib;
        }
        ++n;
    }
    // The special rules as the romaji window shows them.
    int wa[SPECIAL_RULE_WORDS] = {}, wb[SPECIAL_RULE_WORDS] = {};
    CRomaKanaA rka, rkb;
    static tag_RomaKanaInfo ca, cb;
    // Init gets copies, so a and b themselves are never handed to CRomaKanaA.
    std::memcpy(&ca, &a.rmj, sizeof ca);
    std::memcpy(&cb, &b.rmj, sizeof cb);
    rka.Init(&ca);
    rkb.Init(&cb);
    RmjDeriveSpecialRules(rka, wa);
    RmjDeriveSpecialRules(rkb, wb);
    // This word comes from the shift-key entry, replacing what was derived from the table.
    wa[SR_SHIFT_ATOZ] = a.shift_on;
    wb[SR_SHIFT_ATOZ] = b.shift_on;
    for (int w = 0; w < SPECIAL_RULE_WORDS; ++w) {
        // Words without a name are never printed.
        if (wa[w] == wb[w] || !*RmjWordName(w)) continue;
        *out += std::string("rule: ") + (wb[w] ? "+ " : "- ") + RmjWordName(w) + "\n";
        ++n;
    }
    return n;
}

int LoadForDiff(const char* path, StyleTables* t, std::string* why) {
    if (StyleLoad(path, t, why) != 1) return 0;
    // A missing table is accepted and compared as the default table; a rejected one ends the diff
    // with status 2.
    if (t->key_state == STYLE_ENTRY_REJECTED || t->rmj_state == STYLE_ENTRY_REJECTED) {
        *why = std::string(path) + ": a table is rejected by the customizer (see check)";
        return 0;
    }
    return 1;
}

}  // namespace

int StyleDiff(const char* a, const char* b, std::string* out, std::string* why) {
    static StyleTables ta, tb;
    // b is not loaded when a fails; the static tables are overwritten on each call.
    if (!LoadForDiff(a, &ta, why) || !LoadForDiff(b, &tb, why)) return 2;
    int n = DiffKeys(ta.keys, tb.keys, out);
    n += DiffRomaji(ta, tb, out);
    return n ? 1 : 0;
}
