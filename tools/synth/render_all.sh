#!/usr/bin/env bash
# Renders every score in assets/sound/scores to assets/sound/out/NAME.mp3 and writes
# assets/sound/out/clips.json (which clips loop, and where the loop lies in each file).
# Usage: tools/synth/render_all.sh [--check]
#   --check  also decodes each MP3 and prints its levels (needs sox)
# Needs g++ and lame (tools/setup/deps.sh native installs both). WAVs are kept in build/sound/.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
scores="$here/assets/sound/scores"
out="$here/assets/sound/out"
work="$here/build/sound"
rate=24000
margin=0.15          # seconds of a loop's end written before its start (see synth.h)
music_kbps=48        # bgm_*: mono, the bulk of the budget
effect_kbps=64       # se_*: short, so a little more care costs little
budget=2500000       # bytes, all clips together
check=0
[ "${1:-}" = "--check" ] && check=1

command -v lame >/dev/null || { echo "lame is missing: tools/setup/deps.sh native" >&2; exit 1; }
mkdir -p "$out" "$work"

# The tool is small: build it here so that this script needs no configured CMake tree.
synth="$work/synth"
if [ ! -x "$synth" ] || [ -n "$(find "$here/tools/synth" -name '*.cpp' -newer "$synth" -o -name '*.h' -newer "$synth")" ]; then
  g++ -std=c++20 -O2 -Wall -Wextra -I"$here" "$here"/tools/synth/*.cpp -o "$synth"
fi

"$synth" check "$scores"/*.score
rm -f "$out"/*.mp3
manifest="$out/clips.json.tmp"
{
  echo "{"
  echo "  \"rate\": $rate,"
  echo "  \"clips\": {"
} >"$manifest"
first=1
total=0
for score in "$scores"/*.score; do
  name=$(basename "$score" .score)
  wav="$work/$name.wav"
  mp3="$out/$name.mp3"
  report=$("$synth" render "$score" "$wav" --rate "$rate" --margin "$margin")
  echo "$report" | head -1
  kbps=$effect_kbps
  case "$name" in bgm_*) kbps=$music_kbps ;; esac
  lame --quiet --noreplaygain -m m -q 2 -b "$kbps" "$wav" "$mp3"
  size=$(stat -c %s "$mp3")
  total=$((total + size))
  loop=$(echo "$report" | awk '/^loop /{print $2, $3}')
  [ $first = 1 ] || echo "," >>"$manifest"
  first=0
  if [ -n "$loop" ]; then
    set -- $loop
    printf '    "%s": {"file": "sound/out/%s.mp3", "loop": true, "loop_start": %s, "loop_end": %s}' \
      "$name" "$name" "$1" "$2" >>"$manifest"
  else
    printf '    "%s": {"file": "sound/out/%s.mp3", "loop": false}' "$name" "$name" >>"$manifest"
  fi
  if [ $check = 1 ]; then
    lame --quiet --decode "$mp3" "$work/$name.decoded.wav"
    sox "$work/$name.decoded.wav" -n stats 2>&1 |
      awk -v n="$name" -v s="$size" '/^DC offset/{dc=$3} /^Pk lev dB/{pk=$4} /^RMS lev dB/{rms=$4}
        END{printf "  %-20s %7d bytes  mp3 peak %6.1f dBFS  rms %6.1f dBFS  dc %s\n", n, s, pk, rms, dc}'
  fi
done
{
  echo ""
  echo "  }"
  echo "}"
} >>"$manifest"
mv "$manifest" "$out/clips.json"

echo "total: $total bytes in $(ls "$out"/*.mp3 | wc -l) clips (budget $budget)"
if [ "$total" -gt "$budget" ]; then
  echo "over the sound budget" >&2
  exit 1
fi
