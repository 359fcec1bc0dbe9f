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

#include <Xm/BulletinB.h>
#include <Xm/ComboBox.h>
#include <Xm/Frame.h>
#include <Xm/Label.h>
#include <Xm/MessageB.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>
#include <cstdio>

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
    FILE_BUFFER = 1024,
};

const char kInitialName[] = "ユーザー";
const char kInitialFile[] = "user.sty";

TezuDlg dlg;
bool add_open = false;
// The model frame: its controls follow its sensitivity.
Widget model_frame = nullptr;

const char* res(int id) {
    const char* t = ResText(id);
    return t ? t : "";
}

// A frame with its title at a fixed place on the board, holding a board of
// its own for its controls. *area is a view of the dialog whose board is the
// frame's, so the kit's control helpers place their controls inside it.
Widget frame(const char* name, const char* text, int y, TezuDlg* area) {
    Widget f = XtVaCreateManagedWidget(name, xmFrameWidgetClass, dlg.board, XmNx, FRAME_X, XmNy, y,
                                       XmNshadowType, XmSHADOW_ETCHED_IN, nullptr);
    XmString s = TezuXmString(text);
    XtVaCreateManagedWidget("title", xmLabelWidgetClass, f, XmNlabelString, s, XmNchildType,
                            XmFRAME_TITLE_CHILD, nullptr);
    XmStringFree(s);
    *area = dlg;
    area->board = XtVaCreateManagedWidget(
        "area", xmBulletinBoardWidgetClass, f, XmNwidth, FRAME_WIDTH, XmNheight, AREA_HEIGHT,
        XmNresizePolicy, XmRESIZE_NONE, XmNmarginWidth, 0, XmNmarginHeight, 0, nullptr);
    return f;
}

void model_chosen(Widget w, XtPointer client, XtPointer) {
    int pos = 0;
    XtVaGetValues(w, XmNselectedPosition, &pos, nullptr);
    *static_cast<int*>(client) = pos;
}

// Drop-down of the model list: the catalogue's names, then "出荷時設定".
Widget model_list(TezuDlg* area, const char* name, int y, int* chosen) {
    int models = stya_model_count();
    int count = models + 1;
    Arg args[4];
    int n = 0;
    XtSetArg(args[n], XmNvisibleItemCount, count < 10 ? count : 10);
    n++;
    XtSetArg(args[n], XmNx, FIELD_X);
    n++;
    XtSetArg(args[n], XmNy, y);
    n++;
    XtSetArg(args[n], XmNwidth, FIELD_WIDTH);
    n++;
    Widget combo = XmCreateDropDownList(area->board, const_cast<char*>(name), args, n);
    for (int i = 0; i < count; i++) {
        XmString s =
            XmStringCreateLocalized(const_cast<char*>(i < models ? sty_sname[i] : res(3078)));
        XmComboBoxAddItem(combo, s, 0, False);
        XmStringFree(s);
    }
    XtVaSetValues(combo, XmNselectedPosition, *chosen, XmNwidth, FIELD_WIDTH, nullptr);
    XtAddCallback(combo, XmNselectionCallback, model_chosen, chosen);
    XtManageChild(combo);
    return combo;
}

// "新規作成し追加" (is_new) or "既存スタイルファイルの追加".
void set_mode(bool is_new) {
    fl_GenkeiCheck = is_new ? 1 : 0;
    XtSetSensitive(model_frame, is_new ? True : False);
    SetDlgItemText(IDC_EDIT_STYLEFILE, is_new ? kInitialFile : "");
    XtVaSetValues(IDC_EDIT_STYLEFILE, XmNeditable, is_new ? True : False, XmNcursorPositionVisible,
                  is_new ? True : False, nullptr);
}

// The pair behaves as radio buttons: the chosen one stays on, the other goes off.
void radio_changed(Widget w, XtPointer, XtPointer call) {
    const XmToggleButtonCallbackStruct* cbs = static_cast<XmToggleButtonCallbackStruct*>(call);
    if (cbs != nullptr && !cbs->set) {
        XmToggleButtonSetState(w, True, False);
        return;
    }
    bool is_new = w == IDC_RADIO_NEW;
    XmToggleButtonSetState(is_new ? IDC_RADIO_EXIST : IDC_RADIO_NEW, False, False);
    set_mode(is_new);
}

void browse_pressed(Widget, XtPointer, XtPointer) {
    stya_browse_request();
}

int ok_check(TezuDlg* d) {
    return stya_style_add(d->board) == 1;
}

void refuse(const StyOpMessage& m) {
    MessageBox(dlg.board, m.text, m.title);
}

void build() {
    Widget parent = ID_STYLE_DLG != nullptr ? ID_STYLE_DLG : first_window;
    TezuDlgCreate(&dlg, parent, "IDD_STYLE_ADD", res(3050), WIDTH, HEIGHT, STYLE_ADD_HELP_TOPIC);
    dlg.on_ok = ok_check;

    IDC_RADIO_NEW = TezuDlgToggle(&dlg, "IDC_RADIO_NEW", res(3071), 20, 12, 1);
    IDC_RADIO_EXIST = TezuDlgToggle(&dlg, "IDC_RADIO_EXIST", res(3072), 210, 12, 1);

    TezuDlg area;
    frame("IDC_FRAME_ADDSTYLE", res(3073), ADD_FRAME_Y, &area);
    TezuDlgLabel(&area, "IDC_STATIC_STYLENAME", res(3074), LABEL_X, 12);
    IDC_EDIT_STYLENAME =
        TezuDlgTextField(&area, "IDC_EDIT_STYLENAME", FIELD_X, 6, FIELD_WIDTH, STYLE_NAME_CHARS);
    TezuDlgLabel(&area, "IDC_STATIC_STYLEFILE", res(3075), LABEL_X, 48);
    IDC_EDIT_STYLEFILE =
        TezuDlgTextField(&area, "IDC_EDIT_STYLEFILE", FIELD_X, 42, FILE_WIDTH, FILE_BUFFER - 1);
    IDC_BUTTON_REF = TezuDlgButton(&area, "IDC_BUTTON_REF", res(3076), REF_X, 42, REF_WIDTH,
                                   ROW_HEIGHT, browse_pressed, nullptr);

    StyleAdd_KeyNo = StyleAdd_RmjNo = stya_model_initial();
    Syukkaji_StyleNo = stya_model_count();
    model_frame = frame("IDC_FRAME_GENKEI", res(3077), MODEL_FRAME_Y, &area);
    TezuDlgLabel(&area, "IDC_STATIC_KEY", res(3081), LABEL_X, 12);
    IDC_COMBO_KEY = model_list(&area, "IDC_COMBO_KEY", 6, &StyleAdd_KeyNo);
    TezuDlgLabel(&area, "IDC_STATIC_RMJ", res(3082), LABEL_X, 48);
    IDC_COMBO_RMJ = model_list(&area, "IDC_COMBO_RMJ", 42, &StyleAdd_RmjNo);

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
    int name_len = TezuDlgGetText(IDC_EDIT_STYLENAME, name, sizeof name);
    int file_len = TezuDlgGetText(IDC_EDIT_STYLEFILE, file, sizeof file);
    int refusal =
        stya_check_add(name_len < 0 ? nullptr : name, file_len < 0 ? nullptr : file, path);
    if (refusal != STYA_OK) {
        refuse(stya_message(refusal));
        return 0;
    }
    if (fl_GenkeiCheck) {
        if (!stya_send_add(name, path, StyleAdd_KeyNo, StyleAdd_RmjNo)) {
            refuse({res(3050), res(3045)});
            return 0;
        }
        return -1;
    }
    // An existing file is taken as it is: neither its existence nor its
    // version is tested here.
    if (!stya_add_sub(name, path)) {
        refuse(stya_message(STYA_FULL));
        return 0;
    }
    fl_styadd = 1;
    return 1;
}

void CStyleAddDlg_OnAnswer(int outcome, const char*, const char* path) {
    if (!add_open) return;
    if (outcome == STYA_REPLY_FAILED) refuse(stya_failure_message(path));
    if (outcome == STYA_REPLY_ADDED) TezuDlgEnd(&dlg, 1);
}

void CStyleAddDlg_OnListing(int n, const char* const* names) {
    if (!add_open || IDC_REMOTE_FILE == nullptr) {
        fprintf(stderr, "directory listing arrived with no add dialog open; ignored\n");
        return;
    }
    OpenRemoteFilerDialog(IDC_REMOTE_FILE, IDC_EDIT_STYLEFILE, REMOTE_FILE_STYLE, n, names);
}

void StyleOpsDlg_EndAll() {
    stya_abandon();
    if (add_open) {
        StyleOpsDlg_CloseBox(dlg.board);
        TezuDlgEnd(&dlg, 0);
    }
    CChgNameDlg_EndOpen();
}

void StyleOpsDlg_CloseBox(Widget board) {
    Widget box = board != nullptr ? XtNameToWidget(board, "*warning") : nullptr;
    if (box == nullptr || !XtIsManaged(box)) return;
    unsigned char type = XmDIALOG_WARNING;
    XtVaGetValues(box, XmNdialogType, &type, nullptr);
    XmAnyCallbackStruct cbs = {};
    cbs.reason = type == XmDIALOG_QUESTION ? XmCR_CANCEL : XmCR_OK;
    XtCallCallbacks(box, type == XmDIALOG_QUESTION ? XmNcancelCallback : XmNokCallback, &cbs);
}
