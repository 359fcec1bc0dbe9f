/*
 * Converts between aux wire properties and ImMessage. Incoming properties are decoded by the aux
 * codec and checked against the class atom, and each UCS-2 string is checked and turned into
 * EUC-JP by FromUcs2. Outgoing draw and control messages are converted to UCS-2, sized by the
 * codec, and encoded into a buffer of exactly that size; they are refused unless written whole.
 * Every refusal goes through Fail, which sets *why when given and returns 0.
 */
#include "im_wire.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "aux_conv.h"

namespace {

int Fail(const char** why, const char* text) {
    if (why) *why = text;
    return 0;
}

// UCS-2 text (len bytes) to EUC-JP (EUC-JP-MS).
int FromUcs2(const unsigned char* text, size_t len, std::string* out, const char** why) {
    out->clear();
    // A UCS-2 unit is two bytes, so a trailing half unit is refused rather than dropped.
    if (len % 2 != 0) return Fail(why, "string of odd byte length");
    if (len == 0) return 1;
    for (size_t i = 0; i < len; i += 2) {
        // Units are tested at even offsets only, so a zero byte inside a unit passes; only a whole
        // zero unit is refused.
        if (text[i] == 0 && text[i + 1] == 0) return Fail(why, "string holding U+0000");
    }
    // Room for AUX_LINK_MAX_CHAR output bytes per unit plus one; e.g. 6 input bytes (3 units) get
    // 3 * AUX_LINK_MAX_CHAR + 1.
    std::string buf(len / 2 * AUX_LINK_MAX_CHAR + 1, '\0');
    char* p = &buf[0];
    size_t left = buf.size();
    if (IIimpConvertFromUTF16(reinterpret_cast<const char*>(text), len, &p, &left) != 0) {
        return Fail(why, "string that does not convert");
    }
    // The converter moved p past the bytes it wrote, so p - buf.data() is the converted length and
    // the rest of buf is dropped.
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
    if (IIimpConvertToUTF16(text.data(), text.size(), &p, &left) != 0) return 0;
    ucs2->assign(buf.data(), static_cast<size_t>(p - buf.data()));
    return 1;
}

int ImWireText(const std::string& text, std::string* ucs2) {
    // The limit is compared with the UCS-2 length in bytes, not in units.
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
    // cursor walks the string records in order; each aux_wire_next_string call moves it past one
    // record.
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
    // The codec sizes the message first and the buffer is made exactly that large; a size of 0 is
    // treated as a message that does not fit.
    size_t need = aux_wire_size_to_program(ni, strs.data(), ns);
    if (need == 0) return Fail(why, "message does not fit the wire");
    bytes->assign(need, 0);
    size_t n = encode_to_program(&head, msg.ints.data(), ni, strs.data(), ns, bytes->data(), need);
    // An encoder result other than the sized length is refused, so a cut message is never handed
    // back.
    if (n != need) return Fail(why, "message does not fit the wire");
    return 1;
}

size_t ImReplyLimit(long max_request_words) {
    if (max_request_words <= 0) return 0;
    // Request sizes count 4-byte words; e.g. 65535 words give 262140 bytes, from which
    // IM_REPLY_ROOM is taken.
    size_t bytes = static_cast<size_t>(max_request_words) * 4;
    return bytes > IM_REPLY_ROOM ? bytes - IM_REPLY_ROOM : 0;
}

int ImEncodeControl(int type, uint32_t class_atom, int aux_index, int im, int ic,
                    std::vector<unsigned char>* bytes) {
    AuxWireHeader head = {};
    head.class_atom = class_atom;
    head.type = type;
    head.aux_index = aux_index;
    head.im = im;
    head.ic = ic;
    // A control message is the header alone, with no integers or strings; success means the
    // encoder wrote exactly that many bytes.
    bytes->assign(AUX_WIRE_TO_PROGRAM_HEADER, 0);
    return encode_to_program(&head, nullptr, 0, nullptr, 0, bytes->data(), bytes->size()) ==
           AUX_WIRE_TO_PROGRAM_HEADER;
}
