// Message building and reply dispatch for the link to the input method server.
#include "engine_msg.h"
#include "profile_names.h"

#include <cstdio>
#include <cstring>

#include "style_catalog.h"
#include "style_ops.h"
#include "ut_strlib.h"

int im_id = 0;
int ic_id = 0;

int waiting_reply_conf_style_info = 0;
int waiting_reply_current_sty_key_romaji = 0;
int waiting_reply_key_info = 0;
int waiting_reply_romaji_info = 0;
int waiting_reply_add_style = 0;
int waiting_reply_dir_entry_add_style = 0;
int waiting_reply_dir_entry_new_style = 0;
int fl_key_fallback = 0;
int fl_romaji_fallback = 0;

EngineHooks engine_hooks = {};

namespace {

// Answers still to come for requests of an ended showing, by kind: they
// arrive before the answers to this showing's requests and are passed over.
struct Skip {
    int* waiting;
    int stale;
} skips[] = {
    {&waiting_reply_conf_style_info, 0},
    {&waiting_reply_current_sty_key_romaji, 0},
    {&waiting_reply_key_info, 0},
    {&waiting_reply_romaji_info, 0},
    {&waiting_reply_add_style, 0},
    {&waiting_reply_dir_entry_add_style, 0},
    {&waiting_reply_dir_entry_new_style, 0},
};

Skip* skip_of(int* waiting) {
    for (Skip& s : skips)
        if (s.waiting == waiting) return &s;
    return nullptr;
}

// An answer of the kind counted by *waiting arrived. Returns 1 when it
// answers the latest request of its kind (apply it), 0 when it answers an
// earlier one or nothing was asked (pass it over).
int take_answer(int* waiting) {
    Skip* s = skip_of(waiting);
    if (s && s->stale > 0) {
        --s->stale;
        return 0;
    }
    if (*waiting <= 0) return 0;
    return --*waiting == 0;
}

// The add-style request the add dialog waits for.
int add_wanted = 0;
char add_name[STY_NAME_SIZE];
char add_path[STY_PATH_SIZE];

const char kStylePattern[] = "*.sty";

// Outgoing strings are only read by the sender; its signature is not const.
int send_msg(int* ints, int ni, const char* const* strs, int ns) {
    if (!engine_hooks.send) return 0;
    return engine_hooks.send(ints, ni, const_cast<char**>(strs), ns);
}

void busy_on() {
    if (engine_hooks.busy_on) engine_hooks.busy_on();
}

void busy_off() {
    if (engine_hooks.busy_off) engine_hooks.busy_off();
}

const char* current_style_file() {
    if (sty_nowstyle_idx < 0 || sty_nowstyle_idx >= STY_SLOTS) return "";
    return sty_sfname[sty_nowstyle_idx];
}

int str_len(const char* const* strs, const int* lens, int i) {
    if (lens) return static_cast<int>(strnlen(strs[i], lens[i] < 0 ? 0 : lens[i]));
    return static_cast<int>(strlen(strs[i]));
}

// Reports a reply that lacks integers or strings its code needs.
int short_reply(int code, int need_i, int need_s, int ni, int ns) {
    fprintf(stderr, "aux protocol error; EA_0x%x needs %d integers and %d strings, got %d and %d\n",
            static_cast<unsigned>(code), need_i, need_s, ni, ns);
    return 0;
}

// After the catalogue is loaded: its flag cleared, the current style's
// tables asked for. The busy cursor goes off for this reply and on for the
// next request; when that request leaves at once it is not turned off in
// between.
void after_catalogue() {
    if (current_sty_key_romaji_request()) {
        ++waiting_reply_current_sty_key_romaji;
        busy_on();
    } else {
        busy_off();
    }
}

// Catalogue reply: strings 2 to 32 are the current name and the 30 entries.
// The next request of the start-up exchange leaves before the list is
// redrawn, so that the server works on it meanwhile.
void conf_style_info_reply(const char* const* strs, const int* lens) {
    if (!take_answer(&waiting_reply_conf_style_info)) {
        fprintf(stderr, "catalogue reply to an earlier request ignored\n");
        return;
    }
    int vlens[1 + STY_SLOTS];
    for (int i = 0; i < 1 + STY_SLOTS; ++i) vlens[i] = str_len(strs, lens, 2 + i);
    sty_catalog_load(strs + 2, vlens);
    after_catalogue();
    if (engine_hooks.style_list_refresh) engine_hooks.style_list_refresh();
}

// Key and romaji reply for the current style. An answer to an earlier
// request (the user switched styles again meanwhile) must not replace the
// tables of the current style.
void current_sty_key_romaji_reply(const char* const* strs, const int* lens) {
    if (!take_answer(&waiting_reply_current_sty_key_romaji)) {
        fprintf(stderr, "stale key and romaji reply for %s ignored\n", strs[0]);
        return;
    }
    if (engine_hooks.set_key) fl_key_fallback = !engine_hooks.set_key(strs[2]);
    if (engine_hooks.set_romaji) fl_romaji_fallback = !engine_hooks.set_romaji(strs[3]);
    if (engine_hooks.set_special_rule)
        engine_hooks.set_special_rule(strs[4], str_len(strs, lens, 4));
    busy_off();
}

int dispatch_userinfo(int ni, const int* ints, int ns, const char* const* strs, const int* lens) {
    if (ni < 3) return short_reply(ints[0], 3, 0, ni, ns);
    switch (ints[2]) {
        case REQ_CONF_STYLE_INFO:
            if (ns < 2 + 1 + STY_SLOTS) return short_reply(ints[0], 3, 2 + 1 + STY_SLOTS, ni, ns);
            conf_style_info_reply(strs, lens);
            return 1;
        case REQ_CURRENT_STY_KEY_ROMAJI:
            if (ns < 5) return short_reply(ints[0], 3, 5, ni, ns);
            current_sty_key_romaji_reply(strs, lens);
            return 1;
        case REQ_KEY_INFO:
        case REQ_ROMAJI_INFO:
            waiting_reply_key_info = 0;
            busy_off();
            return 1;
        default:
            fprintf(stderr, "unknown reply code in EA_CUSTOMIZER_REPLY_USERINFO\n");
            return 1;
    }
}

int dispatch_dir_entry(int ni, const int* ints, int ns, const char* const* strs) {
    if (ni < 2) return short_reply(ints[0], 2, 0, ni, ns);
    if (ints[1] != 0) {
        if (ni < 3) return short_reply(ints[0], 3, 1, ni, ns);
        int n = ints[2];
        if (n < 0 || n >= ns) return short_reply(ints[0], 3, n < 0 ? 1 : n + 1, ni, ns);
    }
    if (!take_answer(&waiting_reply_dir_entry_add_style)) {
        fprintf(stderr, "directory listing for an earlier request ignored\n");
        return 1;
    }
    if (ints[1] != 0 && engine_hooks.dir_entry_reply)
        engine_hooks.dir_entry_reply(ints[2], strs + 1);
    busy_off();
    return 1;
}

// Add-style answer: applied when it answers the latest request.
int add_style_answer(int status, const char* name, const char* path) {
    if (!take_answer(&waiting_reply_add_style)) {
        fprintf(stderr, "add-style answer for %s answers an earlier request; ignored\n", path);
        return 1;
    }
    int outcome = stya_add_style_reply(name, path, status);
    if (outcome != STYA_REPLY_IGNORED && engine_hooks.add_style_reply)
        engine_hooks.add_style_reply(outcome, add_name, add_path);
    busy_off();
    return 1;
}

// Slot keys スタイル１ to スタイル３０, built once.
const char* slot_key(int number) {
    static char keys[STY_SLOTS][STY_SLOT_KEY_SIZE];
    static bool built = false;
    if (!built) {
        for (int n = 1; n <= STY_SLOTS; ++n) sty_slot_key(keys[n - 1], n);
        built = true;
    }
    return keys[number - 1];
}

}  // namespace

void engine_clear_waiting() {
    for (Skip& s : skips) *s.waiting = s.stale = 0;
    add_wanted = 0;
    fl_key_fallback = fl_romaji_fallback = 0;
}

void engine_on_start(int im, int ic) {
    im_id = im;
    ic_id = ic;
    for (Skip& s : skips) {
        s.stale += *s.waiting;
        *s.waiting = 0;
    }
    add_wanted = 0;
}

void CStyleDlg_PrepareData() {
    pTezuPrivateInifile = inifilename();
    TezuFolderPath = folderpath(pTezuPrivateInifile);
    sty_catalog_clear();
    style_flg = 0;
    send_awaited(conf_style_info_request, &waiting_reply_conf_style_info);
}

void engine_on_done() {
    engine_clear_waiting();
}

int conf_style_info_request() {
    int ints[3] = {EA_CUSTOMIZER_READ_USERINFO, 1 + STY_SLOTS, REQ_CONF_STYLE_INFO};
    const char* strs[3 + STY_SLOTS];
    strs[0] = pTezuPrivateInifile;
    strs[1] = kSecStyle;
    strs[2] = kKeyCurrentStyle;
    for (int n = 1; n <= STY_SLOTS; ++n) strs[2 + n] = slot_key(n);
    return send_msg(ints, 3, strs, 3 + STY_SLOTS);
}

int current_sty_key_romaji_request() {
    int ints[3] = {EA_CUSTOMIZER_READ_USERINFO, 3, REQ_CURRENT_STY_KEY_ROMAJI};
    const char* strs[5] = {current_style_file(), kSecCustomize, kKeyKeyTable, kKeyRomajiTable,
                           kKeyShiftRule};
    return send_msg(ints, 3, strs, 5);
}

int get_dir_entry_request(const char* directory, const char* pattern) {
    int ints[1] = {EA_CUSTOMIZER_DIR_ENTRY};
    const char* strs[2] = {directory ? directory : "", pattern ? pattern : ""};
    return send_msg(ints, 1, strs, 2);
}

int stya_add_style_request(const char* name, const char* path, const char* key_source,
                           const char* romaji_source) {
    int ints[1] = {EA_CUSTOMIZER_ADD_STYLE};
    const char* strs[4] = {name ? name : "", path ? path : "", key_source ? key_source : "",
                           romaji_source ? romaji_source : ""};
    return send_msg(ints, 1, strs, 4);
}

int conf_style_info_write() {
    static char entries[STY_SLOTS][STY_ENTRY_MAX + 1];
    int ints[2] = {EA_CUSTOMIZER_WRITE_USERINFO, 1 + STY_SLOTS};
    const char* strs[2 + 2 * (1 + STY_SLOTS)];
    strs[0] = pTezuPrivateInifile;
    strs[1] = kSecStyle;
    strs[2] = kKeyCurrentStyle;
    strs[3] =
        (sty_nowstyle_idx >= 0 && sty_nowstyle_idx < STY_SLOTS) ? sty_sname[sty_nowstyle_idx] : "";
    for (int n = 1; n <= STY_SLOTS; ++n) {
        sty_entry_text(n - 1, entries[n - 1]);
        strs[2 + 2 * n] = slot_key(n);
        strs[3 + 2 * n] = entries[n - 1];
    }
    return send_msg(ints, 2, strs, 2 + 2 * (1 + STY_SLOTS));
}

int current_sty_key_write() {
    static char text[KEY_TEXT_SIZE];
    if (!engine_hooks.get_key || !engine_hooks.get_key(text, sizeof text)) {
        fprintf(stderr, "key table text unavailable; key write not sent\n");
        return 0;
    }
    int ints[2] = {EA_CUSTOMIZER_WRITE_USERINFO, 1};
    const char* strs[4] = {current_style_file(), kSecCustomize, kKeyKeyTable, text};
    return send_msg(ints, 2, strs, 4);
}

int current_sty_romaji_write() {
    static char text[ROMAJI_TEXT_SIZE];
    char rule[SPECIAL_RULE_TEXT_SIZE];
    if (!engine_hooks.get_romaji || !engine_hooks.get_romaji(text, sizeof text) ||
        !engine_hooks.get_special_rule || !engine_hooks.get_special_rule(rule, sizeof rule)) {
        fprintf(stderr, "romaji table text unavailable; romaji write not sent\n");
        return 0;
    }
    int ints[2] = {EA_CUSTOMIZER_WRITE_USERINFO, 2};
    const char* strs[6] = {current_style_file(), kSecCustomize, kKeyRomajiTable, text,
                           kKeyShiftRule,        rule};
    return send_msg(ints, 2, strs, 6);
}

int commit_notification(const char* file) {
    int ints[2] = {EA_CUSTOMIZER_WRITE_USERINFO, 0};
    const char* strs[1] = {file ? file : ""};
    return send_msg(ints, 2, strs, 1);
}

int close_notification() {
    int ints[1] = {EA_CUSTOMIZER_CLOSE};
    return send_msg(ints, 1, nullptr, 0);
}

int send_awaited(int (*request)(), int* waiting_flag) {
    int sent = request();
    if (sent) {
        ++*waiting_flag;
        busy_on();
    }
    return sent;
}

int request_current_tables() {
    return send_awaited(current_sty_key_romaji_request, &waiting_reply_current_sty_key_romaji);
}

int stya_add_sub(const char* name, const char* path) {
    int r = sty_insert_top(name, path);
    if (r == 2) request_current_tables();
    return r != 0;
}

int stya_send_add(const char* name, const char* path, int key_no, int rmj_no) {
    if (!stya_add_style_request(name, path, stya_model_file(key_no), stya_model_file(rmj_no)))
        return 0;
    aut_strlcpy(add_name, name, sizeof add_name);
    aut_strlcpy(add_path, path, sizeof add_path);
    add_wanted = 1;
    ++waiting_reply_add_style;
    busy_on();
    return 1;
}

int stya_awaiting() {
    return add_wanted;
}

void stya_abandon() {
    add_wanted = 0;
}

int stya_add_style_reply(const char* name, const char* path, int status) {
    if (!add_wanted) {
        fprintf(stderr, "add-style answer for %s (%s) not awaited; ignored\n", path, name);
        return STYA_REPLY_IGNORED;
    }
    add_wanted = 0;
    fl_styadd = 0;
    if (status != 1 && status != 2) return STYA_REPLY_FAILED;
    // The style asked for is inserted, whatever form the echo took.
    if (!stya_add_sub(add_name, add_path)) return STYA_REPLY_FAILED;
    fl_styadd = 1;
    return STYA_REPLY_ADDED;
}

int stya_browse_request() {
    char dir[STY_PATH_SIZE > 4096 ? STY_PATH_SIZE : 4096];
    stya_browse_dir(dir, sizeof dir);
    if (!get_dir_entry_request(dir, kStylePattern)) return 0;
    ++waiting_reply_dir_entry_add_style;
    busy_on();
    return 1;
}

StyleButtonRules sty_button_rules() {
    // Until the catalogue has arrived the catalogue in memory is empty: no
    // style operation may act on it. Until the current style's tables have
    // arrived, the tables in memory belong to another style: no customizer
    // may edit them.
    int catalogue = !waiting_reply_conf_style_info;
    int tables = catalogue && !waiting_reply_current_sty_key_romaji;
    StyleButtonRules r;
    r.select = r.del = r.rename = catalogue && sty_can_select();
    r.add = catalogue && sty_can_add();
    r.key = r.romaji = tables;
    return r;
}

// A table that the server's text did not give (the default stands in for
// it) is written back only after an edit, so that a failed read never puts
// the defaults over the user's style.
static int table_writable(int from_fallback, int (*changed)()) {
    return !from_fallback || (changed && changed());
}

void CStyleDlg_onUpdate() {
    conf_style_info_write();
    commit_notification(pTezuPrivateInifile);
    if (!fl_nowstyle || !sty_has_current_file()) return;
    if (waiting_reply_current_sty_key_romaji) {
        fprintf(stderr, "tables of %s not yet received; they are not written\n",
                current_style_file());
        return;
    }
    int key = table_writable(fl_key_fallback, engine_hooks.key_changed);
    int romaji = table_writable(fl_romaji_fallback, engine_hooks.romaji_changed);
    if (!key || !romaji)
        fprintf(stderr, "%s of %s not received and not edited; not written\n",
                !key && !romaji ? "key and romaji tables"
                : !key          ? "key table"
                                : "romaji table",
                current_style_file());
    if (key) current_sty_key_write();
    if (romaji) current_sty_romaji_write();
    if (key || romaji) commit_notification(current_style_file());
}

int CStyleDlg_IsChanged() {
    if (sty_catalog_changed()) return 1;
    if (engine_hooks.key_changed && engine_hooks.key_changed()) return 1;
    if (engine_hooks.romaji_changed && engine_hooks.romaji_changed()) return 1;
    return 0;
}

void CStyleDlg_SaveAndClose() {
    if (waiting_reply_conf_style_info)
        fprintf(stderr, "the catalogue has not arrived; nothing is written\n");
    else if (CStyleDlg_IsChanged())
        CStyleDlg_onUpdate();
    close_notification();
}

void CStyleDlg_CancelAndClose() {
    close_notification();
}

int engine_reply_dispatch(int im, int ic, int ni, const int* ints, int ns,
                          const char* const* strings, const int* lens) {
    im_id = im;
    ic_id = ic;
    if (ni < 1 || !ints) {
        fprintf(stderr, "aux protocol error; i_count < 1\n");
        return 0;
    }
    if (ns < 0 || (ns > 0 && !strings)) ns = 0;
    switch (ints[0]) {
        case EA_CUSTOMIZER_REPLY_USERINFO:
            return dispatch_userinfo(ni, ints, ns, strings, lens);
        case EA_CUSTOMIZER_READ_USERINFO:
            return 1;
        case EA_CUSTOMIZER_ADD_STYLE_REPLY:
            if (ni < 2 || ns < 2) return short_reply(ints[0], 2, 2, ni, ns);
            return add_style_answer(ints[1], strings[0], strings[1]);
        case EA_CUSTOMIZER_DIR_ENTRY:
            if (waiting_reply_dir_entry_add_style ||
                skip_of(&waiting_reply_dir_entry_add_style)->stale)
                return dispatch_dir_entry(ni, ints, ns, strings);
            break;
        default:
            break;
    }
    fprintf(stderr, "unknown EA_0x%x\n", static_cast<unsigned>(ints[0]));
    return 1;
}
