#!/usr/bin/env bash
# Set-up (packages, configure) and an incremental build. BUILD_DIR,
# BUILD_TYPE and CMAKE_EXTRA_ARGS choose the flavour.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake --build "${BUILD_DIR:-build}" --parallel "$(nproc)"
