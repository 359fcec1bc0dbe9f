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

# The customizer keeps its text in EUC-JP.
unset LC_ALL
export LANG=ja_JP.eucJP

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
xwd -root -silent | /usr/bin/convert xwd:- -crop 680x400+0+0 png:"$shot"
echo "demo: screenshot of the style list window: $shot"
echo "demo: settings in $demo/users/$user, server log in $demo/server.log"
