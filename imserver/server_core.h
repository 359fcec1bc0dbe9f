// What the server does with each message of the customizer: reads, buffered
// writes and their commit, folder listings and new styles, all on the files
// of one user's folder and nowhere else. No X here: messages come in and go
// out as integer and string lists (strings in EUC-JP).
#pragma once

#include "confine.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "profile_edit.h"

enum {
    // A reply goes to the customizer as one X ChangeProperty request, which
    // keeps IM_REPLY_ROOM bytes for its own fields. Every X server takes
    // requests of 65535 four-byte words; most take far longer ones.
    IM_REPLY_ROOM = 64,
    IM_REPLY_LIMIT_CORE = 65535 * 4 - IM_REPLY_ROOM,
    IM_DIR_LIST_MAX = 1024,  // names in one listing reply
    IM_VALUE_MAX = PROFILE_READ_LINE,
    // Uncommitted writes held at once: bytes and key=value pairs. A commit of
    // the customizer's largest save is about 40 KB in 34 pairs.
    IM_PENDING_MAX = 1024 * 1024,
    IM_PENDING_EDITS_MAX = 256,
    // Largest file a commit edits. A style file holds two values of at most
    // one profile line each and a few short ones, the settings file 30
    // catalogue entries: neither comes near 50 KB. A commit reads, indexes
    // and rewrites the whole file; 2 MB leaves forty times the largest real
    // file and keeps a commit to a few milliseconds whatever the file holds.
    IM_EDIT_FILE_MAX = 2 * 1024 * 1024,
};

struct ImMessage {
    int im = 0;
    int ic = 0;
    std::vector<int32_t> ints;
    std::vector<std::string> strings;
    // For a reply: the strings' UCS-2 forms when the handler converted them
    // already (ImWireText), so they are not converted twice. Taken only when
    // it holds one for every string, else left alone.
    std::vector<std::string> ucs2;
};

// Something the operator should learn about a message: a refused request
// (bad path, bad request) or a failure while carrying one out.
struct ImNote {
    int refused = 0;   // 1 a refused request, 0 a failure or remark
    int code = 0;      // first integer of the message
    std::string path;  // the path concerned, as received; may be empty
    std::string text;
};

struct ImOutcome {
    std::vector<ImMessage> replies;  // to send, in order
    std::vector<ImNote> notes;
    int done = 0;  // a close notification: the window is to be hidden
};

class ImServerCore {
public:
    // user_folder: <users-dir>/<user>; every path must lie inside it.
    explicit ImServerCore(const std::string& user_folder)
        : root_(user_folder), beneath_(user_folder) {}

    // Carries out one message and says what to answer.
    //   2306 read [2306, k, code] [file, section, key1..keyk]: reply
    //        [2305, k, code] [file, section, value1..valuek], a missing entry
    //        (or a refused file) giving an empty value. The reply is sized as
    //        it is built: one that would pass the reply limit is refused and
    //        answered with empty values, and a request whose k empty values
    //        alone would pass it is refused and not answered.
    //   2305 write [2305, p] [file, section, key1, value1, ...]: buffered
    //        until the file's commit [2305, 0] [file], which writes the file
    //        atomically. A write that would hold more than IM_PENDING_MAX bytes or
    //        IM_PENDING_EDITS_MAX pairs waiting is refused, and so is the
    //        commit of a file over IM_EDIT_FILE_MAX bytes.
    //   32   listing [32] [folder, pattern]: reply [32, 1, n] [folder,
    //        name1..namen], or [32, 0, 0] [folder] when nothing matches; cut
    //        at IM_DIR_LIST_MAX names or at the reply limit.
    //   2308 add style [2308] [name, path, key model, romaji model]: reply
    //        [2307, 1 or 0] [name, path]; an existing file is never replaced.
    //   0    close: uncommitted writes are dropped; done is set.
    // A message whose counts do not fit its code is dropped with a note.
    void Handle(const ImMessage& in, ImOutcome* out);

    // Files with writes waiting for their commit.
    size_t PendingFiles() const { return pending_.size(); }

    // The largest reply, encoded, that the link carries (ImReplyLimit of the
    // display); IM_REPLY_LIMIT_CORE until set.
    void SetReplyLimit(size_t bytes) { reply_limit_ = bytes; }
    size_t ReplyLimit() const { return reply_limit_; }

    // The encoded size the last read reply reached while it was built: the
    // reply's size, or where building stopped when it was refused.
    size_t LastReadSize() const { return last_read_size_; }

    const std::string& UserFolder() const { return root_; }

private:
    void Read(const ImMessage& in, ImOutcome* out);
    void Write(const ImMessage& in, ImOutcome* out);
    void Commit(const ImMessage& in, ImOutcome* out);
    void ListFolder(const ImMessage& in, ImOutcome* out);
    void AddStyle(const ImMessage& in, ImOutcome* out);
    void Close(ImOutcome* out);
    // Opens an existing file inside the user's folder for reading: 1 with
    // *fd set (-1 when the file does not exist), or 0 with *why.
    int OpenChecked(const std::string& path, int* fd, const char** why);
    int ReadModel(const std::string& path, int want_key, int want_romaji, struct StyleData* d,
                  ImOutcome* out);

    std::string root_;
    BeneathRoot beneath_;  // reads of plain paths below root_
    // Writes per resolved file path, in arrival order, and their size.
    std::map<std::string, std::vector<ProfileEdit>> pending_;
    size_t pending_bytes_ = 0;
    size_t pending_edits_ = 0;
    size_t reply_limit_ = IM_REPLY_LIMIT_CORE;
    size_t last_read_size_ = 0;
};
