/*
 * Builds the import and export steps the editor windows call. An import is a bounded file read,
 * then the TSV reader, then a copy into the caller's table only when the reader reports no fault.
 * An export is the TSV writer, then an atomic file write. Every failure becomes one EUC-JP message
 * in *message, made from the file result and errno or from the reader's error lines.
 */
#include "table_io.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "style_names.h"
#include "table_file.h"

namespace {

// "”name”" for a message.
std::string Quoted(const char* shown) {
    return std::string("”") + (shown ? shown : "") + "”";
}

// Why a file call failed, in a sentence of its own.
std::string FileFault(int result, int err, bool writing) {
    // These two results carry no errno, so they get fixed sentences; the others are told apart by
    // err, with the raw number as a last resort.
    switch (result) {
        case TABLE_FILE_NOT_REGULAR:
            return "ファイルではありません。";
        case TABLE_FILE_TOO_LONG:
            return "ファイルが大きすぎます (1MBまで)。";
        default:
            break;
    }
    // When writing, ENOENT is reported as a missing folder, because the write creates a new file
    // there.
    if (err == ENOENT) return writing ? "フォルダがありません。" : "ファイルがありません。";
    if (err == EACCES || err == EPERM) return "アクセスする権限がありません。";
    if (err == ENOSPC || err == EDQUOT) return "ディスクに空きがありません。";
    if (err == EROFS) return "書き込みのできない場所です。";
    char m[64];
    snprintf(m, sizeof m, "(エラー番号 %d)", err);
    return m;
}

std::string ReadFault(const char* shown, int result, int err) {
    return Quoted(shown) + "を読み込めませんでした。\n" + FileFault(result, err, false);
}

}  // namespace

const char* TableImportTitle() {
    return "読み込み";
}

const char* TableExportTitle() {
    return "書き出し";
}

std::string TableImportErrors(const char* shown, int count, const std::string& errors) {
    std::string m = Quoted(shown) + "に誤りがあるため、読み込みませんでした。\n\n";
    size_t pos = 0;
    int listed = 0;
    while (pos < errors.size() && listed < TABLE_IO_ERRORS_SHOWN) {
        size_t end = errors.find('\n', pos);
        if (end == std::string::npos) end = errors.size();
        std::string line = errors.substr(pos, end - pos);
        pos = end + 1;
        // "name:LINE: message": the name is the caller's, so the line number
        // follows the first colon.
        size_t colon = line.find(':');
        const char* text = line.c_str();
        long number = 0;
        if (colon != std::string::npos) {
            char* after = nullptr;
            number = strtol(line.c_str() + colon + 1, &after, 10);
            // Example: ":12: bad key" (imports pass an empty name) gives number 12 and text "bad
            // key", shown as "12行目: bad key". A line whose number is not followed by a colon is
            // shown whole, without a number.
            if (after && after[0] == ':') {
                text = after + 1;
                while (*text == ' ') text++;
            } else {
                number = 0;
            }
        }
        std::string own;
        // Reader messages are UTF-8 while the window shows EUC-JP; a failed conversion marks the
        // line with "?".
        if (!Utf8ToEuc(text, strlen(text), &own)) own += "?";
        if (number > 0) m += std::to_string(number) + "行目: ";
        m += own + "\n";
        listed++;
    }
    // With 15 faults and 10 lines shown, adds a note giving the total of 15.
    if (count > listed) m += "ほかにも誤りがあります (全" + std::to_string(count) + "件)。\n";
    return m;
}

int KeyTableImport(const char* path, const char* shown, KeyTable* t, std::string* message) {
    std::string text, errors;
    int err = 0;
    int r = TableFileRead(path, TSV_INPUT_MAX, &text, &err);
    if (r != TABLE_FILE_OK) {
        *message = ReadFault(shown, r, err);
        return 0;
    }
    // Static, so one table is shared by every call and imports must not run at once. The caller's
    // *t is written only after a clean read.
    static KeyTable read;
    // The empty name makes each error line start with ":LINE:", which TableImportErrors parses.
    int count = KeyTsvRead(text.data(), text.size(), "", &read, &errors);
    if (count > 0) {
        *message = TableImportErrors(shown, count, errors);
        return 0;
    }
    *t = read;
    return 1;
}

int RmjTableImport(const char* path, const char* shown, RmjTsv* t, std::string* message) {
    std::string text, errors;
    int err = 0;
    int r = TableFileRead(path, TSV_INPUT_MAX, &text, &err);
    if (r != TABLE_FILE_OK) {
        *message = ReadFault(shown, r, err);
        return 0;
    }
    static RmjTsv read;
    // Reset first so the entries and the #shift setting of an earlier import cannot carry into
    // this one.
    read = RmjTsv{};
    int count = RmjTsvRead(text.data(), text.size(), "", &read, &errors);
    if (count > 0) {
        *message = TableImportErrors(shown, count, errors);
        return 0;
    }
    *t = read;
    return 1;
}

namespace {

int Export(const char* path, const char* shown, int written, const std::string& text,
           std::string* message) {
    // A writer failure (an invalid key index, or a value with no UTF-8 form) is reported before
    // the file is touched, so the old file stays.
    if (!written) {
        *message = "表の内容をファイルの形式に書き表せないため、書き出せませんでした。";
        return 0;
    }
    int err = 0;
    int r = TableFileWrite(path, text.data(), text.size(), &err);
    if (r != TABLE_FILE_OK) {
        *message = Quoted(shown) + "に書き出せませんでした。\n" + FileFault(r, err, true);
        return 0;
    }
    return 1;
}

}  // namespace

int KeyTableExport(const char* path, const char* shown, const KeyTable& t, std::string* message) {
    std::string text;
    int written = KeyTsvWrite(t, &text);
    return Export(path, shown, written, text, message);
}

int RmjTableExport(const char* path, const char* shown, const tag_RomaKanaInfo& info,
                   const char* shift, std::string* message) {
    std::string text;
    int written = RmjTsvWrite(info, shift, &text);
    return Export(path, shown, written, text, message);
}
