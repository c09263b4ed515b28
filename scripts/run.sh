#!/usr/bin/env bash
# Builds Kestrel and starts the game. Arguments go to the game (see `build/bin/kestrel --help`).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target kestrel
exec build/bin/kestrel "$@"
