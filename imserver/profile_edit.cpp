#include "profile_edit.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <set>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {

const size_t kPiece = PROFILE_READ_LINE - 1;  // bytes one fgets hands out at most
// Past this many section names a text is not checked for overlapping
// sections and every edit is refused.
const size_t kMostSections = 1024;
const char kOverlap[] = "another section would read the edited line";

int Fail(const char** why, const char* text) {
    if (why) *why = text;
    return 0;
}

bool HasLineBreakOrNul(const std::string& s) {
    return s.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

// The value as written: the reader strips one pair of enclosing quotes.
std::string Stored(const std::string& value) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        return "\"" + value + "\"";
    }
    return value;
}

// End of a line's text: before its LF and a CR just before that.
size_t ContentEnd(const std::string& line) {
    size_t end = line.size();
    if (end > 0 && line[end - 1] == '\n') end--;
    if (end > 0 && line[end - 1] == '\r') end--;
    return end;
}

// The text's last line is empty (or only a CR).
bool EndsWithBlankLine(const std::string& t) {
    if (t.empty() || t.back() != '\n') return false;
    size_t end = t.size() - 1;
    if (end > 0 && t[end - 1] == '\r') end--;
    return end == 0 || t[end - 1] == '\n';
}

// A place in the text as edits see it: (offset, kExisting) is the piece of an
// existing line that the reader reads from that offset; (offset, n) is the
// n-th line added where a line ends at offset. Lines added at an offset come
// after the line ending there and before the piece starting there. Lines
// appended after the text sit at offsets past its end, one each.
using Place = std::pair<size_t, size_t>;
const size_t kExisting = SIZE_MAX;

// One piece of a line as the reader's fgets loop hands it out.
struct Piece {
    size_t begin;
    size_t cut;       // first CR, LF or NUL, or the piece's end
    size_t next;      // where the next piece begins
    bool line_start;  // the piece begins a line
};

Piece PieceAt(const std::string& t, size_t begin, size_t line_end) {
    Piece p;
    p.begin = begin;
    p.next = std::min(line_end, begin + kPiece);
    // The first CR, LF or NUL: each search stops where an earlier one found.
    const char* s = t.data() + begin;
    size_t cut = p.next - begin;
    if (const void* c = memchr(s, '\r', cut))
        cut = static_cast<size_t>(static_cast<const char*>(c) - s);
    if (const void* c = memchr(s, '\n', cut))
        cut = static_cast<size_t>(static_cast<const char*>(c) - s);
    if (const void* c = memchr(s, '\0', cut))
        cut = static_cast<size_t>(static_cast<const char*>(c) - s);
    p.cut = begin + cut;
    p.line_start = begin == 0 || t[begin - 1] == '\n';
    return p;
}

bool Visible(const std::string& t, const Piece& p) {
    return p.cut - p.begin >= 3 && t[p.begin] != ';';
}

// The section a visible "[" piece opens: the bytes up to its first "]".
// Names holding "]" are never written, so this is the only one that matters.
bool OpenedName(const std::string& t, const Piece& p, std::string_view* name) {
    const char* close =
        static_cast<const char*>(memchr(t.data() + p.begin + 1, ']', p.cut - p.begin - 1));
    if (!close || close == t.data() + p.begin + 1) return false;
    *name = std::string_view(t.data() + p.begin + 1, close - (t.data() + p.begin + 1));
    return true;
}

// Works out a series of edits on an index of the text and puts the new text
// together once at the end. The index holds what the reader acts on: header
// pieces by section name, pieces that end a section, and the entries of the
// keys being edited. An edit that replaces an over-long line takes the
// line's later pieces out of the index; added lines go into it.
class Editor {
public:
    Editor(const std::string& text, const std::vector<ProfileEdit>& edits);
    int Apply(const ProfileEdit& e, const char** why);
    std::string Text() const;

private:
    struct Header {
        Place at;
        bool line_start;
    };
    struct Section {
        std::vector<Header> headers;  // in text order
    };
    struct End {
        Place at;
        bool line_start;
        size_t anchor;  // where a line added before it goes: after the last non-blank line
    };
    struct Entry {
        Place at;
        std::string_view value;  // as the reader returns it
        bool line_start;
        bool seen;        // long enough for the reader to see it
        size_t line_end;  // an existing line: just past its LF (or the text's end)
        size_t added;     // an added line: its index in added_, else SIZE_MAX
    };
    struct Key {
        std::vector<Entry> existing;   // in text order
        std::map<Place, Entry> added;  // entries of added lines
    };
    struct Line {
        std::string text;
        std::string eol;
    };
    struct Replaced {
        size_t end;
        std::string bytes;  // the whole new line with its line end
    };

    bool Gone(const Place& p) const {
        return p.second == kExisting && p.first < t_.size() && gone_.count(p.first) > 0;
    }
    const Header* FirstHeader(const Section& s) const;
    const End* NextEnd(const Place& p) const;
    const End* LastEndBefore(const Place& p) const;
    Entry* NextEntry(Key& k, const Place& p);
    const Entry* LastEntryBefore(const Key& k, const Place& p) const;
    bool Reading(std::string_view section, Key& k, std::string_view* value);
    bool OtherSectionOpenAt(const Place& at, std::string_view section, const Key& k) const;
    std::string Eol() const;
    Place AddAtEnd(const std::string& text, const std::string& eol);
    void Index(const Piece& p, size_t line_end, const Place& at);
    void TakeOut(size_t from, size_t to);
    int Replace(const ProfileEdit& e, Entry* found, const std::string& entry, const char** why);
    void Append(const ProfileEdit& e, const std::string& entry, const std::string& eol);

    const std::string& t_;
    std::unordered_set<std::string_view> wanted_;  // sections of the edits
    std::unordered_map<std::string_view, Section> sections_;
    size_t live_sections_ = 0;                            // names with a header still in the text
    std::set<std::pair<Place, std::string_view>> first_;  // each section's first header
    std::vector<End> ends_;                               // in text order
    std::unordered_map<std::string_view, Key> keys_;
    std::set<size_t> gone_;  // later pieces of replaced over-long lines

    std::deque<std::string> values_;  // values of added and replaced entries
    std::deque<Line> added_;
    std::map<size_t, std::vector<size_t>> at_offset_;  // lines added at an offset
    std::vector<size_t> appended_;                     // lines after the text
    std::map<size_t, Replaced> replaced_;              // existing lines by their start
    std::string fix_;           // line end given to a last line that had none
    bool fix_in_line_ = false;  // fix_ became part of a replaced last line
    size_t end_anchor_ = 0;     // where a line added at the end of the text goes
    bool has_lf_ = false;
    bool crlf_ = false;
};

Editor::Editor(const std::string& text, const std::vector<ProfileEdit>& edits) : t_(text) {
    for (const ProfileEdit& e : edits) {
        wanted_.insert(e.section);
        keys_[e.key];
    }
    size_t lf = t_.find('\n');
    has_lf_ = lf != std::string::npos;
    crlf_ = has_lf_ && lf > 0 && t_[lf - 1] == '\r';

    size_t last_content = 0;  // just past the last line the reader finds text on
    for (size_t line = 0; line < t_.size();) {
        const char* nl = static_cast<const char*>(memchr(t_.data() + line, '\n', t_.size() - line));
        size_t line_end = nl ? static_cast<size_t>(nl - t_.data()) + 1 : t_.size();
        for (size_t pos = line; pos < line_end;) {
            Piece p = PieceAt(t_, pos, line_end);
            if (Visible(t_, p)) {
                const Place at(p.begin, kExisting);
                Index(p, line_end, at);
                if (t_[p.begin] == '[' && t_[p.cut - 1] == ']') {
                    ends_.push_back({at, p.line_start, last_content});
                }
            }
            if (p.cut > p.begin) last_content = line_end;
            pos = p.next;
        }
        line = line_end;
    }
    end_anchor_ = last_content;
}

// Puts a visible piece of the text into the index: a header under its name,
// an entry under its key when that key is edited.
void Editor::Index(const Piece& p, size_t line_end, const Place& at) {
    if (t_[p.begin] == '[') {
        std::string_view name;
        if (!OpenedName(t_, p, &name)) return;
        auto it = sections_.find(name);
        if (it == sections_.end()) {
            // Past kMostSections every edit is refused before anything is
            // taken out of the index, so further names are counted no more;
            // only those of the edits are still needed.
            if (sections_.size() > kMostSections && !wanted_.count(name)) return;
            it = sections_.emplace(name, Section()).first;
            first_.insert({at, name});
            live_sections_++;
        }
        it->second.headers.push_back({at, p.line_start});
        return;
    }
    const char* eq = static_cast<const char*>(memchr(t_.data() + p.begin, '=', p.cut - p.begin));
    if (!eq || eq == t_.data() + p.begin) return;
    size_t key_len = static_cast<size_t>(eq - t_.data()) - p.begin;
    auto k = keys_.find(std::string_view(t_.data() + p.begin, key_len));
    if (k == keys_.end()) return;
    size_t value = p.begin + key_len + 1;
    k->second.existing.push_back({at, std::string_view(t_.data() + value, p.cut - value),
                                  p.line_start, true, line_end, SIZE_MAX});
}

const Editor::Header* Editor::FirstHeader(const Section& s) const {
    for (const Header& h : s.headers) {
        if (!Gone(h.at)) return &h;
    }
    return nullptr;
}

const Editor::End* Editor::NextEnd(const Place& p) const {
    auto it = std::upper_bound(ends_.begin(), ends_.end(), p,
                               [](const Place& a, const End& e) { return a < e.at; });
    while (it != ends_.end() && Gone(it->at)) ++it;
    return it == ends_.end() ? nullptr : &*it;
}

const Editor::End* Editor::LastEndBefore(const Place& p) const {
    auto it = std::lower_bound(ends_.begin(), ends_.end(), p,
                               [](const End& e, const Place& a) { return e.at < a; });
    while (it != ends_.begin()) {
        --it;
        if (!Gone(it->at)) return &*it;
    }
    return nullptr;
}

// The first entry of k after p that the reader sees.
Editor::Entry* Editor::NextEntry(Key& k, const Place& p) {
    auto it = std::upper_bound(k.existing.begin(), k.existing.end(), p,
                               [](const Place& a, const Entry& e) { return a < e.at; });
    while (it != k.existing.end() && (!it->seen || Gone(it->at))) ++it;
    auto jt = k.added.upper_bound(p);
    while (jt != k.added.end() && !jt->second.seen) ++jt;
    Entry* a = it == k.existing.end() ? nullptr : &*it;
    Entry* b = jt == k.added.end() ? nullptr : &jt->second;
    if (!a || (b && b->at < a->at)) return b;
    return a;
}

const Editor::Entry* Editor::LastEntryBefore(const Key& k, const Place& p) const {
    const Entry* a = nullptr;
    auto it = std::lower_bound(k.existing.begin(), k.existing.end(), p,
                               [](const Entry& e, const Place& x) { return e.at < x; });
    while (it != k.existing.begin()) {
        --it;
        if (it->seen && !Gone(it->at)) {
            a = &*it;
            break;
        }
    }
    const Entry* b = nullptr;
    for (auto jt = k.added.lower_bound(p); jt != k.added.begin();) {
        --jt;
        if (jt->second.seen) {
            b = &jt->second;
            break;
        }
    }
    if (!a || (b && a->at < b->at)) return b;
    return a;
}

// What the reader finds for k in section: false when nothing.
bool Editor::Reading(std::string_view section, Key& k, std::string_view* value) {
    auto s = sections_.find(section);
    const Header* h = s == sections_.end() ? nullptr : FirstHeader(s->second);
    if (!h) return false;
    const Entry* e = NextEntry(k, h->at);
    const End* end = NextEnd(h->at);
    if (!e || (end && end->at < e->at)) return false;
    *value = e->value;
    return true;
}

// A header line not ending in "]" opens a section without ending the one
// before, so the reader may read a line in several sections. True when a
// section other than this one would read a line of key k put at `at`: one
// opened after the last section end before `at` and after the last entry of
// k before it (such a section reads that entry instead).
bool Editor::OtherSectionOpenAt(const Place& at, std::string_view section, const Key& k) const {
    Place from(0, 0);
    if (const End* e = LastEndBefore(at)) from = e->at;
    const Entry* last = LastEntryBefore(k, at);
    if (last && from < last->at) from = last->at;
    for (auto it = first_.lower_bound({from, std::string_view()});
         it != first_.end() && it->first < at; ++it) {
        if (it->second != section) return true;
    }
    return false;
}

// The text's own line ending: CR LF when its first line ends so.
std::string Editor::Eol() const {
    if (has_lf_) return crlf_ ? "\r\n" : "\n";
    // Without a LF of its own the text's first line ending is the one given
    // to its last line.
    if (!fix_.empty() && t_.back() == '\r') return "\r\n";
    return "\n";
}

Place Editor::AddAtEnd(const std::string& text, const std::string& eol) {
    added_.push_back({text, eol});
    appended_.push_back(added_.size() - 1);
    return Place(t_.size() + appended_.size(), kExisting);
}

// Takes the pieces of an existing line between from and to out of the index.
void Editor::TakeOut(size_t from, size_t to) {
    std::vector<std::pair<Section*, const Header*>> firsts;
    for (size_t pos = from; pos < to; pos += kPiece) {
        Piece p = PieceAt(t_, pos, to);
        std::string_view name;
        if (Visible(t_, p) && t_[p.begin] == '[' && OpenedName(t_, p, &name)) {
            auto s = sections_.find(name);
            if (s != sections_.end()) firsts.push_back({&s->second, FirstHeader(s->second)});
        }
    }
    for (size_t pos = from; pos < to; pos += kPiece) gone_.insert(pos);
    for (const auto& f : firsts) {
        const Header* now = FirstHeader(*f.first);
        if (now == f.second) continue;
        auto name = first_.lower_bound({f.second->at, std::string_view()});
        if (name != first_.end() && name->first == f.second->at) {
            std::string_view n = name->second;
            first_.erase(name);
            if (now) {
                first_.insert({now->at, n});
            } else {
                live_sections_--;
            }
        }
    }
}

int Editor::Apply(const ProfileEdit& e, const char** why) {
    if (!ProfileEditOk(e, why)) return 0;
    values_.push_back(Stored(e.value));
    const std::string entry = e.key + "=" + values_.back();
    const std::string eol = Eol();
    Key& k = keys_[e.key];

    auto s = sections_.find(e.section);
    const Header* h = s == sections_.end() ? nullptr : FirstHeader(s->second);
    if (!h) {
        if (live_sections_ > kMostSections) return Fail(why, kOverlap);
        Append(e, entry, eol);
        return 1;
    }
    if (!h->line_start) return Fail(why, "section header inside an over-long line");
    const End* stop = NextEnd(h->at);
    Entry* found = NextEntry(k, h->at);
    if (found && (!stop || found->at < stop->at)) {
        if (!found->line_start) return Fail(why, "entry inside an over-long line");
        return Replace(e, found, entry, why);
    }
    if (stop && !stop->line_start) return Fail(why, "section end inside an over-long line");
    if (live_sections_ > kMostSections) return Fail(why, kOverlap);

    const size_t anchor = stop ? stop->anchor : end_anchor_;
    std::vector<size_t>& lines = at_offset_[anchor];
    const Place at(anchor, lines.size() + 1);
    const bool seen = entry.size() >= 3;
    // No entry of the key lies in this section, so another section reading
    // the new line would read something new.
    if (seen && OtherSectionOpenAt(at, e.section, k)) return Fail(why, kOverlap);

    if (anchor == t_.size() && fix_.empty() && t_.back() != '\n') fix_ = eol;
    added_.push_back({entry, eol});
    lines.push_back(added_.size() - 1);
    if (seen) {
        k.added[at] = {at, values_.back(), true, true, 0, added_.size() - 1};
    }
    return 1;
}

int Editor::Replace(const ProfileEdit& e, Entry* found, const std::string& entry,
                    const char** why) {
    if (live_sections_ > kMostSections) return Fail(why, kOverlap);
    Key& k = keys_[e.key];
    const Place at = found->at;
    const std::string_view before = found->value;
    const bool seen = entry.size() >= 3;
    const bool existing = found->added == SIZE_MAX;
    const size_t line_end = found->line_end;
    const bool over_long = existing && at.first + kPiece < line_end;

    // The sections that read this entry now, and, when the line is over-long,
    // the sections its later pieces open, whose headers go with it.
    const bool others = OtherSectionOpenAt(at, e.section, k);
    std::vector<std::pair<std::string_view, std::pair<bool, std::string_view>>> later;
    if (over_long) {
        for (auto it = first_.lower_bound({Place(at.first + 1, 0), std::string_view()});
             it != first_.end() && it->first < Place(line_end, 0); ++it) {
            if (it->second == e.section) continue;
            std::string_view v;
            bool has = Reading(it->second, k, &v);
            later.push_back({it->second, {has, v}});
        }
        TakeOut(at.first + kPiece, line_end);
    }
    found->seen = seen;
    found->value = values_.back();

    if (others) {
        std::string_view now = found->value;
        bool has = seen;
        if (!seen) {
            const Entry* next = NextEntry(k, at);
            const End* end = NextEnd(at);
            has = next && (!end || next->at < end->at);
            if (has) now = next->value;
        }
        if (!has || now != before) return Fail(why, kOverlap);
    }
    for (const auto& l : later) {
        std::string_view v;
        bool has = Reading(l.first, k, &v);
        if (has != l.second.first || (has && v != l.second.second)) return Fail(why, kOverlap);
    }

    if (!existing) {
        added_[found->added].text = entry;
        return 1;
    }
    // The new line keeps the old one's line end: at most its last two bytes
    // (CR LF), with the line end given to a last line that had none.
    auto r = replaced_.find(at.first);
    std::string_view old_line = r != replaced_.end()
                                    ? std::string_view(r->second.bytes)
                                    : std::string_view(t_).substr(at.first, line_end - at.first);
    std::string line(old_line.substr(old_line.size() > 2 ? old_line.size() - 2 : 0));
    if (line_end == t_.size() && !fix_.empty() && !fix_in_line_) {
        line += fix_;
        fix_in_line_ = true;
    }
    replaced_[at.first] = {line_end, entry + line.substr(ContentEnd(line))};
    return 1;
}

// A new section at the end of the text, after a blank line.
void Editor::Append(const ProfileEdit& e, const std::string& entry, const std::string& eol) {
    auto at_end = at_offset_.find(t_.size());
    const bool added_at_end =
        !appended_.empty() || (at_end != at_offset_.end() && !at_end->second.empty());
    if (!t_.empty() || added_at_end) {
        bool blank_end = false;
        if (!added_at_end) {
            if (t_.back() != '\n' && fix_.empty()) fix_ = eol;
            blank_end = EndsWithBlankLine(t_);
        }
        if (!blank_end) AddAtEnd("", eol);
    }
    const size_t anchor = end_anchor_;
    const Place header = AddAtEnd("[" + e.section + "]", eol);
    auto s = sections_.emplace(e.section, Section()).first;
    s->second.headers.push_back({header, true});
    first_.insert({header, s->first});
    live_sections_++;
    ends_.push_back({header, true, anchor});

    const Place at = AddAtEnd(entry, eol);
    if (entry.size() >= 3) {
        keys_[e.key].added[at] = {at, values_.back(), true, true, 0, added_.size() - 1};
    }
    end_anchor_ = at.first + 1;
}

std::string Editor::Text() const {
    std::string out;
    size_t size = t_.size() + fix_.size();
    for (const Line& l : added_) size += l.text.size() + l.eol.size();
    for (const auto& r : replaced_) size += r.second.bytes.size();
    out.reserve(size);

    auto lines = [&](size_t offset) {
        auto it = at_offset_.find(offset);
        if (it == at_offset_.end()) return;
        for (size_t i : it->second) out += added_[i].text + added_[i].eol;
    };
    size_t pos = 0;
    auto r = replaced_.begin();
    auto a = at_offset_.begin();
    for (;;) {
        const size_t next_add = a != at_offset_.end() && a->first < t_.size() ? a->first : SIZE_MAX;
        const size_t next_rep = r != replaced_.end() ? r->first : SIZE_MAX;
        if (next_add == SIZE_MAX && next_rep == SIZE_MAX) break;
        if (next_add <= next_rep) {
            out.append(t_, pos, next_add - pos);
            pos = next_add;
            lines(next_add);
            ++a;
        } else {
            out.append(t_, pos, next_rep - pos);
            out += r->second.bytes;
            pos = r->second.end;
            ++r;
        }
    }
    out.append(t_, pos, t_.size() - pos);
    if (!fix_in_line_) out += fix_;
    lines(t_.size());
    for (size_t i = 0; i < appended_.size(); i++) {
        out += added_[appended_[i]].text + added_[appended_[i]].eol;
        lines(t_.size() + i + 2);
    }
    return out;
}

}  // namespace

int ProfileEditOk(const ProfileEdit& e, const char** why) {
    if (e.section.empty()) return Fail(why, "empty section name");
    if (e.section.find(']') != std::string::npos) return Fail(why, "section name holds ']'");
    if (e.key.empty()) return Fail(why, "empty key");
    if (e.key[0] == '[' || e.key[0] == ';') return Fail(why, "key starts with '[' or ';'");
    if (e.key.find('=') != std::string::npos) return Fail(why, "key holds '='");
    if (HasLineBreakOrNul(e.section) || HasLineBreakOrNul(e.key) || HasLineBreakOrNul(e.value)) {
        return Fail(why, "line break or NUL in section, key or value");
    }
    if (e.key.size() + 1 + Stored(e.value).size() > PROFILE_MAX_ENTRY) {
        return Fail(why, "entry longer than a profile line");
    }
    return 1;
}

int ProfileSetValue(std::string* text, const ProfileEdit& e, const char** why) {
    return ProfileSetValues(text, {e}, why);
}

int ProfileSetValues(std::string* text, const std::vector<ProfileEdit>& edits, const char** why) {
    if (edits.empty()) return 1;
    Editor editor(*text, edits);
    for (const ProfileEdit& e : edits) {
        if (!editor.Apply(e, why)) return 0;
    }
    *text = editor.Text();
    return 1;
}

int ProfileCanSetValues(const std::string& text, const std::vector<ProfileEdit>& edits,
                        const char** why) {
    if (edits.empty()) return 1;
    Editor editor(text, edits);
    for (const ProfileEdit& e : edits) {
        if (!editor.Apply(e, why)) return 0;
    }
    return 1;
}
