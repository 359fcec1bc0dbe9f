// The program's numbered EUC-JP texts.
#pragma once

struct RESSTRING {
    int id;
    const char* text;
};

enum { RESSTRING_SLOTS = 1000 };
extern const RESSTRING strings[RESSTRING_SLOTS];

// Text of id, or nullptr when no slot has it.
const char* ResText(int id);
// Text of id, or "" when no slot has it.
const char* ResString(int id);

// Copies the text of id into buffer (which must hold it) and returns 1, or
// returns 0 and leaves buffer untouched.
int LoadString(int id, char* buffer);

// A message to show: title and text (EUC-JP).
struct TezuMessage {
    const char* title;
    const char* text;
};
// The message of two resource strings ("" for a missing one).
TezuMessage ResMessage(int title_id, int text_id);

// Ids the program looks up by name, after their texts.
enum {
    IDS_KEY_CUSTOMIZE = 10,   // キーカスタマイズ
    IDS_STYLES_FULL = 3002,   // これ以上登録できません。…スタイルは30個まで
    IDS_NO_MEMORY = 3006,     // メモリ不足のため実行できません
    IDS_STYLE_SELECT = 3022,  // スタイルの選択
    IDS_DEL_QUESTION_HEAD = 3023,      // スタイル”
    IDS_QUOTED_STYLE_DELETE = 3025,    // ”スタイルの削除
    IDS_DEL_QUESTION_TAIL = 3026,      // ”を削除します。
    IDS_ARE_YOU_SURE = 3027,           // よろしいですか？
    IDS_STYLE_RENAME = 3030,           // スタイル名の変更
    IDS_CHOOSE_A_STYLE = 3032,         // スタイルを選択してください
    IDS_CURRENT_NOT_DELETABLE = 3040,  // 選択中のスタイルは削除できません
    IDS_STYLE_NAME_USED = 3041,        // 既存のスタイル名は設定できません
    IDS_STYLE_NAME_LONG = 3042,        // スタイル名が長すぎます
    IDS_STYLE_NOT_ADDED = 3045,        // スタイルを追加できませんでした
    IDS_STYLE_ADD = 3050,              // スタイルの追加
    IDS_STYLE_CHANGE_DISCARDS = 3052,  // スタイルを変更するとこれまでに指定した内容は…
    IDS_ADD_NEW = 3071,                // 新規作成し追加
    IDS_ADD_EXISTING = 3072,       // 既存スタイルファイルの追加
    IDS_ADDED_STYLE = 3073,        // 追加TEZU12スタイル
    IDS_STYLE_NAME_LABEL = 3074,   // スタイル名:
    IDS_STYLE_FILE_LABEL = 3075,   // スタイルファイル:
    IDS_BROWSE = 3076,             // 参照...
    IDS_MODEL_STYLE = 3077,        // 原型となるスタイル
    IDS_FACTORY_SETTING = 3078,    // 出荷時設定
    IDS_ENTER_STYLE_NAME = 3079,   // スタイル名を入力してください
    IDS_ENTER_STYLE_FILE = 3080,   // スタイルファイル名を入力してください
    IDS_KEY_LABEL = 3081,          // キー:
    IDS_ROMAJI_LABEL = 3082,       // ローマ字:
    IDS_CHOOSE_STYLE_FILE = 3083,  // スタイルファイル指定
    IDS_CHOOSE_DICT_FILE = 3084,   // 辞書ファイル指定
    IDS_FILE_NAME_LABEL = 3085,    // ファイル名:
    IDS_OVERWRITE = 3086,          // 上書き保存
    IDS_SHIPPED_STYLE_NOTE = 3087,  // 上記スタイルは出荷時に用意されているスタイルです。…
    IDS_STYLE_FILE_EXISTS = 3101,  // スタイルファイルはすでに存在します
};
