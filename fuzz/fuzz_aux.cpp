// Aux properties from another X client: any bytes go into both decoders. A
// property they accept must lie inside the input, and encoding what was
// decoded must give back the same bytes (up to the end of the last string
// record, when its pad bytes are zero) or, with non-zero pads, a property
// that decodes to the same message.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "aux_codec.h"

namespace {

struct Decoded {
    AuxWireMsg msg;
    std::vector<int32_t> ints;
    std::vector<AuxWireString> strs;
    bool pads_zero = true;
};

bool decode(const uint8_t* data, size_t size, bool from_server, Decoded* d) {
    int ok = from_server ? decode_from_server(data, size, &d->msg)
                         : decode_from_program(data, size, &d->msg);
    if (!ok) return false;
    const AuxWireMsg& m = d->msg;
    if (m.used > size || m.end != data + m.used) abort();
    for (int i = 0; i < m.integer_count; i++) d->ints.push_back(aux_wire_integer(&m, i));
    const unsigned char* cursor = m.strings;
    AuxWireString s;
    size_t text = 0;
    while (aux_wire_next_string(&m, &cursor, &s)) {
        if (s.text < data || s.text + s.length + aux_wire_pad(s.length) > data + m.used) abort();
        for (int i = 0; i < aux_wire_pad(s.length); i++) {
            if (s.text[s.length + i] != 0) d->pads_zero = false;
        }
        text += s.length;
        d->strs.push_back(s);
    }
    if (static_cast<int>(d->strs.size()) != m.string_count || cursor != m.end) abort();
    if (text != m.text_bytes) abort();
    return true;
}

bool same_strings(const Decoded& a, const Decoded& b) {
    if (a.strs.size() != b.strs.size()) return false;
    for (size_t i = 0; i < a.strs.size(); i++) {
        if (a.strs[i].length != b.strs[i].length ||
            memcmp(a.strs[i].text, b.strs[i].text, a.strs[i].length) != 0) {
            return false;
        }
    }
    return true;
}

void check(const uint8_t* data, size_t size, bool from_server) {
    Decoded d;
    if (!decode(data, size, from_server, &d)) return;
    int ni = d.msg.integer_count;
    int ns = d.msg.string_count;
    size_t need = from_server ? aux_wire_size_to_program(ni, d.strs.data(), ns)
                              : aux_wire_size_to_server(ni, d.strs.data(), ns);
    if (need != d.msg.used) abort();
    std::vector<unsigned char> out(need);
    size_t n = from_server ? encode_to_program(&d.msg.head, d.ints.data(), ni, d.strs.data(), ns,
                                               out.data(), out.size())
                           : encode_to_server(&d.msg.head, d.ints.data(), ni, d.strs.data(), ns,
                                              out.data(), out.size());
    if (n != need) abort();
    if (d.pads_zero && memcmp(out.data(), data, need) != 0) abort();

    Decoded again;
    if (!decode(out.data(), out.size(), from_server, &again)) abort();
    if (memcmp(&again.msg.head, &d.msg.head, sizeof d.msg.head) != 0) abort();
    if (again.ints != d.ints || !same_strings(again, d) || !again.pads_zero) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    check(data, size, true);
    check(data, size, false);
    return 0;
}
