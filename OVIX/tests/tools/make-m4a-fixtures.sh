#!/usr/bin/env bash
# Writes MP4 audio files into the folder $1 for the M4A tests: sox makes the audio; ffmpeg encodes it
# as AAC and ALAC with tags, with "moov" at the end and with faststart, and once with chapters (a "chpl"
# list and a text chapter track); AtomicParsley adds a cover and a free-form item, once without padding.
# Exits 77 when a tool is missing.
set -euo pipefail
out=$1
for tool in sox ffmpeg AtomicParsley python3; do
    command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 77; }
done
mkdir -p "$out"
cd "$out"
sox -q -n -r 44100 -c 2 -b 16 tone.wav synth 3 sine 440
tags=(-metadata title=Title -metadata artist=Artist -metadata album=Album -metadata track=3/12
      -metadata genre=Rock -metadata date=2020 -metadata comment=x)
ffmpeg -v error -i tone.wav -c:a aac "${tags[@]}" aac.m4a
ffmpeg -v error -i tone.wav -c:a aac -movflags faststart "${tags[@]}" aac-fast.m4a
ffmpeg -v error -i tone.wav -c:a alac -movflags faststart "${tags[@]}" alac.m4a
printf ';FFMETADATA1\ntitle=Chapters\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=1000\ntitle=One\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=1000\nEND=3000\ntitle=Two\n' >chapters.txt
ffmpeg -v error -i tone.wav -i chapters.txt -map_metadata 1 -map_chapters 1 -c:a aac chapters.m4a
rm tone.wav chapters.txt

PATH=/usr/bin:$PATH python3 - <<'PY'
import struct, zlib
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
raw = b"".join(b"\0" + bytes((255, 0, 0)) * 2 for _ in range(2))
open("front.png", "wb").write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 2, 2, 8, 2, 0, 0, 0)) +
                              chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))
PY
cp aac-fast.m4a cover.m4a
AtomicParsley cover.m4a --artwork front.png --rDNSatom "GB-AAA-01-00001" name=ISRC domain=com.apple.iTunes \
    --overWrite >/dev/null
cp cover.m4a unpadded.m4a
AtomicParsley unpadded.m4a --freefree --overWrite >/dev/null
