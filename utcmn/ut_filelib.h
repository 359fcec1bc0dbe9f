// File existence test.
#pragma once

// 0 regular file; 1 not a regular file, missing or other failure;
// 2 bad address; 3 permission denied; 4 bad descriptor.
int find_file(const char* path);
