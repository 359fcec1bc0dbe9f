#include "im_wire.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include <iconv.h>
#include <langinfo.h>

#include "aux_conv.h"

namespace {

// UCS-2 on the link is in host byte order.
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
const char kUcs2[] = "UCS-2BE";
#else
const char kUcs2[] = "UCS-2LE";
#endif

const iconv_t kNoConv = reinterpret_cast<iconv_t>(-1);

// Under the EUC-JP locale the server converts in one iconv step each way,
// between EUC-JP-MS and UCS-2, instead of through UTF-8 as the shared
// converters do; the results are the same bytes. The converters are opened
// on first use and kept for the process. Under any other locale, or when
// they cannot be opened, the shared converters do the work.
struct Direct {
    int state = 0;  // 0 not opened, 1 open, -1 unusable
    iconv_t cd = kNoConv;
};

Direct to_ucs2;
Direct from_ucs2;

iconv_t DirectConverter(Direct* d, bool to) {
    if (strcmp(nl_langinfo(CODESET), "EUC-JP") != 0) return kNoConv;
    if (d->state == 0) {
        d->cd = to ? iconv_open(kUcs2, "EUC-JP-MS") : iconv_open("EUC-JP-MS", kUcs2);
        d->state = d->cd != kNoConv ? 1 : -1;
    }
    return d->state > 0 ? d->cd : kNoConv;
}

// One whole conversion on cd; 0, or -1 when the input does not convert
// completely or the output does not fit.
int ConvertDirect(iconv_t cd, const char* in, size_t in_left, char** out, size_t* out_left) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, const_cast<char**>(&in), &in_left, out, out_left) == (size_t)-1) return -1;
    if (iconv(cd, nullptr, nullptr, out, out_left) == (size_t)-1) return -1;
    return 0;
}

// EUC-JP-MS takes the ASCII bytes as they are (0x5C and 0x7E included): text
// of nothing else, like the key and romaji tables, is widened without iconv.
bool AllAscii(const char* text, size_t len) {
    for (size_t i = 0; i < len; i++) {
        if (static_cast<unsigned char>(text[i]) >= 0x80) return false;
    }
    return true;
}

int LocaleToUcs2(const char* from, size_t len, char** to, size_t* to_left) {
    iconv_t cd = DirectConverter(&to_ucs2, true);
    if (cd == kNoConv) return IIimpConvertToUTF16(from, len, to, to_left);
    if (AllAscii(from, len)) {
        if (*to_left < 2 * len) return -1;
        for (size_t i = 0; i < len; i++) {
            uint16_t unit = static_cast<unsigned char>(from[i]);
            memcpy(*to + 2 * i, &unit, 2);
        }
        *to += 2 * len;
        *to_left -= 2 * len;
        return 0;
    }
    char* start = *to;
    if (ConvertDirect(cd, from, len, to, to_left) != 0) return -1;
    // As the shared converter does, a leading U+FEFF is not part of the text.
    uint16_t unit;
    if (*to - start >= 2 && (memcpy(&unit, start, 2), unit == 0xFEFF)) {
        memmove(start, start + 2, static_cast<size_t>(*to - start) - 2);
        *to -= 2;
        *to_left += 2;
    }
    return 0;
}

int Ucs2ToLocale(const char* from, size_t len, char** to, size_t* to_left) {
    iconv_t cd = DirectConverter(&from_ucs2, false);
    if (cd == kNoConv) return IIimpConvertFromUTF16(from, len, to, to_left);
    // Units below 0x80 only (len is even here): narrowed without iconv.
    bool ascii = len % 2 == 0;
    for (size_t i = 0; ascii && i < len; i += 2) {
        uint16_t unit;
        memcpy(&unit, from + i, 2);
        ascii = unit < 0x80;
    }
    if (ascii) {
        if (*to_left < len / 2) return -1;
        for (size_t i = 0; i < len; i += 2) {
            uint16_t unit;
            memcpy(&unit, from + i, 2);
            (*to)[i / 2] = static_cast<char>(unit);
        }
        *to += len / 2;
        *to_left -= len / 2;
        return 0;
    }
    return ConvertDirect(cd, from, len, to, to_left);
}

int Fail(const char** why, const char* text) {
    if (why) *why = text;
    return 0;
}

// UCS-2 text (len bytes) to the locale encoding.
int FromUcs2(const unsigned char* text, size_t len, std::string* out, const char** why) {
    out->clear();
    if (len % 2 != 0) return Fail(why, "string of odd byte length");
    if (len == 0) return 1;
    for (size_t i = 0; i < len; i += 2) {
        if (text[i] == 0 && text[i + 1] == 0) return Fail(why, "string holding U+0000");
    }
    std::string buf(len / 2 * MB_CUR_MAX + 1, '\0');
    char* p = &buf[0];
    size_t left = buf.size();
    if (Ucs2ToLocale(reinterpret_cast<const char*>(text), len, &p, &left) != 0) {
        return Fail(why, "string that does not convert");
    }
    out->assign(buf.data(), static_cast<size_t>(p - buf.data()));
    return 1;
}

}  // namespace

int ImToUcs2(const std::string& text, std::string* ucs2) {
    ucs2->clear();
    if (text.empty()) return 1;
    // Each input byte gives at most one UCS-2 unit; 2 more for a byte-order
    // mark that the converter takes off again.
    std::string buf(2 * text.size() + 2, '\0');
    char* p = &buf[0];
    size_t left = buf.size();
    if (LocaleToUcs2(text.data(), text.size(), &p, &left) != 0) return 0;
    ucs2->assign(buf.data(), static_cast<size_t>(p - buf.data()));
    return 1;
}

int ImWireText(const std::string& text, std::string* ucs2) {
    return ImToUcs2(text, ucs2) && ucs2->size() <= AUX_WIRE_MAX_COUNT;
}

int ImTextConvertible(const std::string& text) {
    std::string ucs2;
    return ImWireText(text, &ucs2);
}

int ImDecodeRequest(const unsigned char* data, size_t size, uint32_t class_atom, AuxWireMsg* wire,
                    ImMessage* msg, const char** why) {
    if (!decode_from_program(data, size, wire)) {
        return Fail(why, "property shorter than its header or the counts it declares");
    }
    if (wire->head.class_atom != class_atom) return Fail(why, "property of a foreign class");
    msg->im = wire->head.im;
    msg->ic = wire->head.ic;
    msg->ints.clear();
    msg->strings.clear();
    for (int i = 0; i < wire->integer_count; i++) msg->ints.push_back(aux_wire_integer(wire, i));
    const unsigned char* cursor = wire->strings;
    for (int i = 0; i < wire->string_count; i++) {
        AuxWireString s;
        if (!aux_wire_next_string(wire, &cursor, &s)) return Fail(why, "string record missing");
        std::string text;
        if (!FromUcs2(s.text, s.length, &text, why)) return 0;
        msg->strings.push_back(text);
    }
    return 1;
}

int ImEncodeDraw(const ImMessage& msg, uint32_t class_atom, int aux_index,
                 std::vector<unsigned char>* bytes, const char** why) {
    if (msg.ints.size() > AUX_WIRE_MAX_COUNT || msg.strings.size() > AUX_WIRE_MAX_COUNT) {
        return Fail(why, "too many integers or strings");
    }
    // Forms the handler converted already are taken as they are.
    const bool converted = msg.ucs2.size() == msg.strings.size();
    std::vector<std::string> own(converted ? 0 : msg.strings.size());
    std::vector<AuxWireString> strs(msg.strings.size());
    for (size_t i = 0; i < msg.strings.size(); i++) {
        if (!converted && !ImToUcs2(msg.strings[i], &own[i])) {
            return Fail(why, "string that does not convert");
        }
        const std::string& ucs2 = converted ? msg.ucs2[i] : own[i];
        if (ucs2.size() > AUX_WIRE_MAX_COUNT) return Fail(why, "string too long for the wire");
        strs[i].text = reinterpret_cast<const unsigned char*>(ucs2.data());
        strs[i].length = ucs2.size();
    }
    AuxWireHeader head = {};
    head.class_atom = class_atom;
    head.type = AUX_DRAW;
    head.aux_index = aux_index;
    head.im = msg.im;
    head.ic = msg.ic;
    int ni = static_cast<int>(msg.ints.size());
    int ns = static_cast<int>(strs.size());
    size_t need = aux_wire_size_to_program(ni, strs.data(), ns);
    if (need == 0) return Fail(why, "message does not fit the wire");
    bytes->assign(need, 0);
    size_t n = encode_to_program(&head, msg.ints.data(), ni, strs.data(), ns, bytes->data(), need);
    if (n != need) return Fail(why, "message does not fit the wire");
    return 1;
}

int ImEncodeControl(int type, uint32_t class_atom, int aux_index, int im, int ic,
                    std::vector<unsigned char>* bytes) {
    AuxWireHeader head = {};
    head.class_atom = class_atom;
    head.type = type;
    head.aux_index = aux_index;
    head.im = im;
    head.ic = ic;
    bytes->assign(AUX_WIRE_TO_PROGRAM_HEADER, 0);
    return encode_to_program(&head, nullptr, 0, nullptr, 0, bytes->data(), bytes->size()) ==
           AUX_WIRE_TO_PROGRAM_HEADER;
}
