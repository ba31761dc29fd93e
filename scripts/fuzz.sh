#!/usr/bin/env bash
# Runs every fuzz target for SECONDS each (default 60), at most four at a time, from the asan
# preset's build (clang, ASan + UBSan, libFuzzer). Each target starts from its seeds
# (fuzz/corpus/TARGET and the shipped scenes, prefabs and scripts), its regression inputs and
# its dictionary (fuzz/TARGET.dict); new corpus entries go to a scratch directory, never into
# the tree. A crashing input
# is kept under build/asan/fuzz/findings/TARGET: copy it into fuzz/regressions/TARGET so CTest
# runs it from then on. Prints one line per target:
#   fuzz TARGET executions=N status=ok|FOUND
# and exits non-zero when any target found something.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
jobs="${FUZZ_JOBS:-4}"
[ "$jobs" -le 4 ] || jobs=4

cmake --preset asan >/dev/null
cmake --build --preset asan --target content_fuzz console_fuzz prefs_fuzz

build=build/asan/fuzz
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
targets=(content_fuzz console_fuzz prefs_fuzz)

run_one() {
  local t=$1
  local corpus="$work/$t/corpus" findings="$build/findings/$t"
  mkdir -p "$corpus" "$findings"
  for src in "fuzz/corpus/$t" "fuzz/regressions/$t"; do
    [ -d "$src" ] && cp -r "$src/." "$corpus/"
  done
  # The shipped files are seeds too (the same ones fuzz/CMakeLists.txt names).
  case $t in
    content_fuzz) find content/scenes content/resources -name '*.json' -exec cp {} "$corpus/" \; ;;
    console_fuzz) cp content/scripts/*.rfc "$corpus/" ;;
  esac
  local dict=()
  [ -f "fuzz/$t.dict" ] && dict=(-dict="fuzz/$t.dict")
  # detect_leaks stays on; a slow input (past 10 s) is a finding too.
  ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}" \
    "$build/$t" "$corpus" "${dict[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 \
      -max_len=65536 -print_final_stats=1 -artifact_prefix="$findings/" \
      >"$work/$t.log" 2>&1
}

pids=()
status=0
for t in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do sleep 1; done
  run_one "$t" &
  pids+=("$!")
done
i=0
for t in "${targets[@]}"; do
  result=ok
  if ! wait "${pids[$i]}"; then result=FOUND; status=1; fi
  i=$((i + 1))
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/$t.log" | grep -o '[0-9]*$' || echo 0)
  echo "fuzz $t executions=${execs:-0} status=$result"
  if [ "$result" != ok ]; then
    cp "$work/$t.log" "$build/findings/$t/fuzz.log"
    grep -E 'ERROR|SUMMARY|Test unit written' "$work/$t.log" | head -20 >&2 || true
    echo "fuzz: the whole output is in $build/findings/$t/fuzz.log" >&2
  fi
done
exit $status
