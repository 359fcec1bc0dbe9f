// Reading profile files (bracketed sections, key=value lines).
#pragma once

// Copies the value of key in section of the profile file at path into buffer
// (at most size - 1 bytes, terminated), or default when absent. Returns the
// number of bytes stored.
int GetPrivateProfileString(const char* section, const char* key, const char* def, char* buffer,
                            int size, const char* path);
