#!/usr/bin/env bash
# Start-up and memory of the game against a bare SDL window, in one run: each
# round starts the game until its first drawn menu frame (`--frames 1`, a
# fresh preferences folder) and the bare window (bench/bare_window.cpp) one
# after the other on a private Xvfb display, with the same renderer, and
# takes each process's wall time and peak RSS. Prints the medians and ratios.
#
#   bench/startup.sh [BUILD_DIR] [ROUNDS]     (default build/release, 15 rounds)
#
# SDL_RENDER_DRIVER picks the renderer of both (default: software; opengl runs on llvmpipe).
set -euo pipefail

ROOT="$(cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/.." && pwd)"
BUILD="${1:-${ROOT}/build/release}"
ROUNDS="${2:-15}"
GAME="${BUILD}/deepwake"
BARE="${BUILD}/deepwake_bare_window"
for binary in "${GAME}" "${BARE}"; do
  [[ -x "${binary}" ]] || { echo "startup: ${binary} was not built" >&2; exit 1; }
done
command -v Xvfb >/dev/null || { echo "startup: Xvfb is not installed" >&2; exit 1; }

work="$(mktemp -d)"
display=90
while [[ -e "/tmp/.X${display}-lock" ]]; do display=$((display + 1)); done
Xvfb ":${display}" -screen 0 1280x720x24 -nolisten tcp >"${work}/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill "${xvfb}" 2>/dev/null || true; rm -rf "${work}"' EXIT
for _ in $(seq 1 100); do
  [[ -e "/tmp/.X11-unix/X${display}" ]] && break
  sleep 0.05
done
export DISPLAY=":${display}" SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER="${SDL_RENDER_DRIVER:-software}"
unset SDL_VIDEODRIVER

# Runs one process; appends "milliseconds peak_rss_kib" to the file $1.
measure() {
  local out="$1"
  shift
  local start end
  start=$(date +%s%N)
  /usr/bin/time -f '%M' -o "${work}/rss" "$@" >/dev/null 2>&1
  end=$(date +%s%N)
  echo "$(((end - start) / 1000)) $(cat "${work}/rss")" >>"${out}"
}

for round in $(seq 1 "${ROUNDS}"); do
  prefs="${work}/prefs-${round}"
  mkdir -p "${prefs}"
  measure "${work}/game" env XDG_CACHE_HOME="${work}/cache" "${GAME}" --frames 1 --prefs "${prefs}"
  measure "${work}/bare" "${BARE}" 1280 720
done

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
game_ms=$(awk '{ print $1 / 1000 }' "${work}/game" | median)
bare_ms=$(awk '{ print $1 / 1000 }' "${work}/bare" | median)
game_range=$(awk '{ print $1 / 1000 }' "${work}/game" | sort -n | sed -n '1p;$p' | paste -sd-)
bare_range=$(awk '{ print $1 / 1000 }' "${work}/bare" | sort -n | sed -n '1p;$p' | paste -sd-)
game_rss=$(awk '{ print $2 }' "${work}/game" | median)
bare_rss=$(awk '{ print $2 }' "${work}/bare" | median)
echo "start-up to the first drawn menu frame, ${ROUNDS} rounds, ${SDL_RENDER_DRIVER} renderer, 1280x720:"
awk -v g="${game_ms}" -v b="${bare_ms}" -v gr="${game_range}" -v br="${bare_range}" 'BEGIN {
  printf "  game %.1f ms (%s), bare window %.1f ms (%s): %.2fx\n", g, gr, b, br, g / b }'
awk -v g="${game_rss}" -v b="${bare_rss}" 'BEGIN {
  printf "  peak RSS: game %.1f MiB, bare window %.1f MiB: %.2fx\n", g / 1024, b / 1024, g / b }'
