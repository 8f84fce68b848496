#!/usr/bin/env bash
# Builds the game and starts it. Extra arguments go to the game, e.g.
#   ./scripts/play.sh --scene Demo
#   ./scripts/play.sh --headless --seconds 10 --trace run.jsonl
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh >&2
exec "${BUILD_DIR:-build}/apps/fireworks/fireworks" "$@"
