#!/usr/bin/env bash
# Installs what is missing, builds the four programs (no tests or benchmarks)
# and starts Postmire on the default data folder.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
./scripts/build.sh programs
exec ./build/bin/postmire "$@"
