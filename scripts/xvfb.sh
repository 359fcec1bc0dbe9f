# Sourced by scripts/test.sh and scripts/demo.sh: a private Xvfb on a free display.
# start_xvfb sets DISPLAY and XVFB_PID; stop_xvfb ends it and waits for it.
# TEZU_FONT_ALIASES=0 leaves the font alias folder res/fonts off the font path.

tezu_root=${tezu_root:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}

start_xvfb() {
  local n fp
  fp="/usr/share/fonts/X11/misc,/usr/share/fonts/X11/75dpi,/usr/share/fonts/X11/100dpi,built-ins"
  # The font alias folder, unless TEZU_FONT_ALIASES=0 (a stock font path).
  [ "${TEZU_FONT_ALIASES:-1}" = 0 ] || fp="$tezu_root/res/fonts,$fp"
  for n in $(seq 90 190); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp -noreset -fp "$fp" >"${XVFB_LOG:-/dev/null}" 2>&1 &
    XVFB_PID=$!
    local i
    for i in $(seq 1 100); do
      # Our own server must still be alive: another one may have won the number.
      if DISPLAY=":$n" xdpyinfo >/dev/null 2>&1 && kill -0 "$XVFB_PID" 2>/dev/null; then
        export DISPLAY=":$n"
        return 0
      fi
      kill -0 "$XVFB_PID" 2>/dev/null || break
      sleep 0.05
    done
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
  done
  echo "xvfb: no display could be started" >&2
  return 1
}

stop_xvfb() {
  if [ -n "${XVFB_PID:-}" ]; then
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=
  fi
}
