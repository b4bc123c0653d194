#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/) with clang, AddressSanitizer and UndefinedBehaviorSanitizer
# in build-fuzz/ and runs each for a bounded time from its generated seed corpus.
#   scripts/fuzz.sh [seconds-per-target]      (default 60)
#   FUZZ_TARGETS="fuzz_dib_block ..." scripts/fuzz.sh 600    runs only those targets
# Prints each target's executions, executions a second, coverage (cov, ft) and corpus (inputs/
# bytes); exits non-zero on any finding, after printing the reproducer (its path and base64) into
# the log. Inputs found on the way are kept in build-fuzz/fuzz/runs/<target>/ and reused by the
# next run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}

scripts/install-deps.sh
missing=()
for p in clang libclang-rt-14-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
      -DVARNOK_BUILD_FUZZ=ON -DBUILD_TESTING=OFF "${launcher[@]}" >/dev/null
cmake --build build-fuzz --parallel --target fuzz

out=$PWD/build-fuzz/fuzz
targets=${FUZZ_TARGETS:-"fuzz_alpha_image_load_array fuzz_imaging_decoder fuzz_window_definition fuzz_alpha_image_clipboard fuzz_dib_block"}
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1:allocator_may_return_null=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0

failed=()
summary=()
for target in $targets; do
  work=$out/runs/$target
  mkdir -p "$work/corpus" "$work/artifacts"
  rm -f "$work/artifacts"/*
  log=$work/last.log
  echo "=== $target: ${seconds} s"
  # The words of the formats: Qt's readers and parsers are not instrumented, so libFuzzer cannot
  # learn their magic numbers by itself.
  dict=()
  case $target in
    fuzz_alpha_image_load_array | fuzz_imaging_decoder) dict=(-dict=fuzz/dicts/pictures.dict) ;;
    fuzz_window_definition) dict=(-dict=fuzz/dicts/window_definition.dict) ;;
  esac
  status=0
  # The corpus folder first: new inputs go there; the generated seeds are read as well.
  "$out/$target" "$work/corpus" "$out/corpus/$target" -max_total_time="$seconds" -timeout=25 \
      -rss_limit_mb=2560 -malloc_limit_mb=1024 -max_len=65536 -print_final_stats=1 \
      -artifact_prefix="$work/artifacts/" "${dict[@]}" >"$log" 2>&1 || status=$?
  # The report from its first line on, or the last status lines. The image libraries print every
  # complaint about a bad file; they would bury it.
  grep -v -e '^libpng ' -e '^Corrupt JPEG' -e '^Premature end of JPEG' -e '^Warning: unknown JFIF' "$log" \
    | grep -v -E '^#[0-9]+\s+(NEW|REDUCE|pulse)|NEW_FUNC|# Uses:|ecommended dictionary' >"$log.short" || true
  first=$(grep -n -m1 -E 'contract broken|runtime error|ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)' \
            "$log.short" | cut -d: -f1 || true)
  if [ -n "$first" ]; then tail -n +"$first" "$log.short"; else tail -n 12 "$log.short"; fi
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
  last=$(grep -E '^#[0-9]+' "$log" | tail -n 1 || true)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
  corp=$(sed -n 's/.* corp: \([0-9]*\/[0-9]*[a-zA-Z]*\).*/\1/p' <<<"$last")
  summary+=("$(printf '%-30s executions %-9s exec/s %-6s cov %-6s ft %-6s corpus %-12s %s' "$target" \
                "${execs:-?}" "${rate:-?}" "${cov:-?}" "${ft:-?}" "${corp:-?}" \
                $([ $status -eq 0 ] && echo ok || echo FINDING))")
  if [ $status -ne 0 ]; then
    failed+=("$target")
    for crash in "$work/artifacts"/{crash,leak,oom,timeout}-*; do
      [ -f "$crash" ] || continue
      echo "--- reproducer of $target: $crash ($(stat -c %s "$crash") bytes), base64:"
      base64 -w 76 "$crash"
      echo "--- run it again: QT_QPA_PLATFORM=offscreen $out/$target $crash"
    done
  fi
done

echo "=== fuzzing summary (${seconds} s a target)"
printf '%s\n' "${summary[@]}"
if [ ${#failed[@]} -gt 0 ]; then
  echo "findings in: ${failed[*]}"
  exit 1
fi
