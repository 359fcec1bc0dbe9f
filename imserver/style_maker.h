// The files the server makes: style files (from model styles or factory
// data) and a new user's settings file.
#pragma once

#include <string>

// The customization entries of one style file.
struct StyleData {
    std::string key;     // key table text
    std::string romaji;  // romaji table text
    std::string shift;   // shift-key rule: "する" or "しない"
};

// Factory data: the built-in default key table and romaji table as text and
// the shift-key rule "しない".
StyleData FactoryStyleData();

// Takes the key entry (want_key) and/or the romaji entries (want_romaji) of
// the style file at path into *d. A file that is not a style file of this
// version, or an entry that is missing or empty, gives the factory data for
// that part, as the customizer would read it. The shift-key rule is "する"
// exactly when the file says so.
void ReadStyleData(const char* path, int want_key, int want_romaji, StyleData* d);

// Text of a style file: the identification section and the customization
// section with d.
std::string StyleFileText(const StyleData& d);

// Text of a new settings file: identification, the twelve shipped styles as
// the catalogue with their files in folder, current style the first. Empty
// when an entry would not fit the catalogue's limits.
std::string SettingsFileText(const std::string& folder);

// 1 when name can be a user folder's name: non-empty, at most 255 bytes, not
// "." or "..", without "/" or control characters.
int UserNameOk(const char* name);

// Creates users_dir (with its parents) and users_dir/user when missing, then
// the settings file and the twelve shipped style files with factory data,
// each only when it does not exist yet. users_dir must be absolute. Returns 1,
// or 0 with *why.
int InitUserFolder(const std::string& users_dir, const std::string& user, std::string* why);
