#!/usr/bin/env bash
# Times tamsel-convert on synthetic RW5 jobs of 100 thousand, 1 million and 5 million lines
# against merely copying (cat) and counting (wc -l) the same warm file, and compares the
# converter's peak memory with 1.5 x input + 32 MB. Builds nothing: build the targets
# tamsel-convert, tamsel-gen-rw5 and tamsel-measure first.
#
# usage: bench/run-large-file.sh [BUILD_DIR]        (default: build/release in the repository)
# The jobs and every output go to $TAMSEL_BENCH_DIR (default $TMPDIR/tamsel-large-files); the
# jobs are generated once and reused. TAMSEL_BENCH_RUNS sets the runs per command (default 5),
# TAMSEL_BENCH_SIZES the line counts (default "100000 1000000 5000000").
set -euo pipefail
export LC_ALL=C

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$repo/build/release}
work=${TAMSEL_BENCH_DIR:-${TMPDIR:-/tmp}/tamsel-large-files}
runs=${TAMSEL_BENCH_RUNS:-5}
read -r -a sizes <<< "${TAMSEL_BENCH_SIZES:-100000 1000000 5000000}"

generate=$build/bench/tamsel-gen-rw5
measure=$build/bench/tamsel-measure
convert=$build/cli/tamsel-convert
for tool in "$generate" "$measure" "$convert"; do
  if [[ ! -x $tool ]]; then
    echo "run-large-file.sh: $tool is missing; build tamsel-convert, tamsel-gen-rw5 and tamsel-measure in $build first" >&2
    exit 2
  fi
done
mkdir -p "$work"
exec 3>&2  # the terminal's standard error, for messages from inside redirected runs

# Inputs: generated once, again only when the generator has been rebuilt since.
for n in "${sizes[@]}"; do
  job=$work/job-$n.rw5
  if [[ ! -s $job || $generate -nt $job ]]; then
    echo "generating $job" >&2
    "$generate" "$n" "$job"
  fi
done

# run REPORT COMMAND...: one measured run; its "wall cpu kib" line is appended to REPORT.
run() {
  local report=$1
  shift
  if ! "$measure" -o "$work/last.measure" "$@"; then
    echo "run-large-file.sh: failed: $*" >&3
    if [[ -s $work/convert.log ]]; then tail -n 5 "$work/convert.log" >&3; fi
    exit 1
  fi
  cat "$work/last.measure" >> "$report"
}

# median FILE COLUMN: the median of one column of a report.
median() {
  sort -g -k "$2,$2" "$1" | awk -v c="$2" '{ v[NR] = $c } END {
    if (NR % 2) print v[(NR + 1) / 2]; else printf "%.6f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# ratio A B [DECIMALS]
ratio() { awk -v a="$1" -v b="$2" -v d="${3:-1}" 'BEGIN { if (b > 0) printf "%.*f", d, a / b; else printf "-" }'; }

declare -A wall cpu
printf 'Large-file timing: medians of %d runs on the same warm file, wall-clock seconds.\n' "$runs"
printf 'off: tamsel-convert FILE   all: tamsel-convert --debug --keep-stats --summary FILE\n\n'
printf '%9s %8s | %8s %8s %8s %8s | %8s %8s %8s %8s | %8s %8s | %9s %9s %9s %s\n' \
  lines "in MB" off all cat "wc -l" "off/cat" "off/wc" "all/cat" "all/wc" "off cpu" "all cpu" \
  "off MB" "all MB" "bound MB" ""
for n in "${sizes[@]}"; do
  job=$work/job-$n.rw5
  reports=$work/reports-$n
  rm -rf "$reports"
  mkdir -p "$reports"
  output=${job%.rw5}.gps
  for ((i = 0; i < runs; i++)); do
    # Every command writes a new file: the shell empties cat's output before cat starts, so
    # the converter's output of the run before is removed before it starts too (replacing
    # it would add the freeing of that file's pages to the run). The input is read into
    # the page cache again before each run, as something else may have pushed it out. Each
    # command starts with the disk idle (sync): the runs before it leave up to 90 MB on its
    # way to the disk, which a run that flushes its own file would otherwise queue behind.
    cat "$job" > /dev/null
    rm -f "$output"
    sync
    run "$reports/off" "$convert" "$job" 2> "$work/convert.log"
    rm -f "$output"
    sync
    run "$reports/all" "$convert" --debug --keep-stats --summary "$job" 2> "$work/convert.log"
    rm -f "$work/cat.out"
    sync
    run "$reports/cat" cat "$job" > "$work/cat.out"
    run "$reports/wc" wc -l "$job" > /dev/null
  done
  rm -f "$work/cat.out"

  bytes=$(stat -c %s "$job")
  off=$(median "$reports/off" 1)
  all=$(median "$reports/all" 1)
  cat_s=$(median "$reports/cat" 1)
  wc_s=$(median "$reports/wc" 1)
  wall[$n]=$off
  wall[all$n]=$all
  cpu[$n]=$(median "$reports/off" 2)
  cpu[all$n]=$(median "$reports/all" 2)
  off_mb=$(ratio "$(median "$reports/off" 3)" 1024)
  all_mb=$(ratio "$(median "$reports/all" 3)" 1024)
  bound_mb=$(awk -v b="$bytes" 'BEGIN { printf "%.1f", 1.5 * b / 1048576 + 32 }')
  verdict=$(awk -v o="$off_mb" -v a="$all_mb" -v b="$bound_mb" 'BEGIN {
    if (o > b) printf "off OVER bound"; else if (a > b) printf "all over bound"; else printf "within bound" }')
  printf '%9d %8s | %8.3f %8.3f %8.3f %8.3f | %8s %8s %8s %8s | %8.3f %8.3f | %9s %9s %9s %s\n' \
    "$n" "$(ratio "$bytes" 1048576)" "$off" "$all" "$cat_s" "$wc_s" \
    "$(ratio "$off" "$cat_s")" "$(ratio "$off" "$wc_s")" "$(ratio "$all" "$cat_s")" "$(ratio "$all" "$wc_s")" \
    "${cpu[$n]}" "${cpu[all$n]}" "$off_mb" "$all_mb" "$bound_mb" "$verdict"
done

printf '\ncpu: median user + system seconds. Peak memory is the resident set, MB = 2^20 bytes;\n'
printf 'the bound is 1.5 x input + 32 MB.\n'
if [[ -n ${wall[1000000]:-} && -n ${wall[5000000]:-} ]]; then
  printf 'Linearity, 5M time / 1M time (5.0 is linear): wall off %s, all %s; cpu off %s, all %s\n' \
    "$(ratio "${wall[5000000]}" "${wall[1000000]}" 2)" "$(ratio "${wall[all5000000]}" "${wall[all1000000]}" 2)" \
    "$(ratio "${cpu[5000000]}" "${cpu[1000000]}" 2)" "$(ratio "${cpu[all5000000]}" "${cpu[all1000000]}" 2)"
fi
printf 'Inputs and outputs are in %s\n' "$work"
