// The server's end of the aux wire: properties from the customizer checked
// and decoded, messages to the customizer encoded. Text is converted between
// EUC-JP (EUC-JP-MS) and UCS-2, under every locale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "aux_codec.h"
#include "server_core.h"

// Decodes a customizer -> server property of size bytes. Refused (0 and
// *why) when it is shorter than its header or than the integers and strings
// its counts declare, when its class atom is not class_atom, or when a
// string has an odd byte length, does not convert completely, or holds
// U+0000. On success *wire views data and *msg holds the converted message.
int ImDecodeRequest(const unsigned char* data, size_t size, uint32_t class_atom, AuxWireMsg* wire,
                    ImMessage* msg, const char** why);

// Encodes msg as a draw message (type 2) for the customizer, taking the
// strings' UCS-2 forms from msg.ucs2 when it holds one for every string.
// Returns 1 with
// *bytes, or 0 with *why when a string does not convert completely or the
// message exceeds the wire's counts and lengths; nothing is ever sent cut.
int ImEncodeDraw(const ImMessage& msg, uint32_t class_atom, int aux_index,
                 std::vector<unsigned char>* bytes, const char** why);

// The largest reply, encoded, that goes out on a display whose requests may
// be max_request_words long (XExtendedMaxRequestSize, or XMaxRequestSize
// without big requests): what one ChangeProperty request carries, less
// IM_REPLY_ROOM. 0 when nothing fits.
size_t ImReplyLimit(long max_request_words);

// Encodes a start (AUX_START) or done (AUX_DONE) message as a property.
int ImEncodeControl(int type, uint32_t class_atom, int aux_index, int im, int ic,
                    std::vector<unsigned char>* bytes);

// 1 when text converts completely to UCS-2 and fits one string of the wire,
// with its UCS-2 form in *ucs2 (to go into ImMessage::ucs2); else 0.
int ImWireText(const std::string& text, std::string* ucs2);

// 1 when text converts completely to UCS-2 and fits one string of the wire.
int ImTextConvertible(const std::string& text);

// Converts EUC-JP text to UCS-2; 1, or 0 when it does not convert completely.
int ImToUcs2(const std::string& text, std::string* ucs2);
