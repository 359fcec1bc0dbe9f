// Folder listings for the add-style dialog's file chooser.
#pragma once

#include <string>
#include <vector>

enum { DIR_PATTERN_MAX = 255 };

// Names of the regular files (links are not followed) in the open folder
// dirfd that match the glob pattern as fnmatch reads it; a leading "." must
// be matched by a "." in the pattern. Sorted in byte order. Returns 1, or 0
// with *why when the pattern is empty, holds "/" or is over DIR_PATTERN_MAX
// bytes, or the folder cannot be read.
int ListDirectory(int dirfd, const char* pattern, std::vector<std::string>* names,
                  const char** why);
