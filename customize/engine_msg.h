// Requests to the input method server and the dispatch of its replies.
// No X here: messages leave through engine_hooks.send, and everything the
// window must do in answer goes through the other hooks.
#pragma once

// First integer of a message.
enum {
    EA_CUSTOMIZER_CLOSE = 0,               // out: the window was closed (OK or Cancel)
    EA_CUSTOMIZER_DIR_ENTRY = 32,          // out: directory listing request; in: its reply
    EA_CUSTOMIZER_WRITE_USERINFO = 2305,   // out: write request, or commit with no pairs
    EA_CUSTOMIZER_REPLY_USERINFO = 2305,   // in: reply to a read request
    EA_CUSTOMIZER_READ_USERINFO = 2306,    // out: read request; in: ignored
    EA_CUSTOMIZER_ADD_STYLE_REPLY = 2307,  // in: add-style answer
    EA_CUSTOMIZER_ADD_STYLE = 2308,        // out: add-style request
};

// Request codes of read requests (third integer, echoed by the reply).
enum {
    REQ_CONF_STYLE_INFO = 1,
    REQ_CURRENT_STY_KEY_ROMAJI = 2,
    REQ_KEY_INFO = 4,
    REQ_ROMAJI_INFO = 5,
};

// Buffers for the table texts sent with the key and romaji writes.
enum {
    KEY_TEXT_SIZE = 16129,
    ROMAJI_TEXT_SIZE = 18385,
    SPECIAL_RULE_TEXT_SIZE = 16,
};

// Ids of the input method and context of the last start or draw message.
extern int im_id;
extern int ic_id;

// Which replies are outstanding (0 or 1).
extern int waiting_reply_conf_style_info;
extern int waiting_reply_current_sty_key_romaji;
extern int waiting_reply_key_info;
extern int waiting_reply_romaji_info;
extern int waiting_reply_add_style;
extern int waiting_reply_dir_entry_add_style;
extern int waiting_reply_dir_entry_new_style;

// Sends one message: ints[0..ni), strings[0..ns) as NUL-terminated EUC-JP
// (strings may be null when ns is 0; the sender only reads them). Returns
// non-zero when the message went out.
typedef int (*EngineSendFn)(int* ints, int ni, char** strings, int ns);

// Everything outside this layer that messages reach. Every member may be
// null: a null sender sends nothing (result 0), a null setter or window
// hook is skipped, a null getter makes its write be left out, a null change
// check reports no change.
struct EngineHooks {
    EngineSendFn send;
    void (*busy_on)();
    void (*busy_off)();
    // The catalogue was loaded: refresh the style list and its buttons.
    void (*style_list_refresh)();
    // Add-style answer: result, new style's name and path as received.
    void (*add_style_reply)(int result, const char* name, const char* path);
    // Directory listing for the add dialog: n names.
    void (*dir_entry_reply)(int n, const char* const* names);
    // Tables of the current style as the server delivered them.
    void (*set_key)(const char* text);
    void (*set_romaji)(const char* text);
    void (*set_special_rule)(const char* value, int length);
    // Texts to store for the current style; non-zero when buffer (of size
    // bytes) holds the whole text.
    int (*get_key)(char* buffer, int size);
    int (*get_romaji)(char* buffer, int size);
    int (*get_special_rule)(char* buffer, int size);
    // Unsaved changes of the key table and the romaji table (non-zero).
    int (*key_changed)();
    int (*romaji_changed)();
};
extern EngineHooks engine_hooks;

// Start message: keeps the ids and clears every awaited-reply flag.
void engine_on_start(int im, int ic);
// Done message: clears every awaited-reply flag.
void engine_on_done();
void engine_clear_waiting();

// Requests. Each returns the sender's result (0 when nothing went out).
int conf_style_info_request();
int current_sty_key_romaji_request();
int get_dir_entry_request(const char* directory, const char* pattern);
int stya_add_style_request(const char* name, const char* path, const char* key_source,
                           const char* romaji_source);
int conf_style_info_write();
int current_sty_key_write();
int current_sty_romaji_write();
int commit_notification(const char* file);
int close_notification();

// Sends a request that expects a reply and, once it went out, marks it
// awaited and turns the busy cursor on. Returns the request's result.
int send_awaited(int (*request)(), int* waiting_flag);

// Writes the catalogue and, when a current style exists, its tables, each
// file followed by its commit. The style's writes are left out when its
// slot is outside the catalogue or has no path, and while its tables are
// still awaited (the tables in memory belong to the previous style then).
void CStyleDlg_onUpdate();
// Catalogue, key table or romaji table differ from what was loaded.
int CStyleDlg_IsChanged();
// OK: saves when something changed, then sends the close notification.
void CStyleDlg_SaveAndClose();
// Cancel: only the close notification.
void CStyleDlg_CancelAndClose();

// A message from the server: ids, integers, and strings already converted
// to NUL-terminated EUC-JP with their byte lengths (lens may be null).
// Returns 0 for a message that was dropped as malformed (no integers, or
// fewer integers or strings than its code needs), 1 otherwise.
int engine_reply_dispatch(int im, int ic, int ni, const int* ints, int ns,
                          const char* const* strings, const int* lens);
