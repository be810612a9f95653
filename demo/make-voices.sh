#!/bin/sh
# Makes the demo's voice sources once, from a text-to-speech program in
# Debian (packages espeak-ng and sox). The WAV files it writes are committed;
# the build converts them with orvsound and packs them, so building the demo
# needs neither program. Voices play on 48000 Hz mono channels.
set -eu
cd "$(dirname "$0")/voice"

voice() {
  # $1 file name (the speaker's two-letter prefix first), $2 pitch, $3 text
  espeak-ng -v ja -p "$2" -s 150 -w "$1.tmp.wav" "$3"
  sox "$1.tmp.wav" -r 48000 -c 1 -b 16 "$1.wav" silence 1 0.02 1% reverse silence 1 0.02 1% reverse
  rm -f "$1.tmp.wav"
}

voice mi_0001 70 "こんばんは。"
voice ka_0001 30 "やあ、ミナ。"
voice mi_0002 70 "えきまえの みちに しようよ。"
voice ka_0002 30 "かわぞいも、きれいだよ。"
voice mi_0003 70 "見て、流れ星だよ。"
