#!/usr/bin/env bash
# Writes FLAC files into the folder $1 for the FLAC tests: sox makes the audio, flac encodes it (with a
# seek table and padding), metaflac tags it, adds pictures, a cue sheet and a second padding block, and
# mutagen's mid3v2 puts an ID3v2 tag in front of one copy. Exits 77 when a tool is missing.
set -euo pipefail
out=$1
for tool in sox flac metaflac mid3v2 python3; do
    command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 77; }
done
mkdir -p "$out"
cd "$out"
sox -q -n -r 44100 -c 2 -b 16 tone.wav synth 2 sine 440
flac --silent -o base.flac tone.wav
rm tone.wav
# Two small PNG images (metaflac reads their sizes).
PATH=/usr/bin:$PATH python3 - <<'PY'
import struct, zlib
def png(name, rgb):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    raw = b"".join(b"\0" + bytes(rgb) * 2 for _ in range(2))
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 2, 2, 8, 2, 0, 0, 0)) + \
        chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")
    open(name, "wb").write(data)
png("front.png", (255, 0, 0))
png("back.png", (0, 0, 255))
PY

cp base.flac tagged.flac
metaflac --remove-all-tags --set-tag=TITLE=Title --set-tag=ARTIST=A --set-tag=ARTIST=B --set-tag=Year=1999 \
    --set-tag=TRACKNUMBER=3 --set-tag=TRACKTOTAL=12 --set-tag=COMMENT=x --set-tag=DESCRIPTION=x \
    --set-tag=RATING=80 --set-tag=NOEQUALS_LATER=1 --set-tag=MY_FIELD=kept tagged.flac

cp tagged.flac pictures.flac
metaflac --import-picture-from="4|image/png|back||back.png" --import-picture-from="3|image/png|front||front.png" \
    pictures.flac
cp tagged.flac two-fronts.flac
metaflac --import-picture-from="3|image/png|||back.png" --import-picture-from="3|image/png|||front.png" \
    two-fronts.flac

printf 'FILE "tone.wav" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n    INDEX 01 00:01:00\n' \
    >sheet.cue
cp tagged.flac cuesheet.flac
metaflac --import-cuesheet-from=sheet.cue cuesheet.flac

cp tagged.flac padded.flac
metaflac --add-padding=100 padded.flac

cp base.flac only-streaminfo.flac
metaflac --remove --block-type=SEEKTABLE,VORBIS_COMMENT,PADDING --dont-use-padding only-streaminfo.flac

cp tagged.flac id3v2.flac
PATH=/usr/bin:$PATH mid3v2 -t "ID3 Title" id3v2.flac >/dev/null
