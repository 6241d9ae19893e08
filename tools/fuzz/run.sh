#!/usr/bin/env bash
# Builds the save codec's libFuzzer targets with clang (build/fuzz, apart from the main build) and
# runs each over its committed seed corpus, both at once. Any crash, leak, sanitizer report or
# broken round trip fails the run; the input that did it is kept in build/fuzz/artifacts/.
# Usage: tools/fuzz/run.sh [SECONDS] [TARGET...]     (SECONDS per target, default 15;
#        TARGET is nrbf or records, default both). Extra libFuzzer flags: FUZZ_FLAGS="-jobs=4 ...".
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"

seconds=${1:-15}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(nrbf records)

build=build/fuzz
mkdir -p "$build/artifacts"

# No clang is a failure, never a skip: deps.sh installs it.
if ! command -v clang++ >/dev/null; then
  echo "[fuzz] clang++ is missing: run tools/setup/deps.sh fuzz" >&2
  exit 1
fi
if ! ls "$(clang++ -print-runtime-dir)"/libclang_rt.fuzzer-*.a >/dev/null 2>&1; then
  echo "[fuzz] libFuzzer's runtime is missing: run tools/setup/deps.sh fuzz" >&2
  exit 1
fi

if ! { cmake -S tools/fuzz -B "$build" -DCMAKE_CXX_COMPILER=clang++ >"$build/configure.txt" 2>&1 &&
       cmake --build "$build" -j"${JOBS:-2}" >"$build/build.txt" 2>&1; }; then
  tail -40 "$build/configure.txt" "$build/build.txt"
  echo "[fuzz] build failed" >&2
  exit 1
fi

# The committed corpus is read only: libFuzzer writes what it finds into the first folder given.
pids=()
for t in "${targets[@]}"; do
  seeds=tests/persistence/corpus/$t
  if [ ! -x "$build/fuzz_$t" ] || [ ! -d "$seeds" ]; then
    echo "[fuzz] no target or no corpus for '$t'" >&2
    exit 1
  fi
  mkdir -p "$build/work/$t"
  # A small quarantine keeps ASan's memory under the RSS limit on long runs.
  ASAN_OPTIONS=quarantine_size_mb=32:detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$build/fuzz_$t" -rss_limit_mb=512 -malloc_limit_mb=64 -timeout=2 \
      -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$build/artifacts/$t-" \
      ${FUZZ_FLAGS:-} "$build/work/$t" "$seeds" >"$build/$t.log" 2>&1 &
  pids+=($!)
done

status=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  if wait "${pids[$i]}"; then
    runs=$(grep -m1 -E '^stat::number_of_executed_units:' "$build/$t.log" | awk '{print $2}')
    cov=$(grep -E '^#[0-9]+' "$build/$t.log" | tail -1 | grep -oE 'cov: [0-9]+' || true)
    echo "[fuzz] $t: ok, ${runs:-?} inputs in ${seconds}s, $cov"
  else
    status=1
    echo "[fuzz] $t: FAILED (log $build/$t.log)"
    grep -E 'ERROR|SUMMARY|runtime error|deadly signal|Test unit written' "$build/$t.log" | head -20
  fi
done
exit $status
