// Aux messages: the record handed to the message handlers, and the byte
// layout of the properties that carry messages between the customizer and the
// input method server, in both directions.
//
// Wire formats (all multi-byte fields raw, in host byte order):
//
//   server -> customizer ("to program"), 32-byte header:
//     0 u32 class atom   4 u16 type (1 start, 3 done, other: data)
//     6 u16 aux index    8 u16 im   10 u16 ic   12 u32 reserved
//    16 u32 window 1    20 u32 window 2   24 i16 point x   26 i16 point y
//    28 u16 integer count ni   30 u16 string count ns
//
//   customizer -> server ("to server"), 12-byte header:
//     0 u32 class atom   4 u16 im   6 u16 ic   8 u16 ni   10 u16 ns
//
//   then ni 32-bit integers, then ns string records, each a u16 byte length L,
//   L bytes of UCS-2 text and aux_wire_pad(L) zero bytes, so that every record
//   is a multiple of 4 bytes long.
//
// The same functions serve both ends of the link: the customizer encodes with
// encode_to_server and decodes with decode_from_server; the server encodes
// with encode_to_program and decodes with decode_from_program.
//
// Decoders take bytes from another process: they check that the header and
// every integer and string record the counts declare lie inside the given
// size before anything is read, and refuse the property otherwise. Bytes
// after the last record are allowed and ignored.
#pragma once

#include <cstddef>
#include <cstdint>

static_assert(sizeof(int) == 4, "aux integers are 32 bits");

// Message types.
enum { AUX_START = 1, AUX_DRAW = 2, AUX_DONE = 3, AUX_SETVALUE = 4 };

// One string of a message: byte length and text. In received messages the text
// is in EUC-JP and NUL-terminated; in messages to send it is in
// EUC-JP, length bytes long (no terminator needed).
struct aux_string_t {
    int length;
    const char* ptr;
};

// A message as the handlers see it (received) or as it is handed to the
// sender (to send).
struct aux_data_t {
    int type;  // AUX_START, AUX_DRAW, AUX_DONE, AUX_SETVALUE
    int im;    // input method id (16 bits used)
    int ic;    // input context id (16 bits used)
    int aux_index;
    const char* aux_name;  // the aux class name
    int aux_name_length;
    int integer_count;
    const int* integer_list;
    int string_count;
    const aux_string_t* string_list;
    uint32_t clientwin;  // window words and point of a received header: kept, unused
    uint32_t focuswin;
    int16_t point_x;
    int16_t point_y;
    void* storage;  // memory owned by a received record (aux_data_release)
};

enum {
    AUX_WIRE_TO_PROGRAM_HEADER = 32,
    AUX_WIRE_TO_SERVER_HEADER = 12,
    AUX_WIRE_MAX_COUNT = 0xFFFF,  // largest integer count, string count, string length
};

// Header fields. Encoding to the server uses only class_atom, im and ic.
struct AuxWireHeader {
    uint32_t class_atom;
    int type;
    int aux_index;
    int im;
    int ic;
    uint32_t reserved;
    uint32_t window1;
    uint32_t window2;
    int point_x;
    int point_y;
};

// UCS-2 text of one string: length bytes, 16-bit units in host order, no BOM.
struct AuxWireString {
    const unsigned char* text;
    size_t length;
};

// A decoded property. The pointers refer into the decoded bytes, which must
// outlive the view.
struct AuxWireMsg {
    AuxWireHeader head;
    int integer_count;
    int string_count;
    const unsigned char* integers;  // integer_count values; read with aux_wire_integer
    const unsigned char* strings;   // first string record; walk with aux_wire_next_string
    const unsigned char* end;       // just past the last string record
    size_t text_bytes;              // sum of the string lengths
    size_t used;                    // bytes from the header to the end of the last record
};

// Pad after a string of len bytes: (4 - (2 + len) % 4) % 4.
int aux_wire_pad(size_t len);

// Bytes a string record of len text bytes takes: 2 + len + pad.
size_t aux_wire_string_size(size_t len);

// Decodes a server -> customizer property of size bytes into msg. Returns 1,
// or 0 (msg then holds nothing usable) when the property is shorter than its
// header, its integers or any string record.
int decode_from_server(const unsigned char* data, size_t size, AuxWireMsg* msg);

// Decodes a customizer -> server property; otherwise as decode_from_server.
// msg->head gets class_atom, im and ic; its other fields are 0.
int decode_from_program(const unsigned char* data, size_t size, AuxWireMsg* msg);

// Integer i of a decoded message (0 when i is out of range).
int32_t aux_wire_integer(const AuxWireMsg* msg, int i);

// Reads the string record at *cursor (start with msg->strings) into s and moves
// *cursor to the next record. Returns 1, or 0 when no record lies there.
int aux_wire_next_string(const AuxWireMsg* msg, const unsigned char** cursor, AuxWireString* s);

// Sizes of whole encoded messages (0 when a count or length is over
// AUX_WIRE_MAX_COUNT, or ni or ns negative).
size_t aux_wire_size_to_server(int ni, const AuxWireString* strs, int ns);
size_t aux_wire_size_to_program(int ni, const AuxWireString* strs, int ns);

// Encodes a whole message into buf (cap bytes). Returns the number of bytes
// written, or 0 when it does not fit or a count or length is over
// AUX_WIRE_MAX_COUNT. Pad bytes are zero.
size_t encode_to_server(const AuxWireHeader* head, const int32_t* ints, int ni,
                        const AuxWireString* strs, int ns, unsigned char* buf, size_t cap);
size_t encode_to_program(const AuxWireHeader* head, const int32_t* ints, int ni,
                         const AuxWireString* strs, int ns, unsigned char* buf, size_t cap);

// Piecewise encoding, for callers that convert text straight into the buffer.
// The header writers store the header and the integers and return the offset
// of the first string record (0 when it does not fit).
size_t aux_wire_put_header_to_server(const AuxWireHeader* head, const int32_t* ints, int ni, int ns,
                                     unsigned char* buf, size_t cap);
size_t aux_wire_put_header_to_program(const AuxWireHeader* head, const int32_t* ints, int ni,
                                      int ns, unsigned char* buf, size_t cap);

// Writes the string record at offset off: length, text (copied with memmove,
// so text may already lie at buf + off + 2), zero pad. Returns the offset after
// the record, or 0 when it does not fit or len is over AUX_WIRE_MAX_COUNT.
size_t aux_wire_put_string(unsigned char* buf, size_t cap, size_t off, const unsigned char* text,
                           size_t len);

// Name of message atom n: class_name + suffix + "_" + n (suffix AUX_SX_SUFFIX
// or AUX_XS_SUFFIX). Returns 1, or 0 when it does not fit in size bytes.
int aux_atom_name(char* buf, size_t size, const char* class_name, const char* suffix, int n);
