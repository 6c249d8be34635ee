#!/usr/bin/env bash
# Makes the seed files of the Sample and Music fuzz targets under
# Tests/Fuzz/<Target>/corpus: short tones as sox, flac, oggenc and lame write
# them, in every kind of file each use takes, at rates from 8 to 192 kHz, of
# 1 to 6 channels and of 8, 16, 24 and 32 bits and floats, compressed WAV, a
# FLAC behind an ID3v2 tag, an MP3 with one, a chained Ogg, and the modules
# (the tune and the one of pattern loops) and MIDI files of
# Tools/make_tunes.py (the tune, also with chunks of another kind, the one in
# running status after text events and one of 128 tracks; no storm of events
# at one instant: its mutations hold hundreds of notes for minutes, which
# take minutes to render). The same tools give the same files.
set -euo pipefail
cd "$(dirname "$0")/.."
samples=Tests/Fuzz/Sample/corpus
music=Tests/Fuzz/Music/corpus
mkdir -p "$samples" "$music"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# tone <file> <rate> <channels> <bits> [sox options...]: 40 ms of 1 kHz.
tone()
{
    local file=$1 rate=$2 channels=$3 bits=$4
    shift 4
    sox -R -D -q -n -r "$rate" -c "$channels" -b "$bits" "$@" "$file" synth 0.04 sine 1000 vol 0.5
}

# A ten-byte ID3v2.3 tag of no frames, then ten bytes of padding.
id3()
{
    printf 'ID3\x03\x00\x00\x00\x00\x00\x0a'
    head -c 10 /dev/zero
}

tone "$samples/mono-u8-8k.wav" 8000 1 8
tone "$samples/stereo-16-22k.wav" 22050 2 16
tone "$samples/ima-adpcm-11k.wav" 11025 1 4 -e ima-adpcm
tone "$samples/ms-adpcm-22k.wav" 22050 2 4 -e ms-adpcm
tone "$samples/extensible-4ch.wav" 22050 4 16
tone "$samples/24bit-48k.wav" 48000 1 24
tone "$samples/stereo-16-44k.aiff" 44100 2 16
tone "$samples/mono-8-11k.aiff" 11025 1 8
tone "$samples/mono-u8-11k.voc" 11025 1 8
tone "$samples/stereo-32-44k.wav" 44100 2 32
tone "$samples/float-22k.wav" 22050 1 32 -e floating-point
tone "$samples/stereo-16-22k.au" 22050 2 16
tone "$samples/mu-law-8k.au" 8000 1 8 -e mu-law
tone "$samples/float-22k.aifc" 22050 2 32 -e floating-point
tone "$samples/mono-8-11k.8svx" 11025 1 8 -t 8svx
tone "$samples/stereo-16-22k.voc" 22050 2 16

tone "$work/mono-48k.wav" 48000 1 16
tone "$work/stereo-44k.wav" 44100 2 16
tone "$work/6ch-96k.wav" 96000 6 16
tone "$work/mono-8k.wav" 8000 1 16
tone "$work/stereo-192k-24.wav" 192000 2 24
tone "$work/mono-8bit-22k.wav" 22050 1 8

oggenc -Q --serial 1 -o "$samples/mono-48k.ogg" "$work/mono-48k.wav" 2>/dev/null
oggenc -Q --serial 1 -o "$samples/6ch-96k.ogg" "$work/6ch-96k.wav" 2>/dev/null
flac --totally-silent -f -o "$samples/mono-8k.flac" "$work/mono-8k.wav"
flac --totally-silent -f -o "$samples/stereo-192k-24.flac" "$work/stereo-192k-24.wav"

cp "$samples/stereo-16-22k.wav" "$samples/ms-adpcm-22k.wav" "$samples/stereo-16-44k.aiff" "$music/"
oggenc -Q --serial 1 -o "$music/stereo-44k.ogg" "$work/stereo-44k.wav" 2>/dev/null
oggenc -Q --serial 1 -o "$music/mono-8k.ogg" "$work/mono-8k.wav" 2>/dev/null
# A chained Ogg whose second link has another rate and channel count.
oggenc -Q --serial 2 -o "$work/mono-8k.ogg" "$work/mono-8k.wav" 2>/dev/null
cat "$music/stereo-44k.ogg" "$work/mono-8k.ogg" > "$music/chained.ogg"
cp "$music/chained.ogg" "$samples/"
flac --totally-silent -f -o "$music/stereo-44k.flac" "$work/stereo-44k.wav"
flac --totally-silent -f -o "$music/mono-8bit-22k.flac" "$work/mono-8bit-22k.wav"
flac --totally-silent -f -o "$music/6ch-96k.flac" "$work/6ch-96k.wav"
{ id3; cat "$music/stereo-44k.flac"; } > "$music/id3-stereo-44k.flac"
lame --quiet "$work/stereo-44k.wav" "$music/stereo-44k.mp3"
lame --quiet "$work/mono-8k.wav" "$music/mono-8k.mp3"
lame --quiet --add-id3v2 --tt Tone "$work/mono-48k.wav" "$music/id3-mono-48k.mp3"
cp "$samples/stereo-16-22k.au" "$samples/float-22k.aifc" "$music/"
python3 Tools/make_tunes.py "$work" --rows 4 --loops --chords --tracks 128
cp "$work/tune.mod" "$work/loops.mod" "$work/tune.mid" "$work/chords.mid" "$music/"
cp "$work/tracks.mid" "$music/tracks128.mid"
# The MIDI file with a chunk of another kind before its track and after it.
{ head -c 14 "$work/tune.mid"; printf 'XFIH\0\0\0\4info'; tail -c +15 "$work/tune.mid"
  printf 'XFIH\0\0\0\4info'; } > "$music/chunks.mid"
