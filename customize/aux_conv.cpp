#include "aux_conv.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <iconv.h>

namespace {

// UCS-2 on the link is in host byte order.
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
const char kUcs2[] = "UCS-2BE";
#else
const char kUcs2[] = "UCS-2LE";
#endif

const iconv_t kNoConv = reinterpret_cast<iconv_t>(-1);

// One direction: first converts into UTF-8, second from UTF-8 into the
// target (the long way); direct converts between EUC-JP-MS and UCS-2 in one
// step, gives the same bytes and does the work when it opens.
struct Direction {
    int state = 0;  // 0 not opened, 1 open, -1 failed to open
    iconv_t first = kNoConv;
    iconv_t second = kNoConv;
    iconv_t direct = kNoConv;
};

Direction to_ucs2;
Direction from_ucs2;

// The code set the link converts from and to: the program's own text,
// whatever the locale (the widgets convert to and from the locale's code
// set themselves). Plain EUC-JP lacks the NEC row 13 characters our style
// names use, so EUC-JP-MS it is.
const char* link_codeset() {
    return AUX_LINK_CODESET;
}

void close_direction(Direction* d) {
    if (d->first != kNoConv) iconv_close(d->first);
    if (d->second != kNoConv) iconv_close(d->second);
    if (d->direct != kNoConv) iconv_close(d->direct);
    *d = Direction();
}

int open_direction(Direction* d, bool to) {
    if (d->state) return d->state;
    const char* cs = link_codeset();
    d->first = to ? iconv_open("UTF-8", cs) : iconv_open("UTF-8", kUcs2);
    d->second = to ? iconv_open(kUcs2, "UTF-8") : iconv_open(cs, "UTF-8");
    if (d->first == kNoConv || d->second == kNoConv) {
        fprintf(stderr, "aux: no converter between %s and %s\n", cs, kUcs2);
        close_direction(d);
        d->state = -1;
        return d->state;
    }
    d->state = 1;
    // Without the one-step converter the long way does the work.
    d->direct = to ? iconv_open(kUcs2, cs) : iconv_open(cs, kUcs2);
    return d->state;
}

int fail(int err) {
    errno = err;
    return -1;
}

// Converts through a 4096-byte UTF-8 buffer. The first converter fills the
// buffer (E2BIG there only means it is full); the second empties it into the
// output. Bytes of a character left incomplete at the end of the buffer are
// moved to its front and finished by the next chunk.
int convert_chunked(Direction* d, const char** in, size_t* in_left, char** out, size_t* out_left) {
    char mid[4096];
    size_t carry = 0;
    iconv(d->first, nullptr, nullptr, nullptr, nullptr);
    iconv(d->second, nullptr, nullptr, nullptr, nullptr);
    for (;;) {
        char* mp = mid + carry;
        size_t mleft = sizeof mid - carry;
        int err_in = 0;
        if (*in_left > 0) {
            if (iconv(d->first, const_cast<char**>(in), in_left, &mp, &mleft) == (size_t)-1) {
                err_in = errno;
            }
        }
        char* q = mid;
        size_t qleft = static_cast<size_t>(mp - mid);
        if (qleft > 0 && iconv(d->second, &q, &qleft, out, out_left) == (size_t)-1 &&
            errno != EINVAL) {
            return fail(errno);
        }
        bool moved = q != mid || mp != mid + carry;
        memmove(mid, q, qleft);
        carry = qleft;
        if (err_in && err_in != E2BIG) return fail(err_in);
        if (*in_left == 0) break;
        if (!moved) return fail(E2BIG);
    }
    if (carry > 0) return fail(EINVAL);
    if (iconv(d->second, nullptr, nullptr, out, out_left) == (size_t)-1) return fail(errno);
    return 0;
}

// The way through UTF-8.
int convert_via_utf8(Direction* d, const char** in, size_t* in_left, char** out, size_t* out_left) {
    return convert_chunked(d, in, in_left, out, out_left);
}

// EUC-JP-MS takes the bytes below 0x80 as the code points they are (0x5C
// and 0x7E included), so text of nothing else, like the key and romaji
// tables, is widened to UCS-2 without iconv.
bool widen_ascii(const char** in, size_t* in_left, char** out, size_t* out_left) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(*in);
    size_t n = *in_left;
    for (size_t i = 0; i < n; i++) {
        if (p[i] >= 0x80) return false;
    }
    if (*out_left / 2 < n) return false;
    for (size_t i = 0; i < n; i++) {
        uint16_t unit = p[i];
        memcpy(*out + 2 * i, &unit, 2);
    }
    *in += n;
    *in_left = 0;
    *out += 2 * n;
    *out_left -= 2 * n;
    return true;
}

// The other way: UCS-2 of units below 0x80 only, narrowed byte by byte.
bool narrow_ascii(const char** in, size_t* in_left, char** out, size_t* out_left) {
    size_t n = *in_left;
    if (n % 2 != 0 || *out_left < n / 2) return false;
    for (size_t i = 0; i < n; i += 2) {
        uint16_t unit;
        memcpy(&unit, *in + i, 2);
        if (unit >= 0x80) return false;
    }
    for (size_t i = 0; i < n; i += 2) {
        uint16_t unit;
        memcpy(&unit, *in + i, 2);
        (*out)[i / 2] = static_cast<char>(unit);
    }
    *in += n;
    *in_left = 0;
    *out += n / 2;
    *out_left -= n / 2;
    return true;
}

// One whole conversion on the one-step converter; true when all of the input
// converted and fitted.
bool convert_direct(Direction* d, bool to, const char** in, size_t* in_left, char** out,
                    size_t* out_left) {
    if (to ? widen_ascii(in, in_left, out, out_left) : narrow_ascii(in, in_left, out, out_left)) {
        return true;
    }
    iconv(d->direct, nullptr, nullptr, nullptr, nullptr);
    if (iconv(d->direct, const_cast<char**>(in), in_left, out, out_left) == (size_t)-1) {
        return false;
    }
    return iconv(d->direct, nullptr, nullptr, out, out_left) != (size_t)-1;
}

int convert(Direction* d, bool to, bool allow_direct, const char** in, size_t* in_left, char** out,
            size_t* out_left) {
    if (open_direction(d, to) < 0) return fail(EBADF);
    if (allow_direct && d->direct != kNoConv) {
        const char* in0 = *in;
        size_t in_left0 = *in_left;
        char* out0 = *out;
        size_t out_left0 = *out_left;
        if (convert_direct(d, to, in, in_left, out, out_left)) return 0;
        // Text that fails is rare. The way through UTF-8 does it again from
        // the start, so that the error, the positions and what the output
        // holds are exactly its own.
        *in = in0;
        *in_left = in_left0;
        *out = out0;
        *out_left = out_left0;
    }
    return convert_via_utf8(d, in, in_left, out, out_left);
}

// Removes a leading U+FEFF from the UCS-2 text between start and *end.
void drop_bom(char* start, char** end, size_t* left) {
    size_t n = static_cast<size_t>(*end - start);
    uint16_t unit;
    if (n < 2) return;
    memcpy(&unit, start, 2);
    if (unit != 0xFEFF) return;
    memmove(start, start + 2, n - 2);
    *end -= 2;
    *left += 2;
}

// Locale text to UCS-2 with the byte-order mark dropped; allow_direct false
// keeps to the way through UTF-8.
int to_ucs2_text(bool allow_direct, const char** from, size_t* from_left, char** to,
                 size_t* to_left) {
    char* start = *to;
    int r = convert(&to_ucs2, true, allow_direct, from, from_left, to, to_left);
    int err = errno;
    drop_bom(start, to, to_left);
    errno = err;
    return r;
}

}  // namespace

int mb_utf16(const char** from, size_t* from_left, char** to, size_t* to_left) {
    return to_ucs2_text(true, from, from_left, to, to_left);
}

int utf16_mb(const char** from, size_t* from_left, char** to, size_t* to_left) {
    return convert(&from_ucs2, false, true, from, from_left, to, to_left);
}

int IIimpConvertToUTF16(const char* from, size_t from_len, char** to, size_t* to_left) {
    return mb_utf16(&from, &from_len, to, to_left);
}

int IIimpConvertFromUTF16(const char* from, size_t from_len, char** to, size_t* to_left) {
    return utf16_mb(&from, &from_len, to, to_left);
}

int aux_conv_via_utf8(int to_ucs2_way, const char* from, size_t from_len, char** to,
                      size_t* to_left) {
    if (to_ucs2_way) return to_ucs2_text(false, &from, &from_len, to, to_left);
    return convert(&from_ucs2, false, false, &from, &from_len, to, to_left);
}

int aux_conv_is_direct(int to_ucs2_way) {
    Direction* d = to_ucs2_way ? &to_ucs2 : &from_ucs2;
    return open_direction(d, to_ucs2_way != 0) > 0 && d->direct != kNoConv;
}

void aux_conv_close() {
    close_direction(&to_ucs2);
    close_direction(&from_ucs2);
}

size_t aux_build_to_server(const aux_data_t* msg, uint32_t class_atom, unsigned char** buf,
                           size_t* buf_size) {
    int ni = msg->integer_count;
    int ns = msg->string_count;
    if (ni < 0 || ni > AUX_WIRE_MAX_COUNT || ns < 0 || ns > AUX_WIRE_MAX_COUNT ||
        (ni > 0 && !msg->integer_list) || (ns > 0 && !msg->string_list)) {
        fprintf(stderr, "aux protocol error; bad counts %d, %d in a message to send\n", ni, ns);
        return 0;
    }
    // Each string's UCS-2 form takes at most 2 bytes per input byte; the extra
    // 2 bytes hold a byte-order mark before it is removed.
    size_t need = AUX_WIRE_TO_SERVER_HEADER + 4 * static_cast<size_t>(ni);
    for (int i = 0; i < ns; i++) {
        const aux_string_t& s = msg->string_list[i];
        if (s.length < 0 || (s.length > 0 && !s.ptr)) {
            fprintf(stderr, "aux protocol error; bad string %d in a message to send\n", i);
            return 0;
        }
        need += (2 * static_cast<size_t>(s.length) + 5) / 4 * 4;
    }
    if (ns > 0) need += 2;
    if (need > *buf_size) {
        void* p = realloc(*buf, need);
        if (!p) {
            *buf_size = 0;
            fprintf(stderr, "aux: out of memory; message not sent\n");
            return 0;
        }
        *buf = static_cast<unsigned char*>(p);
        *buf_size = need;
    }
    AuxWireHeader head = {};
    head.class_atom = class_atom;
    head.im = msg->im;
    head.ic = msg->ic;
    size_t off = aux_wire_put_header_to_server(&head, msg->integer_list, ni, ns, *buf, *buf_size);
    for (int i = 0; i < ns && off; i++) {
        const aux_string_t& s = msg->string_list[i];
        char* start = reinterpret_cast<char*>(*buf + off + 2);
        char* out = start;
        size_t left = *buf_size - off - 2;
        if (IIimpConvertToUTF16(s.ptr, static_cast<size_t>(s.length), &out, &left) != 0) {
            fprintf(stderr, "aux conversion error; string %d not converted, message not sent\n", i);
            return 0;
        }
        size_t produced = static_cast<size_t>(out - start);
        if (produced > AUX_WIRE_MAX_COUNT) {
            fprintf(stderr, "aux protocol error; string %d too long, message not sent\n", i);
            return 0;
        }
        off = aux_wire_put_string(*buf, *buf_size, off, *buf + off + 2, produced);
    }
    if (!off) fprintf(stderr, "aux protocol error; message does not fit, not sent\n");
    return off;
}

int aux_data_from_wire(const AuxWireMsg* wire, int aux_index, const char* aux_name,
                       aux_data_t* out) {
    memset(out, 0, sizeof *out);
    int ni = wire->integer_count;
    int ns = wire->string_count;
    // A UCS-2 unit becomes at most AUX_LINK_MAX_CHAR bytes; each string also
    // gets a NUL.
    size_t area = wire->text_bytes / 2 * AUX_LINK_MAX_CHAR + static_cast<size_t>(ns);
    size_t list_bytes = sizeof(aux_string_t) * static_cast<size_t>(ns);
    size_t int_bytes = sizeof(int) * static_cast<size_t>(ni);
    size_t total = list_bytes + int_bytes + area;
    char* block = nullptr;
    if (total > 0) {
        block = static_cast<char*>(malloc(total));
        if (!block) {
            fprintf(stderr, "aux: out of memory; message dropped\n");
            return 0;
        }
    }
    aux_string_t* list = reinterpret_cast<aux_string_t*>(block);
    int* ints = reinterpret_cast<int*>(block + list_bytes);
    char* text = block + list_bytes + int_bytes;
    for (int i = 0; i < ni; i++) ints[i] = aux_wire_integer(wire, i);

    const unsigned char* cursor = wire->strings;
    size_t used = 0;
    for (int i = 0; i < ns; i++) {
        AuxWireString s = {nullptr, 0};
        aux_wire_next_string(wire, &cursor, &s);
        char* start = text + used;
        char* p = start;
        // Keep one byte for this string's NUL and each later one's.
        size_t left = area - used - static_cast<size_t>(ns - i);
        if (s.length > 0 && IIimpConvertFromUTF16(reinterpret_cast<const char*>(s.text), s.length,
                                                  &p, &left) != 0) {
            fprintf(stderr, "aux conversion error; received string %d kept as far as converted\n",
                    i);
        }
        *p = '\0';
        list[i].length = static_cast<int>(p - start);
        list[i].ptr = start;
        used += static_cast<size_t>(p - start) + 1;
    }

    out->type = AUX_DRAW;
    out->im = wire->head.im;
    out->ic = wire->head.ic;
    out->aux_index = aux_index;
    out->aux_name = aux_name;
    out->aux_name_length = aux_name ? static_cast<int>(strlen(aux_name)) : 0;
    out->integer_count = ni;
    out->integer_list = ni > 0 ? ints : nullptr;
    out->string_count = ns;
    out->string_list = ns > 0 ? list : nullptr;
    out->clientwin = wire->head.window1;
    out->focuswin = wire->head.window2;
    out->point_x = static_cast<int16_t>(wire->head.point_x);
    out->point_y = static_cast<int16_t>(wire->head.point_y);
    out->storage = block;
    return 1;
}

void aux_data_release(aux_data_t* rec) {
    free(rec->storage);
    memset(rec, 0, sizeof *rec);
}
