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
    const char* t = ResText(3086);  // 上書き保存
    Widget owner = first_window;
    TezuDlg dlg;
    TezuDlgCreate(&dlg, owner, "IDD_NEWSTYLE", t ? t : "", MIN_WIDTH, HEIGHT, NEW_STYLE_HELP_TOPIC);
    ChangeButtonLabel(dlg.ok, t ? t : "");
    Widget label = TezuDlgLabel(&dlg, "IDC_STATIC_MSG", text, TEXT_X, TEXT_Y);

    // A long style name widens the dialog; the buttons keep to the right.
    Dimension width = 0;
    XtVaGetValues(label, XmNwidth, &width, nullptr);
    int wanted = width + 2 * TEXT_X;
    if (wanted > MIN_WIDTH) {
        XtVaSetValues(dlg.board, XmNwidth, wanted, nullptr);
        Widget buttons[] = {dlg.ok, dlg.cancel, dlg.help};
        for (Widget b : buttons) {
            Position x = 0;
            XtVaGetValues(b, XmNx, &x, nullptr);
            XtVaSetValues(b, XmNx, x + (wanted - MIN_WIDTH), nullptr);
        }
    }
    return TezuDlgRun(&dlg) == 1 ? 1 : 0;
}
