// UTF-8 names of the key vocabulary, built once from the program's resource
// texts.
#include "style_names.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <unordered_map>

#include "key_vocab.h"
#include "key_rows.h"

namespace {

// The converters opened so far, by direction; closed at exit.
struct Converters {
    // Keyed by "to<from". A failed iconv_open is stored as (iconv_t)-1, so it is never retried and
    // never closed.
    std::map<std::string, iconv_t> open;
    ~Converters() {
        for (auto& e : open)
            if (e.second != reinterpret_cast<iconv_t>(-1)) iconv_close(e.second);
    }
};

int Convert(const char* to, const char* from, const char* src, size_t n, std::string* out) {
    static Converters converters;
    std::map<std::string, iconv_t>& open = converters.open;
    // Example: EucToUtf8 looks up "UTF-8<EUC-JP-MS".
    std::string pair = std::string(to) + "<" + from;
    auto it = open.find(pair);
    if (it == open.end()) it = open.emplace(pair, iconv_open(to, from)).first;
    iconv_t cd = it->second;
    // A direction that could not be opened converts nothing and appends nothing.
    if (cd == reinterpret_cast<iconv_t>(-1)) return 0;
    // Resets any shift state an earlier call on the same converter left behind.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char buf[256];
    char* in = const_cast<char*>(src);
    size_t left = n;
    while (left > 0) {
        char* o = buf;
        size_t room = sizeof buf;
        size_t r = iconv(cd, &in, &left, &o, &room);
        out->append(buf, static_cast<size_t>(o - buf));
        // E2BIG only means buf is full; its bytes are already appended, so the loop goes on. Any
        // other error, an invalid or cut-off sequence, returns 0 with the converted part kept in
        // *out.
        if (r == static_cast<size_t>(-1) && errno != E2BIG) return 0;
    }
    char* o = buf;
    size_t room = sizeof buf;
    // The flushing call writes any closing shift sequence the target encoding needs.
    iconv(cd, nullptr, nullptr, &o, &room);
    out->append(buf, static_cast<size_t>(o - buf));
    return 1;
}

std::string Utf8(const char* euc) {
    std::string s;
    // A text that does not convert fully gives "" rather than a part of it.
    if (euc && !EucToUtf8(euc, std::strlen(euc), &s)) s.clear();
    return s;
}

struct Names {
    std::string state[KEY_STATES];
    std::string func[KEY_FUNC_CODES];
    std::unordered_map<uint16_t, std::string> key;
    std::map<std::string, int> key_by_name;

    Names() {
        for (int s = 0; s < KEY_STATES; ++s) {
            // Each STATE_LIST entry is read as a 50-byte field, and the copy adds the terminator
            // after it.
            char field[51];
            std::memcpy(field, STATE_LIST[s], 50);
            field[50] = '\0';
            state[s] = Utf8(field);
        }
        for (int f = 0; f < KEY_FUNC_CODES; ++f)
            func[f] = Utf8(KeyFuncName(static_cast<uint16_t>(f)));
        // Every key the key window can name: character keys and function
        // keys, each alone, with Shift, with Ctrl and with both.
        static const uint16_t kMods[] = {0, KEYCODE_SHIFT, KEYCODE_CTRL,
                                         KEYCODE_SHIFT | KEYCODE_CTRL};
        for (uint16_t mod : kMods) {
            // Registers the names of codes 0-0x20 and 0x30-0x39 and of every FuncTbl function key,
            // under each of the four modifier combinations.
            for (int c = 0; c <= 0x20; ++c) Add(static_cast<uint16_t>(mod | c));
            for (int c = 0x30; c <= 0x39; ++c) Add(static_cast<uint16_t>(mod | c));
            for (const FUNCTBL& f : FuncTbl)
                Add(static_cast<uint16_t>(mod | KEYCODE_FUNC | f.number));
        }
    }
    void Add(uint16_t code) {
        const std::string& n = Key(code);
        // Codes without a name are left out. For a name given by two codes, emplace keeps the
        // first.
        if (!n.empty()) key_by_name.emplace(n, code);
    }
    // Names looked up so far, by key code (nullptr: not yet), in pages of
    // 256 codes by the high byte: a table uses few pages, which stay in the
    // cache where one array for every code would not.
    std::unique_ptr<const std::string*[]> key_seen[256];

    const std::string& Key(uint16_t code) {
        std::unique_ptr<const std::string*[]>& page = key_seen[code >> 8];
        // A page is made on first use with all 256 entries null; the () value-initialises them.
        if (!page) page.reset(new const std::string*[256]());
        const std::string*& seen = page[code & 0xFF];
        if (seen) return *seen;
        char text[KEY_NAME_BUF] = "";
        std::string name;
        // KEY_NONE and codes KeyConvertString cannot name are stored as "" too, so each code is
        // converted at most once.
        if (code != KEY_NONE && KeyConvertString(code, text)) name = Utf8(text);
        // The cached pointer points into an unordered_map node; such nodes keep their address when
        // the map rehashes, so the references handed out stay valid.
        seen = &key.emplace(code, name).first->second;
        return *seen;
    }
};

Names& TheNames() {
    // Built on the first call of any of the look-ups below, so every iconv conversion happens then
    // and not at start-up.
    static Names names;
    return names;
}

// Returned for a state or function outside the table, so callers always get a reference.
const std::string kEmpty;

}  // namespace

int EucToUtf8(const char* src, size_t n, std::string* out) {
    return Convert("UTF-8", "EUC-JP-MS", src, n, out);
}

int Utf8ToEuc(const char* src, size_t n, std::string* out) {
    return Convert("EUC-JP-MS", "UTF-8", src, n, out);
}

const std::string& StateNameUtf8(int state) {
    if (state < 0 || state >= KEY_STATES) return kEmpty;
    return TheNames().state[state];
}

const std::string& FuncNameUtf8(uint16_t function) {
    if (function >= KEY_FUNC_CODES) return kEmpty;
    return TheNames().func[function];
}

const std::string& KeyNameUtf8(uint16_t key) {
    return TheNames().Key(key);
}

int StateByName(const char* name) {
    if (!name || !*name) return -1;
    for (int s = 0; s < KEY_STATES; ++s)
        if (TheNames().state[s] == name) return s;
    return -1;
}

int FuncByName(const char* name) {
    if (!name || !*name) return -1;
    for (int f = 0; f < KEY_FUNC_CODES; ++f)
        if (TheNames().func[f] == name) return f;
    return -1;
}

int KeyByName(const char* name) {
    if (!name || !*name) return -1;
    auto it = TheNames().key_by_name.find(name);
    return it == TheNames().key_by_name.end() ? -1 : it->second;
}
