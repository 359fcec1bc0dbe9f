/*
 * Holds the key vocabulary tables and the lookups over them. Function codes map through ktb_ui to
 * display indexes, which key_g splits into groups. Key_Yuukou_Tbl lists the function-code ranges
 * each input state accepts. Key codes map to resource ids for their display names. On the capture
 * path, KeyCaptureConvert turns a keysym into a virtual key through KeysymcodeTbl and then into a
 * base name id through KeycodeTbl. On the display path, KeyConvertString asks GetKeyID for an id,
 * offset by the keyboard type in HardID for function keys, and reads the name through ResText.
 */
#include "key_vocab.h"

#include <cstring>

#include "resstr.h"

const char STATE_LIST[KEY_STATES][50] = {
    "文字未入力",   "入力中",           "変換中",   "次候補表示中",
    "全候補表示中", "文節区切り直し中", "半角入力", "記号入力",
};

// Each column is padded to its width: 4 bytes plus 26 blanks make the 30-byte first column, and
// each state name is padded to 20 bytes. The static_assert fails if the execution charset changes
// these byte counts.
const char STATE_LIST_MAP_JNN[] =
    "機能"
    "                          "
    "文字未入力"
    "          "
    "入力中"
    "              "
    "変換中"
    "              "
    "次候補表示中"
    "        "
    "全候補表示中"
    "        "
    "文節区切り直し中"
    "    "
    "半角入力"
    "            "
    "記号入力";
const char STATE_LIST_MAP_KEY[] =
    "キー"
    "                          "
    "文字未入力"
    "          "
    "入力中"
    "              "
    "変換中"
    "              "
    "次候補表示中"
    "        "
    "全候補表示中"
    "        "
    "文節区切り直し中"
    "    "
    "半角入力"
    "            "
    "記号入力";
static_assert(sizeof(STATE_LIST_MAP_JNN) == 179 && sizeof(STATE_LIST_MAP_KEY) == 179,
              "header lines are 178 bytes");

// Indexes are function codes and values are display indexes 0-111; each display index appears
// once, which KeyFuncAtDisplay relies on to find its code.
const int32_t ktb_ui[KEY_FUNC_CODES] = {
    31,  32,  35,  34,  37,  36,  11, 12, 0,  1,  25, 7,  3,  4,  5,  6,    // 0-15
    -1,  13,  14,  15,  16,  17,  18, 19, 20, 21, 22, 24, -1, 23, 30, 58,   // 16-31
    57,  -1,  60,  -1,  -1,  72,  73, 74, 79, 91, 92, 93, 94, 95, 97, 33,   // 32-47
    26,  27,  28,  29,  47,  48,  52, 51, 54, 53, 56, -1, -1, -1, 38, 39,   // 48-63
    63,  55,  -1,  78,  75,  76,  64, 65, 66, 86, 87, 88, 89, 90, 59, 77,   // 64-79
    -1,  -1,  -1,  -1,  -1,  -1,  -1, 62, -1, -1, 61, -1, -1, -1, -1, -1,   // 80-95
    -1,  -1,  -1,  -1,  -1,  -1,  -1, -1, -1, -1, 81, -1, 80, 98, 99, 100,  // 96-111
    101, 102, 103, 104, 105, 106, 40, 41, 8,  9,  10, 49, 50, -1, -1, -1,   // 112-127
    -1,  -1,  67,  68,  69,  70,  71, 96, -1, -1, -1, -1, -1, 44, 45, 46,   // 128-143
    -1,  -1,  -1,  -1,  -1,  -1,  -1, -1, -1, -1, -1, -1, -1, -1, 2,  -1,   // 144-159
    82,  83,  84,  85,  -1,  -1,  -1, -1, -1, 42, -1, -1, -1, -1, -1, 43,   // 160-175
    107, -1,  108, 110, 111, -1,  -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,   // 176-191
    -1,  109, -1,  -1,  -1,  -1,  -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,   // 192-207
};

// The counts add up to 112, KEY_FUNC_DISPLAY, so the groups cover every display index in order.
const uint16_t key_g[KEY_GROUPS] = {23, 15, 8, 1, 8, 43, 9, 5};

const char GROUP_LIST[KEY_GROUPS][50] = {
    "変換操作", "文字編集、確定、取消操作",
    "候補操作", "全候補操作",
    "文節操作", "機能操作",
    "記号操作", "起動操作",
};

// Rows 7, 8 and 10 are not used here and hold only the end mark.
const int32_t Key_Yuukou_Tbl[KEY_YUUKOU_ROWS][KEY_YUUKOU_COLS] = {
    {0x1F, 0x20, 0x22, 0x22, 0x25, 0x2E, 0x40, 0x41, 0x43, 0x4F, 0x57, 0x57, 0x5A, 0x5A, 0x6C, 0x6C,
     0x82, 0x87, 0xA0, 0xA3, 0xB0, 0xB0, 0xB2, 0xB4, 0xC1, 0xC1, 0xE3, 0xE4, 0xE7, 0xE9, 0xFF},
    {0x00, 0x0F, 0x11, 0x1B, 0x1D, 0x1E, 0x20, 0x20, 0x22, 0x22, 0x25, 0x2F, 0x40, 0x40, 0x46, 0x4D,
     0x78, 0x7A, 0x82, 0x87, 0x9E, 0x9E, 0xB0, 0xB0, 0xB4, 0xB4, 0xE2, 0xE4, 0xE7, 0xE9, 0xFF},
    {0x01, 0x01, 0x08, 0x0F, 0x11, 0x1B, 0x1D, 0x1E, 0x20, 0x20, 0x22, 0x22, 0x25, 0x3A, 0x40, 0x40,
     0x46, 0x4D, 0x78, 0x7C, 0x82, 0x87, 0xB0, 0xB0, 0xB4, 0xB4, 0xE2, 0xE4, 0xE6, 0xE9, 0xFF},
    {0x01, 0x01, 0x08, 0x0F, 0x11, 0x1B, 0x1D, 0x1E, 0x22, 0x22, 0x25,
     0x3A, 0x3E, 0x40, 0x46, 0x4D, 0x76, 0x7C, 0x82, 0x87, 0x8D, 0x8F,
     0xA9, 0xA9, 0xAF, 0xB0, 0xB4, 0xB4, 0xE2, 0xE4, 0xE6, 0xE9, 0xFF},
    {0xFF},
    {0x01, 0x01, 0x08, 0x0F, 0x11, 0x1B, 0x1D, 0x1E, 0x22, 0x22, 0x25,
     0x2F, 0x32, 0x32, 0x34, 0x35, 0x40, 0x40, 0x46, 0x4D, 0x78, 0x7C,
     0x82, 0x87, 0xB0, 0xB0, 0xB4, 0xB4, 0xE2, 0xE4, 0xE7, 0xE9, 0xFF},
    {0x22, 0x22, 0x25, 0x2E, 0x40, 0x41, 0x43, 0x4F, 0x57, 0x57, 0x5A, 0x5A, 0x6C, 0x6C, 0x82,
     0x87, 0xA0, 0xA3, 0xB0, 0xB0, 0xB2, 0xB4, 0xC1, 0xC1, 0xE3, 0xE4, 0xE7, 0xE9, 0xFF},
    {0xFF},
    {0xFF},
    {0x22, 0x22, 0x57, 0x57, 0x5A, 0x5A, 0x6A, 0x6A, 0x6D, 0x75, 0x82, 0x86,
     0xA0, 0xA3, 0xB0, 0xB0, 0xB4, 0xB4, 0xE3, 0xE5, 0xE8, 0xE9, 0xFF},
    {0xFF},
};

// The same number and id pairs appear in KeycodeTbl under F(number); here GetKeyID looks them up
// by the key code's low byte.
const FUNCTBL FuncTbl[KEY_FUNCTBL_SIZE] = {
    {8, 848},   {9, 849},   {13, 850},  {27, 851},  {33, 852},  {34, 853},  {35, 854},  {36, 855},
    {37, 856},  {38, 857},  {39, 858},  {40, 859},  {41, 860},  {42, 861},  {43, 862},  {44, 863},
    {45, 864},  {46, 865},  {47, 866},  {48, 867},  {49, 868},  {50, 869},  {51, 870},  {52, 871},
    {70, 872},  {71, 873},  {72, 874},  {73, 875},  {79, 876},  {96, 877},  {97, 878},  {98, 879},
    {99, 880},  {100, 881}, {101, 882}, {102, 883}, {103, 884}, {104, 885}, {105, 886}, {106, 887},
    {107, 888}, {108, 889}, {80, 890},  {81, 891},  {82, 892},  {83, 893},
};

namespace {
// Example: F(8) is 0x0108, the function-key bit over number 8.
constexpr uint16_t F(int number) {
    return static_cast<uint16_t>(KEYCODE_FUNC | number);
}
}  // namespace

// Keysyms 0x40-0x5F map to virtual keys 0x00-0x1F, keysym minus 0x40. Lower-case letters are
// folded by KeyCaptureConvert before the search, so they need no entries.
const KEYSYMCODE KeysymcodeTbl[] = {
    {0x40, 0x00},        {0x41, 0x01},    {0x42, 0x02},    {0x43, 0x03},    {0x44, 0x04},
    {0x45, 0x05},        {0x46, 0x06},    {0x47, 0x07},    {0x48, 0x08},    {0x49, 0x09},
    {0x4A, 0x0A},        {0x4B, 0x0B},    {0x4C, 0x0C},    {0x4D, 0x0D},    {0x4E, 0x0E},
    {0x4F, 0x0F},        {0x50, 0x10},    {0x51, 0x11},    {0x52, 0x12},    {0x53, 0x13},
    {0x54, 0x14},        {0x55, 0x15},    {0x56, 0x16},    {0x57, 0x17},    {0x58, 0x18},
    {0x59, 0x19},        {0x5A, 0x1A},    {0x5B, 0x1B},    {0x5C, 0x1C},    {0x5D, 0x1D},
    {0x5E, 0x1E},        {0x5F, 0x1F},    {0x20, 0x20},  // space
    {0x30, 0x30},        {0x31, 0x31},    {0x32, 0x32},    {0x33, 0x33},    {0x34, 0x34},
    {0x35, 0x35},        {0x36, 0x36},    {0x37, 0x37},    {0x38, 0x38},    {0x39, 0x39},
    {0xFF08, F(8)},   // BackSpace
    {0xFF09, F(9)},   // Tab
    {0xFF0D, F(13)},  // Return
    {0xFF1B, F(27)},  // Escape
    {0xFFBE, F(33)},     {0xFFBF, F(34)}, {0xFFC0, F(35)}, {0xFFC1, F(36)}, {0xFFC2, F(37)},
    {0xFFC3, F(38)},     {0xFFC4, F(39)}, {0xFFC5, F(40)}, {0xFFC6, F(41)}, {0xFFC7, F(42)},
    {0x1005FF10, F(43)},  // SunF36: F11 on Sun keyboards
    {0x1005FF11, F(44)},  // SunF37: F12 on Sun keyboards
    {0xFFC8, F(43)},      // F11 as other X servers send it
    {0xFFC9, F(44)},      // F12
    {0xFF21, F(96)},      // Kanji
    {0xFF56, F(97)},      // Next
    {0xFF55, F(98)},      // Prior
    {0xFF63, F(99)},      // Insert
    {0xFFFF, F(100)},     // Delete
    {0xFF52, F(101)},     // Up
    {0xFF51, F(102)},     // Left
    {0xFF53, F(103)},     // Right
    {0xFF54, F(104)},     // Down
    {0xFF50, F(105)},     // Home
    {0xFF57, F(106)},     // End
    {0xFF62, F(107)},     // Execute
};
// Used as the bound of KeyCaptureConvert's search, since the table is declared without a size.
const int KeysymcodeTblSize = sizeof(KeysymcodeTbl) / sizeof(KeysymcodeTbl[0]);

// Digits list 0x31-0x39 before 0x30, matching name ids 817-826, so "0" follows "9".
const KEYCODENAME KeycodeTbl[KEY_KEYCODETBL_SIZE] = {
    {0x00, 784},   {0x01, 785},   {0x02, 786},   {0x03, 787},   {0x04, 788},   {0x05, 789},
    {0x06, 790},   {0x07, 791},   {0x08, 792},   {0x09, 793},   {0x0A, 794},   {0x0B, 795},
    {0x0C, 796},   {0x0D, 797},   {0x0E, 798},   {0x0F, 799},   {0x10, 800},   {0x11, 801},
    {0x12, 802},   {0x13, 803},   {0x14, 804},   {0x15, 805},   {0x16, 806},   {0x17, 807},
    {0x18, 808},   {0x19, 809},   {0x1A, 810},   {0x1B, 811},   {0x1C, 812},   {0x1D, 813},
    {0x1E, 814},   {0x1F, 815},   {0x20, 816},   {0x31, 817},   {0x32, 818},   {0x33, 819},
    {0x34, 820},   {0x35, 821},   {0x36, 822},   {0x37, 823},   {0x38, 824},   {0x39, 825},
    {0x30, 826},   {F(8), 848},   {F(9), 849},   {F(13), 850},  {F(27), 851},  {F(33), 852},
    {F(34), 853},  {F(35), 854},  {F(36), 855},  {F(37), 856},  {F(38), 857},  {F(39), 858},
    {F(40), 859},  {F(41), 860},  {F(42), 861},  {F(43), 862},  {F(44), 863},  {F(45), 864},
    {F(46), 865},  {F(47), 866},  {F(48), 867},  {F(49), 868},  {F(50), 869},  {F(51), 870},
    {F(52), 871},  {F(70), 872},  {F(71), 873},  {F(72), 874},  {F(73), 875},  {F(79), 876},
    {F(96), 877},  {F(97), 878},  {F(98), 879},  {F(99), 880},  {F(100), 881}, {F(101), 882},
    {F(102), 883}, {F(103), 884}, {F(104), 885}, {F(105), 886}, {F(106), 887}, {F(107), 888},
    {F(108), 889}, {F(80), 890},  {F(81), 891},  {F(82), 892},  {F(83), 893},
};

// Type 7 from the start, so names never come from another keyboard's set.
int HardID = KEY_HARD_ID;
int HardIDSp = KEY_HARD_ID;

// KeyConvertString writes these prefixes before the key name, with Shift before Ctrl.
const char* pShiftKeyTop = "Shift+";
const char* pCtrlKeyTop = "Ctrl+";

void InitHard() {
    HardID = KEY_HARD_ID;
    HardIDSp = HardID;
}

int GetKeyID(uint16_t key) {
    // Only the low byte selects the name, so the Shift and Ctrl bits in the high byte do not
    // change the id.
    unsigned low = key & 0xFF;
    if (key & (KEYCODE_FUNC | KEYCODE_FUNC2)) {
        for (const FUNCTBL& f : FuncTbl) {
            // Example: key 0x0108 has low byte 8, found as {8, 848}, giving 848 + 256 * 7 = 2640
            // under keyboard type 7.
            if (f.number == low) return f.id + 256 * HardID;
        }
        return 0;
    }
    // Example: code 0x05 gives 784 + 5 = 789, and "3" (0x33) gives 816 + 3 = 819.
    if (low <= 0x20) return IDS_KEY_CHAR_BASE + static_cast<int>(low);
    if (low >= 0x31 && low <= 0x39) return IDS_KEY_DIGIT_BASE + static_cast<int>(low & 0x0F);
    if (low == 0x30) return IDS_KEY_DIGIT_ZERO;
    return 0;  // not a key of the keyboard
}

namespace {

// Appends src to the NUL-terminated dst of size bytes, cutting to fit.
void Append(char* dst, const char* src, size_t size) {
    size_t len = std::strlen(dst);
    size_t add = std::strlen(src);
    // Cuts src so the terminator stays within size. Example: size 64, len 60 and a 10-byte src
    // copy only 3 bytes.
    if (len + add >= size) add = size - 1 - len;
    std::memcpy(dst + len, src, add);
    dst[len + add] = '\0';
}

// Empty, ASCII blank or full-width blank first.
bool IsBlankName(const char* name) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(name);
    // The byte pair 0xA1 0xA1 is the full-width blank named above.
    return p[0] == '\0' || p[0] == ' ' || p[0] == '\t' || (p[0] == 0xA1 && p[1] == 0xA1);
}

}  // namespace

int KeyConvertString(uint16_t key, char* text) {
    text[0] = '\0';
    // KEY_NONE gives success with an empty text; the caller shows an empty slot.
    if (key == KEY_NONE) return 1;
    if (key & KEYCODE_SHIFT) Append(text, pShiftKeyTop, KEY_NAME_BUF);
    if (key & KEYCODE_CTRL) Append(text, pCtrlKeyTop, KEY_NAME_BUF);
    int id = GetKeyID(key);
    // The prefixes already written stay in text when the key has no id.
    if (id == 0) return 0;
    const char* name = ResText(id);
    if (!name || IsBlankName(name)) {
        text[0] = '\0';
        return 0;
    }
    Append(text, name, KEY_NAME_BUF);
    return 1;
}

bool keyEffective(int func, int state) {
    if (state < 0 || state >= KEY_STATES) return false;
    // Rows 7 and 8 are skipped; state 7 reads row 9.
    const int32_t* row = Key_Yuukou_Tbl[state == 7 ? 9 : state];
    // At most 20 (low, high) pairs are read, so the 41st column is never reached. Example:
    // function 0x22 in state 0 matches the pair (0x22, 0x22), while 0x21 falls between pairs and
    // gives false.
    for (int r = 0; r < 20; ++r) {
        int32_t low = row[2 * r];
        if (low == 0xFF) break;
        if (func >= low && func <= row[2 * r + 1]) return true;
    }
    return false;
}

int KeyFuncDisplayIndex(int func) {
    if (func < 0 || func >= KEY_FUNC_CODES) return -1;
    return ktb_ui[func];
}

int KeyFuncAtDisplay(int display) {
    if (display < 0 || display >= KEY_FUNC_DISPLAY) return -1;
    // Linear search over all 208 codes. Example: display 0 returns code 8, since ktb_ui[8] is 0.
    for (int c = 0; c < KEY_FUNC_CODES; ++c) {
        if (ktb_ui[c] == display) return c;
    }
    return -1;
}

int KeyFuncCompare(int a, int b) {
    int da = KeyFuncDisplayIndex(a);
    int db = KeyFuncDisplayIndex(b);
    // Example: a = 8 (display 0) and b = 0 (display 31) give -31, so code 8 sorts first.
    if (da >= 0 && db >= 0) return da - db;
    if (da >= 0) return -1;
    if (db >= 0) return 1;
    return a - b;
}

int KeyGroupFirst(int g) {
    int first = 0;
    // Example: g = 2 gives 23 + 15 = 38. A g above 7 stops at 112, the total of all groups.
    for (int i = 0; i < g && i < KEY_GROUPS; ++i) first += key_g[i];
    return first;
}

int KeyCaptureConvert(unsigned long keysym, unsigned state, KEYCAPTURE* out) {
    // Any key pressed with Mod1 is refused, so Alt combinations are never captured.
    if (state & KEYCAP_MOD1_MASK) return 0;
    // Folds 'a'-'z' onto 'A'-'Z', so both cases capture the same key.
    if (keysym >= 'a' && keysym <= 'z') keysym -= 'a' - 'A';

    int vk = -1;
    for (int i = 0; i < KeysymcodeTblSize; ++i) {
        if (KeysymcodeTbl[i].keysym == keysym) {
            vk = KeysymcodeTbl[i].vk;
            break;
        }
    }
    if (vk < 0) return 0;
    int id = 0;
    for (const KEYCODENAME& k : KeycodeTbl) {
        if (k.vk == vk) {
            id = k.id;
            break;
        }
    }
    // A virtual key without a name entry is refused, so every captured key has a name id.
    if (id == 0) return 0;

    out->code = static_cast<uint16_t>(vk);
    out->name_id = id;
    out->shift = (state & KEYCAP_SHIFT_MASK) ? 1 : 0;
    // Character keys are assignable only together with Ctrl, so they count as held.
    bool charKey = vk <= 0x1F || (vk >= 0x30 && vk <= 0x39);
    // Space (vk 0x20) is not a character key here, so its ctrl follows the Control bit of the
    // event. Example: keysym 'a' becomes 0x41, vk 0x01, id 785, and ctrl 1 even without Control.
    out->ctrl = (charKey || (state & KEYCAP_CONTROL_MASK)) ? 1 : 0;
    return 1;
}
