#!/usr/bin/env bash
# Builds the Debian packages of the game (fireworks) and of the room server
# (fireworks-server) with CPack into OUT_DIR (default build-package/debs).
# BUILD_DIR chooses the build folder (default build-package, configured for
# /usr); only the two programs are built.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build-package}
out_dir=${OUT_DIR:-$build_dir/debs}
BUILD_DIR=$build_dir BUILD_TYPE=Release \
  CMAKE_EXTRA_ARGS="-DCMAKE_INSTALL_PREFIX=/usr -DFW_BUILD_BENCH=OFF -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON ${CMAKE_EXTRA_ARGS:-}" \
  ./scripts/setup.sh
command -v dpkg-shlibdeps >/dev/null || { echo "package: dpkg-shlibdeps is missing (apt-get install dpkg-dev)" >&2; exit 1; }
cmake --build "$build_dir" --parallel "${JOBS:-$(nproc)}" --target fireworks fireworks-server
mkdir -p "$out_dir"
out_dir=$(realpath "$out_dir")
(cd "$build_dir" && cpack -G DEB -B "$out_dir")
rm -rf "$out_dir/_CPack_Packages"
ls -l "$out_dir"/*.deb
