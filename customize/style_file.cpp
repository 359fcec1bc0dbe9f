/*
 * Recognises style files in two ways. The version check reads the IDCode and Version entries of
 * the environment section, from a path, an open stream or bytes in memory, and all three forms
 * pass what they read to one shared decision, so they agree on what counts as a match. That
 * decision accepts an IDCode whose first nine bytes match and a Version equal to the one constant.
 * The second check tells whether a path starts with the settings folder joined to one of the
 * shipped table's file names.
 */
#include "style_file.h"
#include "profile_names.h"

#include <cstdio>
#include <cstring>

#include "profile.h"
#include "ut_strlib.h"

const STDSTYLE std_Style[STD_STYLE_COUNT] = {
    {"TEZU12", "/tezu12.sty"},
    {"TEZU12(↓次候補 ←→文節移動)", "/tezu12n.sty"},
    {"TEZU12(DOS/V TEZU9互換)", "/tezu12p.sty"},
    {"MSIME", "/tzumsime.sty"},
    {"WXG", "/tzuwxg.sty"},
    {"WXⅢ", "/tzuwx3.sty"},
    {"VJE", "/tzuvje.sty"},
    {"OAK/Win", "/tzuoak.sty"},
    {"OAK/Win(106ｷｰﾎﾞｰﾄﾞ用)", "/tzuoakv.sty"},
    {"NECAI文豪DP対応", "/tzubngdp.sty"},
    {"NECAI文豪DP対応(98ｷｰﾎﾞｰﾄﾞ用)", "/tzubng98.sty"},
    {"NEC M式配列", "/tzumroma.sty"},
};

namespace {
const char kIdCode[] = "TEZUSTYLE12";
const size_t kIdCompare = 9;  // "TEZUSTYLE": the version digits are not compared
const char kVersion[] = "4.00";
}  // namespace

int IsSetfileVer(const char* path) {
    FILE* fp = path ? std::fopen(path, "r") : nullptr;
    const int ok = IsSetfileVerFrom(fp);
    // The stream is closed only when the open succeeded; a null path or failed open passes a null
    // stream on, which the header documents as giving 0.
    if (fp) std::fclose(fp);
    return ok;
}

namespace {

const char* const kVersionKeys[] = {kKeyIdCode, kKeyVersion};

// The decision on IDCode and Version as read (lens: what each read returned).
int IsVersion(const char* id, const char* version, const int* lens) {
    // A zero or negative read length, or an empty value, refuses before any comparison is made.
    if (lens[0] <= 0 || id[0] == '\0' || lens[1] <= 0 || version[0] == '\0') return 0;
    // Example: IDCode "TEZUSTYLE13" with Version "4.00" passes, because only the first nine bytes
    // are compared; Version "4.0" fails because the whole string must be equal.
    return std::strncmp(id, kIdCode, kIdCompare) == 0 && std::strcmp(version, kVersion) == 0;
}

}  // namespace

int IsSetfileVerFrom(FILE* fp) {
    // Both entries in one pass, each as a read of its own would find it.
    char id[32];
    char version[32];
    char* const bufs[] = {id, version};
    int lens[2];
    // Both buffers are 32 bytes, so the one size given fits each of them; a missing key reads back
    // the default "".
    GetPrivateProfileStringsFrom(kSecEnv, kVersionKeys, 2, "", bufs, sizeof id, fp, lens);
    return IsVersion(id, version, lens);
}

int IsSetfileVerIn(const char* text, size_t len) {
    char id[32];
    char version[32];
    char* const bufs[] = {id, version};
    int lens[2];
    GetPrivateProfileStringsIn(kSecEnv, kVersionKeys, 2, "", bufs, sizeof id, text, len, lens);
    return IsVersion(id, version, lens);
}

int IsStdStyleFile(int nonlist, const char* folder, const char* path) {
    if (nonlist) return 1;
    if (!folder || !path) return 0;
    size_t folderLen = std::strlen(folder);
    char formed[STD_STYLE_FILE_BUF * 2];
    for (const STDSTYLE& s : std_Style) {
        size_t fileLen = std::strlen(s.file);
        if (folderLen + fileLen >= sizeof(formed)) continue;  // cannot be a path of ours
        std::memcpy(formed, folder, folderLen);
        std::memcpy(formed + folderLen, s.file, fileLen + 1);
        // Only the joined length is compared, so a path that goes on past the shipped name still
        // counts as shipped.
        if (aut_strnicmp(formed, path, folderLen + fileLen) == 0) return 1;
    }
    return 0;
}
