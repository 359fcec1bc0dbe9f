// Scratch folders and file helpers for the server's tests.
#pragma once

#include <dirent.h>
#include <ftw.h>
#include <langinfo.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "profile.h"

// A fresh folder under /tmp, removed with everything in it.
class ScratchDir {
public:
    ScratchDir() {
        char tmpl[] = "/tmp/tezu-imsrv-XXXXXX";
        if (mkdtemp(tmpl)) path_ = tmpl;
    }
    ~ScratchDir() {
        if (!path_.empty()) {
            nftw(path_.c_str(), Remove, 16, FTW_DEPTH | FTW_PHYS);
        }
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    static int Remove(const char* p, const struct stat*, int, struct FTW*) {
        ::remove(p);
        return 0;
    }
    std::string path_;
};

inline bool FileExists(const std::string& path) {
    return access(path.c_str(), F_OK) == 0;
}

// Content of a file; "<missing>" when it cannot be opened.
inline std::string ReadAll(const std::string& path) {
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return "<missing>";
    std::string s;
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    fclose(f);
    return s;
}

inline void WriteAll(const std::string& path, const std::string& data) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return;
    fwrite(data.data(), 1, data.size(), f);
    fclose(f);
}

// What the customizer's profile reader finds.
inline std::string ProfileValue(const std::string& path, const std::string& section,
                                const std::string& key, const char* def = "<absent>") {
    std::vector<char> buf(20000);
    int n = GetPrivateProfileString(section.c_str(), key.c_str(), def, buf.data(),
                                    static_cast<int>(buf.size()), path.c_str());
    return std::string(buf.data(), n > 0 ? static_cast<size_t>(n) : 0);
}

// Every name in a folder but "." and "..", sorted.
inline std::vector<std::string> FolderNames(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (struct dirent* e = readdir(d)) {
            if (strcmp(e->d_name, ".") && strcmp(e->d_name, "..")) names.push_back(e->d_name);
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The link converters follow the locale; the test binary runs under the
// Japanese EUC locale (set in locale_env.cpp).
inline bool EucJpLocale() {
    return strcmp(nl_langinfo(CODESET), "EUC-JP") == 0;
}
