#include "widget_text.h"

#include <cerrno>
#include <cstring>

#include <iconv.h>
#include <langinfo.h>

namespace {

const char kProgramCodeset[] = "EUC-JP-MS";
const iconv_t kNoConv = reinterpret_cast<iconv_t>(-1);

// 0 not looked at yet, 1 the locale shows the program's text as it is, 2
// converting with the two converters.
int mode = 0;
iconv_t to_widget = kNoConv;
iconv_t from_widget = kNoConv;

// Code sets whose widgets take the program's bytes unchanged: EUC-JP itself,
// and ASCII alone (C/POSIX), where nothing else could be shown anyway.
bool passes_unchanged(const char* cs) {
    return strcmp(cs, "EUC-JP") == 0 || strcmp(cs, "EUC-JP-MS") == 0 ||
           strcmp(cs, "ANSI_X3.4-1968") == 0 || strcmp(cs, "ASCII") == 0 || cs[0] == '\0';
}

int current_mode() {
    if (mode != 0) return mode;
    const char* cs = nl_langinfo(CODESET);
    mode = 1;
    if (passes_unchanged(cs)) return mode;
    to_widget = iconv_open(cs, kProgramCodeset);
    from_widget = iconv_open(kProgramCodeset, cs);
    if (to_widget != kNoConv && from_widget != kNoConv) {
        mode = 2;
    } else {
        TezuWidgetTextReset();
        mode = 1;
    }
    return mode;
}

// Converts all of text with cd, growing out as needed. skip_bad: an input
// byte that does not convert becomes '?' (else the conversion fails).
bool convert_all(iconv_t cd, const char* text, std::string* out, bool skip_bad, bool* skipped) {
    char* in = const_cast<char*>(text);
    size_t in_left = strlen(text);
    out->assign(in_left * 2 + 16, '\0');
    size_t done = 0;
    bool flushing = false;  // all input taken: the shift state is ended
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    for (;;) {
        if (out->size() - done < 8) out->resize(out->size() * 2);
        char* p = &(*out)[done];
        size_t left = out->size() - done;
        size_t r =
            flushing ? iconv(cd, nullptr, nullptr, &p, &left) : iconv(cd, &in, &in_left, &p, &left);
        done = static_cast<size_t>(p - out->data());
        if (r != static_cast<size_t>(-1)) {
            if (flushing) break;
            flushing = true;
            continue;
        }
        if (errno == E2BIG) {
            out->resize(out->size() * 2);
            continue;
        }
        // EILSEQ, or EINVAL: the text ends inside a character.
        if (flushing || !skip_bad || in_left == 0) return false;
        *skipped = true;
        (*out)[done++] = '?';
        in++;
        in_left--;
    }
    out->resize(done);
    return true;
}

}  // namespace

int TezuTextToWidget(const char* text, std::string* out) {
    if (text == nullptr) text = "";
    if (current_mode() == 1) {
        out->assign(text);
        return 1;
    }
    bool skipped = false;
    if (!convert_all(to_widget, text, out, true, &skipped)) {
        out->clear();
        return 0;
    }
    return skipped ? 0 : 1;
}

int TezuTextFromWidget(const char* text, std::string* out) {
    if (text == nullptr) text = "";
    if (current_mode() == 1) {
        out->assign(text);
        return 1;
    }
    bool skipped = false;
    if (!convert_all(from_widget, text, out, false, &skipped)) {
        out->clear();
        return 0;
    }
    return 1;
}

int TezuWidgetTextIsEuc() {
    return current_mode() == 1 ? 1 : 0;
}

void TezuWidgetTextReset() {
    if (to_widget != kNoConv) iconv_close(to_widget);
    if (from_widget != kNoConv) iconv_close(from_widget);
    to_widget = from_widget = kNoConv;
    mode = 0;
}
