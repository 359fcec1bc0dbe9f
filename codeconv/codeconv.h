// UCS-2 to EUC-JP conversion: per-character and string forms, table driven.
#pragma once

#include <cstdint>

// Tables for the blocks U+0080-U+045F, U+2000-U+267F, U+3000-U+33FF,
// U+4E00-U+9FFF and U+FF00-U+FFFF, in that order (generated source).
extern const uint32_t pUCSTable16th[0x045F - 0x0080 + 1];
extern const uint32_t pUCSTable17th[0x267F - 0x2000 + 1];
extern const uint32_t pUCSTable18th[0x33FF - 0x3000 + 1];
extern const uint32_t pUCSTable19th[0x9FFF - 0x4E00 + 1];
extern const uint32_t pUCSTable20th[0xFFFF - 0xFF00 + 1];

// EUC code of one UCS-2 character (0x41, 0xA4A2, 0x8EB1, 0x8FB0A9), or defaultChar.
uint32_t code_ucs2euc(uint16_t ucs, uint16_t defaultChar);

// Bytes needed for code: 1 to 4 by its highest non-zero byte (0 has length 1).
int getMultiBytesLen(uint32_t code);

// Writes code as getMultiBytesLen(code) bytes, most significant first, no terminator.
void setMultiBytes(char* dst, uint32_t code);

// UCS-2 string to EUC-JP. srcLen < 1 converts the terminated source including
// its terminator. dst null measures (terminator counted when srcLen came from
// it); otherwise stores at most dstMax bytes (nothing when dstMax < 1) and
// returns the bytes stored, terminator excluded.
int ucs2euc(const uint16_t* src, int srcLen, char* dst, int dstMax, uint16_t defaultChar);
