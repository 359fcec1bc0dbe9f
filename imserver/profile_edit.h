// Editing profile files (bracketed sections, key=value lines) in memory, so
// that the profile reader afterwards finds exactly the value written.
//
// The text is scanned the way the reader sees it: lines of at most 19999
// bytes (a longer physical line reads as several), each cut at its first CR,
// LF or NUL; lines under 3 bytes and ";" comments are skipped; the first
// "[section]" header opens the section and the next header ending in "]"
// closes it; the entry is the first line beginning with key "=".
//
// Only the entry's own line changes (or one line is added); every other byte
// of the text stays as it was, line endings included.
#pragma once

#include <string>
#include <vector>

enum {
    PROFILE_READ_LINE = 20000,                  // the reader's line buffer
    PROFILE_MAX_ENTRY = PROFILE_READ_LINE - 3,  // key "=" value, room left for CR LF
};

struct ProfileEdit {
    std::string section;
    std::string key;
    std::string value;
};

// 1 when section, key and value can be written so that the reader finds the
// value under that key: section non-empty without "]", key non-empty, not
// starting with "[" or ";", without "="; none of the three holding CR, LF
// or NUL; the entry line within PROFILE_MAX_ENTRY bytes. Otherwise 0 and
// *why (when given) names the fault.
int ProfileEditOk(const ProfileEdit& edit, const char** why);

// Sets edit.key to edit.value in edit.section of *text: replaces the entry's
// line, or adds the line at the end of the section, or adds the section at
// the end of the text. A value the reader would strip of enclosing double
// quotes is written inside one more pair. Returns 1, or 0 with *text
// unchanged when the edit is not ProfileEditOk, when the section or entry the
// reader would use is the continuation of an over-long line (an edit there
// would cut another line in two), or when another section would read the
// edited line too (a "[" line not ending in "]" opens a section without
// ending the one before).
int ProfileSetValue(std::string* text, const ProfileEdit& edit, const char** why);

// Applies the edits in order, with the result and the refusals of
// ProfileSetValue applied to each in turn; all or none. Returns 1, or 0 with
// *text unchanged. The text is read once, whatever the number of edits and
// sections: its headers, section ends and the entries of the edited keys are
// indexed, each edit is worked out on the index, and the new text is put
// together at the end.
int ProfileSetValues(std::string* text, const std::vector<ProfileEdit>& edits, const char** why);

// What ProfileSetValues would return for these edits on text, with the same
// refusal in *why, without putting the new text together.
int ProfileCanSetValues(const std::string& text, const std::vector<ProfileEdit>& edits,
                        const char** why);
