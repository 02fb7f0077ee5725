#!/usr/bin/env bash
# Installs what is missing, builds Postmire and starts it on the default data folder.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
./scripts/build.sh
exec ./build/bin/postmire "$@"
