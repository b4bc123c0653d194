#!/bin/sh
# Runs every benchmark with interleaved repetitions and prints the ratios to bare Qt (medians).
#
#   bench/run.sh [BUILD_DIR] [REPETITIONS] [FILTER]
# BUILD_DIR defaults to build-bench (configured with -DVARNOK_BUILD_BENCH=ON, Release),
# REPETITIONS to 7, FILTER (a Google Benchmark regular expression) to everything. The JSON results
# are kept in BUILD_DIR/bench-results/. Run it when the machine is quiet: `uptime` is printed first.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build-bench}
repetitions=${2:-7}
filter=${3:-.}
out="$build/bench-results"
mkdir -p "$out"
export QT_QPA_PLATFORM=offscreen
uptime
for bench in alpha_image/alpha_image_bench alpha_image/alpha_image_loading_bench imaging/bench_imaging \
    game/game_bench; do
    name=$(basename "$bench")
    "$build/bench/$bench" --benchmark_filter="$filter" --benchmark_repetitions="$repetitions" \
        --benchmark_enable_random_interleaving=true --benchmark_min_time=0.2 \
        --benchmark_out="$out/$name.json" --benchmark_out_format=json >/dev/null 2>"$out/$name.log" || {
        echo "$name failed, see $out/$name.log" >&2
        exit 1
    }
done
uptime
python3 "$here/ratios.py" "$out"/*.json
