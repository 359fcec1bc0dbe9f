// The message log: one JSON object per line for every message in either
// direction and for every refused request.
//
//   {"dir":"in","type":"setvalue","im":1,"ic":1,"ints":[2306,3,2],"strings":["...",...]}
//   {"dir":"out","type":"draw","im":1,"ic":1,"ints":[2305,3,2],"strings":[...]}
//   {"dir":"out","type":"start","im":1,"ic":1}        (also "done")
//   {"dir":"in","dropped":"<reason>","bytes":N}        (a property not taken)
//   {"dir":"note","refused":1,"code":2306,"path":"...","text":"<reason>"}
//
// Strings are UTF-8 as they travelled (converted from the wire's UCS-2).
#pragma once

#include <cstddef>
#include <string>

#include "aux_codec.h"
#include "server_core.h"

// s (UTF-8) as a JSON string literal, quotes included: '"', '\' and control
// characters escaped.
std::string JsonString(const std::string& s);

// UCS-2 in host order to UTF-8. A surrogate unit (not UCS-2) and an odd
// last byte become U+FFFD.
std::string Ucs2ToUtf8(const unsigned char* text, size_t len);

// EUC-JP text to UTF-8; what does not convert becomes U+FFFD.
std::string LocaleToUtf8(const std::string& text);

// Line for a decoded message; dir "in" or "out", type "setvalue", "draw",
// "start" or "done". No newline.
std::string JsonMessageLine(const char* dir, const char* type, const AuxWireMsg& wire);
std::string JsonControlLine(const char* type, int im, int ic);
std::string JsonDroppedLine(const char* why, size_t bytes);
std::string JsonNoteLine(const ImNote& note);
