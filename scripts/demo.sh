#!/usr/bin/env bash
# The one run command: installs what is missing, builds, prepares a demo users
# folder and starts the stand-in input method server, which starts the
# customizer and shows its window. Under a desktop (DISPLAY set) the window
# appears and the server runs until you press Ctrl-C; without DISPLAY it runs
# under a private Xvfb, saves a screenshot and prints where.
# Help opens the pages in help/ of this checkout.
# TEZU_DEMO_DIR picks the demo folder (default build/demo).
set -euo pipefail
tezu_root=$(cd "$(dirname "$0")/.." && pwd)
build=${TEZU_BUILD_DIR:-$tezu_root/build}
demo=${TEZU_DEMO_DIR:-$build/demo}

bash "$tezu_root/scripts/install-deps.sh"
cmake -S "$tezu_root" -B "$build" >/dev/null
cmake --build "$build" -j "$(nproc)" --target tezu12-customizer tezu12-imserver

server="$build/imserver/tezu12-imserver"
customizer="$build/customize/tezu12-customizer"
mkdir -p "$demo/users"
user=$(id -un)

# The programs keep their text in EUC-JP under every locale; the window shows
# it in the locale's code set. A UTF-8 desktop gets ja_JP.UTF-8, anything else
# the Japanese EUC locale.
codeset=$(locale charmap 2>/dev/null || true)
unset LC_ALL LC_CTYPE
if [ "$codeset" = UTF-8 ]; then
  export LANG=ja_JP.UTF-8
else
  export LANG=ja_JP.eucJP
fi
echo "demo: locale $LANG"
# Each run's log starts afresh.
rm -f "$demo/server.log"

# Help opens this checkout's pages: the customizer, started by the server
# with the server's environment, reads XENVIRONMENT's resources over its
# application defaults.
resources="$demo/customizer.resources"
printf '*helpBasepath: file:%s/help/\n' "$tezu_root" >"$resources"
export XENVIRONMENT="$resources"

args=(--users-dir "$demo/users" --user "$user" --init-user --show
      --customizer "$customizer" --log "$demo/server.log")

if [ -n "${DISPLAY:-}" ]; then
  echo "demo: settings in $demo/users/$user, server log in $demo/server.log"
  echo "demo: press Ctrl-C to stop"
  exec "$server" "${args[@]}"
fi

# shellcheck source=scripts/xvfb.sh
. "$tezu_root/scripts/xvfb.sh"
start_xvfb
server_pid=
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  stop_xvfb
}
trap cleanup EXIT

"$server" "${args[@]}" &
server_pid=$!

# Wait for the window, then for the style list to fill (the key and romaji
# reply is the last message of the start-up exchange).
for _ in $(seq 1 100); do
  timeout 2 xdotool search --onlyvisible --class TabBookTest >/dev/null 2>&1 && break
  sleep 0.1
done
for _ in $(seq 1 100); do
  grep -q '"ints":\[2305,[0-9-]*,2\]' "$demo/server.log" 2>/dev/null && break
  sleep 0.1
done
sleep 0.5
shot="$demo/screenshot.png"
# The window alone: cropped to its geometry.
wid=$(timeout 2 xdotool search --onlyvisible --class TabBookTest | head -n 1)
geometry=$(xwininfo -id "$wid" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
  /Width:/ {w=$NF} /Height:/ {h=$NF} END {printf "%dx%d+%d+%d", w, h, x, y}')
xwd -root -silent | /usr/bin/convert xwd:- -crop "$geometry" +repage png:"$shot"
echo "demo: screenshot of the style list window: $shot"
echo "demo: settings in $demo/users/$user, server log in $demo/server.log"
