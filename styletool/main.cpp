// tezu12-style: exports, imports, compares and checks the key and romaji
// tables of style files from the command line.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "style_tool.h"
#include "style_tsv.h"

namespace {

// Printed to standard output, with status 0, for a lone --help or -h, and to standard error after
// a usage message; the exit codes it lists are the ones the functions below return.
const char kUsage[] =
    "usage: tezu12-style COMMAND FILE.sty [FILE.sty]\n"
    "\n"
    "  export-keys FILE.sty     write the key table as UTF-8 TSV to standard output\n"
    "  export-romaji FILE.sty   write the romaji table and its special rules as TSV\n"
    "  import-keys FILE.sty     replace the key table with the TSV on standard input\n"
    "  import-romaji FILE.sty   replace the romaji table with the TSV on standard input\n"
    "  diff A.sty B.sty         list what differs in keys, romaji and special rules\n"
    "  check FILE.sty           report what the customizer would reject or repair\n"
    "  --help                   show this text\n"
    "\n"
    "An import checks every line first and writes nothing on any error; it\n"
    "replaces the file in one step and keeps every other line as it was.\n"
    "Exit status: 0 success (diff: same; check: nothing rejected), 1 differences,\n"
    "findings or refused input, 2 usage or file errors.\n";

// Returns 2 so that callers can return its result as the exit status directly; message may be
// null, and then only the usage text is printed.
int Usage(const char* message) {
    if (message) fprintf(stderr, "tezu12-style: %s\n", message);
    fputs(kUsage, stderr);
    return 2;
}

// Returns 0 or 2. The flush is checked as well as the write, so an error surfacing only when
// buffered output is pushed out still gives 2; callers use `Out(...) ? 2 : r`.
int Out(const std::string& s) {
    if (fwrite(s.data(), 1, s.size(), stdout) != s.size() || fflush(stdout) != 0) {
        fprintf(stderr, "tezu12-style: cannot write standard output: %s\n", strerror(errno));
        return 2;
    }
    return 0;
}

// Reads standard input, at most TSV_INPUT_MAX bytes. 0 when it is longer or
// cannot be read.
int ReadInput(std::string* in) {
    // Reads with read() in 64 KiB chunks until end of input; EINTR is retried. The size test
    // follows each append, so exactly TSV_INPUT_MAX bytes pass and one byte more is refused.
    char buf[65536];
    for (;;) {
        ssize_t n = read(0, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            fprintf(stderr, "tezu12-style: cannot read standard input: %s\n", strerror(errno));
            return 0;
        }
        if (n == 0) return 1;
        in->append(buf, static_cast<size_t>(n));
        if (in->size() > TSV_INPUT_MAX) {
            fprintf(stderr, "tezu12-style: standard input is longer than %d bytes\n",
                    TSV_INPUT_MAX);
            return 0;
        }
    }
}

// Exit status: 2 when the file cannot be loaded (unreadable, or StyleLoad's -1 for another
// version), 1 when the table is rejected or cannot be turned into text, otherwise Out's result.
int Export(const char* path, bool keys) {
    static StyleTables t;
    std::string why;
    if (StyleLoad(path, &t, &why, keys ? STYLE_LOAD_KEYS : STYLE_LOAD_ROMAJI) != 1) {
        fprintf(stderr, "tezu12-style: %s\n", why.c_str());
        return 2;
    }
    const int state = keys ? t.key_state : t.rmj_state;
    const char* what = keys ? "key" : "romaji";
    if (state == STYLE_ENTRY_REJECTED) {
        fprintf(stderr,
                "tezu12-style: %s: the %s table is rejected by the customizer (see check)\n", path,
                what);
        return 1;
    }
    // A missing entry is only a warning: the default table that StyleLoad put in its place is
    // still written and the status stays 0.
    if (state == STYLE_ENTRY_MISSING)
        fprintf(stderr, "tezu12-style: %s: no %s table; the default table it stands for follows\n",
                path, what);
    std::string out;
    int ok = keys ? KeyTsvWrite(t.keys, &out) : RmjTsvWrite(t.rmj, t.shift.c_str(), &out);
    if (!ok) {
        fprintf(stderr, "tezu12-style: %s: the %s table cannot be written as text\n", path, what);
        return 1;
    }
    return Out(out);
}

// Standard input is read and parsed completely before the style file is opened, so a parse error
// (status 1, with every message) or an oversized input (status 2) leaves the file as it was.
int Import(const char* path, bool keys) {
    std::string in;
    if (!ReadInput(&in)) return 2;
    std::string errors, why;
    int ok;
    if (keys) {
        static KeyTable t;
        if (KeyTsvRead(in.data(), in.size(), path, &t, &errors)) {
            fputs(errors.c_str(), stderr);
            return 1;
        }
        ok = StyleImportKeys(path, t, &why);
    } else {
        static RmjTsv t;
        if (RmjTsvRead(in.data(), in.size(), path, &t, &errors)) {
            fputs(errors.c_str(), stderr);
            return 1;
        }
        ok = StyleImportRomaji(path, t, &why);
    }
    if (!ok) {
        fprintf(stderr, "tezu12-style: %s\n", why.c_str());
        return 2;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0)) {
        fputs(kUsage, stdout);
        return 0;
    }
    if (argc < 2) return Usage("no command given");
    const std::string cmd = argv[1];
    // Expected argc: program, command and one file, or two files for diff.
    const int want = cmd == "diff" ? 4 : 3;
    if (cmd != "export-keys" && cmd != "export-romaji" && cmd != "import-keys" &&
        cmd != "import-romaji" && cmd != "diff" && cmd != "check")
        return Usage(("unknown command \"" + cmd + "\"").c_str());
    // The count is checked only after the command is known, so an unknown command is reported as
    // such whatever the argument count.
    if (argc != want) return Usage(want == 4 ? "diff takes two files" : "give one style file");
    const char* path = argv[2];
    if (cmd == "export-keys") return Export(path, true);
    if (cmd == "export-romaji") return Export(path, false);
    if (cmd == "import-keys") return Import(path, true);
    if (cmd == "import-romaji") return Import(path, false);
    if (cmd == "check") {
        std::string report;
        int r = StyleCheck(path, &report);
        // With status 2 the report holds Load's reason, which already ends in a newline, so none
        // is added here.
        if (r == 2) {
            fprintf(stderr, "tezu12-style: %s", report.c_str());
            return 2;
        }
        return Out(report) ? 2 : r;
    }
    // Reached only for "diff", since every other command has returned above.
    std::string out, why;
    int r = StyleDiff(argv[2], argv[3], &out, &why);
    if (r == 2) {
        fprintf(stderr, "tezu12-style: %s\n", why.c_str());
        return 2;
    }
    return Out(out) ? 2 : r;
}
