#!/usr/bin/env bash
# The one test command: installs what is missing, configures, builds, runs
# every test tier (unit, x11, e2e) with a private Xvfb, and ends with ctest's
# summary. Extra arguments go to ctest, e.g. `scripts/test.sh -L unit`.
# TEZU_BUILD_DIR picks the build folder; TEZU_SANITIZE=ON builds with ASan+UBSan.
set -euo pipefail
tezu_root=$(cd "$(dirname "$0")/.." && pwd)
build=${TEZU_BUILD_DIR:-$tezu_root/build}
sanitize=${TEZU_SANITIZE:-OFF}

bash "$tezu_root/scripts/install-deps.sh"

bench=ON
[ "$sanitize" = ON ] && bench=OFF
cmake -S "$tezu_root" -B "$build" -DTEZU_SANITIZE="$sanitize" -DTEZU_BUILD_BENCH="$bench" >/dev/null
cmake --build "$build" -j "$(nproc)"

# shellcheck source=scripts/xvfb.sh
. "$tezu_root/scripts/xvfb.sh"
start_xvfb
trap stop_xvfb EXIT

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
status=0
ctest --test-dir "$build" --output-on-failure --timeout 300 -j "$(nproc)" "$@" || status=$?
exit $status
