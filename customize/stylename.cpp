// The rename dialog: the selected style's name, and its file for reference.
#include "styleopsdlg.h"

#include "appshell.h"
#include "dlgkit.h"
#include "dlgutil.h"
#include "resstr.h"
#include "style_ops.h"
#include "styledlg.h"

#include <Xm/TextF.h>
#include <cstring>

// The rename dialog's name field; it is set while the dialog runs and set back to null as soon as
// TezuDlgRun returns.
Widget IDC_EDIT_NAME = nullptr;
Widget IDC_EDIT_FILE = nullptr;

namespace {

enum {
    WIDTH = 420,
    HEIGHT = 150,
    LABEL_X = 20,
    FIELD_X = 120,
    FIELD_WIDTH = 280,
};

TezuDlg dlg;
// Keeps a second rename dialog from opening while one is already running; it is cleared once
// TezuDlgRun returns.
bool chg_open = false;
// The style the dialog was opened on.
char target_name[STY_NAME_SIZE];
char target_path[STY_PATH_SIZE];

// Adapts CChgNameDlg_OnOK to the on_ok hook, which is handed the TezuDlg; that argument is not
// needed because dlg is file-wide.
int ok_check(TezuDlg*) {
    return CChgNameDlg_OnOK();
}

}  // namespace

int CChgNameDlg_CChgNameDlg() {
    // Returns 0 without building anything when a rename is already open or sty_sname_idx does not
    // index a listed style.
    if (chg_open || sty_sname_idx < 0 || sty_sname_idx >= sty_sname_ct) return 0;
    Widget parent = ID_STYLE_DLG != nullptr ? ID_STYLE_DLG : first_window;
    TezuDlgCreate(&dlg, parent, "IDD_CHGNAME", ResString(IDS_STYLE_RENAME), WIDTH, HEIGHT,
                  STYLE_NAME_HELP_TOPIC);
    dlg.on_ok = ok_check;
    TezuDlgLabel(dlg.board, "IDC_STATIC_NAME", ResString(IDS_STYLE_NAME_LABEL), LABEL_X, 22);
    IDC_EDIT_NAME =
        TezuDlgTextField(dlg.board, "IDC_EDIT_NAME", FIELD_X, 16, FIELD_WIDTH, STYLE_NAME_CHARS);
    TezuDlgLabel(dlg.board, "IDC_STATIC_FILE", ResString(IDS_FILE_NAME_LABEL), LABEL_X, 62);
    IDC_EDIT_FILE = TezuDlgTextField(dlg.board, "IDC_EDIT_FILE", FIELD_X, 56, FIELD_WIDTH, 1024);
    // The file field only shows the style file's last component: it cannot be edited, shows no
    // cursor and is skipped by keyboard traversal.
    XtVaSetValues(IDC_EDIT_FILE, XmNeditable, False, XmNcursorPositionVisible, False,
                  XmNtraversalOn, False, nullptr);

    // The selected style's name and path are kept so that OnOK can ask styr_target_holds whether
    // the catalogue still holds the style this dialog opened on.
    memcpy(target_name, sty_sname[sty_sname_idx], sizeof target_name);
    memcpy(target_path, sty_sfname[sty_sname_idx], sizeof target_path);
    char file[STY_PATH_SIZE];
    sty_file_component(sty_sfname[sty_sname_idx], file, sizeof file);
    SetDlgItemText(IDC_EDIT_NAME, sty_sname[sty_sname_idx]);
    SetDlgItemText(IDC_EDIT_FILE, file);

    chg_open = true;
    int result = TezuDlgRun(&dlg);
    chg_open = false;
    IDC_EDIT_NAME = IDC_EDIT_FILE = nullptr;
    // Only a run that ended with 1 reports a rename; every other result, the cancel and the
    // closing at 147 included, gives 0.
    return result == 1 ? 1 : 0;
}

int CChgNameDlg_OnOK() {
    if (!styr_target_holds(target_name, target_path)) {
        // The catalogue was reloaded while the dialog was open.
        TezuDlgRefuse(dlg.board, styr_gone_message());
        // Closes the dialog with 0 after the message, so CChgNameDlg_CChgNameDlg reports no
        // rename.
        TezuDlgEnd(&dlg, 0);
        return 0;
    }
    char name[STY_NAME_SIZE];
    int len = TezuDlgGetText(IDC_EDIT_NAME, name, sizeof name);
    // A negative length from TezuDlgGetText passes null instead of the buffer, so styr_check never
    // reads a name that was not filled.
    int refusal = styr_check(len < 0 ? nullptr : name);
    // A refused name shows styr_check's reason and returns what TezuDlgRefuse returns; styr_rename
    // runs only for STYR_OK.
    if (refusal != STYR_OK) return TezuDlgRefuse(dlg.board, styr_message(refusal));
    styr_rename(name);
    return 1;
}
