// Hexadecimal digits read eight at a time, for the table texts of style
// files, which are long runs of four-digit numbers.
#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The same for sixteen bytes and four numbers, out[0] first.
inline bool aut_hex16(const unsigned char* p, uint16_t* out) {
#if defined(__SSE2__)
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // Signed compares: bytes of 0x80 and above are negative, below '0'.
    const __m128i lower = _mm_or_si128(v, _mm_set1_epi8(0x20));  // 'A'-'F' as 'a'-'f'
    const __m128i digit = _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8('0' - 1)),
                                        _mm_cmplt_epi8(v, _mm_set1_epi8('9' + 1)));
    const __m128i letter = _mm_and_si128(_mm_cmpgt_epi8(lower, _mm_set1_epi8('a' - 1)),
                                         _mm_cmplt_epi8(lower, _mm_set1_epi8('f' + 1)));
    if (_mm_movemask_epi8(_mm_or_si128(digit, letter)) != 0xFFFF) return false;
    // Digit values: the low four bits, plus 9 for a letter (bit 6 set).
    const __m128i bit6 = _mm_and_si128(_mm_srli_epi16(v, 6), _mm_set1_epi8(1));
    const __m128i n = _mm_add_epi8(_mm_and_si128(v, _mm_set1_epi8(0x0F)),
                                   _mm_add_epi8(bit6, _mm_slli_epi16(bit6, 3)));
    // Two digits in each 16-bit lane, the first one high, then two such
    // bytes in each 32-bit lane.
    const __m128i pairs = _mm_or_si128(_mm_slli_epi16(_mm_and_si128(n, _mm_set1_epi16(0x00FF)), 4),
                                       _mm_srli_epi16(n, 8));
    const __m128i quads = _mm_or_si128(
        _mm_slli_epi32(_mm_and_si128(pairs, _mm_set1_epi32(0xFFFF)), 8), _mm_srli_epi32(pairs, 16));
    uint32_t v32[4];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(v32), quads);
    for (int i = 0; i < 4; ++i) out[i] = static_cast<uint16_t>(v32[i]);
    return true;
#else
    return aut_hex8(p, &out[0], &out[1]) && aut_hex8(p + 8, &out[2], &out[3]);
#endif
}

// Writes four numbers as sixteen lower-case hexadecimal digits at out (no
// terminator), v[0] first, four digits each.
inline void aut_put_hex16(const uint16_t* v, char* out) {
#if defined(__SSE2__)
    const __m128i x = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(v));
    // Each number's high byte first, then its digits in order.
    const __m128i bytes = _mm_or_si128(_mm_slli_epi16(x, 8), _mm_srli_epi16(x, 8));
    const __m128i low4 = _mm_set1_epi8(0x0F);
    const __m128i n = _mm_unpacklo_epi8(_mm_and_si128(_mm_srli_epi16(bytes, 4), low4),
                                        _mm_and_si128(bytes, low4));
    const __m128i letters =
        _mm_and_si128(_mm_cmpgt_epi8(n, _mm_set1_epi8(9)), _mm_set1_epi8('a' - '0' - 10));
    const __m128i text = _mm_add_epi8(_mm_add_epi8(n, _mm_set1_epi8('0')), letters);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), text);
#else
    static const char kDigits[] = "0123456789abcdef";
    for (int i = 0; i < 4; ++i)
        for (int d = 0; d < 4; ++d) out[4 * i + d] = kDigits[(v[i] >> (12 - 4 * d)) & 0xF];
#endif
}
