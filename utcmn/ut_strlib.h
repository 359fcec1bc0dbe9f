// Byte-string helpers for NUL-terminated EUC-JP text.
#pragma once

#include <cstddef>

size_t aut_strlen(const char* s);
char* aut_strcpy(char* dst, const char* src);
// Copies at most n bytes, pads with NUL up to n; no terminator when src has n bytes or more.
char* aut_strncpy(char* dst, const char* src, size_t n);
// Copies at most size - 1 bytes and always terminates (nothing when size is 0).
char* aut_strlcpy(char* dst, const char* src, size_t size);
char* aut_strcat(char* dst, const char* src);
int aut_strcmp(const char* a, const char* b);
int aut_strncmp(const char* a, const char* b, size_t n);
int aut_strnicmp(const char* a, const char* b, size_t n);
void* aut_memcpy(void* dst, const void* src, size_t n);
void* aut_memset(void* dst, int value, size_t n);
// Decimal text of value; dst needs 12 bytes.
char* aut_itoa(int value, char* dst);
// 1 when the byte starts a two-byte character (0x81-0xFF).
int aut_iskanji(unsigned char c);
// number in full-width digits, terminated; dst needs 2 * digits + 1 bytes.
void cnvNoToZenstr(char* dst, int number);
