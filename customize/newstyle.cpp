// The question asked before a shipped style is overwritten.
#include "styleopsdlg.h"

#include "appshell.h"
#include "dlgkit.h"
#include "dlgutil.h"
#include "resstr.h"

namespace {

enum {
    MIN_WIDTH = 440,
    HEIGHT = 145,
    TEXT_X = 20,
    TEXT_Y = 15,
};

}  // namespace

int CNewStyleDlg_Ask(const char* text) {
    const char* t = ResString(IDS_OVERWRITE);
    Widget owner = first_window;
    TezuDlg dlg;
    TezuDlgCreate(&dlg, owner, "IDD_NEWSTYLE", t, MIN_WIDTH, HEIGHT, NEW_STYLE_HELP_TOPIC);
    ChangeButtonLabel(dlg.ok, t);
    TezuDlgLabel(dlg.board, "IDC_STATIC_MSG", text, TEXT_X, TEXT_Y);
    // A long style name widens the dialog.
    TezuDlgFit(&dlg);
    return TezuDlgRun(&dlg) == 1 ? 1 : 0;
}
