#!/usr/bin/env bash
# Builds the libFuzzer harnesses of the parsers of outside input (fuzz/) with
# clang, AddressSanitizer and UndefinedBehaviorSanitizer in a build folder of
# their own, and runs each one for a given time. Not part of ./test.sh.
#
#   scripts/fuzz.sh [SECONDS] [HARNESS...]
#     SECONDS   time per harness (default 600)
#     HARNESS   e.g. fuzz_html (default: every harness in fuzz/)
#   POSTMIRE_FUZZ_PARALLEL  harnesses run at once (default 2: the machine may be shared)
#   POSTMIRE_FUZZ_MAX_LEN   largest input in bytes (default 262144)
#   POSTMIRE_FUZZ_BUILD_DIR build folder (default build-fuzz)
#   POSTMIRE_JOBS           build jobs
#
# A harness fails on a crash, a sanitizer report, a leak, a result its checks
# call wrong, or an input slower than 1 s of processor time per 100 KB (at
# least 1 s). Each harness keeps its corpus in <build>/runs/<harness>/corpus
# (it grows from run to run) and its findings and log next to it. Replay a
# finding with: <build>/bin/<harness> <file>.
set -euo pipefail
cd "$(dirname "$0")/.."

SECONDS_EACH="${1:-600}"
shift || true
PARALLEL="${POSTMIRE_FUZZ_PARALLEL:-2}"
MAX_LEN="${POSTMIRE_FUZZ_MAX_LEN:-262144}"
BUILD_DIR="${POSTMIRE_FUZZ_BUILD_DIR:-build-fuzz}"
JOBS="${POSTMIRE_JOBS:-$(nproc)}"

# clang with its sanitizer and libFuzzer runtimes, and llvm-symbolizer for
# readable reports. Only what is missing is installed.
PACKAGES=(clang llvm libclang-rt-14-dev)
missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
./scripts/install-deps.sh

if [ $# -gt 0 ]; then
  HARNESSES=("$@")
else
  mapfile -t HARNESSES < <(ls fuzz/fuzz_*.cpp | xargs -n1 basename | sed 's/\.cpp$//')
fi

SANITIZE="-fsanitize=address,undefined -fsanitize=fuzzer-no-link -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
generator=()
if command -v ninja >/dev/null 2>&1 && [ ! -f "$BUILD_DIR/Makefile" ]; then generator=(-G Ninja); fi
cmake -S . -B "$BUILD_DIR" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS="$SANITIZE" -DCMAKE_CXX_FLAGS="$SANITIZE" \
  -DPOSTMIRE_FUZZ=ON -DPOSTMIRE_WERROR=OFF >/dev/null
cmake --build "$BUILD_DIR" --target "${HARNESSES[@]}" --parallel "$JOBS"

/usr/bin/python3 fuzz/large_seeds.py "$BUILD_DIR/large-seeds"

export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1:symbolize=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:symbolize=1:${UBSAN_OPTIONS:-}"
export QT_QPA_PLATFORM=offscreen

run_one() {
  local name="$1"
  local dir="$BUILD_DIR/runs/$name"
  mkdir -p "$dir/corpus" "$dir/findings" "$dir/home"
  local seeds=()
  if [ -d "fuzz/seeds/$name" ]; then seeds+=("fuzz/seeds/$name"); fi
  if [ -d "$BUILD_DIR/large-seeds/$name" ]; then seeds+=("$BUILD_DIR/large-seeds/$name"); fi
  local dict=()
  if [ -f "fuzz/dict/${name#fuzz_}.dict" ]; then dict=("-dict=fuzz/dict/${name#fuzz_}.dict"); fi
  # Data, settings and temporary files of the harness stay in its own folder.
  rm -rf "${dir:?}/home/"*
  mkdir -p "$dir/home/documents" "$dir/home/config" "$dir/home/tmp"
  # The first half grows inputs from small ones (coverage), the second takes
  # them up to the largest size from the start (the costly cases are large).
  local rc=0 half=$((SECONDS_EACH / 2)) lengths
  : >"$dir/log"
  for lengths in 100 0; do
    POSTMIRE_DOCUMENTS="$dir/home/documents" POSTMIRE_CONFIG="$dir/home/config" TMPDIR="$dir/home/tmp" \
      "$BUILD_DIR/bin/$name" "$dir/corpus" "${seeds[@]}" "${dict[@]}" \
      -max_total_time="$half" -max_len="$MAX_LEN" -len_control="$lengths" -timeout=30 -rss_limit_mb=2560 \
      -artifact_prefix="$dir/findings/" -print_final_stats=1 >>"$dir/log" 2>&1 || rc=$?
    [ $rc -eq 0 ] || break
  done
  if [ $rc -eq 0 ]; then
    local runs
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$dir/log" | grep -o '[0-9]*$' | awk '{ s += $1 } END { print s }')
    echo "$name: clean (${runs:-?} inputs, slowest $(grep -o 'stat::slowest_unit_time_sec: *[0-9]*' "$dir/log" | grep -o '[0-9]*$' | sort -n | tail -1) s)"
  else
    echo "$name: FINDING (exit $rc) - see $dir/log and $dir/findings/"
    grep -m3 -E '^==[0-9]+==ERROR|runtime error|==SLOW INPUT==|==WRONG RESULT==|Test unit written' "$dir/log" || true
  fi
  return $rc
}

echo "Fuzzing ${#HARNESSES[@]} harnesses, ${SECONDS_EACH} s each, ${PARALLEL} at a time"
failed=0
running=0
for name in "${HARNESSES[@]}"; do
  run_one "$name" &
  running=$((running + 1))
  if [ $running -ge "$PARALLEL" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
done
while [ $running -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
exit $failed
