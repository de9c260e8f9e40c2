#!/usr/bin/env bash
# Runs the same analyses with two builds of tarvex-cli and compares every file they write, byte
# for byte: the check that a change meant to keep every page, file and figure as it was did so.
#
#   scripts/compare-outputs.sh OLD_TARVEX_CLI NEW_TARVEX_CLI
#
# Each build works in a data folder of its own (made afresh in a temporary folder, removed
# afterwards unless KEEP=1): three histories of tests/data/quotes imported as list 1; two symbols
# analysed with the back-test, AIO, the optimal parameters, the results file, the candle list
# and Multi-AIO, each with its chart as SVG; a batch over the list (the TA summary); a scan with
# AIO to HTML and one to CSV; both symbols' optimal parameters of every indicator saved in the
# daily file, and a run that applies them, with its chart. What each run prints is compared too.
# Exit status 0 when every file is the same, 1 when any differs (the differing files are listed).
set -euo pipefail
if [[ $# -ne 2 ]]; then
  echo "usage: $0 OLD_TARVEX_CLI NEW_TARVEX_CLI" >&2
  exit 2
fi
old_cli=$(realpath "$1")
new_cli=$(realpath "$2")
quotes=$(realpath "$(dirname "$0")/../tests/data/quotes")
work=$(mktemp -d)
[[ "${KEEP:-0}" == 1 ]] || trap 'rm -rf "$work"' EXIT

# What a run prints names its data folder: that path is written as FOLDER, so that both builds'
# lines compare.
run_all() {
  local cli=$1 folder=$2
  mkdir -p "$folder"
  cd "$folder"
  "$cli" --data-dir . import "$quotes/600519.SS.csv" "$quotes/000001.SS.csv" \
    "$quotes/000858.SZ.csv" --list 1 >out-import.txt 2>&1 || echo "exit $?" >>out-import.txt
  for symbol in 600519.SS 000858.SZ; do
    "$cli" --data-dir . --today 2016-12-30 --chart "chart-$symbol.svg" "type:$symbol" \
      analyze-historical-files back-testing all-indicator-optimisation \
      display-optimal-parameters save-analysis-results show-candlestick-signal-list multi-aio \
      >"out-$symbol.txt" 2>&1 || echo "exit $?" >>"out-$symbol.txt"
  done
  "$cli" --data-dir . --today 2016-12-30 list-1 batch-historical-files >out-batch.txt 2>&1 ||
    echo "exit $?" >>out-batch.txt
  "$cli" --data-dir . scan --all --aio --out scan.html >out-scan.txt 2>&1 ||
    echo "exit $?" >>out-scan.txt
  "$cli" --data-dir . scan --all --out scan.csv >>out-scan.txt 2>&1 || echo "exit $?" >>out-scan.txt
  # Every indicator optimised, so that every column of the optimal-parameter file is filled.
  local all=()
  for name in ita dmi efi wms ppo mfi obv pvt; do all+=(--set "$name=1"); done
  for symbol in 600519.SS 000858.SZ; do
    "$cli" --data-dir . --today 2016-12-30 "${all[@]}" "type:$symbol" analyze-historical-files \
      all-indicator-optimisation save-optimal-parameters >>out-optimal.txt 2>&1 ||
      echo "exit $?" >>out-optimal.txt
  done
  "$cli" --data-dir . --today 2016-12-30 --chart chart-applied.svg type:600519.SS \
    analyze-historical-files >>out-optimal.txt 2>&1 || echo "exit $?" >>out-optimal.txt
  sed -i "s#$folder/\./#FOLDER/#g; s#$folder#FOLDER#g" out-*.txt
}

(run_all "$old_cli" "$work/old")
(run_all "$new_cli" "$work/new")
files=$(cd "$work/new" && find . -type f | wc -l)
if diff -rq "$work/old" "$work/new"; then
  echo "all $files files are the same"
else
  echo "the files above differ" >&2
  exit 1
fi
