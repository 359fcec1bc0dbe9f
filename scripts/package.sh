#!/usr/bin/env bash
# Builds the Debian package from the install rules (cpack -G DEB), checks
# that it holds what it must, and that it works once installed: it is
# unpacked into a throwaway root, the font folder from there goes on a private
# Xvfb's font path with xset fp+, and the server from there starts the
# customizer from there with a users folder in a temporary folder; the window
# must appear and the style list be served. Prints the package's path.
# TEZU_BUILD_DIR picks the build folder (default build, as scripts/test.sh).
set -euo pipefail
tezu_root=$(cd "$(dirname "$0")/.." && pwd)
build=${TEZU_BUILD_DIR:-$tezu_root/build}
wait_s=20

fail() {
  echo "package: FAIL: $*" >&2
  exit 1
}

bash "$tezu_root/scripts/install-deps.sh"
cmake -S "$tezu_root" -B "$build" >/dev/null
cmake --build "$build" -j "$(nproc)"
rm -f "$build"/tezu12_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
debs=("$build"/tezu12_*.deb)
[ -f "${debs[0]}" ] || fail "cpack made no package"
deb=${debs[0]}

# -- what the package holds ---------------------------------------------------
help_dir=usr/lib/im/locale/ja/zeroridide/help
expected=(
  usr/bin/tezu12-customizer usr/bin/tezu12-imserver
  usr/share/X11/app-defaults/TabBookTest
  usr/share/fonts/X11/tezu12/fonts.dir usr/share/fonts/X11/tezu12/fonts.alias
  usr/share/man/man1/tezu12-customizer.1.gz usr/share/man/man1/tezu12-imserver.1.gz
)
for page in "$tezu_root"/help/*.html; do
  expected+=("$help_dir/$(basename "$page")")
done
# A program the build makes beside these comes with its manual page.
if [ -n "$(find "$build" -name tezu12-style -type f -perm -u+x -print -quit)" ]; then
  expected+=(usr/bin/tezu12-style usr/share/man/man1/tezu12-style.1.gz)
fi
listing=$(dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./||')
for path in "${expected[@]}"; do
  grep -qx "$path" <<<"$listing" || fail "$path is not in the package"
done
depends=$(dpkg-deb -f "$deb" Depends)
for dep in xfonts-intl-japanese libxm4 libxt6 libx11-6 libglib2.0-0 libc6; do
  grep -qE "(^|, )$dep( |,|$)" <<<"$depends" || fail "Depends lacks $dep: $depends"
done

root=$(mktemp -d "${TMPDIR:-/tmp}/tezu-pkg.XXXXXX")
server_pid=
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  stop_xvfb
  rm -rf "$root"
}
# shellcheck source=scripts/xvfb.sh
. "$tezu_root/scripts/xvfb.sh"
trap cleanup EXIT
dpkg-deb -x "$deb" "$root/fs"
fs=$root/fs

# The app-defaults' help base path is where the pages are installed.
basepath=$(sed -n 's/^\*helpBasepath:[[:space:]]*//p' "$fs/usr/share/X11/app-defaults/TabBookTest")
[ "$basepath" = "file:/$help_dir/" ] || fail "helpBasepath $basepath is not file:/$help_dir/"
for page in "$tezu_root"/help/*.html; do
  cmp -s "$page" "$fs/$help_dir/$(basename "$page")" || fail "$(basename "$page") differs from help/"
done
for page in tezu12-customizer tezu12-imserver; do
  zcat "$fs/usr/share/man/man1/$page.1.gz" | grep -q "^\.TH ${page^^} 1" ||
    fail "$page.1.gz is no manual page of $page"
done

# -- the installed programs under X --------------------------------------------
start_xvfb
# The customizer's font list must be found through the package's aliases.
xset fp- "$tezu_root/res/fonts"
xset fp+ "$fs/usr/share/fonts/X11/tezu12"
xset fp rehash
xlsfonts -fn '-dt-interface system-medium-r-normal-s--14-*' 2>/dev/null | grep -q jisx0208 ||
  fail "the package's font folder gives no interface font"

log=$root/server.log
users=$root/users
(
  unset LC_ALL
  export LANG=ja_JP.eucJP
  # The customizer reads the packaged application defaults.
  export XFILESEARCHPATH="$fs/usr/share/X11/app-defaults/%N"
  exec "$fs/usr/bin/tezu12-imserver" --users-dir "$users" --init-user --show \
    --customizer "$fs/usr/bin/tezu12-customizer" --log "$log" >"$root/server.out" 2>&1
) &
server_pid=$!

shown=
for _ in $(seq 1 $((wait_s * 10))); do
  if timeout 2 xdotool search --onlyvisible --class TabBookTest >/dev/null 2>&1; then
    shown=1
    break
  fi
  kill -0 "$server_pid" 2>/dev/null || break
  sleep 0.1
done
[ -n "$shown" ] || { cat "$root/server.out" >&2; fail "the customizer's window did not appear"; }

# The style list is served: the catalogue request is answered with the
# shipped styles, and the current style's key and romaji tables follow.
served=
for _ in $(seq 1 $((wait_s * 10))); do
  if grep -q '"ints":\[2305,[0-9-]*,2\]' "$log" 2>/dev/null; then
    served=1
    break
  fi
  sleep 0.1
done
[ -n "$served" ] || { cat "$root/server.out" >&2; fail "the style list was not served (log: $log)"; }
/usr/bin/python3 - "$log" "$users" <<'PY' || fail "the style list served is not the shipped one (log: $log)"
import json, os, sys
log, users = sys.argv[1:]
msgs = [json.loads(line) for line in open(log, encoding="utf-8")]
replies = [m for m in msgs if m.get("dir") == "out" and m.get("ints", [])[:3] == [2305, 31, 1]]
assert replies, "no catalogue reply"
styles = [s.split(",", 1) for s in replies[0]["strings"][3:] if s]
assert len(styles) == 12, "%d styles served" % len(styles)
for name, path in styles:
    assert path.startswith(users + "/") and os.path.isfile(path), path
asked = [m for m in msgs if m.get("dir") == "in" and m.get("ints", [])[:3] == [2306, 3, 2]]
assert asked and asked[0]["strings"][0] == styles[0][1], "current style's tables not asked for"
PY

echo "package: $deb"
