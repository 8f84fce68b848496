#!/usr/bin/env bash
# One process on one core against four processes on four cores behind one
# room directory, 400 rooms x 8, in one run (twice, alternating), then the
# directory probe. The clients run on the cores after the servers'.
#   bench/service/scale.sh [BUILD_DIR] [FIRST_CORE] [RATE] [SECONDS]
set -euo pipefail
build=${1:-build}
first=${2:-0}
rate=${3:-120}
seconds=${4:-5}
last=$(($(nproc) - 1))
port=$((20000 + RANDOM % 20000))
redis-server --port "$port" --bind 127.0.0.1 --save "" --appendonly no >/dev/null &
redis=$!
trap 'kill $redis' EXIT
sleep 0.5
url="redis://127.0.0.1:$port"
cores="$first,$((first + 1)),$((first + 2)),$((first + 3))"
clients="$((first + 4))-$last"
for round in 1 2; do
  for servers in 1 4; do
    pinned=$first
    [ "$servers" = 4 ] && pinned=$cores
    echo "== round $round: $servers server process(es) on core(s) $pinned, clients on $clients"
    taskset -c "$clients" "$build/bench/service/fw-loadgen" --rooms 400 --players 8 --rate "$rate" \
      --seconds "$seconds" --threads 11 --servers "$servers" --server-cores "$pinned" --directory "$url" |
      grep -E "relayed messages|server CPU|latency"
  done
done
echo "== directory probe"
"$build/bench/service/fw-directory-probe" --directory "$url" --joins 30 --kills 3
