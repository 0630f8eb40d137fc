#!/usr/bin/env bash
# The soak: N runs of the autoplayer in sessions of seeded runs, mixed skills and ad faults, each
# session a simulator checking every invariant; the sessions run in parallel. Prints the figures (runs,
# frames, invariants held, faults tried, the distance distribution) and exits 1 when any session failed,
# naming its command.
#
# usage: soak.sh SIM N [--skill S] [--per-session K] [--jobs J]
set -euo pipefail

readonly SIM="$1"
readonly RUNS="$2"
shift 2
SKILL=""
PER_SESSION=10
JOBS="$(nproc)"
while (($# > 0)); do
  case "$1" in
    --skill) SKILL="$2"; shift 2 ;;
    --per-session) PER_SESSION="$2"; shift 2 ;;
    --jobs) JOBS="$2"; shift 2 ;;
    *) printf 'soak: unknown option %s\n' "$1" >&2; exit 2 ;;
  esac
done
[[ "${RUNS}" =~ ^[1-9][0-9]*$ ]] || { printf 'soak needs a number of runs, not %s\n' "${RUNS}" >&2; exit 2; }
[[ "${PER_SESSION}" =~ ^[1-9][0-9]*$ ]] || { printf 'soak: --per-session needs a number\n' >&2; exit 2; }
[[ "${JOBS}" =~ ^[1-9][0-9]*$ ]] || { printf 'soak: --jobs needs a number\n' >&2; exit 2; }
[[ -z "${SKILL}" || "${SKILL}" =~ ^(0(\.[0-9]+)?|1(\.0+)?)$ ]] || { printf 'soak: --skill needs 0 to 1\n' >&2; exit 2; }

# Skills and ad faults go round in cycles of different lengths, so each skill meets each fault.
readonly SKILLS=(1 0.8 0.6 0.4 0.2 0 0.9 0.7 0.5 0.3)
readonly FAULTS=(none no-fill load-error show-error close-early slow-load show-error,close-early no-fill,slow-load)

WORK="$(mktemp -d "${TMPDIR:-/tmp}/deepwake-soak-XXXXXX")"
readonly WORK
trap 'rm -rf "${WORK}"' EXIT

sessions=$(((RUNS + PER_SESSION - 1) / PER_SESSION))
for ((i = 1; i <= sessions; i++)); do
  runs=${PER_SESSION}
  ((i == sessions)) && runs=$((RUNS - PER_SESSION * (sessions - 1)))
  skill="${SKILL:-${SKILLS[$((i % ${#SKILLS[@]}))]}}"
  faults="${FAULTS[$((i % ${#FAULTS[@]}))]}"
  printf '%s\n' "--seed ${i} --bot-skill ${skill} --runs ${runs} --ad-faults ${faults} --check"
done >"${WORK}/sessions"

# One session: its output and its exit code go to files named after its seed.
run_session() {
  local args="$1"
  local seed
  seed="$(cut -d' ' -f2 <<<"${args}")"
  local rc=0
  # shellcheck disable=SC2086 # the arguments are words made above
  "${SIM}" ${args} >"${WORK}/${seed}.out" 2>"${WORK}/${seed}.err" || rc=$?
  printf '%s %s\n' "${rc}" "${args}" >"${WORK}/${seed}.rc"
}
export -f run_session
export SIM WORK

started=${SECONDS}
printf 'soak: %s runs in %s sessions of up to %s, %s at a time\n' "${RUNS}" "${sessions}" "${PER_SESSION}" "${JOBS}"
xargs -P "${JOBS}" -I{} bash -c 'run_session "$@"' _ {} <"${WORK}/sessions"
elapsed=$((SECONDS - started))

failed=0
for rc_file in "${WORK}"/*.rc; do
  read -r rc args <"${rc_file}"
  if ((rc != 0)); then
    failed=$((failed + 1))
    printf 'soak: FAILED (exit %s): %s %s\n' "${rc}" "${SIM}" "${args}" >&2
    sed 's/^/  /' "${rc_file%.rc}.err" | tail -n 5 >&2
  fi
done

# The figures, from every session's output.
cat "${WORK}"/*.out >"${WORK}/all"
awk -v sessions="${sessions}" -v elapsed="${elapsed}" -v failed="${failed}" '
  /^run [0-9]+: distance/ { n++ }
  /^check: invariants held/ {
    frames += $5; sub(/\(/, "", $7); checks += $7; saves += $9; steady += $13
    if ($(NF - 4) + 0 > peak) peak = $(NF - 4) + 0
  }
  /^bot:/ {
    pauses += $2; shops += $4; watched += $7; early += $10; bought += $13; offers += $15
    revives += $18; retries += $20; homes += $22
  }
  END {
    printf "soak: %d runs done in %d sessions (%d failed), %d s\n", n, sessions, failed, elapsed
    printf "soak: %d frames checked, %d invariant checks held, %d saves read back and parsed, %d frames of steady play without a heap allocation, at most %d timed sequences at once\n", frames, checks, saves, steady, peak
    printf "soak: the bot paused %d times, visited the shop %d times, watched %d rewarded videos to the end and closed %d early, bought %d items, took %d start offers and %d revives, retried %d times and went home %d times\n", pauses, shops, watched, early, bought, offers, revives, retries, homes
  }' "${WORK}/all"
sed -n 's/^run [0-9]*: distance \([0-9.]*\) m$/\1/p' "${WORK}/all" | sort -n | awk '
  { d[NR] = $1 }
  function pick(p) { return d[int((NR - 1) * p) + 1] }
  END {
    if (NR > 0) printf "soak: distance: median %.1f m, quartiles %.1f m and %.1f m, best %.1f m, worst %.1f m\n", pick(0.5), pick(0.25), pick(0.75), d[NR], d[1]
  }'
printf 'soak: ad faults tried (sessions each):'
cut -d' ' -f8 "${WORK}/sessions" | sort | uniq -c | awk '{printf " %s %d,", $2, $1}' | sed 's/,$//'
printf '\n'
((failed == 0))
