#!/usr/bin/env bash
# Makes the calculator's sound files in assets/run/声音/: the spoken words of the voice readout
# and of typed characters (Mandarin speech from espeak-ng), and the key sounds "键音NN.WAV"
# (short clicks synthesised with sox). Every file is mono, 16 kHz, 16-bit PCM WAV with the
# silence at both ends trimmed. Run it again after changing a word or a sound; the output is
# reproducible (no dither, repeatable random numbers).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
out="$here/../run/声音"
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

rate=16000
# sox options for every output: repeatable, no dither, mono 16-bit at $rate.
fmt=(-r "$rate" -c 1 -b 16 -e signed-integer)

# The spoken words: the file name is the word itself.
words=(零 一 二 三 四 五 六 七 八 九 十 百 千 万 亿 点 负 等于 加 减 乘以 除以 左括号 右括号 乘方)

for w in "${words[@]}"; do
  espeak-ng -v cmn -s 190 -a 160 -w "$work/raw.wav" "$w"
  # Trim leading and trailing silence (below 1% for 20 ms), then a 10 ms fade at both ends so
  # the cut does not click.
  sox -R -D "$work/raw.wav" "${fmt[@]}" "$out/$w.wav" \
    silence 1 0.02 1% reverse silence 1 0.02 1% reverse \
    fade t 0.01 reverse fade t 0.01 reverse norm -1
done

# Key sounds: short clicks of different colours.
synth_key() { # name, then sox synth arguments
  local name=$1; shift
  sox -R -D -n "${fmt[@]}" "$out/$name" synth "$@"
}
synth_key 键音01.WAV 0.025 sine 2200 fade q 0.001 0.025 0.022 vol 0.6
synth_key 键音02.WAV 0.015 square 1200 fade q 0.001 0.015 0.012 vol 0.3
synth_key 键音03.WAV 0.060 pluck 660 fade q 0.001 0.060 0.050 vol 0.7
synth_key 键音04.WAV 0.040 sine 880 fade t 0.003 0.040 0.020 vol 0.5

echo "made $(ls "$out" | wc -l) files in $out"
