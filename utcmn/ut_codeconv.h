// JIS X 0208 / EUC-JP / Shift_JIS arithmetic and the half-width <-> full-width
// conversions of kana and ASCII.
#pragma once

// Low 16 bits of x with their two bytes exchanged.
unsigned short chg_hi_low(unsigned int x);

unsigned short jiseuc2(unsigned short jis);   // (jis + 0x8080) mod 0x10000
unsigned short jissft2(unsigned short jis);   // JIS to Shift_JIS
unsigned short mconve(unsigned short sjis);   // Shift_JIS to JIS
unsigned short eucsjis2(unsigned short euc);  // jissft2(euc & 0x7F7F)

// Half-width to full-width helpers (see hkcvt).
int chkdaku2(int mode, unsigned char c, unsigned char next);
int dakschk2(unsigned char c, unsigned char next);
unsigned short kconve(unsigned short code);

// len half-width bytes (stopping at a 0 byte) to full-width EUC, two bytes a
// character, no terminator. mode 0 katakana, 1 hiragana. Returns bytes written.
int hkcvt(int mode, const char* src, int len, char* dst);

// Full-width to half-width helpers (see Z2H).
void sconve(unsigned short* code);
void lower_case_chr(unsigned char* c);
void conve_lower_ank(char* p, int n);

// Terminated Shift_JIS string to half-width bytes with ASCII letters lower-cased;
// a character with no half-width form becomes 0xFF 0xFF. dst needs room for
// 2 * strlen(src) + 1 bytes. Terminates dst and returns its length.
int Z2H(const char* src, char* dst);
