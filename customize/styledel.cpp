// Deleting the selected style, after the question.
#include "styleopsdlg.h"

#include "dlgkit.h"
#include "style_ops.h"
#include "styledlg.h"

#include <cstring>

int StyleSelectDel(Widget list) {
    Widget parent = ID_STYLE_DLG != nullptr ? ID_STYLE_DLG : list;
    int refusal = styd_check();
    if (refusal == STYD_CURRENT) return TezuDlgRefuse(parent, styd_message(refusal));
    if (refusal != STYD_OK) return 0;

    // What the question is about: a catalogue arriving meanwhile (a new
    // showing) makes the answer void.
    int sel = sty_sname_idx;
    int count = sty_sname_ct;
    char name[STY_NAME_SIZE];
    char path[STY_PATH_SIZE];
    memcpy(name, sty_sname[sel], sizeof name);
    memcpy(path, sty_sfname[sel], sizeof path);

    char question[512];
    styd_question(name, question, sizeof question);
    if (TezuDlgAsk(parent, {styd_title(), question}) != 1) return 0;
    if (sel != sty_sname_idx || count != sty_sname_ct || strcmp(name, sty_sname[sel]) != 0 ||
        strcmp(path, sty_sfname[sel]) != 0)
        return 0;

    styd_style_del();
    return 1;
}
