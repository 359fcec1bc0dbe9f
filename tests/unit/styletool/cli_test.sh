#!/usr/bin/env bash
# The tezu12-style command as an administrator's script runs it: exit
# statuses, standard input and output, messages on standard error, and the
# file left byte for byte as it was by a round trip or a refused import.
# Usage: cli_test.sh TEZU12-STYLE SHIPPED.sty
set -u
tool=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cp "$2" "$dir/a.sty"
cp "$2" "$dir/b.sty"
fails=0
expect() {  # expect STATUS DESCRIPTION -- command...
    local want=$1 what=$2
    shift 3
    "$@"
    local got=$?
    if [ "$got" -ne "$want" ]; then
        echo "FAIL: $what: exit $got, expected $want" >&2
        fails=$((fails + 1))
    fi
}

expect 0 "help" -- "$tool" --help >/dev/null
expect 2 "no command" -- "$tool" 2>/dev/null
expect 2 "unknown command" -- "$tool" frobnicate "$dir/a.sty" 2>/dev/null
expect 2 "diff with one file" -- "$tool" diff "$dir/a.sty" 2>/dev/null
expect 2 "missing file" -- "$tool" export-keys "$dir/none.sty" 2>/dev/null

"$tool" export-keys "$dir/a.sty" >"$dir/keys.tsv"
"$tool" export-romaji "$dir/a.sty" >"$dir/romaji.tsv"
expect 0 "import-keys of the export" -- "$tool" import-keys "$dir/a.sty" <"$dir/keys.tsv"
expect 0 "import-romaji of the export" -- "$tool" import-romaji "$dir/a.sty" <"$dir/romaji.tsv"
cmp -s "$2" "$dir/a.sty" || { echo "FAIL: round trip changed the file" >&2; fails=$((fails + 1)); }

printf 'ka\tｶ\t\nbad line\n' | cat "$dir/romaji.tsv" - >"$dir/bad.tsv"
expect 1 "refused import" -- "$tool" import-romaji "$dir/a.sty" <"$dir/bad.tsv" 2>"$dir/err"
lines=$(wc -l <"$dir/romaji.tsv")
grep -q "^$dir/a.sty:$((lines + 1)): this romaji is given twice" "$dir/err" &&
    grep -q "^$dir/a.sty:$((lines + 2)): expected 3 tab-separated fields" "$dir/err" ||
    { echo "FAIL: messages:" >&2; cat "$dir/err" >&2; fails=$((fails + 1)); }
cmp -s "$2" "$dir/a.sty" || { echo "FAIL: refused import wrote" >&2; fails=$((fails + 1)); }
[ -z "$(ls -A "$dir" | grep -v -e '^a.sty$' -e '^b.sty$' -e '\.tsv$' -e '^err$')" ] ||
    { echo "FAIL: files left behind: $(ls -A "$dir")" >&2; fails=$((fails + 1)); }

expect 0 "diff of equal styles" -- "$tool" diff "$dir/a.sty" "$dir/b.sty" >"$dir/out"
sed 's/^ka\tｶ\t$/ka\tｸ\t/' "$dir/romaji.tsv" | "$tool" import-romaji "$dir/b.sty"
expect 1 "diff after a change" -- "$tool" diff "$dir/a.sty" "$dir/b.sty" >"$dir/out"
grep -qx 'romaji: ka: ｶ -> ｸ' "$dir/out" || { echo "FAIL: diff said:" >&2; cat "$dir/out" >&2; fails=$((fails + 1)); }
expect 0 "check of a good file" -- "$tool" check "$dir/b.sty" >/dev/null
printf '[x]\n' >"$dir/b.sty"
expect 1 "check of a file that is no style" -- "$tool" check "$dir/b.sty" >/dev/null
expect 2 "diff with a file that is no style" -- "$tool" diff "$dir/a.sty" "$dir/b.sty" 2>/dev/null

[ "$fails" -eq 0 ] && echo "all passed"
exit $((fails > 0))
