// Text conversion for the aux link (the program's EUC-JP text <-> UCS-2 in
// host byte order), and building and taking apart whole messages with it.
//
// The program's text is EUC-JP under every locale, so the link converts
// EUC-JP-MS (EUC-JP with the NEC row 13 characters) whatever the locale's
// code set: a UTF-8 desktop changes only how the widgets show the text.
// The converters go one step between EUC-JP-MS and UCS-2 (text of ASCII
// alone without iconv); a text that fails there is done again the long way,
// EUC-JP-MS -> UTF-8 -> UCS-2 and back in chunks through a 4096-byte buffer,
// so that a failure leaves the same result, errno and output as that way
// does (bytes past the output position may differ). The converters are
// opened on first use and kept for the process; a converter that cannot be
// opened fails every later call in its direction.
#pragma once

#include <cstddef>
#include <cstdint>

#include "aux_codec.h"

// The code set of text on the program's side of the link.
#define AUX_LINK_CODESET "EUC-JP-MS"
// Bytes of EUC-JP-MS one UCS-2 unit can become at most.
enum { AUX_LINK_MAX_CHAR = 3 };

// Converts from_len bytes of EUC-JP-MS text to UCS-2, writing at *to and moving
// *to and *to_left on. A leading U+FEFF in the output is removed. Returns 0 on
// success, -1 on failure with errno set (EILSEQ invalid or unmappable input,
// EINVAL input ends inside a character, E2BIG output space exhausted, EBADF no
// converter); the output then holds what was converted before the failure.
int IIimpConvertToUTF16(const char* from, size_t from_len, char** to, size_t* to_left);

// Converts from_len bytes of UCS-2 to EUC-JP-MS text; otherwise as above.
int IIimpConvertFromUTF16(const char* from, size_t from_len, char** to, size_t* to_left);

// The same conversions, also moving the input pointer and count on.
int mb_utf16(const char** from, size_t* from_left, char** to, size_t* to_left);
int utf16_mb(const char** from, size_t* from_left, char** to, size_t* to_left);

// The conversion the long way through UTF-8 alone, to check the one-step
// converters against: to_ucs2_way nonzero as IIimpConvertToUTF16, else as
// IIimpConvertFromUTF16.
int aux_conv_via_utf8(int to_ucs2_way, const char* from, size_t from_len, char** to,
                      size_t* to_left);

// 1 when the converters of that direction are open and convert in one step,
// else 0.
int aux_conv_is_direct(int to_ucs2_way);

// Closes the converters; the next conversion opens them again.
void aux_conv_close();

// Encodes msg (strings in EUC-JP) as a customizer -> server
// property into *buf, growing it with realloc when it is too small; it never
// shrinks. Returns the number of bytes of the property, or 0 when the message
// cannot be sent: a string that does not convert completely or whose UCS-2
// form is over 65535 bytes, a bad count, or no memory (then *buf_size becomes
// 0). Each refusal prints a line on standard error.
size_t aux_build_to_server(const aux_data_t* msg, uint32_t class_atom, unsigned char** buf,
                           size_t* buf_size);

// Builds a draw record from a decoded server -> customizer property: type
// AUX_DRAW, im and ic from the header, the given index and name, the integers
// copied, every string converted to EUC-JP and NUL-terminated.
// A string that fails to convert is kept as far as it got (with a line on
// standard error). Returns 1, or 0 when memory runs out (out then holds
// nothing to release). Release the record with aux_data_release.
int aux_data_from_wire(const AuxWireMsg* wire, int aux_index, const char* aux_name,
                       aux_data_t* out);

void aux_data_release(aux_data_t* rec);
