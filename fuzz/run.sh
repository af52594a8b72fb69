#!/usr/bin/env bash
# Runs fuzz targets for a fixed time each, starting from the seeds and the crash files
# already kept in tests/data/fuzz/<target>/. A crash, timeout or memory blow-up fails the
# run and names the reproducer that libFuzzer saved.
#
# Usage: fuzz/run.sh [--build DIR] [--seconds N] [--parallel N] [--corpus DIR] [target...]
#   --build     the fuzz build (fuzz/build.sh), default build-fuzz
#   --seconds   time per target, default 20
#   --parallel  targets run at once, default 2
#   --corpus    keep each target's corpus in DIR/<target> across runs (default: a
#               temporary folder, removed afterwards)
#   target      names such as jpeg or load (default: every target built)
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=build-fuzz seconds=20 parallel=2 corpus_root=
while [ $# -gt 0 ]; do
  case $1 in
    --build) build=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --parallel) parallel=$2; shift 2 ;;
    --corpus) corpus_root=$2; shift 2 ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) break ;;
  esac
done
build=$(cd "$build" && pwd) || exit 2
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for exe in "$build"/fuzz/*_fuzz; do
    name=$(basename "$exe")
    targets+=("${name%_fuzz}")
  done
fi
[ -d "$build/seeds" ] || fuzz/make-seeds.sh "$build" "$build/seeds" || exit 1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
artifacts=$build/fuzz-artifacts
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
[ -x /usr/bin/llvm-symbolizer-14 ] && export ASAN_SYMBOLIZER_PATH=/usr/bin/llvm-symbolizer-14

run_one() {
  local target=$1 exe=$build/fuzz/$1_fuzz corpus
  corpus=${corpus_root:+$corpus_root/$target}
  corpus=${corpus:-$work/corpus-$target}
  mkdir -p "$corpus" "$artifacts/$target"
  rm -f "$artifacts/$target"/*
  for from in "$build/seeds/$target" "$root/tests/data/fuzz/$target"; do
    [ -d "$from" ] && cp -f "$from"/* "$corpus"/ 2>/dev/null
  done
  "$exe" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 \
         -artifact_prefix="$artifacts/$target/" "$corpus" >"$work/$target.log" 2>&1
  echo $? >"$work/$target.rc"
}

for target in "${targets[@]}"; do
  if [ ! -x "$build/fuzz/${target}_fuzz" ]; then
    echo "no fuzz target $target in $build/fuzz" >&2
    exit 2
  fi
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n; done
  run_one "$target" &
done
wait

failed=0
for target in "${targets[@]}"; do
  log=$work/$target.log
  summary=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -1 | sed -E 's/^#([0-9]+)[[:space:]]+DONE[[:space:]]+/\1 runs, /')
  if [ "$(cat "$work/$target.rc")" = 0 ]; then
    printf '%-12s ok      %s\n' "$target" "$summary"
    continue
  fi
  failed=1
  printf '%-12s FAILED\n' "$target"
  grep -E '^(==[0-9]+==ERROR|SUMMARY|.*runtime error|fuzz check failed|ALARM|.*out-of-memory)' "$log" | head -5
  found=$(sed -nE 's/.*Test unit written to (.*)$/\1/p' "$log")
  if [ -n "$found" ]; then
    echo "  reproducer: $found"
    echo "  replay it: $build/fuzz/${target}_fuzz $found"
  else
    tail -20 "$log"
  fi
done
exit $failed
