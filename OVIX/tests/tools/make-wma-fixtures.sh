#!/usr/bin/env bash
# Writes ASF files into the folder $1 for the WMA tests: sox makes the audio, ffmpeg encodes it as WMA
# version 2 with tags; mutagen adds attributes to copies: the album artist, a genre number, a rating, the
# SDK version, an unmapped text, number and byte array, a 10,000-byte picture (extended content
# description) and, in another copy, a 70,000-byte one (metadata library). Exits 77 when a tool is missing.
set -euo pipefail
out=$1
for tool in sox ffmpeg python3; do
    command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 77; }
done
PATH=/usr/bin:$PATH python3 -c "import mutagen.asf" 2>/dev/null || { echo "missing mutagen" >&2; exit 77; }
mkdir -p "$out"
cd "$out"
sox -q -n -r 44100 -c 2 -b 16 tone.wav synth 3 sine 440
ffmpeg -v error -i tone.wav -c:a wmav2 -b:a 128k -metadata title=Title -metadata artist=Artist \
    -metadata album=Album -metadata track=3 -metadata genre=Rock plain.wma
rm tone.wav
PATH=/usr/bin:$PATH python3 - <<'PY'
import shutil, struct
from mutagen.asf import ASF, ASFByteArrayAttribute, ASFDWordAttribute, ASFUnicodeAttribute
def picture(size):
    data = b"\xff\xd8\xff\xe0" + bytes(size - 4)
    return struct.pack("<bI", 3, len(data)) + "image/jpeg\0".encode("utf-16-le") + "\0".encode("utf-16-le") + data
for name, size in (("tagged.wma", 10000), ("large.wma", 70000)):
    shutil.copy("plain.wma", name)
    f = ASF(name)
    f["WM/AlbumArtist"] = [ASFUnicodeAttribute("Band")]
    f["WM/GenreID"] = [ASFUnicodeAttribute("(17)")]
    del f["WM/Genre"]
    f["WM/SharedUserRating"] = [ASFDWordAttribute(99)]
    f["WMFSDKVersion"] = [ASFUnicodeAttribute("12.0.7601.17514")]
    f["MyText"] = [ASFUnicodeAttribute("kept")]
    f["MyNumber"] = [ASFDWordAttribute(42)]
    f["MyBytes"] = [ASFByteArrayAttribute(b"\x01\x02\x03")]
    f["WM/Picture"] = [ASFByteArrayAttribute(picture(size))]
    f.save()
PY
