#!/usr/bin/env bash
# Writes the audio test fixtures with sox (run from this folder):
# tones for the resampler and sox's own G.711 conversion of every code and of
# every 16-bit sample value. Raw files are mono, signed 16-bit little-endian
# unless they are G.711 bytes.
set -euo pipefail
raw="-t raw -e signed -b 16 -c 1 -L"
sox -D -n $raw -r 8000  tone_8k_1000hz.raw  synth 0.5 sine 1000 gain -6
sox -D -n $raw -r 16000 tone_16k_1000hz.raw synth 0.5 sine 1000 gain -6
sox -D -n $raw -r 16000 tone_16k_5000hz.raw synth 0.5 sine 5000 gain -6
sox -D -n $raw -r 44100 tone_44k_3000hz.raw synth 0.5 sine 3000 gain -6

# Every code byte 0..255, decoded; every sample value -32768..32767, encoded.
python3 -c 'import sys; sys.stdout.buffer.write(bytes(range(256)))' > codes.bin
python3 -c 'import sys, struct; sys.stdout.buffer.write(struct.pack("<65536h", *range(-32768, 32768)))' > ramp.raw
for law in a-law u-law; do
  name=${law%-law}law
  sox -D -t raw -e $law -b 8 -c 1 -r 8000 codes.bin $raw -r 8000 ${name}_decoded.raw
  sox -D $raw -r 8000 ramp.raw -t raw -e $law -b 8 -c 1 -r 8000 ${name}_encoded.bin
done
rm codes.bin ramp.raw
