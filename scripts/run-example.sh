#!/usr/bin/env bash
# Installs what is missing, builds Tarvex and runs its main job on a ready example: the local
# quote service serves a generated sample data set on loopback, and the command-line front end
# downloads a symbol's history from it, analyses it and writes the results file.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j "$(nproc)" --target tarvex-cli tarvex-quoted

example=build/example
port=${TARVEX_EXAMPLE_PORT:-8765}
rm -rf "$example"
mkdir -p "$example/data"
build/release/tools/quoted/tarvex-quoted --generate "$example/quotes" --end 2006-03-03

build/release/tools/quoted/tarvex-quoted --data "$example/quotes" --port "$port" &
service=$!
trap 'kill "$service" 2>/dev/null; wait "$service" 2>/dev/null || true' EXIT
for _ in $(seq 1 50); do
  curl -s -o /dev/null "http://127.0.0.1:$port/q?s=600000.SS" && break
  sleep 0.1
done

# Type the symbol, press Enter (download and analyse), then save the analysis results.
build/release/tarvex-cli --data-dir "$example/data" --today 2006-03-03 \
  --quote-host "127.0.0.1:$port" type:600000.SS 1 save-analysis-results

echo "Analysed 600000.SS from the local quote service. The first rows of $example/data/results.txt:"
head -n 12 "$example/data/results.txt" | cut -c1-120 | iconv -f GBK -t UTF-8
