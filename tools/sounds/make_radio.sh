#!/usr/bin/env bash
# Speaks the radio lines with espeak-ng and filters them into a narrow, slightly overdriven
# band with a little hiss and a squelch click at each end, so they sound like a cockpit radio.
# The pilot and the tower use different voices; sox runs with -R so the noise repeats exactly. Output: mono Ogg Vorbis files at 22 kHz.
#
# Usage: tools/sounds/make_radio.sh [output_dir]   (default: assets/sounds/radio)
set -euo pipefail

root="$(cd "$(dirname "$0")/../.." && pwd)"
out_dir="${1:-$root/assets/sounds/radio}"
for tool in espeak-ng sox oggenc; do
  command -v "$tool" >/dev/null || { echo "$tool not found" >&2; exit 1; }
done
mkdir -p "$out_dir"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# name|speaker|text
lines=(
  "pilot_request_takeoff|pilot|Tower, Kestrel one, ready on the catapult, requesting permission for take-off."
  "tower_takeoff_permission|tower|Kestrel one, tower. You are cleared for take-off. Good hunting."
  "pilot_close_to_target|pilot|Tower, Kestrel one. I have contacts on radar, closing in."
  "tower_reply_enemy_clear_to_engage|tower|Copy, Kestrel one. You are clear to engage."
  "pilot_first_target_eliminated|pilot|Splash one! First target is down."
  "tower_good_hit_more_incoming|tower|Good hit, Kestrel one. More hostiles incoming, stay sharp."
  "tower_object_destroyed|tower|Target destroyed."
  "pilot_high_altitude|pilot|Climbing through angels twelve. Air is getting thin up here."
  "pilot_machinegun_overheat|pilot|Guns are overheating, holding fire."
  "pilot_damaged|pilot|I'm hit, I'm hit! Still flying."
  "pilot_heavy_damage|pilot|Mayday, heavy damage, systems failing!"
  "pilot_missioncomplete|pilot|Tower, Kestrel one. All targets down, mission complete."
  "tower_missioncomplete|tower|Outstanding work, Kestrel one. Return to base."
)

for entry in "${lines[@]}"; do
  IFS='|' read -r name speaker text <<<"$entry"
  if [ "$speaker" = pilot ]; then
    voice=(-v en-us -s 170 -p 40)
  else
    voice=(-v en-gb -s 160 -p 55)
  fi
  espeak-ng "${voice[@]}" -w "$tmp/raw.wav" "$text"
  sox -R "$tmp/raw.wav" -r 22050 -c 1 -b 16 "$tmp/band.wav" \
    gain -6 highpass 400 lowpass 2800 overdrive 12 highpass 300 lowpass 3200 gain -n -4
  duration="$(soxi -D "$tmp/band.wav")"
  # Hiss under the voice, and a short noise burst before and after it for the squelch.
  sox -R -n -r 22050 -c 1 -b 16 "$tmp/hiss.wav" synth "$duration" whitenoise lowpass 3500 gain -34
  sox -R -n -r 22050 -c 1 -b 16 "$tmp/squelch.wav" synth 0.06 whitenoise lowpass 4000 gain -14 fade 0 0.06 0.04
  sox -R -m "$tmp/band.wav" "$tmp/hiss.wav" -b 16 "$tmp/voice.wav"
  sox -R "$tmp/squelch.wav" "$tmp/voice.wav" "$tmp/squelch.wav" -b 16 "$tmp/line.wav"
  oggenc --quiet -q 0 --serial 1 -o "$out_dir/$name.ogg" "$tmp/line.wav"
  echo "$out_dir/$name.ogg: $(soxi -D "$tmp/line.wav") s"
done
