#!/usr/bin/env bash
# The one test command: installs what is missing, configures, builds, runs
# every test tier (unit, x11, e2e) with a private Xvfb, and ends with ctest's
# summary. Extra arguments go to ctest, e.g. `scripts/test.sh -L unit` (which
# builds only the unit tests and starts no Xvfb).
# TEZU_BUILD_DIR picks the build folder; TEZU_SANITIZE=ON builds with ASan+UBSan.
set -euo pipefail
tezu_root=$(cd "$(dirname "$0")/.." && pwd)
build=${TEZU_BUILD_DIR:-$tezu_root/build}
sanitize=${TEZU_SANITIZE:-OFF}

bash "$tezu_root/scripts/install-deps.sh"

bench=ON
[ "$sanitize" = ON ] && bench=OFF
# Arguments that select the unit label alone (-L unit, -Lunit,
# --label-regex unit) need neither the programs nor an X server.
unit_only=0
labels=()
args=("$@")
for ((i = 0; i < ${#args[@]}; i++)); do
  case "${args[i]}" in
    -L | --label-regex) labels+=("${args[i + 1]:-}"); i=$((i + 1)) ;;
    --label-regex=*) labels+=("${args[i]#--label-regex=}") ;;
    -L*) labels+=("${args[i]#-L}") ;;
  esac
done
if [ "${#labels[@]}" -gt 0 ]; then
  unit_only=1
  for l in "${labels[@]}"; do [ "$l" = unit ] || unit_only=0; done
fi

cmake -S "$tezu_root" -B "$build" -DTEZU_SANITIZE="$sanitize" -DTEZU_BUILD_BENCH="$bench" >/dev/null
if [ "$unit_only" = 1 ]; then
  cmake --build "$build" -j "$(nproc)" --target unit_tests
else
  cmake --build "$build" -j "$(nproc)"
  # shellcheck source=scripts/xvfb.sh
  . "$tezu_root/scripts/xvfb.sh"
  start_xvfb
  trap stop_xvfb EXIT
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
status=0
ctest --test-dir "$build" --output-on-failure --timeout 300 -j "$(nproc)" "$@" || status=$?
exit $status
