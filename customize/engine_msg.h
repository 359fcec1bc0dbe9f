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

// Requests awaiting their answer, by kind. The server answers the requests
// of one kind in the order it received them, so an answer is matched to its
// request by counting, never by the path or name the server echoes: only the
// answer to the latest request of a kind is applied, earlier ones are passed
// over. The start and done messages set them to 0.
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

// Everything outside this layer that messages reach, all filled in one place
// (app_connect). Every member may be null: a null sender sends nothing
// (result 0), a null setter or window hook is skipped, a null getter makes
// its write be left out, a null change or fallback check reports no.
struct EngineHooks {
    // Transport: the aux link's sender.
    EngineSendFn send;
    // Style list window. The busy cursor follows the awaited requests: on
    // when one is sent, off when the answer to the latest is applied.
    void (*busy_on)();
    void (*busy_off)();
    // The catalogue was loaded: the window redraws its list and buttons.
    void (*style_list_refresh)();
    // Add dialog. Outcome of the add-style answer (STYA_REPLY_ADDED or
    // STYA_REPLY_FAILED) and the requested style's name and path.
    void (*add_style_reply)(int outcome, const char* name, const char* path);
    // Add dialog: the directory listing of its browse button, n names.
    void (*dir_entry_reply)(int n, const char* const* names);
    // Table stores (key and romaji): the current style's tables as the
    // server delivered them. 1 when the text was taken, 0 when the default
    // table stands in for an empty or rejected text.
    int (*set_key)(const char* text);
    int (*set_romaji)(const char* text);
    void (*set_special_rule)(const char* value, int length);
    // Table stores: texts to store for the current style; non-zero when
    // buffer (of size bytes) holds the whole text.
    int (*get_key)(char* buffer, int size);
    int (*get_romaji)(char* buffer, int size);
    int (*get_special_rule)(char* buffer, int size);
    // Table stores: unsaved changes of the key table and the romaji table.
    int (*key_changed)();
    int (*romaji_changed)();
};
extern EngineHooks engine_hooks;

// Start message: keeps the ids; requests still awaited belong to the
// showing that ends: their answers will be passed over.
void engine_on_start(int im, int ic);
// Done message: nothing is awaited any more.
void engine_on_done();
// The current style's key or romaji table holds the built-in default because
// the server's text was empty or rejected (until the next tables reply).
extern int fl_key_fallback;
extern int fl_romaji_fallback;
void engine_clear_waiting();

// Start of a showing: sets the settings path and folder, empties the
// catalogue, resets style_flg and asks the server for the catalogue.
void CStyleDlg_PrepareData();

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

// Sends a request that expects a reply and, once it went out, counts it
// awaited and turns the busy cursor on. Returns the request's result.
int send_awaited(int (*request)(), int* waiting_flag);
// Asks for the current style's key and romaji tables (awaited).
int request_current_tables();

// Inserts (name, path) at the top of the catalogue (sty_insert_top). The
// first style of an empty catalogue becomes the current style and its
// tables are asked for. Returns 1, or 0 when nothing was inserted.
int stya_add_sub(const char* name, const char* path);
// Sends the add-style request for (name, path) with the chosen models and
// awaits its answer for the add dialog. Returns 1 when it went out.
int stya_send_add(const char* name, const char* path, int key_no, int rmj_no);
// 1 while the answer to the request sent by stya_send_add is wanted.
int stya_awaiting();
// The dialog that asked went away: a later answer is not for anyone.
void stya_abandon();
enum {
    STYA_REPLY_IGNORED = -1,  // nobody waits for it
    STYA_REPLY_FAILED = 0,    // the server made no file, or it cannot be listed
    STYA_REPLY_ADDED = 1,     // inserted: the dialog closes, the list follows
};
// Answer to the wanted add-style request: status 1 or 2 inserts the
// requested style. The echoed name and path are only reported.
int stya_add_style_reply(const char* name, const char* path, int status);
// Asks the server for the "*.sty" names of the browse folder
// (stya_browse_dir); awaits the listing. Returns 1 when the request went out.
int stya_browse_request();

// What the style list window's buttons may do now (1 sensitive).
struct StyleButtonRules {
    int select, add, del, rename, key, romaji;
};
StyleButtonRules sty_button_rules();

// Writes the catalogue and, when a current style exists, its tables, each
// file followed by its commit. The style's writes are left out when its
// slot is outside the catalogue or has no path, and while its tables are
// still awaited (the tables in memory belong to the previous style then).
// A table that holds the default because the server's text failed is
// written only when it was edited since.
void CStyleDlg_onUpdate();
// Catalogue, key table or romaji table differ from what was loaded.
int CStyleDlg_IsChanged();
// OK: saves when something changed, then sends the close notification.
// While the catalogue is awaited the catalogue in memory is empty: only the
// close notification is sent.
void CStyleDlg_SaveAndClose();
// Cancel: only the close notification.
void CStyleDlg_CancelAndClose();

// A message from the server: ids, integers, and strings already converted
// to NUL-terminated EUC-JP with their byte lengths (lens may be null).
// Returns 0 for a message that was dropped as malformed (no integers, or
// fewer integers or strings than its code needs), 1 otherwise.
int engine_reply_dispatch(int im, int ic, int ni, const int* ints, int ns,
                          const char* const* strings, const int* lens);
