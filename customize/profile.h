// Reading profile files (bracketed sections, key=value lines).
#pragma once

#include <cstddef>
#include <cstdio>

// Copies the value of key in section of the profile file at path into buffer
// (at most size - 1 bytes, terminated), or default when absent. Returns the
// number of bytes stored.
int GetPrivateProfileString(const char* section, const char* key, const char* def, char* buffer,
                            int size, const char* path);

// The same over a file already open for reading (fp may be null: the default
// is stored), read from its current position; fp stays open.
int GetPrivateProfileStringFrom(const char* section, const char* key, const char* def, char* buffer,
                                int size, FILE* fp);

// Reads count keys of one section in a single pass over the file. buffers[i]
// (size bytes each) receives exactly what GetPrivateProfileString(section,
// keys[i], def, buffers[i], size, path) would store, and lengths[i] (when
// lengths is not null) what it would return. Returns the number of keys
// found in the file.
int GetPrivateProfileStrings(const char* section, const char* const* keys, int count,
                             const char* def, char* const* buffers, int size, const char* path,
                             int* lengths);

// The same over a file already open for reading (fp may be null: nothing is
// found), read from its current position; fp stays open.
int GetPrivateProfileStringsFrom(const char* section, const char* const* keys, int count,
                                 const char* def, char* const* buffers, int size, FILE* fp,
                                 int* lengths);

// The same over text[0..len), the bytes of a profile file already read: the
// lines are those a read of the file would give.
int GetPrivateProfileStringsIn(const char* section, const char* const* keys, int count,
                               const char* def, char* const* buffers, int size, const char* text,
                               size_t len, int* lengths);
