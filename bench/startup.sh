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
# ART_CACHE=off starts the game without its art cache (every start rasterises the art, as it
# did before the cache).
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

# Runs one process; appends "first_frame_us whole_process_us peak_rss_kib" to the file $1. The
# first frame's time is the wall-clock moment the process says it presented it, less the launch.
measure() {
  local out="$1"
  shift
  local start end presented
  start=$(date +%s%N)
  /usr/bin/time -f '%M' -o "${work}/rss" "$@" >"${work}/said" 2>/dev/null
  end=$(date +%s%N)
  presented=$(awk '/first frame presented at wall-clock time/ { print $(NF - 1) }' "${work}/said")
  [[ -n "${presented}" ]] || { echo "startup: $* did not say when it presented its first frame" >&2; exit 1; }
  awk -v s="${start}" -v p="${presented}" -v e="${end}" -v r="$(cat "${work}/rss")" \
    'BEGIN { printf "%.0f %.0f %s\n", p * 1e6 - s / 1e3, (e - s) / 1e3, r }' >>"${out}"
}

for round in $(seq 1 "${ROUNDS}"); do
  prefs="${work}/prefs-${round}"
  mkdir -p "${prefs}"
  cache=(XDG_CACHE_HOME="${work}/cache")
  if [[ "${ART_CACHE:-on}" == off ]]; then
    cache=(-C "${work}" XDG_CACHE_HOME=none HOME=none) # no absolute folder: no cache
  fi
  measure "${work}/game" env "${cache[@]}" "${GAME}" --frames 1 --stats --prefs "${prefs}"
  measure "${work}/bare" "${BARE}" 1280 720
done

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
figure() { awk -v c="$2" -v d="$3" '{ print $c / d }' "$1" | median; }
spread() { awk -v c="$2" -v d="$3" '{ print $c / d }' "$1" | sort -g | sed -n '1p;$p' | paste -sd- | awk -F- '{ printf "%.0f-%.0f", $1, $2 }'; }
echo "start-up, ${ROUNDS} rounds (art cache ${ART_CACHE:-on}; the first round starts it empty), ${SDL_RENDER_DRIVER} renderer, 1280x720:"
for what in "first drawn frame:1" "whole process (to exit):2"; do
  label="${what%:*}"
  c="${what##*:}"
  awk -v l="${label}" -v g="$(figure "${work}/game" "${c}" 1000)" -v b="$(figure "${work}/bare" "${c}" 1000)" \
    -v gs="$(spread "${work}/game" "${c}" 1000)" -v bs="$(spread "${work}/bare" "${c}" 1000)" \
    'BEGIN { printf "  %s: game %.1f ms (%s), bare window %.1f ms (%s): %.2fx\n", l, g, gs, b, bs, g / b }'
done
awk -v g="$(figure "${work}/game" 3 1024)" -v b="$(figure "${work}/bare" 3 1024)" 'BEGIN {
  printf "  peak RSS: game %.1f MiB, bare window %.1f MiB: %.2fx\n", g, b, g / b }'
