#!/usr/bin/env bash
# Writes Ogg files into the folder $1 for the Ogg Vorbis and Opus tests: sox makes the audio; oggenc
# (comment and setup packets sharing a page) and ffmpeg encode Vorbis, vorbiscomment rewrites the
# comments of a copy with chapters and a comment long enough to span pages; opusenc encodes Opus with
# comments, once with an R128 track gain and once with replay-gain and R128 album gains; both encoders
# write a file with the totals under the TRACKTOTAL and DISCTOTAL keys.
# Exits 77 when a tool is missing.
set -euo pipefail
out=$1
for tool in sox oggenc vorbiscomment ffmpeg opusenc; do
    command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 77; }
done
mkdir -p "$out"
cd "$out"
sox -q -n -r 44100 -c 2 -b 16 tone.wav synth 3 sine 440
oggenc -Q -t Title -a Artist -l Album -N 3 -c "COMMENT=x" -o vorbis.ogg tone.wav
ffmpeg -v error -i tone.wav -c:a libvorbis -metadata title=Title -metadata artist=Artist ffmpeg.ogg
cp vorbis.ogg long.ogg
vorbiscomment -w -t "TITLE=Title" -t "ARTIST=Artist" -t "DESCRIPTION=$(head -c 70000 /dev/zero | tr '\0' d)" \
    -t "CHAPTER001=00:00:00.000" -t "CHAPTER001NAME=One" -t "CHAPTER002=00:00:01.500" -t "CHAPTER002NAME=Two" \
    long.ogg
opusenc --quiet --title Title --artist Artist --comment "ALBUM=Album" tone.wav opus.opus
opusenc --quiet --title Title --comment "R128_TRACK_GAIN=-512" tone.wav r128.opus
opusenc --quiet --title Title --comment "replaygain_album_gain=-3.50 dB" --comment "R128_ALBUM_GAIN=0" \
    tone.wav replaygain.opus
oggenc -Q -t Title -c TRACKTOTAL=12 -c DISCTOTAL=2 -o totals.ogg tone.wav
opusenc --quiet --title Title --comment TRACKTOTAL=12 --comment DISCTOTAL=2 tone.wav totals.opus
rm tone.wav
