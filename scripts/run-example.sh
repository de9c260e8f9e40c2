#!/usr/bin/env bash
# Installs what is missing, builds Tarvex and runs its main job on a ready example: a data folder
# with one generated currency history, analysed headless from the command line.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j "$(nproc)" --target tarvex-cli

example=build/example
mkdir -p "$example/Currency"
# A deterministic random walk of 300 trading days, oldest first, in the currency-file layout
# (date as mm/dd/yy, then open, high, low, close, volume).
awk 'BEGIN {
  srand(20061);
  print "Date,Open,High,Low,Close,Volume";
  price = 12.5; m = 1; d = 1; y = 5;
  for (k = 0; k < 300; k++) {
    open = price; price = price * (1 + (rand() - 0.5) * 0.04);
    hi = (open > price ? open : price) * (1 + rand() * 0.01);
    lo = (open < price ? open : price) * (1 - rand() * 0.01);
    printf "%02d/%02d/%02d,%.2f,%.2f,%.2f,%.2f,%d\n", m, d, y, open, hi, lo, price, 100000 + int(rand() * 900000);
    d++; if (d > 28) { d = 1; m++; if (m > 12) { m = 1; y++ } }
  }
}' > "$example/Currency/SAMPLE.csv"

build/release/tarvex-cli --data-dir "$example" type:SAMPLE analyze-currency
echo "Analysed SAMPLE from $example/Currency/SAMPLE.csv; settings files are in $example"
