#!/bin/bash
# Process start to the first frame on screen, for a windowed start of "Offline 1".
#
#   bench/scripts/first_frame.sh [BINARY] [RUNS]
#
# Each run starts the game in a window for one frame (muted, a fresh data dir) and reports
# two figures: the whole process's wall time as /usr/bin/time gives it (start-up, the first
# frame and the exit), and the game's own log line "first frame shown S after the start".
# Prints every run, then the medians. Needs a display: DISPLAY of an X server (Xvfb works).
set -euo pipefail
bin=${1:-build/release/spotkick}
runs=${2:-9}
[ -n "${DISPLAY:-}" ] || { echo "first_frame.sh: DISPLAY is not set" >&2; exit 2; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
walls=() shown=()
for i in $(seq "$runs"); do
  data="$tmp/data$i"
  mkdir -p "$data"
  SDL_VIDEODRIVER=x11 /usr/bin/time -f '%e' -o "$tmp/time$i" \
    "$bin" --frames 1 --mute --scene "Offline 1" --seed 1 --data-dir "$data" >/dev/null 2>&1
  w=$(cat "$tmp/time$i")
  s=$(sed -n 's/.*first frame shown \([0-9.]*\) s.*/\1/p' "$data/spotkick.log" | tail -1)
  echo "run $i: process ${w} s, first frame shown ${s:-?} s"
  walls+=("$w")
  shown+=("${s:-nan}")
done
median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
echo "median: process $(median "${walls[@]}") s, first frame shown $(median "${shown[@]}") s"
