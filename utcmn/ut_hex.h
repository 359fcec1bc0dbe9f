// Hexadecimal digits read eight at a time, for the table texts of style
// files, which are long runs of four-digit numbers.
#pragma once

#include <cstdint>
#include <cstring>

// When the eight bytes at p are all hexadecimal digits (either case), stores
// the two four-digit numbers they spell in *first and *second and returns
// true; otherwise stores nothing and returns false (so does a big-endian
// build, whose callers then read digit by digit).
inline bool aut_hex8(const unsigned char* p, uint16_t* first, uint16_t* second) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    uint64_t x;
    std::memcpy(&x, p, 8);
    const uint64_t ones = 0x0101010101010101ull, high = 0x8080808080808080ull;
    if (x & high) return false;
    // Per byte below 0x80, bit 7 set when the byte is at least lo, or above
    // hi; no carry reaches the next byte.
    auto at_least = [&](uint64_t v, unsigned lo) { return (v + (0x80 - lo) * ones) & high; };
    auto above = [&](uint64_t v, unsigned hi) { return (v + (0x7F - hi) * ones) & high; };
    const uint64_t lower = x | 0x20 * ones;  // 'A'-'F' as 'a'-'f'
    const uint64_t digit = at_least(x, '0') & ~above(x, '9');
    const uint64_t letter = at_least(lower, 'a') & ~above(lower, 'f');
    if ((digit | letter) != high) return false;
    // Digit values: the low four bits, plus 9 for a letter.
    const uint64_t n = (x & 0x0F * ones) + 9 * ((x >> 6) & ones);
    // Bytes 0, 2, 4 and 6 hold two digits each, the first one high.
    const uint64_t t = ((n << 4) | (n >> 8)) & 0x00FF00FF00FF00FFull;
    *first = static_cast<uint16_t>(((t & 0xFF) << 8) | ((t >> 16) & 0xFF));
    *second = static_cast<uint16_t>((((t >> 32) & 0xFF) << 8) | ((t >> 48) & 0xFF));
    return true;
#else
    (void)p;
    (void)first;
    (void)second;
    return false;
#endif
}
