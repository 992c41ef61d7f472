#!/usr/bin/env bash
# Writes files with ID3v1 and APEv2 tags of the common taggers into the folder $1: sox and lame make the
# audio, id3v2 and eyeD3 the ID3v1 blocks, mutagen an APEv2 tag with a header on an MP3,
# wavpack -w an APEv2 tag on a .wv file, opusenc an Opus file. Exits 77 when a tool is missing.
set -euo pipefail
out=$1
for tool in sox lame id3v2 eyeD3 wavpack opusenc; do
    command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 77; }
done
/usr/bin/python3 -c "import mutagen" 2>/dev/null || { echo "missing mutagen" >&2; exit 77; }
mkdir -p "$out"
cd "$out"
sox -q -n -r 44100 -c 2 -b 16 tone.wav synth 1 sine 440
lame --quiet -b 128 tone.wav base.mp3

cp base.mp3 id3v2-v1.mp3
id3v2 -1 -t "Title One" -a "Artist One" -A "Album One" -y 2001 -T 7 -g 17 -c "Comment one" id3v2-v1.mp3
cp base.mp3 eyed3-v1.mp3
PATH=/usr/bin:$PATH eyeD3 --quiet -1 -t "Title Two" -a "Artist Two" -A "Album Two" -n 12 -G "Jazz" \
    -Y 2002 -c "Comment two" eyed3-v1.mp3 >/dev/null

cp base.mp3 mutagen-ape.mp3
/usr/bin/python3 - mutagen-ape.mp3 <<'PY'
import sys
from mutagen.apev2 import APEv2, APEValue, BINARY
tag = APEv2()
tag["Title"] = "APE Title"
tag["Artist"] = "APE Artist"
tag["Genre"] = "Rock\x00Pop"
tag["DiscNumber"] = "2"
tag["Cover Art (Back)"] = APEValue(b"back.jpg\x00BACKIMAGE", BINARY)
tag["MyKey"] = "my value"
tag.save(sys.argv[1])
PY

wavpack -q -w "Title=WavPack Title" -w "Artist=WavPack Artist" -w "Album=WavPack Album" -w "Track=3" \
    tone.wav -o tone.wv
opusenc --quiet --title "Opus Title" --artist "Opus Artist" tone.wav opus.opus
rm tone.wav

# A 1 x 1 PNG picture.
/usr/bin/python3 - cover.png <<'PY'
import struct, sys, zlib
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 1, 1, 8, 6, 0, 0, 0)) \
    + chunk(b"IDAT", zlib.compress(b"\x00\xff\x00\x00\xff")) + chunk(b"IEND", b"")
open(sys.argv[1], "wb").write(png)
PY
