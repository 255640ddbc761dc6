#!/usr/bin/env bash
# Times the window's chain (tamsel-window-chain) against the converter on synthetic jobs of
# several shapes: the usual one, other line ends, other encodings, long statistics blocks,
# long comment lines and many vectors to few rovers. Builds nothing: build the targets
# tamsel-convert, tamsel-gen-rw5 and tamsel-window-chain first.
#
# usage: bench/run-window-shapes.sh [BUILD_DIR]     (default: build/release in the repository)
# The jobs go to $TAMSEL_BENCH_DIR (default $TMPDIR/tamsel-window-shapes), generated once and
# again only when the generator is newer. TAMSEL_BENCH_RUNS sets the runs of each series
# (default 5), TAMSEL_BENCH_LINES the lines of each job (default 1000000), and
# TAMSEL_WINDOW_SHAPES the shapes, by the names below (default: all of them).
set -euo pipefail
export LC_ALL=C

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$repo/build/release}
work=${TAMSEL_BENCH_DIR:-${TMPDIR:-/tmp}/tamsel-window-shapes}
runs=${TAMSEL_BENCH_RUNS:-5}
lines=${TAMSEL_BENCH_LINES:-1000000}

# Each shape's generator options.
declare -A options=(
  [usual]=""
  [lf]="--line-ends lf"
  [cr]="--line-ends cr"
  [utf8-bom]="--encoding utf8-bom"
  [windows-1252]="--encoding windows-1252"
  [long-statistics]="--shape long-statistics"
  [long-statistics-lf]="--shape long-statistics --line-ends lf"
  [long-comments]="--shape long-comments"
  [many-vectors]="--shape many-vectors"
)
all="usual lf cr utf8-bom windows-1252 long-statistics long-statistics-lf long-comments many-vectors"
read -r -a shapes <<< "${TAMSEL_WINDOW_SHAPES:-$all}"

generate=$build/bench/tamsel-gen-rw5
chain=$build/bench/tamsel-window-chain
convert=$build/cli/tamsel-convert
for tool in "$generate" "$chain" "$convert"; do
  if [[ ! -x $tool ]]; then
    echo "run-window-shapes.sh: $tool is missing; build tamsel-convert, tamsel-gen-rw5 and tamsel-window-chain in $build first" >&2
    exit 2
  fi
done
for shape in "${shapes[@]}"; do
  if [[ ! -v "options[$shape]" ]]; then
    echo "run-window-shapes.sh: no shape '$shape'; the shapes are: $all" >&2
    exit 2
  fi
done
mkdir -p "$work"

printf 'The window chain against the converter, %d runs of each series on jobs of %d lines.\n' "$runs" "$lines"
printf 'shown, chain: medians of the run-by-run ratios to the converter run just before (the chain\n'
printf "ratio's lowest and highest in brackets); gap: the longest time in ms the window left its events\n"
printf "waiting over the runs of the series, with the window thread's own work in it in brackets.\n\n"
printf '%-19s %6s %8s | %-36s | %-36s\n' shape MB "conv ms" "first read: shown chain gap" "read again: shown chain gap"
for shape in "${shapes[@]}"; do
  job=$work/$shape-$lines.rw5
  if [[ ! -s $job || $generate -nt $job ]]; then
    # shellcheck disable=SC2086  # the options are words
    "$generate" ${options[$shape]} "$lines" "$job"
  fi
  report=$work/$shape.report
  # The window's log and Qt's notes go to the report's side, out of the table.
  if ! QT_QPA_PLATFORM=offscreen "$chain" --convert "$convert" --runs "$runs" "$job" > "$report" 2> "$report.log"; then
    echo "run-window-shapes.sh: the window chain failed on $job:" >&2
    tail -n 3 "$report" "$report.log" >&2
    exit 1
  fi
  # "first read, ...: ... / converter, run by run: S and C (chain L to H); longest gap G ms (work W ms)"
  series() {
    sed -n "s/^$1.*run by run: \([0-9.]*\) and \([0-9.]*\) (chain \([0-9.]*\) to \([0-9.]*\)); longest gap \([0-9.]*\) ms (work \([0-9.]*\) ms)$/\1 \2 (\3-\4) \5 (\6)/p" "$report"
  }
  converter=$(sed -n 's/^converter median: \([0-9.]*\) ms.*/\1/p' "$report")
  printf '%-19s %6.1f %8s | %-36s | %-36s\n' "$shape" "$(awk -v b="$(stat -c %s "$job")" 'BEGIN { print b / 1048576 }')" \
    "$converter" "$(series "first read")" "$(series "read again")"
done
printf '\nEach run in full: %s/SHAPE.report\n' "$work"
