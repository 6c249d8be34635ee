#!/usr/bin/env python3
"""Writes two short tunes of our own into a folder: "tune.mod", a four-channel
tracker module (ProTracker "M.K.") of one pattern broken off after 16 rows,
and "tune.mid", a MIDI file (format 0) of a melody on a piano with a drum
beat. The tests and the fuzz seeds play them; the same run writes the same
bytes.

Usage: make_tunes.py <folder> [--rows N] [--bars N] [--long] [--loops]
                      [--dense EVENTS GROUP TICKS [--silent]] [--chords]
                      [--tracks N] [--storm EVENTS]
  --rows  rows of the module's pattern that play (1 to 64, default 16)
  --bars  bars of four beats the MIDI melody repeats (default 1)
  --long  also "long.mod" and "long.mid", which play for more than an hour:
          the module its pattern 128 times at 31 ticks a row, the MIDI file
          one note and then a rest of 2^28 ticks at the slowest tempo
  --loops also "loops.mod", whose whole pattern plays at 31 ticks a row with
          pattern loops (E6F on rows 7 and 9) and a pattern delay (EEF on
          row 7): libopenmpt estimates it at about an hour and renders 14 s
  --dense also "dense.mid", of as many note events in one track, in groups
          of GROUP at one tick, the groups TICKS apart (a tick takes 5.2 ms
          at the default tempo): a piano's note-on and its note-off (a
          note-on of velocity 0) in turn, by running status, 3 bytes each.
          100000 events in groups of 1000 1000 ticks apart take 300 kB and
          play 8.7 minutes; 11 million in groups of 1000 1 tick apart take
          33 MB and play a minute.
  --silent the dense notes on the drum channel, on a key its General MIDI
          kit leaves without a sound: fluidsynth renders them about as fast
          as silence
  --chords also "chords.mid", sixteen eighth notes on a piano, each after the
          name of its chord as a text event, every note but the first in
          running status, also after the text events, as editors write it;
          and "chords-full.mid", the same with every status byte written
  --tracks also "tracks.mid", of N tracks (format 1) of a note each, of 50 ms
          but in the last track, whose note lasts half a second: the file
          plays for more than a tenth of a second only with its last track
  --storm also "storm.mid": 256 organ notes held on two channels, then as
          many changes of the first channel's volume at one instant, by
          running status, 3 bytes each, and the release of the notes half a
          second later. 1397000 changes take 4 MB, which fluidsynth plays in
          one call of about half a minute.
"""
import argparse
import math
import os
import struct

# Amiga periods of the notes the module plays.
PERIODS = {"C2": 428, "E2": 339, "G2": 285, "C3": 214}


def sample_data():
    """A looped tone: eight cycles of a sine with a little of its third harmonic."""
    cycle = 32
    values = []
    for i in range(cycle * 8):
        phase = 2 * math.pi * i / cycle
        value = 90 * math.sin(phase) + 20 * math.sin(3 * phase)
        values.append(int(round(value)) & 0xFF)
    return bytes(values)


def cell(period=0, sample=0, effect=0, param=0):
    return bytes([(sample & 0xF0) | (period >> 8), period & 0xFF,
                  (sample & 0x0F) << 4 | effect, param])


def module(rows, repeats=1, speed=6, effects=()):
    """effects: (row, channel, effect, parameter) put into empty cells."""
    data = sample_data()
    header = b"tune".ljust(20, b"\0")
    words = len(data) // 2
    header += b"tone".ljust(22, b"\0") + struct.pack(">HBBHH", words, 0, 48, 0, words)
    for _ in range(30):
        header += bytes(22) + struct.pack(">HBBHH", 0, 0, 0, 0, 1)
    header += bytes([repeats, 127]) + bytes(128) + b"M.K."
    melody = ["C2", "E2", "G2", "C3"]
    pattern = b""
    for row in range(64):
        cells = [cell(), cell(), cell(), cell()]
        if row % 4 == 0 and row < rows:
            note = melody[(row // 4) % len(melody)]
            cells[row // 4 % 2] = cell(PERIODS[note], 1)
        if row == 0:
            cells[2] = cell(PERIODS["C2"], 1, 0xC, 24)  # a quieter drone
            if speed != 6:
                cells[3] = cell(0, 0, 0xF, speed)
        if row == rows - 1 and rows < 64:
            cells[3] = cell(0, 0, 0xD, 0)  # break: the song ends after this row
        for at, channel, effect, param in effects:
            if at == row:
                cells[channel] = cell(0, 0, effect, param)
        pattern += b"".join(cells)
    return header + pattern + data


def variable_length(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.insert(0, (value & 0x7F) | 0x80)
        value >>= 7
    return bytes(out)


def midi(bars):
    division = 96  # ticks a beat
    events = []  # (tick, bytes)
    events.append((0, b"\xff\x51\x03" + (500000).to_bytes(3, "big")))  # 120 beats a minute
    events.append((0, b"\xc0\x00"))  # piano
    melody = [60, 64, 67, 72, 67, 64, 60, 55]
    half = division // 2
    for bar in range(bars):
        start = bar * 4 * division
        for i, note in enumerate(melody):
            at = start + i * half
            events.append((at, bytes([0x90, note, 100])))
            events.append((at + half - 8, bytes([0x80, note, 0])))
        for beat in range(4):
            at = start + beat * division
            drum = 36 if beat % 2 == 0 else 38
            events.append((at, bytes([0x99, drum, 110])))
            events.append((at + 24, bytes([0x89, drum, 0])))
    end = bars * 4 * division
    events.sort(key=lambda event: event[0])
    track = b""
    last = 0
    for tick, body in events:
        track += variable_length(tick - last) + body
        last = tick
    track += variable_length(end - last) + b"\xff\x2f\x00"
    return (b"MThd" + struct.pack(">IHHH", 6, 0, 1, division) +
            b"MTrk" + struct.pack(">I", len(track)) + track)


def long_midi():
    """One note, then a rest of 2^28 ticks at 16.7 s a beat."""
    track = (b"\x00\xff\x51\x03\xff\xff\xff" + b"\x00\x90\x3c\x64" +
             variable_length(96) + b"\x80\x3c\x00" +
             variable_length((1 << 28) - 1) + b"\xff\x2f\x00")
    return (b"MThd" + struct.pack(">IHHH", 6, 0, 1, 96) +
            b"MTrk" + struct.pack(">I", len(track)) + track)


def dense_midi(count, group, ticks, silent):
    """The groups of note events, then the end of the track."""
    def notes(first, last):
        return b"".join(bytes([0, 20 if silent else 36 + (i // 2) % 48, 0 if i % 2 else 100])
                        for i in range(first, last))
    whole, rest = divmod(count, group)
    later = variable_length(ticks) + notes(0, group)[1:]
    track = b""
    if count > 0:
        track = (bytes([0, 0x99 if silent else 0x90]) + notes(0, min(count, group))[1:] + later * max(0, whole - 1) +
                 (variable_length(ticks) + notes(0, rest)[1:] if whole > 0 and rest > 0 else b""))
    track += b"\x01\xff\x2f\x00"
    return (b"MThd" + struct.pack(">IHHH", 6, 0, 1, 96) +
            b"MTrk" + struct.pack(">I", len(track)) + track)


NOTE_NAMES = ["C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B"]


def chords_midi(full):
    """Each note starts as the one before ends, after its chord's name."""
    track = b"\x00\xc0\x00"  # piano
    status = b"\x90"  # the first note's, written whatever the running status
    key = None
    for i in range(16):
        if key is not None:
            track += variable_length(240) + status + bytes([key, 0])
        key = 60 + (i * 5) % 12
        name = (NOTE_NAMES[key % 12] + "7").encode()
        track += b"\x00\xff\x01" + bytes([len(name)]) + name
        track += b"\x00" + status + bytes([key, 100])
        status = b"\x90" if full else b""
    track += variable_length(240) + status + bytes([key, 0]) + b"\x00\xff\x2f\x00"
    return (b"MThd" + struct.pack(">IHHH", 6, 0, 1, 480) +
            b"MTrk" + struct.pack(">I", len(track)) + track)


def tracks_midi(count):
    """At 96 ticks a beat, notes of 10 ticks and the last of 96."""
    tracks = b""
    for i in range(count):
        length = 96 if i == count - 1 else 10
        track = (b"\x00\x90\x3c\x40" + variable_length(length) + b"\x80\x3c\x00" +
                 b"\x00\xff\x2f\x00")
        tracks += b"MTrk" + struct.pack(">I", len(track)) + track
    return b"MThd" + struct.pack(">IHHH", 6, 1, count, 96) + tracks


def storm_midi(count):
    """An organ on channels 0 and 1, a note on every key of each."""
    notes = [(channel, key) for channel in (0x90, 0x91) for key in range(128)]
    held = b"\x00\xc0\x13\x00\xc1\x13" + b"".join(bytes([0, c, k, 100]) for c, k in notes)
    changes = b"\x00\xb0\x07\x64" + b"\x00\x07\x64" * (count - 1) if count > 0 else b""
    released = variable_length(96) + b"\x00".join(bytes([c, k, 0]) for c, k in notes)
    track = held + changes + released + b"\x00\xff\x2f\x00"
    return (b"MThd" + struct.pack(">IHHH", 6, 0, 1, 96) +
            b"MTrk" + struct.pack(">I", len(track)) + track)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("--rows", type=int, default=16)
    parser.add_argument("--bars", type=int, default=1)
    parser.add_argument("--long", action="store_true")
    parser.add_argument("--loops", action="store_true")
    parser.add_argument("--dense", type=int, nargs=3,
                        metavar=("EVENTS", "GROUP", "TICKS"))
    parser.add_argument("--silent", action="store_true")
    parser.add_argument("--chords", action="store_true")
    parser.add_argument("--tracks", type=int)
    parser.add_argument("--storm", type=int)
    args = parser.parse_args()
    os.makedirs(args.folder, exist_ok=True)
    with open(os.path.join(args.folder, "tune.mod"), "wb") as out:
        out.write(module(max(1, min(64, args.rows))))
    with open(os.path.join(args.folder, "tune.mid"), "wb") as out:
        out.write(midi(max(1, args.bars)))
    if args.long:
        with open(os.path.join(args.folder, "long.mod"), "wb") as out:
            out.write(module(64, repeats=128, speed=31))
        with open(os.path.join(args.folder, "long.mid"), "wb") as out:
            out.write(long_midi())
    if args.loops:
        with open(os.path.join(args.folder, "loops.mod"), "wb") as out:
            out.write(module(64, speed=31, effects=[(7, 2, 0xE, 0x6F), (7, 3, 0xE, 0xEF),
                                                    (9, 3, 0xE, 0x6F)]))
    if args.dense:
        with open(os.path.join(args.folder, "dense.mid"), "wb") as out:
            out.write(dense_midi(max(0, args.dense[0]), max(1, args.dense[1]),
                                 max(0, args.dense[2]), args.silent))
    if args.chords:
        for name, full in (("chords.mid", False), ("chords-full.mid", True)):
            with open(os.path.join(args.folder, name), "wb") as out:
                out.write(chords_midi(full))
    if args.tracks is not None:
        with open(os.path.join(args.folder, "tracks.mid"), "wb") as out:
            out.write(tracks_midi(max(1, min(65535, args.tracks))))
    if args.storm is not None:
        with open(os.path.join(args.folder, "storm.mid"), "wb") as out:
            out.write(storm_midi(args.storm))


if __name__ == "__main__":
    main()
