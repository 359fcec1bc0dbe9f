// The romaji window's small dialogs on the dialog kit: adding and changing
// one spelling, and the special rules. What they accept and refuse is decided
// in rmj_edit; these only read their fields and show its answer.
#include "rmjdlg.h"

#include "dlgkit.h"
#include "dlgutil.h"
#include "resstr.h"
#include "rmj_edit.h"
#include "special_rule.h"

namespace {

// The field limits are the byte sizes of romastring and kanastring less their terminators: 8 and
// 12.
enum {
    ENTRY_WIDTH = 300,
    ENTRY_HEIGHT = 130,
    ENTRY_LABEL_X = 20,
    ENTRY_FIELD_X = 100,
    ENTRY_FIELD_WIDTH = 180,
    ENTRY_ROMA_BYTES = RMJ_ROMA_FIELD - 1,
    ENTRY_KANA_BYTES = RMJ_KANA_FIELD - 1,
    // A field holds at most 12 characters of up to 3 bytes.
    FIELD_TEXT = 64,
};

// Add and change: two fields and the rule that takes them.
struct EntryDlg {
    TezuDlg dlg;
    Widget roma;
    Widget kana;
    int (*apply)(const char* romaText, const char* kanaText);
};

// A non-zero message id keeps the dialog open and shows that message under the title 2048. Only an
// accepted entry is copied into romastring and kanastring, cut at the last whole EUC-JP character.
int entry_ok(TezuDlg* d) {
    EntryDlg* e = static_cast<EntryDlg*>(d->data);
    char roma[FIELD_TEXT];
    char kana[FIELD_TEXT];
    TezuDlgGetText(e->roma, roma, sizeof roma);
    TezuDlgGetText(e->kana, kana, sizeof kana);
    const int msg = e->apply(roma, kana);
    if (msg != 0) return TezuDlgRefuse(d->board, ResMessage(RMJ_MSG_TITLE, msg));
    RmjCopyText(romastring, sizeof romastring, roma);
    RmjCopyText(kanastring, sizeof kanastring, kana);
    return 1;
}

int run_entry(Widget parent, const char* name, const char* title, const char* roma,
              const char* kana, int (*apply)(const char*, const char*)) {
    // The dialog's data points to e, which lives only until TezuDlgRun returns below.
    EntryDlg e = {};
    e.apply = apply;
    TezuDlgCreate(&e.dlg, parent, name, title, ENTRY_WIDTH, ENTRY_HEIGHT, -1);
    Widget b = e.dlg.board;
    TezuDlgLabel(b, "IDC_STATIC_ROMA", "ローマ字", ENTRY_LABEL_X, 22);
    e.roma = TezuDlgTextField(b, "IDC_EDIT_ROMA", ENTRY_FIELD_X, 14, ENTRY_FIELD_WIDTH,
                              ENTRY_ROMA_BYTES);
    TezuDlgLabel(b, "IDC_STATIC_KANA", "かな", ENTRY_LABEL_X, 58);
    e.kana = TezuDlgTextField(b, "IDC_EDIT_KANA", ENTRY_FIELD_X, 50, ENTRY_FIELD_WIDTH,
                              ENTRY_KANA_BYTES);
    SetDlgItemText(e.roma, roma);
    SetDlgItemText(e.kana, kana);
    e.dlg.on_ok = entry_ok;
    e.dlg.data = &e;
    TezuDlgFit(&e.dlg);
    // 1 only when the dialog was accepted through entry_ok; any other result gives 0.
    return TezuDlgRun(&e.dlg) == 1 ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Special rules.

struct RuleBox {
    int word;
    const char* name;
    const char* text;
};

const RuleBox kShiftBoxes[] = {
    {SR_SHIFT_ATOZ, "IDC_CHECK_SHIFTATOZ", "[Shift]+A〜Z\t      →「Ａ〜Ｚ」"},
    {SR_SHIFT_ATOO, "IDC_CHECK_SHIFTATOO", "[Shift]+A〜O\t      →「ぁ、ぃ、ぅ、ぇ、ぉ」"},
    {SR_YSHIFT_ATOO, "IDC_CHECK_YSHIFTATOO", "Y[Shift]+A〜O\t     →「ゃ、ぃ、ゅ、ぇ、ょ」"},
    {SR_TSHIFT_U, "IDC_CHECK_TSHIFTU", "T[Shift]+U\t        →「っ」"},
    {SR_SHIFT_Z, "IDC_CHECK_SHIFTZ", "[Shift]+Z\t         →「っ」"},
};
const RuleBox kHepburnBoxes[] = {
    {SR_MB, "IDC_CHECK_MB", "MB"},
    {SR_MM, "IDC_CHECK_MM", "MM"},
    {SR_MP, "IDC_CHECK_MP", "MP"},
};

enum {
    RULE_WIDTH = 400,
    RULE_HEIGHT = 330,
    RULE_FRAME_X = 15,
    RULE_AREA_WIDTH = 360,
    RULE_ROW = 30,
    // The arrows of the Shift rules line up at this display column.
    RULE_ARROW_COLUMN = 15,
    RULE_LABEL = 96,
};

// Kept at file scope so the callback and rule_ok reach the boxes; they are cleared before and
// after each run.
TezuDlg rule_dlg;
Widget rule_boxes[SPECIAL_RULE_WORDS];

// The boxes of words 1-4 lose input while word 0 is checked but keep their checked state, which
// rule_ok still reads.
void shift_atoz_changed(Widget w, XtPointer, XtPointer) {
    const int on = IsDlgButtonChecked(w) ? 1 : 0;
    for (const RuleBox& r : kShiftBoxes)
        XtSetSensitive(rule_boxes[r.word], RmjSpecialBoxSensitive(r.word, on) ? True : False);
}

// Only special_rule_item is written here, from all eight boxes; the table is not touched. Cancel
// leaves the words as they were.
int rule_ok(TezuDlg*) {
    for (const RuleBox& r : kShiftBoxes)
        special_rule_item[r.word] = IsDlgButtonChecked(rule_boxes[r.word]) ? 1 : 0;
    for (const RuleBox& r : kHepburnBoxes)
        special_rule_item[r.word] = IsDlgButtonChecked(rule_boxes[r.word]) ? 1 : 0;
    return 1;
}

Widget rule_box(Widget area, const RuleBox& r, int x, int y) {
    char label[RULE_LABEL];
    // The labels are padded so that every arrow starts at display column 15.
    RmjTabLabel(r.text, RULE_ARROW_COLUMN, label, sizeof label);
    Widget w = TezuDlgToggle(area, r.name, label, x, y);
    CheckDlgButton(w, special_rule_item[r.word]);
    rule_boxes[r.word] = w;
    return w;
}

}  // namespace

int CRmjAddDlg_CRmjAddDlg(Widget parent) {
    return run_entry(parent, "IDD_RMJ_ADD", "ローマ字の追加", "", "", RmjMainAdd);
}

int CRmjChangeDlg_CRmjChangeDlg(Widget parent) {
    return run_entry(parent, "IDD_RMJ_CHANGE", "ローマ字の変更", romastring, kanastring,
                     RmjMainChange);
}

int CSpecialRuleDlg_CSpecialRuleDlg(Widget parent) {
    rule_dlg = TezuDlg{};
    TezuDlgCreate(&rule_dlg, parent, "IDD_SPECIAL_RULE", "ローマ字特殊設定", RULE_WIDTH,
                  RULE_HEIGHT, SPECIAL_RULE_HELP_TOPIC);
    // No board means no dialog; -1 tells the caller apart from OK and Cancel.
    if (rule_dlg.board == nullptr) return -1;
    // Slots of words without a box stay null.
    for (Widget& w : rule_boxes) w = nullptr;

    const int shift_count = static_cast<int>(sizeof kShiftBoxes / sizeof kShiftBoxes[0]);
    Widget shift = TezuDlgFrame(rule_dlg.board, "IDC_FRAME_SHIFT", "Shiftキー入力規則",
                                RULE_FRAME_X, 10, RULE_AREA_WIDTH, shift_count * RULE_ROW + 10);
    for (int i = 0; i < shift_count; i++) rule_box(shift, kShiftBoxes[i], 10, 6 + i * RULE_ROW);

    // The shift frame starts at 10 and is 5 * 30 + 10 = 160 high, ending at 170; the Hepburn frame
    // starts 40 below, at 210.
    const int hepburn_y = 10 + shift_count * RULE_ROW + 10 + 40;
    Widget hepburn = TezuDlgFrame(rule_dlg.board, "IDC_FRAME_HEPBURN", "ヘボン式撥音入力規則",
                                  RULE_FRAME_X, hepburn_y, RULE_AREA_WIDTH, RULE_ROW + 12);
    int x = 10;
    // Boxes at x 10, 80 and 150; x ends at 220, so the "→「ん」" label goes at 230.
    for (const RuleBox& r : kHepburnBoxes) {
        rule_box(hepburn, r, x, 6);
        x += 70;
    }
    TezuDlgLabel(hepburn, "IDC_STATIC_N", "→「ん」", x + 10, 12);

    // Word 0 switches the small-kana rules; the boxes keep their state.
    Widget atoz = rule_boxes[SR_SHIFT_ATOZ];
    XtAddCallback(atoz, XmNvalueChangedCallback, shift_atoz_changed, nullptr);
    // Called once by hand so the boxes start with the sensitivity of word 0's state at opening.
    shift_atoz_changed(atoz, nullptr, nullptr);

    rule_dlg.on_ok = rule_ok;
    TezuDlgFit(&rule_dlg);
    const int result = TezuDlgRun(&rule_dlg);
    // Cleared after the run so no widget pointers from a closed dialog remain.
    for (Widget& w : rule_boxes) w = nullptr;
    return result == 1 ? 1 : 0;
}
