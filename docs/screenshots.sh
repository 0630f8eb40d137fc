#!/usr/bin/env bash
# Takes the README's screenshots with the game's own fixed-step mode: the main
# menu, the shop, a run with the HUD, the revive prompt, the end screen, the
# pause menu, a mission notice, the mission list, an interstitial card and a
# rewarded clip, at 1280x720 and 2340x1080, each driven by a short input
# script. With names as arguments (`docs/screenshots.sh notice missions`) it
# takes only those.
# Needs a release build (./deepwake build) and ImageMagick's convert.
set -euo pipefail
cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/.."
game=build/release/deepwake
sim=build/release/deepwake-sim
work="$(mktemp -d)"
trap 'rm -rf "${work}"' EXIT

# name, frame to save (a number, or EVENT+N: N frames after the simulator's
# trace of the same run first shows EVENT), input script
shots=(
  "menu|30|"
  "shop|80|10 button MainArrow;30 button Shop"
  "run|280|10 button PlayTriggerer;150 press;190 release;230 press;250 release"
  "revive|revivePrompt+40|10 button MainArrow;30 button Shop;70 button BuyRevive;80 button Back;120 button MainArrow;150 button PlayTriggerer"
  "end|endScreen+50|10 button PlayTriggerer"
  "pause|250|10 button PlayTriggerer;150 press;170 release;200 button PauseShowButton"
  # Extra Speed ploughs through five mines, which completes the first player's mine mission.
  "notice|notice+30|10 button PlayTriggerer;150 powerup ExtraSpeed;450 powerup ExtraSpeed"
  # The same run, then home: two of the three missions were done and replaced.
  "missions|990|10 button PlayTriggerer;150 powerup ExtraSpeed;450 powerup ExtraSpeed;850 button Home;910 button MainArrow;940 button Missions"
  "interstitial|440|10 button PlayTriggerer;150 press;170 release;200 button PauseShowButton;240 button Retry"
  "rewarded|300|10 button MainArrow;30 button Shop;90 button BuyAdvertisement"
)
for size in 1280x720 2340x1080; do
  for shot in "${shots[@]}"; do
    IFS='|' read -r name frame script <<<"${shot}"
    if (($# > 0)) && [[ " $* " != *" ${name} "* ]]; then
      continue
    fi
    tr ';' '\n' <<<"${script}" >"${work}/${name}.txt"
    mkdir -p "${work}/prefs-${name}-${size}"
    if [[ "${frame}" == *+* ]]; then
      # The run ends at a different moment on each screen shape; the simulator says when.
      "${sim}" --seed 3 --size "${size}" --frames 3000 --input "${work}/${name}.txt" \
        --trace "${work}/${name}.jsonl" >/dev/null
      at="$(grep -n -m1 "\"ev\":\"${frame%+*}\"" "${work}/${name}.jsonl" | cut -d: -f1)"
      frame=$((at + ${frame#*+}))
    fi
    "${game}" --seed 3 --size "${size}" --frames "${frame}" --input "${work}/${name}.txt" \
      --prefs "${work}/prefs-${name}-${size}" --screenshot "${work}/${name}.png" 2>/dev/null
    # 360 pixels high and a 64-colour palette keep docs/ small.
    convert "${work}/${name}.png" -resize x360 -colors 64 "PNG8:docs/${name}-${size}.png"
  done
done
du -ch docs/*.png | tail -1
