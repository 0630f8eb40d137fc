#!/usr/bin/env bash
# Measures the game's mid-run logic frame (BM_Game_FrameMidRun) and the peer
# engine's workload of the same game logic (../shared/bench/peer-engine) in
# one run, interleaved round by round so that the machine's load falls on
# both alike, and prints each round and the ratio of the medians.
#
#   bench/peer_ratio.sh BENCH_BINARY [ROUNDS]
#
# PEER_DIR overrides the peer workload's folder.
set -euo pipefail

readonly BENCH="$1"
readonly ROUNDS="${2:-5}"
ROOT="$(cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/.." && pwd)"
readonly PEER_DIR="${PEER_DIR:-${ROOT}/../shared/bench/peer-engine}"

[[ -x "${BENCH}" ]] || { echo "peer_ratio: no benchmark binary at ${BENCH}" >&2; exit 1; }
[[ -x "${PEER_DIR}/run.sh" ]] || { echo "peer_ratio: no peer workload at ${PEER_DIR}" >&2; exit 1; }
command -v godot3-server >/dev/null || { echo "peer_ratio: godot3-server is not installed" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "${work}"' EXIT

# The game's median frame in µs, from one process of the benchmark.
game_frame() {
  "${BENCH}" --benchmark_filter='^BM_Game_FrameMidRun/' --benchmark_format=csv 2>/dev/null |
    awk -F, '$1 ~ /_median"?$/ { print $4 }'
}

# The peer's workload above its engine's floor (game - empty), µs per frame, from one run of each.
peer_frame() {
  local out="${work}/peer-$1"
  (cd "${PEER_DIR}" && REPS=1 OUT="${out}" ./run.sh >/dev/null 2>&1)
  awk -F'\t' '$1 == "game" { g = $3 } $1 == "empty" { e = $3 } END { printf "%.3f %.3f\n", g - e, e }' \
    "${out}/raw.tsv"
}

printf 'round  game_us  peer_us(game-empty)  peer_floor_us  ratio\n'
games=()
peers=()
for round in $(seq 1 "${ROUNDS}"); do
  game="$(game_frame)"
  read -r peer floor < <(peer_frame "${round}")
  games+=("${game}")
  peers+=("${peer}")
  awk -v r="${round}" -v g="${game}" -v p="${peer}" -v f="${floor}" \
    'BEGIN { printf "%5d  %7.3f  %19.3f  %13.3f  %5.2fx\n", r, g, p, f, p / g }'
done

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
game_median="$(median "${games[@]}")"
peer_median="$(median "${peers[@]}")"
awk -v g="${game_median}" -v p="${peer_median}" -v lo="$(printf '%s\n' "${games[@]}" | sort -g | head -1)" \
  -v hi="$(printf '%s\n' "${games[@]}" | sort -g | tail -1)" \
  'BEGIN { printf "median: game %.3f us (rounds %.3f-%.3f), peer %.3f us: the game is %.2fx cheaper\n", g, lo, hi, p, p / g }'
