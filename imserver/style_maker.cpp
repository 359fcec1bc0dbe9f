/*
 * Builds the profile text of style files and of a user's settings file, and creates a new user's
 * folder holding them. FactoryStyleData renders the built-in key and romaji tables as text, and
 * ReadStyleData takes these tables from an existing style file, falling back to the factory ones.
 * StyleFileText and SettingsFileText lay the values out as profile sections. InitUserFolder checks
 * the user name and the catalogue sizes, makes the folder, then creates the settings file and one
 * factory style file per standard style, leaving any file that already exists.
 */
#include "style_maker.h"
#include "profile_names.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "key_store.h"
#include "profile.h"
#include "profile_edit.h"
#include "romaji_text.h"
#include "safe_file.h"
#include "style_file.h"
#include "ut_strlib.h"

namespace {

// Catalogue limits of the settings file.
const size_t kNameMax = 120;
const size_t kPathMax = 255;
// A catalogue entry is the name, a comma and the path; kEntryMax caps all three together.
const size_t kEntryMax = 376;

std::string ReadEntry(const char* path, const char* key) {
    // One reader line, so the longest value a profile line can hold fits.
    std::vector<char> buf(PROFILE_READ_LINE);
    int n = GetPrivateProfileString(kSecCustomize, key, "", buf.data(),
                                    static_cast<int>(buf.size()), path);
    // A length of zero or less gives an empty string, which callers treat as an absent entry.
    return std::string(buf.data(), n > 0 ? static_cast<size_t>(n) : 0);
}

// Creates path and any missing parents. Example: with only /a present, /a/b/c makes /a/b, then
// /a/b/c. Returns 1 when path ends up as a directory; an existing non-directory gives 0, and
// EEXIST from mkdir counts as success.
int MakeDirs(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0 && !MakeDirs(path.substr(0, slash))) return 0;
    return mkdir(path.c_str(), 0777) == 0 || errno == EEXIST;
}

}  // namespace

StyleData FactoryStyleData() {
    StyleData d;
    // Static, so each call reuses the same storage; KeyTableSetDefault refills the tables before
    // they are rendered.
    static FKEYINDEX index;
    static FKEYASSIGNDATA records[KEY_TABLE_MAX];
    static char key_text[KEY_TEXT_BUF];
    KeyTableSetDefault(&index, records);
    int n = get_current_sty_key_main(&index, records, key_text);
    d.key.assign(key_text, n > 0 ? static_cast<size_t>(n) : 0);
    static char romaji_text[RK_TEXT_BUFFER];
    n = RmjTextWrite(&stRKDefault, romaji_text, sizeof romaji_text);
    d.romaji.assign(romaji_text, n > 0 ? static_cast<size_t>(n) : 0);
    d.shift = kShiftRuleOff;
    return d;
}

void ReadStyleData(const char* path, int want_key, int want_romaji, StyleData* d) {
    StyleData factory = FactoryStyleData();
    // When IsSetfileVer gives 0, no entry is read and each wanted value falls back to the factory
    // one.
    int usable = IsSetfileVer(path);
    if (want_key) {
        d->key = usable ? ReadEntry(path, kKeyKeyTable) : std::string();
        if (d->key.empty()) d->key = factory.key;
    }
    if (want_romaji) {
        d->romaji = usable ? ReadEntry(path, kKeyRomajiTable) : std::string();
        if (d->romaji.empty()) d->romaji = factory.romaji;
        // The shift rule is on only when the entry reads exactly kShiftRuleOn; any other value, or
        // a file that is not usable, gives off.
        d->shift =
            usable && ReadEntry(path, kKeyShiftRule) == kShiftRuleOn ? kShiftRuleOn : kShiftRuleOff;
    }
}

std::string StyleFileText(const StyleData& d) {
    std::string t;
    t += "[環境]\n";
    t += "IDCode=TEZUSTYLE12\n";
    t += "Version=4.00\n";
    t += "Revision=1.00\n";
    t += "\n[";
    t += kSecCustomize;
    t += "]\n";
    t += std::string(kKeyKeyTable) + "=" + d.key + "\n";
    t += std::string(kKeyRomajiTable) + "=" + d.romaji + "\n";
    t += std::string(kKeyShiftRule) + "=" + d.shift + "\n";
    return t;
}

std::string SettingsFileText(const std::string& folder) {
    std::string t;
    t += "[環境]\n";
    t += "IDCode=TEZU12\n";
    t += "Version=4.00\n";
    t += "Revision=1.00\n";
    t += "\n[スタイル]\n";
    t += std::string("現在のスタイル=") + std_Style[0].name + "\n";
    for (int i = 0; i < STD_STYLE_COUNT; i++) {
        std::string name = std_Style[i].name;
        std::string path = folder + std_Style[i].file;
        // A name or path over the catalogue limits gives an empty string, which InitUserFolder
        // refuses before it creates anything.
        if (name.size() > kNameMax || path.size() > kPathMax ||
            name.size() + 1 + path.size() > kEntryMax) {
            return std::string();
        }
        char number[16];
        cnvNoToZenstr(number, i + 1);
        t += std::string("スタイル") + number + "=" + name + "," + path + "\n";
    }
    return t;
}

int UserNameOk(const char* name) {
    // Accepts 1 to 255 bytes with no slash or control character, and neither "." nor "..". The
    // name is appended to the users folder as one more path part.
    if (!name || !*name || strlen(name) > 255) return 0;
    if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0) return 0;
    for (const char* p = name; *p; p++) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c == '/' || c < 0x20 || c == 0x7F) return 0;
    }
    return 1;
}

int InitUserFolder(const std::string& users_dir, const std::string& user, std::string* why) {
    if (users_dir.empty() || users_dir[0] != '/') {
        *why = "the users folder must be an absolute path";
        return 0;
    }
    if (!UserNameOk(user.c_str())) {
        *why = "unusable user name";
        return 0;
    }
    std::string folder = users_dir + "/" + user;
    // Built before the folder is made, so a path that is too long is refused without leaving a
    // folder behind.
    std::string settings = SettingsFileText(folder);
    if (settings.empty()) {
        *why = "the user's folder path is too long for the style catalogue";
        return 0;
    }
    if (!MakeDirs(folder)) {
        *why = "cannot create " + folder + ": " + strerror(errno);
        return 0;
    }
    int dirfd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirfd < 0) {
        *why = "cannot open " + folder + ": " + strerror(errno);
        return 0;
    }
    struct File {
        const char* name;
        std::string text;
    };
    std::vector<File> files;
    files.push_back({"tezu12.conf", settings});
    std::string style = StyleFileText(FactoryStyleData());
    // The catalogue appends s.file to the folder; here its first character is skipped to name the
    // file relative to dirfd.
    for (const STDSTYLE& s : std_Style) files.push_back({s.file + 1, style});
    int ok = 1;
    for (const File& f : files) {
        // The 0 makes an existing file fail with EEXIST, which is passed over: a folder set up
        // before keeps its files and only the missing ones are created.
        if (!WriteFileAtomicAt(dirfd, f.name, f.text.data(), f.text.size(), 0) && errno != EEXIST) {
            *why = std::string("cannot create ") + f.name + ": " + strerror(errno);
            ok = 0;
            break;
        }
    }
    close(dirfd);
    return ok;
}
