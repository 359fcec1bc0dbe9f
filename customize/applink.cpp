// Wiring between the aux link, the engine messages, the table stores and the
// windows. Every hook of the lower layers is filled here, in app_connect.
#include "applink.h"

#include "appshell.h"
#include "dlgkit.h"
#include "engine_msg.h"
#include "key_store.h"
#include "keymaindlg.h"
#include "rmjdlg.h"
#include "romaji_store.h"
#include "special_rule.h"
#include "style_ops.h"
#include "styledlg.h"
#include "styleopsdlg.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Table stores: the current style's tables as the server delivered them, the
// texts written back at OK, and whether they changed.
int set_key(const char* text) {
    return set_current_sty_key(text);
}
int set_romaji(const char* text) {
    return set_current_sty_romaji(text);
}
void set_special_rule(const char* value, int length) {
    set_current_sty_romaji_special_rule(value, length);
}
int get_key(char* buffer, int size) {
    return size >= KEY_TEXT_BUF && get_current_sty_key(buffer) > 0;
}
int get_romaji(char* buffer, int size) {
    return get_current_sty_romaji(buffer, size) > 0;
}
int get_special_rule(char* buffer, int size) {
    return get_current_sty_romaji_special_rule(buffer, size);
}
int key_changed() {
    return StyleSelectKeyCheck();
}
int romaji_changed() {
    return StyleSelectRmjCheck(1);
}

// After overwriting was agreed with an empty catalogue: factory tables, then
// the current style's where its file can be read.
void reinit_tables() {
    KeyCustomInitSave(fl_nonlist, sty_sname_key_save, sty_sfname_key_save);
    if (key_store_last_error != KEY_STORE_OK)
        TezuDlgRefuse(first_window,
                      {key_store_error_title(), key_store_error_text(key_store_last_error)});
    InitBaseBox(0);
}

}  // namespace

int app_xaux_start(xaux_class_t*, aux_data_t* message) {
    // The catalogue the style dialogs work on is about to be replaced.
    StyleOpsDlg_EndAll();
    return CStyleDlg_Start(message->im, message->ic);
}

int app_xaux_draw(xaux_class_t*, aux_data_t* message) {
    int ns =
        message->string_count > 0 && message->string_list != nullptr ? message->string_count : 0;
    const char** strings = nullptr;
    int* lens = nullptr;
    if (ns > 0) {
        strings = static_cast<const char**>(malloc(sizeof(char*) * ns));
        lens = static_cast<int*>(malloc(sizeof(int) * ns));
        if (strings == nullptr || lens == nullptr) {
            fprintf(stderr, "aux: out of memory; message dropped\n");
            free(strings);
            free(lens);
            return 0;
        }
        for (int i = 0; i < ns; i++) {
            strings[i] = message->string_list[i].ptr ? message->string_list[i].ptr : "";
            lens[i] = message->string_list[i].ptr ? message->string_list[i].length : 0;
        }
    }
    int result = engine_reply_dispatch(message->im, message->ic, message->integer_count,
                                       message->integer_list, ns, strings, lens);
    free(strings);
    free(lens);
    return result;
}

int app_xaux_done() {
    StyleOpsDlg_EndAll();
    return CStyleDlg_Done();
}

int app_send(int* ints, int ni, char** strings, int ns) {
    return notify_data_to_engine(ints, ni, strings, ns);
}

void app_connect() {
    // Aux link: start, draw and done messages from the server.
    xaux_ext_Start = app_xaux_start;
    xaux_ext_Draw = app_xaux_draw;
    xaux_ext_Done = app_xaux_done;

    // Engine messages. Transport:
    engine_hooks.send = app_send;
    // The style list window: busy cursor and list refresh.
    engine_hooks.busy_on = CStyleDlg_BusyOn;
    engine_hooks.busy_off = CStyleDlg_BusyOff;
    engine_hooks.style_list_refresh = CStyleDlg_Refresh;
    // The add dialog: the add-style answer and the browse listing.
    engine_hooks.add_style_reply = CStyleAddDlg_OnAnswer;
    engine_hooks.dir_entry_reply = CStyleAddDlg_OnListing;
    // The table stores.
    engine_hooks.set_key = set_key;
    engine_hooks.set_romaji = set_romaji;
    engine_hooks.set_special_rule = set_special_rule;
    engine_hooks.get_key = get_key;
    engine_hooks.get_romaji = get_romaji;
    engine_hooks.get_special_rule = get_special_rule;
    engine_hooks.key_changed = key_changed;
    engine_hooks.romaji_changed = romaji_changed;

    // Shipped-style question: its dialog and the table stores' reload.
    style_ops_hooks.ask_overwrite = CNewStyleDlg_Ask;
    style_ops_hooks.reinit_tables = reinit_tables;

    // The style list window's buttons: the style operation dialogs.
    style_dlg_entries.add = CStyleAddDlg_CStyleAddDlg;
    style_dlg_entries.del = StyleSelectDel;
    style_dlg_entries.rename = CChgNameDlg_CChgNameDlg;
    style_dlg_entries.key = CKeyMainDlg_CKeyMainDlg;
    style_dlg_entries.romaji = CRmjMainDlg_CRmjMainDlg;
}
