// The editor as it was before commits were made in one pass: each edit
// rescans the text as the reader would, and every other section is read
// again before and after the edit. Slow, but plainly what applying the edits
// one by one means; the tests hold the one-pass editor to it.
#pragma once

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "profile_edit.h"

namespace model {

// One line as the reader's fgets loop hands it out.
struct ReaderLine {
    size_t begin;     // first byte
    size_t cut;       // end of what the reader looks at (first CR, LF or NUL)
    size_t next;      // where the next reader line begins
    size_t phys_end;  // just past the LF that ends the physical line, or the text end
    bool line_start;  // the line begins a physical line
};

inline bool NextLine(const std::string& t, size_t pos, ReaderLine* l) {
    if (pos >= t.size()) return false;
    size_t lf = t.find('\n', pos);
    size_t phys_end = lf == std::string::npos ? t.size() : lf + 1;
    size_t chunk_end = std::min(phys_end, pos + (PROFILE_READ_LINE - 1));
    size_t cut = pos;
    while (cut < chunk_end && t[cut] != '\r' && t[cut] != '\n' && t[cut] != '\0') cut++;
    l->begin = pos;
    l->cut = cut;
    l->next = chunk_end;
    l->phys_end = phys_end;
    l->line_start = pos == 0 || t[pos - 1] == '\n';
    return true;
}

inline bool Visible(const std::string& t, const ReaderLine& l) {
    return l.cut - l.begin >= 3 && t[l.begin] != ';';
}

inline bool OpensSection(const std::string& t, const ReaderLine& l, const std::string& section) {
    size_t len = l.cut - l.begin;
    return t[l.begin] == '[' && len >= section.size() + 2 &&
           t.compare(l.begin + 1, section.size(), section) == 0 &&
           t[l.begin + 1 + section.size()] == ']';
}

inline bool EndsSection(const std::string& t, const ReaderLine& l) {
    return t[l.begin] == '[' && t[l.cut - 1] == ']';
}

inline bool IsEntry(const std::string& t, const ReaderLine& l, const std::string& key) {
    size_t len = l.cut - l.begin;
    return len > key.size() && t.compare(l.begin, key.size(), key) == 0 &&
           t[l.begin + key.size()] == '=';
}

// End of a physical line's text: before its LF and a CR just before that.
inline size_t ContentEnd(const std::string& t, size_t begin, size_t phys_end) {
    size_t end = phys_end;
    if (end > begin && t[end - 1] == '\n') end--;
    if (end > begin && t[end - 1] == '\r') end--;
    return end;
}

// The text's own line ending: CR LF when its first line ends so.
inline std::string LineEnding(const std::string& t) {
    size_t lf = t.find('\n');
    if (lf != std::string::npos && lf > 0 && t[lf - 1] == '\r') return "\r\n";
    return "\n";
}

// The text's last line is empty (or only a CR).
inline bool EndsWithBlankLine(const std::string& t) {
    if (t.empty() || t.back() != '\n') return false;
    size_t end = t.size() - 1;
    if (end > 0 && t[end - 1] == '\r') end--;
    return end == 0 || t[end - 1] == '\n';
}

// The value as written: the reader strips one pair of enclosing quotes.
inline std::string Stored(const std::string& value) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        return "\"" + value + "\"";
    }
    return value;
}

// The raw value the reader finds for key in section, or false when absent.
inline bool ReaderValue(const std::string& t, const std::string& section, const std::string& key,
                        std::string* value) {
    ReaderLine l;
    bool in_section = false;
    for (size_t pos = 0; NextLine(t, pos, &l); pos = l.next) {
        if (!Visible(t, l)) continue;
        if (!in_section) {
            in_section = OpensSection(t, l, section);
        } else if (EndsSection(t, l)) {
            return false;
        } else if (IsEntry(t, l, key)) {
            *value = t.substr(l.begin + key.size() + 1, l.cut - l.begin - key.size() - 1);
            return true;
        }
    }
    return false;
}

// The section names (without "]", as every name we write) that header lines
// of t open: "[B] x" opens B. False when there are too many to check.
inline bool HeaderNames(const std::string& t, std::set<std::string>* names) {
    ReaderLine l;
    for (size_t pos = 0; NextLine(t, pos, &l); pos = l.next) {
        if (!Visible(t, l) || t[l.begin] != '[') continue;
        size_t close = t.find(']', l.begin + 1);
        if (close == std::string::npos || close >= l.cut || close == l.begin + 1) continue;
        names->insert(t.substr(l.begin + 1, close - l.begin - 1));
        if (names->size() > 1024) return false;
    }
    return true;
}

// A header line that does not end in "]" does not end a section, so sections
// may overlap for the reader: then a line edited in one is also read in the
// other. True when no other section reads key differently after the edit.
inline bool OtherSectionsUnchanged(const std::string& before, const std::string& after,
                                   const std::string& section, const std::string& key) {
    std::set<std::string> names;
    if (!HeaderNames(before, &names)) return false;
    for (const std::string& other : names) {
        if (other == section) continue;
        std::string v1, v2;
        bool had = ReaderValue(before, other, key, &v1);
        bool has = ReaderValue(after, other, key, &v2);
        if (had != has || v1 != v2) return false;
    }
    return true;
}

inline int Fail(const char** why, const char* text) {
    if (why) *why = text;
    return 0;
}

// Makes the edit in *text; the caller has checked it with ProfileEditOk.
inline int EditText(std::string* text, const ProfileEdit& e, const char** why) {
    std::string& t = *text;
    const std::string eol = LineEnding(t);
    const std::string entry = e.key + "=" + Stored(e.value);

    ReaderLine l;
    size_t pos = 0;
    bool in_section = false;
    size_t insert_at = 0;  // end of the section's last non-blank physical line
    for (; NextLine(t, pos, &l); pos = l.next) {
        if (!in_section) {
            if (Visible(t, l) && OpensSection(t, l, e.section)) {
                if (!l.line_start) return Fail(why, "section header inside an over-long line");
                in_section = true;
                insert_at = l.phys_end;
            }
            continue;
        }
        if (Visible(t, l)) {
            if (EndsSection(t, l)) {
                if (!l.line_start) return Fail(why, "section end inside an over-long line");
                break;
            }
            if (IsEntry(t, l, e.key)) {
                if (!l.line_start) return Fail(why, "entry inside an over-long line");
                size_t end = ContentEnd(t, l.begin, l.phys_end);
                t.replace(l.begin, end - l.begin, entry);
                return 1;
            }
        }
        if (l.cut > l.begin) insert_at = l.phys_end;
    }

    if (!in_section) {
        std::string add;
        if (!t.empty()) {
            if (t.back() != '\n') add += eol;       // finish the last line
            if (!EndsWithBlankLine(t)) add += eol;  // a blank line before the section
        }
        t += add + "[" + e.section + "]" + eol + entry + eol;
        return 1;
    }
    std::string add;
    if (insert_at > 0 && t[insert_at - 1] != '\n') add = eol;
    add += entry + eol;
    t.insert(insert_at, add);
    return 1;
}

// One edit; 1, or 0 with *text unchanged.
inline int SetValue(std::string* text, const ProfileEdit& e, const char** why) {
    if (!ProfileEditOk(e, why)) return 0;
    std::string t = *text;
    if (!EditText(&t, e, why)) return 0;
    if (!OtherSectionsUnchanged(*text, t, e.section, e.key)) {
        return Fail(why, "another section would read the edited line");
    }
    text->swap(t);
    return 1;
}

// The edits one by one; all or none.
inline int SetValues(std::string* text, const std::vector<ProfileEdit>& edits, const char** why) {
    std::string work = *text;
    for (const ProfileEdit& e : edits) {
        if (!SetValue(&work, e, why)) return 0;
    }
    text->swap(work);
    return 1;
}

}  // namespace model
