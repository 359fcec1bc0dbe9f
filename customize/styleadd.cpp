// The style add dialog and its browse button. The checks, the catalogue
// insertion and the request live in style_ops; this file reads the fields,
// shows the refusals and follows the answers.
#include "styleopsdlg.h"

#include "appshell.h"
#include "dlgkit.h"
#include "dlgutil.h"
#include "engine_msg.h"
#include "remotefile.h"
#include "resstr.h"
#include "style_ops.h"
#include "styledlg.h"

#include <Xm/ToggleB.h>
#include <cstdio>

// These handles are cleared when the dialog ends, which is how CStyleAddDlg_OnListing tells that
// no dialog is open.
Widget IDC_RADIO_NEW = nullptr;
Widget IDC_RADIO_EXIST = nullptr;
Widget IDC_EDIT_STYLENAME = nullptr;
Widget IDC_EDIT_STYLEFILE = nullptr;
Widget IDC_BUTTON_REF = nullptr;
Widget IDC_COMBO_KEY = nullptr;
Widget IDC_COMBO_RMJ = nullptr;
Widget IDC_REMOTE_FILE = nullptr;

namespace {

enum {
    WIDTH = 470,
    HEIGHT = 315,
    RADIO_X = 14,
    RADIO_Y = 8,
    FRAME_X = 10,
    FRAME_WIDTH = 446,
    AREA_HEIGHT = 80,
    ADD_FRAME_Y = 44,
    MODEL_FRAME_Y = 152,
    LABEL_X = 15,
    FIELD_X = 150,
    FIELD_WIDTH = 280,
    FILE_WIDTH = 190,
    REF_X = 350,
    REF_WIDTH = 80,
    ROW_HEIGHT = 30,
    MODEL_ROWS = 10,
    // Sets both the file field's maximum length (one less) and the buffer that reads it.
    FILE_BUFFER = 1024,
};

const char kInitialName[] = "ユーザー";
const char kInitialFile[] = "user.sty";

TezuDlg dlg;
// Refuses a second opening, and makes answers and listings that arrive after closing be ignored.
bool add_open = false;
// The model frame: its controls follow its sensitivity.
Widget model_frame = nullptr;

// client is the address of StyleAdd_KeyNo or StyleAdd_RmjNo; the drop-down value stored there is a
// model position.
void model_chosen(Widget w, XtPointer client, XtPointer) {
    *static_cast<int*>(client) = TezuDlgDropDownValue(w);
}

// Drop-down of the model list: the catalogue's names, then "出荷時設定";
// each item carries its model position.
Widget model_list(Widget area, const char* name, int y, int* chosen) {
    int models = stya_model_count();
    // stya_model_count never passes STY_SLOTS, so the names plus the factory entry fit in
    // STY_SLOTS + 1 items. Example: 2 models give items 0 and 1 for names and 2 for the factory
    // setting.
    const char* texts[STY_SLOTS + 1];
    int positions[STY_SLOTS + 1];
    for (int i = 0; i <= models; i++) {
        texts[i] = i < models ? sty_sname[i] : ResString(IDS_FACTORY_SETTING);
        positions[i] = i;
    }
    Widget combo =
        TezuDlgDropDown(area, name, FIELD_X, y, FIELD_WIDTH, MODEL_ROWS, model_chosen, chosen);
    TezuDlgDropDownFill(combo, models + 1, texts, positions);
    TezuDlgDropDownSelect(combo, *chosen);
    return combo;
}

// "新規作成し追加" (is_new) or "既存スタイルファイルの追加".
void set_mode(bool is_new) {
    fl_GenkeiCheck = is_new ? 1 : 0;
    // New-file mode enables the model lists and an editable file field with the default name;
    // existing-file mode empties the field and makes it read-only.
    XtSetSensitive(model_frame, is_new ? True : False);
    SetDlgItemText(IDC_EDIT_STYLEFILE, is_new ? kInitialFile : "");
    XtVaSetValues(IDC_EDIT_STYLEFILE, XmNeditable, is_new ? True : False, XmNcursorPositionVisible,
                  is_new ? True : False, nullptr);
}

void radio_changed(Widget w, XtPointer, XtPointer call) {
    const XmToggleButtonCallbackStruct* cbs = static_cast<XmToggleButtonCallbackStruct*>(call);
    // Both radios report changes, and only the one being set acts; a null call is treated as set.
    if (cbs == nullptr || cbs->set) set_mode(w == IDC_RADIO_NEW);
}

void browse_pressed(Widget, XtPointer, XtPointer) {
    stya_browse_request();
}

int ok_check(TezuDlg* d) {
    // Only 1 lets the OK close the dialog; -1 while a request is out and a refusal both keep it
    // open.
    return stya_style_add(d->board) == 1;
}

void build() {
    Widget parent = ID_STYLE_DLG != nullptr ? ID_STYLE_DLG : first_window;
    TezuDlgCreate(&dlg, parent, "IDD_STYLE_ADD", ResString(IDS_STYLE_ADD), WIDTH, HEIGHT,
                  STYLE_ADD_HELP_TOPIC);
    dlg.on_ok = ok_check;

    Widget radios = TezuDlgRadioBox(dlg.board, "IDC_RADIO_MODE", RADIO_X, RADIO_Y, 1);
    IDC_RADIO_NEW = TezuDlgRadio(radios, "IDC_RADIO_NEW", ResString(IDS_ADD_NEW));
    IDC_RADIO_EXIST = TezuDlgRadio(radios, "IDC_RADIO_EXIST", ResString(IDS_ADD_EXISTING));

    Widget area = TezuDlgFrame(dlg.board, "IDC_FRAME_ADDSTYLE", ResString(IDS_ADDED_STYLE), FRAME_X,
                               ADD_FRAME_Y, FRAME_WIDTH, AREA_HEIGHT);
    TezuDlgLabel(area, "IDC_STATIC_STYLENAME", ResString(IDS_STYLE_NAME_LABEL), LABEL_X, 12);
    IDC_EDIT_STYLENAME =
        TezuDlgTextField(area, "IDC_EDIT_STYLENAME", FIELD_X, 6, FIELD_WIDTH, STYLE_NAME_CHARS);
    TezuDlgLabel(area, "IDC_STATIC_STYLEFILE", ResString(IDS_STYLE_FILE_LABEL), LABEL_X, 48);
    IDC_EDIT_STYLEFILE =
        TezuDlgTextField(area, "IDC_EDIT_STYLEFILE", FIELD_X, 42, FILE_WIDTH, FILE_BUFFER - 1);
    IDC_BUTTON_REF = TezuDlgButton(area, "IDC_BUTTON_REF", ResString(IDS_BROWSE), REF_X, 42,
                                   REF_WIDTH, ROW_HEIGHT, browse_pressed, nullptr);

    // Both lists start at the same position; the factory entry's position is the model count.
    StyleAdd_KeyNo = StyleAdd_RmjNo = stya_model_initial();
    Syukkaji_StyleNo = stya_model_count();
    area = TezuDlgFrame(dlg.board, "IDC_FRAME_GENKEI", ResString(IDS_MODEL_STYLE), FRAME_X,
                        MODEL_FRAME_Y, FRAME_WIDTH, AREA_HEIGHT);
    // The frame call returns the inner area; its parent is the widget set_mode makes sensitive or
    // not.
    model_frame = XtParent(area);
    TezuDlgLabel(area, "IDC_STATIC_KEY", ResString(IDS_KEY_LABEL), LABEL_X, 12);
    IDC_COMBO_KEY = model_list(area, "IDC_COMBO_KEY", 6, &StyleAdd_KeyNo);
    TezuDlgLabel(area, "IDC_STATIC_RMJ", ResString(IDS_ROMAJI_LABEL), LABEL_X, 48);
    IDC_COMBO_RMJ = model_list(area, "IDC_COMBO_RMJ", 42, &StyleAdd_RmjNo);

    IDC_REMOTE_FILE = CreateRemoteFileDialog(dlg.board);

    XtAddCallback(IDC_RADIO_NEW, XmNvalueChangedCallback, radio_changed, nullptr);
    XtAddCallback(IDC_RADIO_EXIST, XmNvalueChangedCallback, radio_changed, nullptr);
    SetDlgItemText(IDC_EDIT_STYLENAME, kInitialName);
    CheckDlgButton(IDC_RADIO_NEW, 1);
}

}  // namespace

int CStyleAddDlg_CStyleAddDlg() {
    if (add_open) return 0;
    fl_styadd = 0;
    build();
    add_open = true;
    int result = TezuDlgRun(&dlg);
    add_open = false;
    // Drops any request still out, so a late answer finds add_open false and is ignored.
    stya_abandon();
    IDC_RADIO_NEW = IDC_RADIO_EXIST = IDC_EDIT_STYLENAME = IDC_EDIT_STYLEFILE = nullptr;
    IDC_BUTTON_REF = IDC_COMBO_KEY = IDC_COMBO_RMJ = IDC_REMOTE_FILE = nullptr;
    model_frame = nullptr;
    return result == 1 ? 1 : 0;
}

int stya_style_add(Widget) {
    if (stya_awaiting()) return -1;  // the answer to the request already sent decides
    char name[STY_NAME_SIZE];
    char file[FILE_BUFFER];
    char path[STY_PATH_SIZE];
    // A negative length means the field was too long for its buffer; it becomes a null, which
    // stya_check_add refuses.
    int name_len = TezuDlgGetText(IDC_EDIT_STYLENAME, name, sizeof name);
    int file_len = TezuDlgGetText(IDC_EDIT_STYLEFILE, file, sizeof file);
    int refusal =
        stya_check_add(name_len < 0 ? nullptr : name, file_len < 0 ? nullptr : file, path);
    if (refusal == STYA_OK && fl_GenkeiCheck) {
        // Once the request is out, the dialog waits with -1; CStyleAddDlg_OnAnswer closes it on
        // success.
        if (stya_send_add(name, path, StyleAdd_KeyNo, StyleAdd_RmjNo)) return -1;
        refusal = STYA_NOT_SENT;
    } else if (refusal == STYA_OK) {
        // An existing file is taken as it is: neither its existence nor its
        // version is tested here.
        if (stya_add_sub(name, path)) {
            fl_styadd = 1;
            return 1;
        }
        // A failed catalogue insertion is reported as a full catalogue.
        refusal = STYA_FULL;
    }
    return TezuDlgRefuse(dlg.board, stya_message(refusal));
}

void CStyleAddDlg_OnAnswer(int outcome, const char*, const char* path) {
    if (!add_open) return;
    // A failure shows a refusal and leaves the dialog open; only an added reply ends it, with
    // result 1.
    if (outcome == STYA_REPLY_FAILED) TezuDlgRefuse(dlg.board, stya_failure_message(path));
    if (outcome == STYA_REPLY_ADDED) TezuDlgEnd(&dlg, 1);
}

void CStyleAddDlg_OnListing(int n, const char* const* names) {
    if (!add_open || IDC_REMOTE_FILE == nullptr) {
        fprintf(stderr, "directory listing arrived with no add dialog open; ignored\n");
        return;
    }
    // The chosen name is written into the style file field.
    OpenRemoteFilerDialog(IDC_REMOTE_FILE, IDC_EDIT_STYLEFILE, REMOTE_FILE_STYLE, n, names);
}

void StyleOpsDlg_EndAll() {
    // Any request still out is abandoned before the dialogs are ended.
    stya_abandon();
    TezuDlgEndAll();
}
