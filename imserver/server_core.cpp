/*
 * Carries out each customizer message for one user's folder and reports the result in an ImOutcome
 * instead of sending anything. Handle dispatches on the first integer to reads, buffered writes,
 * commits, folder listings, new style files and close. Each path a request names is confined to
 * the user's folder before it is used. Writes queue in pending_ under the resolved path, with
 * running byte and pair totals that Write raises and that Commit and Close lower; a commit applies
 * its queue through ProfileSetValues and rewrites the file. Read and ListFolder measure their
 * replies against reply_limit_ while building them, keeping the UCS-2 forms they converted.
 */
#include "server_core.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "aux_codec.h"
#include "confine.h"
#include "dir_list.h"
#include "engine_msg.h"
#include "im_wire.h"
#include "profile.h"
#include "safe_file.h"
#include "style_maker.h"

namespace {

// A reply to in: same input method and context, the given integers and strings.
ImMessage ReplyTo(const ImMessage& in, std::vector<int32_t> ints,
                  std::vector<std::string> strings) {
    ImMessage reply;
    reply.im = in.im;
    reply.ic = in.ic;
    reply.ints = std::move(ints);
    reply.strings = std::move(strings);
    return reply;
}

// refused is 1 for a refused request and 0 for a failure or remark; code is the message's first
// integer, or -1 when it had none.
void Note(ImOutcome* out, int refused, int code, const std::string& path, const std::string& text) {
    ImNote n;
    n.refused = refused;
    n.code = code;
    n.path = path;
    n.text = text;
    out->notes.push_back(n);
}

// The size a queued edit counts against IM_PENDING_MAX. Write adds it and Commit subtracts it, so
// both must use this same sum to keep pending_bytes_ balanced.
size_t EditBytes(const ProfileEdit& e) {
    return e.section.size() + e.key.size() + e.value.size();
}

// Closes a descriptor at the end of a scope.
struct Fd {
    // -1 means nothing is owned. A caller that hands the descriptor on sets fd back to -1 so the
    // destructor does not close it.
    int fd = -1;
    ~Fd() {
        if (fd >= 0) close(fd);
    }
};

// Opens an existing confined file for reading, not following a link.
// Returns 1 with f->fd set, 1 with f->fd -1 when the file does not exist,
// 0 with *why otherwise.
int OpenForReading(const ConfinedPath& cp, Fd* f, const char** why) {
    Fd dir;
    dir.fd = OpenConfinedDir(cp, why);
    if (dir.fd < 0) return 0;
    // O_NOFOLLOW makes a final link fail with ELOOP. O_NONBLOCK keeps the open from waiting on a
    // FIFO, which the regular-file check below then refuses.
    f->fd = openat(dir.fd, cp.name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (f->fd < 0) {
        // A missing file is not an error: Read answers it with empty values and ReadModel notes it
        // itself.
        if (errno == ENOENT) return 1;
        *why = errno == ELOOP ? "file became a link" : "file cannot be opened";
        return 0;
    }
    struct stat st;
    if (fstat(f->fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        *why = "not a regular file";
        return 0;
    }
    return 1;
}

}  // namespace

int ImServerCore::OpenChecked(const std::string& path, int* fd, const char** why) {
    // Most reads name a plain path below the user's folder: the kernel
    // confines those in one lookup. Anything else, or any failure there,
    // goes the way that resolves the name first and says why it refuses.
    *fd = beneath_.OpenForReading(path);
    if (*fd >= 0) return 1;
    ConfinedPath cp;
    Fd f;
    if (!ConfinePath(root_.c_str(), path.c_str(), CONFINE_FILE, &cp, why) ||
        !OpenForReading(cp, &f, why)) {
        return 0;
    }
    *fd = f.fd;
    // Ownership passes to the caller; clearing f.fd keeps Fd's destructor from closing it.
    f.fd = -1;
    return 1;
}

void ImServerCore::Handle(const ImMessage& in, ImOutcome* out) {
    // Messages are routed on ints[0], so one without integers cannot be routed; its note carries
    // -1 as code.
    if (in.ints.empty()) {
        Note(out, 1, -1, "", "message without integers dropped");
        return;
    }
    switch (in.ints[0]) {
        case EA_CUSTOMIZER_READ_USERINFO:
            Read(in, out);
            break;
        case EA_CUSTOMIZER_WRITE_USERINFO:
            // Write and commit share one code. A second integer of 0 marks the commit [2305, 0]
            // [file]; any other value, or none, goes to Write, which then checks the pair count.
            if (in.ints.size() >= 2 && in.ints[1] == 0) {
                Commit(in, out);
            } else {
                Write(in, out);
            }
            break;
        case EA_CUSTOMIZER_DIR_ENTRY:
            ListFolder(in, out);
            break;
        case EA_CUSTOMIZER_ADD_STYLE:
            AddStyle(in, out);
            break;
        case EA_CUSTOMIZER_CLOSE:
            Close(out);
            break;
        default:
            Note(out, 1, in.ints[0], "", "unknown message code; dropped");
            break;
    }
}

void ImServerCore::Read(const ImMessage& in, ImOutcome* out) {
    const int code = EA_CUSTOMIZER_READ_USERINFO;
    // ints[1] is the key count k, and the strings must be file, section and exactly k keys: k = 3
    // needs 5 strings. ints[2] is echoed back unchanged.
    if (in.ints.size() < 3 || in.ints[1] < 0 ||
        in.strings.size() != static_cast<size_t>(in.ints[1]) + 2) {
        Note(out, 1, code, "", "read request whose key count does not match its strings; dropped");
        return;
    }
    const std::string& file = in.strings[0];
    const std::string& section = in.strings[1];
    const size_t count = in.strings.size() - 2;
    ImMessage reply = ReplyTo(in, {EA_CUSTOMIZER_REPLY_USERINFO, in.ints[1], in.ints[2]}, {});
    reply.strings.reserve(count + 2);
    reply.ucs2.reserve(count + 2);

    // The reply is sized as it is built, each string as it goes out: in its
    // UCS-2 form, which the reply keeps so that it is not converted again. A
    // string that does not convert is counted at its most, a UCS-2 unit a
    // byte; the reply is then short of forms, converted again when sent, and
    // refused there.
    size_t size = AUX_WIRE_TO_PROGRAM_HEADER + 4 * reply.ints.size();
    // A string is converted only while every earlier one has its UCS-2 form. After one failure
    // ucs2 stays shorter than strings for the rest of the reply, so the forms are never taken.
    auto add = [&reply, &size](std::string text) {
        std::string ucs2;
        size_t len = 2 * text.size();
        if (reply.ucs2.size() == reply.strings.size() && ImToUcs2(text, &ucs2)) {
            len = ucs2.size();
            reply.ucs2.push_back(std::move(ucs2));
        }
        size += aux_wire_string_size(len);
        reply.strings.push_back(std::move(text));
    };
    add(file);
    add(section);
    // Each key costs at least one empty value. If file, section and count empty values already
    // pass the limit, no file contents could make the reply fit, so it is not answered at all.
    const size_t empty = aux_wire_string_size(0);
    const std::string limit = std::to_string(reply_limit_);
    last_read_size_ = size + count * empty;
    if (last_read_size_ > reply_limit_) {
        Note(out, 1, code, file,
             "read of " + std::to_string(count) +
                 " keys refused: even with empty values its reply would pass " + limit +
                 " bytes, the most the X server takes; not answered");
        return;
    }

    const char* why = "";
    Fd f;
    // A refused path is noted but still answered: fd stays negative and every value comes out
    // empty. A missing file gives empty values without a note.
    if (!OpenChecked(file, &f.fd, &why)) Note(out, 1, code, file, why);
    bool over = false;
    if (f.fd >= 0 && count > 0) {
        // The keys in passes over the file of up to kKeysPerPass each (one
        // pass for the catalogue), so that a request of many keys cannot
        // make the buffers large. They are left uninitialised: only the
        // stored bytes are read back.
        const size_t kKeysPerPass = 40;
        // Example: 100 keys give batch 40 and passes over keys 0-39, 40-79 and 80-99. The buffer
        // is batch * IM_VALUE_MAX bytes, 800000 at most.
        const size_t batch = count < kKeysPerPass ? count : kKeysPerPass;
        std::unique_ptr<char[]> buf(new char[batch * IM_VALUE_MAX]);
        std::vector<char*> buffers(batch);
        std::vector<const char*> keys(batch);
        std::vector<int> lengths(batch);
        for (size_t i = 0; i < batch; i++) buffers[i] = buf.get() + i * IM_VALUE_MAX;
        // Read through the descriptor that was checked, not through a name.
        std::unique_ptr<FILE, int (*)(FILE*)> fp(fdopen(f.fd, "r"), fclose);
        // When fdopen fails, Fd keeps the descriptor and closes it at the end of the scope.
        if (fp) f.fd = -1;  // the stream owns it now
        for (size_t first = 0; first < count && !over; first += batch) {
            const size_t n = count - first < batch ? count - first : batch;
            for (size_t i = 0; i < n; i++) keys[i] = in.strings[first + i + 2].c_str();
            // A pass after the first starts again at the beginning of the file, since the previous
            // pass left the stream wherever it stopped.
            if (fp && first > 0) rewind(fp.get());
            GetPrivateProfileStringsFrom(section.c_str(), keys.data(), static_cast<int>(n), "",
                                         buffers.data(), IM_VALUE_MAX, fp.get(), lengths.data());
            for (size_t i = 0; i < n; i++) {
                // A length of zero or less gives an empty value, so an absent entry looks the same
                // as an empty one.
                add(std::string(buffers[i], lengths[i] > 0 ? static_cast<size_t>(lengths[i]) : 0));
                // The keys still to come take at least an empty value each.
                last_read_size_ = size + (count - first - i - 1) * empty;
                if (last_read_size_ > reply_limit_) {
                    over = true;
                    break;
                }
            }
        }
    }
    if (over) {
        // Answered as a refused file is: every value empty.
        Note(out, 1, code, file,
             "read of " + std::to_string(count) + " keys refused: its reply would pass " + limit +
                 " bytes, the most the X server takes; answered with empty values");
        // Drops the values added so far but keeps file and section. ucs2 is cut the same way only
        // when it got that far, so a short list stays short.
        reply.strings.resize(2);
        if (reply.ucs2.size() > 2) reply.ucs2.resize(2);
    }
    while (reply.strings.size() < count + 2) add(std::string());
    // A refused read leaves last_read_size_ where building stopped, as LastReadSize reports.
    if (!over) last_read_size_ = size;
    out->replies.push_back(std::move(reply));
}

void ImServerCore::Write(const ImMessage& in, ImOutcome* out) {
    const int code = EA_CUSTOMIZER_WRITE_USERINFO;
    // ints[1] is the pair count p; the strings are file, section and p key/value pairs, so p = 2
    // needs 6 strings. A p of 0 never arrives here: Handle sends it to Commit.
    if (in.ints.size() < 2 || in.ints[1] < 0 ||
        in.strings.size() != 2 + 2 * static_cast<size_t>(in.ints[1])) {
        Note(out, 1, code, "",
             "write request whose pair count does not match its strings; dropped");
        return;
    }
    const std::string& file = in.strings[0];
    ConfinedPath cp;
    const char* why = "";
    // Confining here refuses a bad path when the write arrives, and gives cp.resolved, the key
    // Commit looks up.
    if (!ConfinePath(root_.c_str(), file.c_str(), CONFINE_FILE, &cp, &why)) {
        Note(out, 1, code, file, why);
        return;
    }
    std::vector<ProfileEdit> edits;
    size_t bytes = 0;
    for (size_t i = 2; i + 1 < in.strings.size(); i += 2) {
        ProfileEdit e{in.strings[1], in.strings[i], in.strings[i + 1]};
        // Each pair is checked before anything is queued, so one bad pair refuses the whole
        // message and none of it waits.
        if (!ProfileEditOk(e, &why)) {
            Note(out, 1, code, file, std::string("write refused: ") + why);
            return;
        }
        bytes += EditBytes(e);
        edits.push_back(e);
    }
    // Written as subtractions from the caps so the sums cannot overflow. The totals never pass the
    // caps, so the subtractions cannot wrap.
    if (bytes > IM_PENDING_MAX - pending_bytes_ ||
        edits.size() > IM_PENDING_EDITS_MAX - pending_edits_) {
        Note(out, 1, code, file, "write refused: too much waiting for a commit");
        return;
    }
    pending_bytes_ += bytes;
    pending_edits_ += edits.size();
    // operator[] creates the queue on a file's first write. Later writes append in arrival order,
    // the order ProfileSetValues applies them.
    std::vector<ProfileEdit>& queue = pending_[cp.resolved];
    queue.insert(queue.end(), edits.begin(), edits.end());
}

void ImServerCore::Commit(const ImMessage& in, ImOutcome* out) {
    const int code = EA_CUSTOMIZER_WRITE_USERINFO;
    if (in.strings.size() != 1) {
        Note(out, 1, code, "", "commit notification without exactly one file; dropped");
        return;
    }
    const std::string& file = in.strings[0];
    ConfinedPath cp;
    const char* why = "";
    if (!ConfinePath(root_.c_str(), file.c_str(), CONFINE_FILE, &cp, &why)) {
        Note(out, 1, code, file, why);
        return;
    }
    auto it = pending_.find(cp.resolved);
    if (it == pending_.end()) {
        Note(out, 0, code, file, "commit with no writes waiting");
        return;
    }
    std::vector<ProfileEdit> edits;
    // The queue is taken out and the totals lowered before the file is touched, so every failure
    // below drops these writes instead of leaving them waiting.
    edits.swap(it->second);
    pending_.erase(it);
    for (const ProfileEdit& e : edits) pending_bytes_ -= EditBytes(e);
    pending_edits_ -= edits.size();

    Fd dir;
    dir.fd = OpenConfinedDir(cp, &why);
    if (dir.fd < 0) {
        Note(out, 1, code, file, why);
        return;
    }
    std::string text;
    // A missing file does not stop the commit. Any other read failure does: EFBIG, a file over
    // IM_EDIT_FILE_MAX, is reported as a refusal and the rest as failures.
    if (!ReadFileAt(dir.fd, cp.name.c_str(), &text, IM_EDIT_FILE_MAX) && errno != ENOENT) {
        if (errno == EFBIG) {
            Note(out, 1, code, file,
                 "commit refused: the file is larger than " + std::to_string(IM_EDIT_FILE_MAX) +
                     " bytes, the most the server edits; its writes are dropped");
        } else {
            Note(out, 0, code, file, std::string("commit failed: cannot read: ") + strerror(errno));
        }
        return;
    }
    // All or none: on a refusal text is unchanged, nothing is written and the dropped writes are
    // noted.
    if (!ProfileSetValues(&text, edits, &why)) {
        Note(out, 0, code, file, std::string("commit failed: ") + why);
        return;
    }
    // The final 1, where AddStyle and InitUserFolder pass 0 and meet EEXIST, lets the commit
    // replace the existing file.
    if (!WriteFileAtomicAt(dir.fd, cp.name.c_str(), text.data(), text.size(), 1)) {
        Note(out, 0, code, file, std::string("commit failed: cannot write: ") + strerror(errno));
    }
}

void ImServerCore::ListFolder(const ImMessage& in, ImOutcome* out) {
    const int code = EA_CUSTOMIZER_DIR_ENTRY;
    if (in.strings.size() != 2) {
        Note(out, 1, code, "", "listing request without a folder and a pattern; dropped");
        return;
    }
    const std::string& folder = in.strings[0];
    // The reply starts as the no-match answer [32, 0, 0] [folder] and becomes [32, 1, n] only if
    // names are added.
    ImMessage reply = ReplyTo(in, {EA_CUSTOMIZER_DIR_ENTRY, 0, 0}, {folder});

    ConfinedPath cp;
    const char* why = "";
    std::vector<std::string> names;
    Fd dir;
    // A refused folder or pattern is noted but still answered, with no names.
    if (!ConfinePath(root_.c_str(), folder.c_str(), CONFINE_DIR, &cp, &why) ||
        (dir.fd = OpenConfinedDir(cp, &why)) < 0) {
        Note(out, 1, code, folder, why);
    } else if (!ListDirectory(dir.fd, in.strings[1].c_str(), &names, &why)) {
        Note(out, 1, code, folder, why);
    }
    // The forms converted for the check are what the reply sends. A folder
    // that does not convert leaves them one short: the whole reply is then
    // converted again when sent, and refused.
    std::string ucs2;
    size_t size = AUX_WIRE_TO_PROGRAM_HEADER + 4 * reply.ints.size();
    if (ImWireText(folder, &ucs2)) {
        size += aux_wire_string_size(ucs2.size());
        reply.ucs2.push_back(std::move(ucs2));
    }
    for (const std::string& name : names) {
        // strings also holds the folder, so the loop stops at 1025 strings: the folder and
        // IM_DIR_LIST_MAX names.
        if (reply.strings.size() > IM_DIR_LIST_MAX) {
            Note(out, 0, code, folder, "listing cut at its largest size");
            break;
        }
        // A name the link cannot carry would make the whole reply fail.
        if (ImWireText(name, &ucs2)) {
            if (size + aux_wire_string_size(ucs2.size()) > reply_limit_) {
                Note(out, 0, code, folder, "listing cut at the largest reply the X server takes");
                break;
            }
            size += aux_wire_string_size(ucs2.size());
            reply.strings.push_back(name);
            reply.ucs2.push_back(std::move(ucs2));
        }
    }
    // n leaves out the folder string.
    int n = static_cast<int>(reply.strings.size()) - 1;
    if (n > 0) reply.ints = {EA_CUSTOMIZER_DIR_ENTRY, 1, n};
    out->replies.push_back(reply);
}

// Fills d from a model style file: the key table when want_key, the romaji settings when
// want_romaji. Returns 0, with a note, when the model is refused or missing.
int ImServerCore::ReadModel(const std::string& path, int want_key, int want_romaji, StyleData* d,
                            ImOutcome* out) {
    const int code = EA_CUSTOMIZER_ADD_STYLE;
    const char* why = "";
    Fd f;
    if (!OpenChecked(path, &f.fd, &why)) {
        Note(out, 1, code, path, std::string("model style: ") + why);
        return 0;
    }
    if (f.fd < 0) {
        Note(out, 1, code, path, "model style does not exist");
        return 0;
    }
    // ReadStyleData takes a path, so it gets the one FdOpenPath gives for the checked descriptor,
    // not the received name.
    ReadStyleData(FdOpenPath(f.fd).c_str(), want_key, want_romaji, d);
    return 1;
}

void ImServerCore::AddStyle(const ImMessage& in, ImOutcome* out) {
    const int code = EA_CUSTOMIZER_ADD_STYLE;
    if (in.strings.size() != 4) {
        Note(out, 1, code, "", "add-style request without its four strings; dropped");
        return;
    }
    const std::string& path = in.strings[1];
    // Every request that passes the count check gets this reply; ints[1] stays 0 unless the file
    // is created.
    ImMessage reply = ReplyTo(in, {EA_CUSTOMIZER_ADD_STYLE_REPLY, 0}, {in.strings[0], path});

    ConfinedPath cp;
    const char* why = "";
    // d starts at factory settings. Each model given replaces only its part: strings[2] the key
    // table, strings[3] the romaji settings.
    StyleData d = FactoryStyleData();
    Fd dir;
    if (!ConfinePath(root_.c_str(), path.c_str(), CONFINE_FILE, &cp, &why)) {
        Note(out, 1, code, path, why);
    } else if (cp.exists) {
        Note(out, 1, code, path, "style file exists; not replaced");
    } else if ((!in.strings[2].empty() && !ReadModel(in.strings[2], 1, 0, &d, out)) ||
               (!in.strings[3].empty() && !ReadModel(in.strings[3], 0, 1, &d, out))) {
        // noted by ReadModel
    } else if ((dir.fd = OpenConfinedDir(cp, &why)) < 0) {
        Note(out, 1, code, path, why);
    } else {
        std::string text = StyleFileText(d);
        // The 0 makes the write fail with EEXIST on an existing file, so a style file is never
        // replaced.
        if (WriteFileAtomicAt(dir.fd, cp.name.c_str(), text.data(), text.size(), 0)) {
            reply.ints[1] = 1;
        } else if (errno == EEXIST) {
            Note(out, 1, code, path, "style file exists; not replaced");
        } else {
            Note(out, 0, code, path,
                 std::string("cannot create the style file: ") + strerror(errno));
        }
    }
    out->replies.push_back(reply);
}

void ImServerCore::Close(ImOutcome* out) {
    // Each file with waiting writes gets a note. The queues and both totals are then reset
    // together, so later writes start from empty caps.
    for (const auto& p : pending_) {
        Note(out, 0, EA_CUSTOMIZER_CLOSE, p.first, "writes without a commit dropped at close");
    }
    pending_.clear();
    pending_bytes_ = 0;
    pending_edits_ = 0;
    out->done = 1;
}
