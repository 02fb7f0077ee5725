#!/usr/bin/env bash
# Configures (Release, build/) and builds every target, or only the targets
# named as arguments (./run.sh builds "programs": the four programs).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${POSTMIRE_BUILD_DIR:-build}"
generator=()
if command -v ninja >/dev/null 2>&1 && [ ! -f "$BUILD_DIR/Makefile" ]; then generator=(-G Ninja); fi
cmake -S . -B "$BUILD_DIR" "${generator[@]}" -DCMAKE_BUILD_TYPE="${POSTMIRE_BUILD_TYPE:-Release}"
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$BUILD_DIR" --parallel "${POSTMIRE_JOBS:-$(nproc)}" "${targets[@]}"
