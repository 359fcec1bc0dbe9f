/*
 * Encodes and decodes the aux link's binary messages in both directions: a fixed header, then
 * 32-bit integers, then string records, each a 16-bit length, the bytes and zero padding to a
 * 4-byte boundary. The header toward the program carries type, index, windows and a point; the one
 * toward the server only the class atom, im and ic. Decoding checks every length against the
 * buffer and leaves msg pointing into the caller's data, which must stay alive while msg is used.
 * Encoding checks counts, writes the header and integers, then appends strings, each step
 * returning the next offset or 0 on failure.
 */
#include "aux_codec.h"

#include <cstdio>
#include <cstring>

namespace {

// Reads in host byte order through memcpy, so p needs no alignment; the put functions write the
// same way.
uint16_t get16(const unsigned char* p) {
    uint16_t v;
    memcpy(&v, p, sizeof v);
    return v;
}

uint32_t get32(const unsigned char* p) {
    uint32_t v;
    memcpy(&v, p, sizeof v);
    return v;
}

void put16(unsigned char* p, uint16_t v) {
    memcpy(p, &v, sizeof v);
}

void put32(unsigned char* p, uint32_t v) {
    memcpy(p, &v, sizeof v);
}

// Checks the integers and string records that start at off against size and
// fills the count-dependent fields of msg.
int decode_body(const unsigned char* data, size_t size, size_t off, int ni, int ns,
                AuxWireMsg* msg) {
    // Callers have checked size against the header, so size - off cannot wrap; the 16-bit count
    // keeps 4 * ni small.
    if (size - off < 4 * static_cast<size_t>(ni)) return 0;
    msg->integer_count = ni;
    msg->integers = data + off;
    off += 4 * static_cast<size_t>(ni);
    msg->string_count = ns;
    msg->strings = data + off;
    msg->text_bytes = 0;
    for (int i = 0; i < ns; i++) {
        // Each record needs its two length bytes before its length can be read, then its whole
        // padded size.
        if (size - off < 2) return 0;
        size_t len = get16(data + off);
        if (size - off < aux_wire_string_size(len)) return 0;
        off += aux_wire_string_size(len);
        msg->text_bytes += len;
    }
    msg->end = data + off;
    msg->used = off;
    return 1;
}

int counts_ok(int ni, const AuxWireString* strs, int ns) {
    // Rejects negative or oversized counts and string lengths before any size is computed; strs
    // may be null only when ns is 0.
    if (ni < 0 || ni > AUX_WIRE_MAX_COUNT || ns < 0 || ns > AUX_WIRE_MAX_COUNT) return 0;
    if (ns > 0 && !strs) return 0;
    for (int i = 0; i < ns; i++) {
        if (strs[i].length > AUX_WIRE_MAX_COUNT) return 0;
    }
    return 1;
}

size_t strings_size(const AuxWireString* strs, int ns) {
    size_t n = 0;
    for (int i = 0; i < ns; i++) n += aux_wire_string_size(strs[i].length);
    return n;
}

size_t put_strings(const AuxWireString* strs, int ns, unsigned char* buf, size_t cap, size_t off) {
    // Stops once off becomes 0, so one failing record makes the whole encode return 0.
    for (int i = 0; i < ns && off; i++) {
        off = aux_wire_put_string(buf, cap, off, strs[i].text, strs[i].length);
    }
    return off;
}

}  // namespace

int aux_wire_pad(size_t len) {
    // Zero bytes that bring a record, two length bytes plus len, to a multiple of four: len 5
    // gives (4 - 7 % 4) % 4 = 1, a record of 8 bytes; len 2 gives 0.
    return static_cast<int>((4 - (2 + len) % 4) % 4);
}

size_t aux_wire_string_size(size_t len) {
    return 2 + len + aux_wire_pad(len);
}

int decode_from_server(const unsigned char* data, size_t size, AuxWireMsg* msg) {
    if (!data || size < AUX_WIRE_TO_PROGRAM_HEADER) return 0;
    AuxWireHeader& h = msg->head;
    h.class_atom = get32(data);
    h.type = get16(data + 4);
    h.aux_index = get16(data + 6);
    h.im = get16(data + 8);
    h.ic = get16(data + 10);
    h.reserved = get32(data + 12);
    h.window1 = get32(data + 16);
    h.window2 = get32(data + 20);
    // Point coordinates are signed 16-bit values on the wire and are sign-extended here.
    h.point_x = static_cast<int16_t>(get16(data + 24));
    h.point_y = static_cast<int16_t>(get16(data + 26));
    return decode_body(data, size, AUX_WIRE_TO_PROGRAM_HEADER, get16(data + 28), get16(data + 30),
                       msg);
}

int decode_from_program(const unsigned char* data, size_t size, AuxWireMsg* msg) {
    if (!data || size < AUX_WIRE_TO_SERVER_HEADER) return 0;
    AuxWireHeader& h = msg->head;
    // Only the class atom, im and ic exist in this shorter header; zeroing leaves every other
    // field 0.
    memset(&h, 0, sizeof h);
    h.class_atom = get32(data);
    h.im = get16(data + 4);
    h.ic = get16(data + 6);
    return decode_body(data, size, AUX_WIRE_TO_SERVER_HEADER, get16(data + 8), get16(data + 10),
                       msg);
}

int32_t aux_wire_integer(const AuxWireMsg* msg, int i) {
    // An index out of range reads as 0, the same as a stored 0.
    if (i < 0 || i >= msg->integer_count) return 0;
    return static_cast<int32_t>(get32(msg->integers + 4 * static_cast<size_t>(i)));
}

int aux_wire_next_string(const AuxWireMsg* msg, const unsigned char** cursor, AuxWireString* s) {
    const unsigned char* p = *cursor;
    // cursor starts at msg->strings; 0 comes back at the end of the records or on a truncated one,
    // leaving cursor where it was.
    if (p < msg->strings || p >= msg->end || msg->end - p < 2) return 0;
    size_t len = get16(p);
    if (static_cast<size_t>(msg->end - p) < aux_wire_string_size(len)) return 0;
    s->text = p + 2;
    s->length = len;
    *cursor = p + aux_wire_string_size(len);
    return 1;
}

size_t aux_wire_size_to_server(int ni, const AuxWireString* strs, int ns) {
    if (!counts_ok(ni, strs, ns)) return 0;
    // Example: two integers and one 5-byte string take the header plus 8 plus 8 bytes.
    return AUX_WIRE_TO_SERVER_HEADER + 4 * static_cast<size_t>(ni) + strings_size(strs, ns);
}

size_t aux_wire_size_to_program(int ni, const AuxWireString* strs, int ns) {
    if (!counts_ok(ni, strs, ns)) return 0;
    return AUX_WIRE_TO_PROGRAM_HEADER + 4 * static_cast<size_t>(ni) + strings_size(strs, ns);
}

size_t aux_wire_put_header_to_server(const AuxWireHeader* head, const int32_t* ints, int ni, int ns,
                                     unsigned char* buf, size_t cap) {
    // Writes the string count now, so exactly ns strings must be appended after; the return value
    // is the offset where they start.
    if (ni < 0 || ni > AUX_WIRE_MAX_COUNT || ns < 0 || ns > AUX_WIRE_MAX_COUNT) return 0;
    if (ni > 0 && !ints) return 0;
    size_t need = AUX_WIRE_TO_SERVER_HEADER + 4 * static_cast<size_t>(ni);
    if (!buf || cap < need) return 0;
    put32(buf, head->class_atom);
    put16(buf + 4, static_cast<uint16_t>(head->im));
    put16(buf + 6, static_cast<uint16_t>(head->ic));
    put16(buf + 8, static_cast<uint16_t>(ni));
    put16(buf + 10, static_cast<uint16_t>(ns));
    for (int i = 0; i < ni; i++) {
        put32(buf + AUX_WIRE_TO_SERVER_HEADER + 4 * i, static_cast<uint32_t>(ints[i]));
    }
    return need;
}

size_t aux_wire_put_header_to_program(const AuxWireHeader* head, const int32_t* ints, int ni,
                                      int ns, unsigned char* buf, size_t cap) {
    if (ni < 0 || ni > AUX_WIRE_MAX_COUNT || ns < 0 || ns > AUX_WIRE_MAX_COUNT) return 0;
    if (ni > 0 && !ints) return 0;
    size_t need = AUX_WIRE_TO_PROGRAM_HEADER + 4 * static_cast<size_t>(ni);
    if (!buf || cap < need) return 0;
    put32(buf, head->class_atom);
    put16(buf + 4, static_cast<uint16_t>(head->type));
    put16(buf + 6, static_cast<uint16_t>(head->aux_index));
    put16(buf + 8, static_cast<uint16_t>(head->im));
    put16(buf + 10, static_cast<uint16_t>(head->ic));
    put32(buf + 12, head->reserved);
    put32(buf + 16, head->window1);
    put32(buf + 20, head->window2);
    put16(buf + 24, static_cast<uint16_t>(head->point_x));
    put16(buf + 26, static_cast<uint16_t>(head->point_y));
    put16(buf + 28, static_cast<uint16_t>(ni));
    put16(buf + 30, static_cast<uint16_t>(ns));
    for (int i = 0; i < ni; i++) {
        put32(buf + AUX_WIRE_TO_PROGRAM_HEADER + 4 * i, static_cast<uint32_t>(ints[i]));
    }
    return need;
}

size_t aux_wire_put_string(unsigned char* buf, size_t cap, size_t off, const unsigned char* text,
                           size_t len) {
    // Testing off > cap first keeps cap - off from wrapping.
    if (!buf || len > AUX_WIRE_MAX_COUNT || off > cap || cap - off < aux_wire_string_size(len)) {
        return 0;
    }
    if (len > 0 && !text) return 0;
    put16(buf + off, static_cast<uint16_t>(len));
    if (len > 0) memmove(buf + off + 2, text, len);
    // Padding is zeroed so no stale buffer bytes are sent.
    memset(buf + off + 2 + len, 0, aux_wire_pad(len));
    return off + aux_wire_string_size(len);
}

size_t encode_to_server(const AuxWireHeader* head, const int32_t* ints, int ni,
                        const AuxWireString* strs, int ns, unsigned char* buf, size_t cap) {
    if (!counts_ok(ni, strs, ns)) return 0;
    size_t off = aux_wire_put_header_to_server(head, ints, ni, ns, buf, cap);
    return off ? put_strings(strs, ns, buf, cap, off) : 0;
}

size_t encode_to_program(const AuxWireHeader* head, const int32_t* ints, int ni,
                         const AuxWireString* strs, int ns, unsigned char* buf, size_t cap) {
    if (!counts_ok(ni, strs, ns)) return 0;
    size_t off = aux_wire_put_header_to_program(head, ints, ni, ns, buf, cap);
    return off ? put_strings(strs, ns, buf, cap, off) : 0;
}

int aux_atom_name(char* buf, size_t size, const char* class_name, const char* suffix, int n) {
    if (!buf || size == 0) return 0;
    // Builds names as in aux_class.h: AUX_CLASS_NAME with AUX_SX_SUFFIX and n 0 gives the class
    // name followed by _sx_0; 0 when the name is truncated or snprintf fails.
    int len = snprintf(buf, size, "%s%s_%d", class_name, suffix, n);
    return len >= 0 && static_cast<size_t>(len) < size;
}
