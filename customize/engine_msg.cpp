// Message building and reply dispatch for the link to the input method server.
#include "engine_msg.h"
#include "profile_names.h"

#include <cstdio>
#include <cstring>

#include "style_catalog.h"

int im_id = 0;
int ic_id = 0;

int waiting_reply_conf_style_info = 0;
int waiting_reply_current_sty_key_romaji = 0;
int waiting_reply_key_info = 0;
int waiting_reply_romaji_info = 0;
int waiting_reply_add_style = 0;
int waiting_reply_dir_entry_add_style = 0;
int waiting_reply_dir_entry_new_style = 0;

EngineHooks engine_hooks = {};

namespace {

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
    waiting_reply_conf_style_info = 0;
    if (current_sty_key_romaji_request()) {
        waiting_reply_current_sty_key_romaji = 1;
        busy_on();
    } else {
        busy_off();
    }
}

// Catalogue reply: strings 2 to 32 are the current name and the 30 entries.
void conf_style_info_reply_msg(const char* const* strs, const int* lens) {
    int vlens[1 + STY_SLOTS];
    for (int i = 0; i < 1 + STY_SLOTS; ++i) vlens[i] = str_len(strs, lens, 2 + i);
    conf_style_info_reply(strs + 2, vlens, after_catalogue);
}

// Key and romaji reply for the current style. A reply for another file
// answers an earlier request (the user switched styles again meanwhile):
// its tables must not replace those of the current style.
int current_sty_key_romaji_reply(const char* const* strs, const int* lens) {
    if (strcmp(strs[0], current_style_file()) != 0) {
        fprintf(stderr, "stale key and romaji reply for %s ignored\n", strs[0]);
        return 0;
    }
    if (engine_hooks.set_key) engine_hooks.set_key(strs[2]);
    if (engine_hooks.set_romaji) engine_hooks.set_romaji(strs[3]);
    if (engine_hooks.set_special_rule)
        engine_hooks.set_special_rule(strs[4], str_len(strs, lens, 4));
    return 1;
}

int dispatch_userinfo(int ni, const int* ints, int ns, const char* const* strs, const int* lens) {
    if (ni < 3) return short_reply(ints[0], 3, 0, ni, ns);
    switch (ints[2]) {
        case REQ_CONF_STYLE_INFO:
            if (ns < 2 + 1 + STY_SLOTS) return short_reply(ints[0], 3, 2 + 1 + STY_SLOTS, ni, ns);
            conf_style_info_reply_msg(strs, lens);
            return 1;
        case REQ_CURRENT_STY_KEY_ROMAJI:
            if (ns < 5) return short_reply(ints[0], 3, 5, ni, ns);
            if (current_sty_key_romaji_reply(strs, lens)) {
                waiting_reply_current_sty_key_romaji = 0;
                busy_off();
            }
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
        if (engine_hooks.dir_entry_reply) engine_hooks.dir_entry_reply(n, strs + 1);
    }
    waiting_reply_dir_entry_add_style = 0;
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
    waiting_reply_conf_style_info = 0;
    waiting_reply_current_sty_key_romaji = 0;
    waiting_reply_key_info = 0;
    waiting_reply_romaji_info = 0;
    waiting_reply_add_style = 0;
    waiting_reply_dir_entry_add_style = 0;
    waiting_reply_dir_entry_new_style = 0;
}

void engine_on_start(int im, int ic) {
    im_id = im;
    ic_id = ic;
    engine_clear_waiting();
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
        *waiting_flag = 1;
        busy_on();
    }
    return sent;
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
    current_sty_key_write();
    current_sty_romaji_write();
    commit_notification(current_style_file());
}

int CStyleDlg_IsChanged() {
    if (sty_catalog_changed()) return 1;
    if (engine_hooks.key_changed && engine_hooks.key_changed()) return 1;
    if (engine_hooks.romaji_changed && engine_hooks.romaji_changed()) return 1;
    return 0;
}

void CStyleDlg_SaveAndClose() {
    if (CStyleDlg_IsChanged()) CStyleDlg_onUpdate();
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
            if (engine_hooks.add_style_reply)
                engine_hooks.add_style_reply(ints[1], strings[0], strings[1]);
            waiting_reply_add_style = 0;
            busy_off();
            return 1;
        case EA_CUSTOMIZER_DIR_ENTRY:
            if (waiting_reply_dir_entry_add_style) return dispatch_dir_entry(ni, ints, ns, strings);
            break;
        default:
            break;
    }
    fprintf(stderr, "unknown EA_0x%x\n", static_cast<unsigned>(ints[0]));
    return 1;
}
