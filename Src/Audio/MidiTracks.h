#pragma once

#include <vector>

class SoundFeed;

// fluidsynth plays at most this many tracks: it reads a count of 128 or more
// in a MIDI file's header as a negative one, and plays none of them.
const unsigned MaxFluidsynthTracks = 127;

// The problem of a MIDI file that fluidsynth refuses.
extern const char* const NotReadByFluidsynth;

// The MIDI file rewritten for fluidsynth's reader: its header and the tracks
// the header counts, each event with its status byte, the rest dropped.
// Editors go on in running status after a meta or a system exclusive event,
// where the file format ends it and fluidsynth reads a data byte as the
// start of one more event of that kind: a data byte there takes the status
// of the track's last channel message. A data byte before any channel
// message takes the status fluidsynth gives it, that of the event before,
// also in the track before. A chunk that runs past the end is a track as far
// as it goes, and a track ends before an event that its chunk cuts. The
// tracks of a file of more than MaxFluidsynthTracks are merged into one.
// Refuses, through the feed, a file of an event fluidsynth refuses: a number
// of more than four bytes, a status byte of neither a channel message, a
// system exclusive (F0) nor a meta event, or a data byte with no status
// before it.
std::vector<unsigned char> TracksForFluidsynth(const std::vector<unsigned char>& bytes,
                                               const SoundFeed& feed);
