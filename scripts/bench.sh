#!/usr/bin/env bash
# Builds the benchmarks optimised and runs each; every benchmark prints the
# ratio against its baseline measured in the same run.
# Usage: scripts/bench.sh [name...]   (names as in bench/bench_<name>.cpp)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TEZU_BENCH_BUILD_DIR:-$root/build-bench}
bash "$root/scripts/install-deps.sh" >/dev/null
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTEZU_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j "$(nproc)"
names=("$@")
if [ "${#names[@]}" -eq 0 ]; then
  for exe in "$build"/bench/bench_*; do
    [ -x "$exe" ] && names+=("$(basename "$exe" | sed 's/^bench_//')")
  done
fi
# The start-up and window benchmarks drive X programs: without a display
# they get a private Xvfb for the run.
for n in "${names[@]}"; do
  if [[ $n =~ ^(startup|keywin|rmjwin)$ ]] && [ -z "${DISPLAY:-}" ]; then
    tezu_root=$root
    # shellcheck source=scripts/xvfb.sh
    . "$root/scripts/xvfb.sh"
    start_xvfb
    trap stop_xvfb EXIT
    break
  fi
done
for n in "${names[@]}"; do
  echo "== bench $n"
  "$build/bench/bench_$n"
done
