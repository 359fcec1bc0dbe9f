// A style file written to a temporary path for one test, removed afterwards.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

class TempStyle {
public:
    // Lines of the file (EUC-JP), joined with line ends.
    explicit TempStyle(const std::string& body) {
        char name[] = "/tmp/rmjstyleXXXXXX";
        const int fd = mkstemp(name);
        EXPECT_GE(fd, 0);
        path_ = name;
        FILE* f = fdopen(fd, "w");
        std::fputs(body.c_str(), f);
        std::fclose(f);
    }
    ~TempStyle() { unlink(path_.c_str()); }
    const char* path() const { return path_.c_str(); }

    // A style file of this version with the given customization lines.
    static std::string Body(const std::string& custom, const char* version = "4.00") {
        return std::string("[環境]\nIDCode=TEZUSTYLE12\nVersion=") + version +
               "\nRevision=1.00\n[カスタマイズ]\n" + custom + "[その他]\nキー=x\n";
    }

private:
    std::string path_;
};
