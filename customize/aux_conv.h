// Text conversion for the aux link (locale multibyte <-> UCS-2 in host byte
// order), and building and taking apart whole messages with it.
//
// The converters go through UTF-8: locale -> UTF-8 -> UCS-2 and back, in
// chunks through a 4096-byte buffer; under a UTF-8 locale the middle step is
// left out. When the locale's code set is EUC-JP the link uses EUC-JP-MS,
// which also maps the NEC row 13 characters, and converts between it and
// UCS-2 in one step (text of ASCII alone without iconv) to the same bytes;
// a text that fails there is done again through UTF-8, so that a failure
// leaves the same result, errno and output as the way through UTF-8 does
// (bytes past the output position may differ). The converters are opened on
// first use, for the locale in force then, and kept for the process; a
// converter that cannot be opened fails every later call in its direction.
#pragma once

#include <cstddef>
#include <cstdint>

#include "aux_codec.h"

// Converts from_len bytes of locale text to UCS-2, writing at *to and moving
// *to and *to_left on. A leading U+FEFF in the output is removed. Returns 0 on
// success, -1 on failure with errno set (EILSEQ invalid or unmappable input,
// EINVAL input ends inside a character, E2BIG output space exhausted, EBADF no
// converter); the output then holds what was converted before the failure.
int IIimpConvertToUTF16(const char* from, size_t from_len, char** to, size_t* to_left);

// Converts from_len bytes of UCS-2 to locale text; otherwise as above.
int IIimpConvertFromUTF16(const char* from, size_t from_len, char** to, size_t* to_left);

// The same conversions, also moving the input pointer and count on.
int mb_utf16(const char** from, size_t* from_left, char** to, size_t* to_left);
int utf16_mb(const char** from, size_t* from_left, char** to, size_t* to_left);

// The conversion the long way through UTF-8 alone, to check the one-step
// converters against: to_ucs2_way nonzero as IIimpConvertToUTF16, else as
// IIimpConvertFromUTF16.
int aux_conv_via_utf8(int to_ucs2_way, const char* from, size_t from_len, char** to,
                      size_t* to_left);

// 1 when the converters of that direction are open and convert in one step
// (under EUC-JP), else 0.
int aux_conv_is_direct(int to_ucs2_way);

// Closes the converters; the next conversion opens them again for the locale
// then in force.
void aux_conv_close();

// Encodes msg (strings in the locale encoding) as a customizer -> server
// property into *buf, growing it with realloc when it is too small; it never
// shrinks. Returns the number of bytes of the property, or 0 when the message
// cannot be sent: a string that does not convert completely or whose UCS-2
// form is over 65535 bytes, a bad count, or no memory (then *buf_size becomes
// 0). Each refusal prints a line on standard error.
size_t aux_build_to_server(const aux_data_t* msg, uint32_t class_atom, unsigned char** buf,
                           size_t* buf_size);

// Builds a draw record from a decoded server -> customizer property: type
// AUX_DRAW, im and ic from the header, the given index and name, the integers
// copied, every string converted to the locale encoding and NUL-terminated.
// A string that fails to convert is kept as far as it got (with a line on
// standard error). Returns 1, or 0 when memory runs out (out then holds
// nothing to release). Release the record with aux_data_release.
int aux_data_from_wire(const AuxWireMsg* wire, int aux_index, const char* aux_name,
                       aux_data_t* out);

void aux_data_release(aux_data_t* rec);
