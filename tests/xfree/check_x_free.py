"""Fails when a source of the X-free libraries depends on an X header.

Each description file (written by CMake, one per target) names the target's
folder, sources, include folders, definitions and options. Every source is run
through the compiler's dependency output (-M, which follows every #include,
ours and the system's), and any dependency inside an X11, Xm, Xbae or Mrm
folder is reported with the chain of includes that brought it in.

Exit status: 0 clean, 1 an X header was found, 2 the check could not run.
With --expect-x the check is turned round (a control): every source must be
found to depend on an X header.
"""

import argparse
import os
import shlex
import subprocess
import sys

X_FOLDERS = {"X11", "Xm", "Xbae", "Mrm"}
SOURCE_SUFFIXES = (".c", ".cc", ".cpp", ".cxx")


def read_description(path):
    desc = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            key, _, rest = line.rstrip("\n").partition("\t")
            desc[key] = [v for v in rest.split("\t") if v]
    return desc


def is_x_header(path):
    return any(part in X_FOLDERS for part in os.path.normpath(path).split(os.sep)[:-1])


def parse_depfile(text):
    """Files named by make-style dependency output, after the target name."""
    text = text.replace("\\\n", " ")
    _, _, rest = text.partition(": ")
    files, current, i = [], "", 0
    while i < len(rest):
        c = rest[i]
        if c == "\\" and i + 1 < len(rest) and rest[i + 1] == " ":
            current += " "
            i += 2
            continue
        if c.isspace():
            if current:
                files.append(current)
            current = ""
        else:
            current += c
        i += 1
    if current:
        files.append(current)
    return files


def include_chain(tree, header):
    """The includes leading to header, from the -H listing (". a", ".. b")."""
    stack = []
    for line in tree.splitlines():
        dots = len(line) - len(line.lstrip("."))
        if dots == 0 or not line[dots:].startswith(" "):
            continue
        name = line[dots + 1 :]
        del stack[dots - 1 :]
        stack.append(name)
        if os.path.realpath(name) == os.path.realpath(header):
            return stack
    return [header]


def check_source(compiler, flags, desc, source):
    cmd = [compiler] + flags
    cmd += ["-I" + d for d in desc.get("includes", [])]
    cmd += ["-D" + d for d in desc.get("defines", [])]
    cmd += desc.get("options", [])
    cmd += ["-M", "-MT", "deps", "-H", source]
    run = subprocess.run(cmd, capture_output=True, text=True, errors="replace")
    if run.returncode != 0:
        raise RuntimeError(f"{shlex.join(cmd)}\n{run.stderr}")
    deps = parse_depfile(run.stdout)
    if not deps or os.path.realpath(deps[0]) != os.path.realpath(source):
        raise RuntimeError(f"no dependency list for {source}:\n{run.stdout}")
    x = [d for d in deps if is_x_header(d)]
    return include_chain(run.stderr, x[0]) if x else None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--compiler", required=True)
    ap.add_argument("--flags", default="", help="flags for every source, one string")
    ap.add_argument("--expect-x", action="store_true")
    ap.add_argument("descriptions", nargs="+")
    args = ap.parse_args()
    flags = shlex.split(args.flags)

    checked, failures = 0, []
    for path in args.descriptions:
        desc = read_description(path)
        target = desc.get("target", ["?"])[0]
        folder = desc.get("dir", [""])[0]
        sources = [
            s if os.path.isabs(s) else os.path.join(folder, s)
            for s in desc.get("sources", [])
            if s.endswith(SOURCE_SUFFIXES)
        ]
        if not sources:
            print(f"{path}: target {target} lists no sources", file=sys.stderr)
            return 2
        for source in sources:
            try:
                chain = check_source(args.compiler, flags, desc, source)
            except RuntimeError as e:
                print(f"cannot check {source} of {target}:\n{e}", file=sys.stderr)
                return 2
            checked += 1
            if args.expect_x and chain is None:
                failures.append(f"{target}: {source} was not found to use an X header")
            elif not args.expect_x and chain is not None:
                failures.append(
                    f"{target}: {source} includes an X header:\n    "
                    + "\n    -> ".join([source] + chain)
                )

    for f in failures:
        print(f)
    if failures:
        if not args.expect_x:
            print(
                "Code that needs X belongs in the widget layer (tezu_ui); see "
                "customize/CMakeLists.txt for where window sources are listed."
            )
        return 1
    kind = "use X as expected" if args.expect_x else "are free of X headers"
    print(f"{checked} sources of {len(args.descriptions)} targets {kind}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
