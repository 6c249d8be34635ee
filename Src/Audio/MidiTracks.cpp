#include "Audio/MidiTracks.h"

#include "Audio/SoundFeed.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace
{

const std::size_t HeaderBytes = 14;
const std::size_t TrackCountAt = 10;
const std::size_t ChunkHeaderBytes = 8;
// fluidsynth refuses a number of more bytes.
const int MaxNumberBytes = 4;
const unsigned char SysexStatus = 0xF0;
const unsigned char MetaStatus = 0xFF;
const unsigned char EndOfTrack = 0x2F;

// An event from its status byte, among the bytes of the events read.
struct Event
{
    std::uint64_t tick; // from the start of its track
    std::uint32_t at;
    std::uint32_t size;
};

struct Tracks
{
    std::vector<unsigned char> bytes;
    std::vector<std::vector<Event>> tracks;
};

// Where the reading of a track's bytes stands.
struct Cursor
{
    const unsigned char* at;
    const unsigned char* const end;
};

std::uint32_t BigEndian(const unsigned char* bytes)
{
    return static_cast<std::uint32_t>(bytes[0]) << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3];
}

// A number of seven bits a byte, each but the last with its top bit set;
// false where the track's bytes end first.
bool ReadNumber(Cursor& cursor, std::uint32_t& number, const SoundFeed& feed)
{
    number = 0;
    for (int i = 0; i < MaxNumberBytes; ++i)
    {
        if (cursor.at == cursor.end)
            return false;
        const unsigned char byte = *cursor.at++;
        number = number << 7 | (byte & 0x7F);
        if (!(byte & 0x80))
            return true;
    }
    feed.Refuse(NotReadByFluidsynth);
}

// Passes over what follows the status of an event: a channel message's one
// or two bytes (fluidsynth takes any byte there), a meta event's type, length
// and data, a system exclusive's length and data. False where the track's
// bytes end first.
bool PassData(Cursor& cursor, unsigned char status, const SoundFeed& feed)
{
    std::uint32_t length = (status & 0xE0) == 0xC0 ? 1 : 2; // program, channel pressure: 1
    if (status == MetaStatus)
    {
        if (cursor.at == cursor.end)
            return false;
        ++cursor.at;
    }
    if (status == MetaStatus || status == SysexStatus)
    {
        if (!ReadNumber(cursor, length, feed))
            return false;
    }
    else if (status >= SysexStatus)
    {
        feed.Refuse(NotReadByFluidsynth);
    }
    if (static_cast<std::size_t>(cursor.end - cursor.at) < length)
        return false;
    cursor.at += length;
    return true;
}

// The events of one track to its end of track event, to the end of its
// bytes, or to an event they cut. The status fluidsynth gives a data byte
// where a status belongs, the one before, goes on from track to track.
void ReadTrack(Cursor cursor, unsigned char& lastStatus, Tracks& tracks, const SoundFeed& feed)
{
    std::vector<Event>& events = tracks.tracks.emplace_back();
    unsigned char channelStatus = 0;
    std::uint64_t tick = 0;
    for (;;)
    {
        std::uint32_t delta = 0;
        if (!ReadNumber(cursor, delta, feed) || cursor.at == cursor.end)
            return;
        tick += delta;
        unsigned char status = *cursor.at;
        if (status & 0x80)
            ++cursor.at;
        else
            status = channelStatus ? channelStatus : lastStatus;
        if (!status)
            feed.Refuse(NotReadByFluidsynth);
        const unsigned char* const data = cursor.at;
        if (!PassData(cursor, status, feed))
            return;
        lastStatus = status;
        if (status < SysexStatus)
            channelStatus = status;
        const std::size_t dataBytes = static_cast<std::size_t>(cursor.at - data);
        events.push_back({tick, static_cast<std::uint32_t>(tracks.bytes.size()),
                          static_cast<std::uint32_t>(1 + dataBytes)});
        tracks.bytes.push_back(status);
        tracks.bytes.insert(tracks.bytes.end(), data, cursor.at);
        if (status == MetaStatus && data[0] == EndOfTrack)
            return;
    }
}

// fluidsynth cannot pass over a chunk of another kind than a track, as a
// reader of MIDI files should: it takes the bytes after such a chunk for
// another length, so it refuses a file that has one, and a length past 2 GB,
// or lengths found among the notes that follow, keep it reading forever. It
// gets the tracks alone, as many as the header counts; a chunk that runs
// past the end is the last, a track as far as it goes.
Tracks ReadTracks(const std::vector<unsigned char>& bytes, unsigned count, const SoundFeed& feed)
{
    Tracks tracks;
    unsigned char lastStatus = 0;
    std::size_t at = HeaderBytes;
    while (tracks.tracks.size() < count && bytes.size() - at >= ChunkHeaderBytes)
    {
        const unsigned char* const chunk = &bytes[at];
        const std::uint64_t end = at + ChunkHeaderBytes + BigEndian(chunk + 4);
        const std::size_t last = static_cast<std::size_t>(std::min<std::uint64_t>(end, bytes.size()));
        if (std::memcmp(chunk, "MTrk", 4) == 0)
            ReadTrack({chunk + ChunkHeaderBytes, bytes.data() + last}, lastStatus, tracks, feed);
        if (end > bytes.size())
            break;
        at = static_cast<std::size_t>(end);
    }
    return tracks;
}

bool IsEndOfTrack(const std::vector<unsigned char>& bytes, const Event& event)
{
    return bytes[event.at] == MetaStatus && bytes[event.at + 1] == EndOfTrack;
}

// The events of every track in one, by their ticks and those of a tick in
// the order of their tracks, as fluidsynth plays them, with one end of track
// where the longest track ends.
std::vector<Event> Merge(Tracks& tracks)
{
    std::vector<Event> merged;
    std::uint64_t end = 0;
    for (std::vector<Event>& track : tracks.tracks)
    {
        for (const Event& event : track)
        {
            if (!IsEndOfTrack(tracks.bytes, event))
                merged.push_back(event);
        }
        if (!track.empty())
            end = std::max(end, track.back().tick);
        track = {};
    }
    std::stable_sort(merged.begin(), merged.end(),
                     [](const Event& a, const Event& b) { return a.tick < b.tick; });
    merged.push_back({end, static_cast<std::uint32_t>(tracks.bytes.size()), 3});
    tracks.bytes.insert(tracks.bytes.end(), {MetaStatus, EndOfTrack, 0});
    return merged;
}

void WriteNumber(std::uint64_t number, std::vector<unsigned char>& out)
{
    int bytes = 1;
    while (bytes < MaxNumberBytes && number >> (7 * bytes))
        ++bytes;
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<unsigned char>((number >> (7 * i) & 0x7F) | (i ? 0x80 : 0)));
}

// A track of the events, each after the ticks since the one before.
void WriteTrack(const std::vector<Event>& events, const std::vector<unsigned char>& bytes,
                std::vector<unsigned char>& out)
{
    out.insert(out.end(), {'M', 'T', 'r', 'k', 0, 0, 0, 0});
    const std::size_t start = out.size();
    std::uint64_t tick = 0;
    for (const Event& event : events)
    {
        WriteNumber(event.tick - tick, out);
        tick = event.tick;
        out.insert(out.end(), bytes.begin() + event.at, bytes.begin() + event.at + event.size);
    }
    const std::size_t length = out.size() - start;
    for (int i = 0; i < 4; ++i)
        out[start - 4 + i] = static_cast<unsigned char>(length >> (8 * (3 - i)));
}

} // namespace

const char* const NotReadByFluidsynth = "fluidsynth does not read it as a MIDI file";

std::vector<unsigned char> TracksForFluidsynth(const std::vector<unsigned char>& bytes,
                                               const SoundFeed& feed)
{
    if (bytes.size() < HeaderBytes)
        return bytes;
    const unsigned count = bytes[TrackCountAt] << 8 | bytes[TrackCountAt + 1];
    Tracks tracks = ReadTracks(bytes, count, feed);
    std::vector<unsigned char> out(bytes.begin(), bytes.begin() + HeaderBytes);
    if (count > MaxFluidsynthTracks)
    {
        tracks.tracks = {Merge(tracks)};
        out[TrackCountAt] = 0;
        out[TrackCountAt + 1] = 1;
    }
    for (const std::vector<Event>& track : tracks.tracks)
        WriteTrack(track, tracks.bytes, out);
    return out;
}
