#!/usr/bin/env bash
# Writes MP3 files tagged by the common taggers into the folder $1, for the ID3v2 tests: sox and lame make
# the audio, id3v2, eyeD3 (2.3 and 2.4), mutagen's mid3v2 and ffmpeg (2.3 and 2.4) the tags. Exits 77
# when a tool is missing.
set -euo pipefail
out=$1
for tool in sox lame id3v2 eyeD3 mid3v2 ffmpeg; do
    command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 77; }
done
mkdir -p "$out"
cd "$out"
sox -q -n -r 44100 -c 2 tone.wav synth 2 sine 440
lame --quiet -b 128 tone.wav base.mp3
rm tone.wav

cp base.mp3 id3v2.mp3
id3v2 -2 -t "Title One" -a "Artist One" -A "Album One" -y 2001 -T 3/12 -g 17 -c "Comment one" id3v2.mp3

for version in 3 4; do
    cp base.mp3 eyed3-v2.$version.mp3
    # eyeD3 and mid3v2 run on the system's Python, which has their modules.
    PATH=/usr/bin:$PATH eyeD3 --quiet --to-v2.$version -t $'T\u00edtulo' -a "Artist Two" -A "Album Two" \
        -n 5 -N 9 -G "Jazz" -Y 2002 -c "Comment two" eyed3-v2.$version.mp3 >/dev/null
    ffmpeg -loglevel error -y -i base.mp3 -c copy -id3v2_version $version -metadata title="Title Four" \
        -metadata artist="Artist Four" -metadata album="Album Four" -metadata track=7/10 \
        -metadata genre="Blues" -metadata date=2004 -metadata comment="Comment four" ffmpeg-v2.$version.mp3
done
cp base.mp3 mid3v2.mp3
PATH=/usr/bin:$PATH mid3v2 -t "Title Three" -a "Artist Three" -A "Album Three" -y 2003 -T 1/2 -g "Pop" \
    -c "Comment three" mid3v2.mp3 >/dev/null
