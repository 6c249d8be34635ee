#pragma once

#include "Audio/SoundConverter.h"

#include <FLAC/stream_encoder.h>
#include <string>
#include <vector>

// Encodes converted music, 16-bit stereo, as a FLAC stream in memory, which
// the mixer decodes as it plays: it can seek in it (the loop position), and
// its decoder plays this one format of FLAC whole. Up to a bound: throws
// Error "Can't play '<path>': ..." when the music plays longer than
// MaxSeconds or its stream takes more than MaxBytes.
class FlacWriter : public PcmOutput
{
public:
    static constexpr int Channels = 2;
    static constexpr int MaxSeconds = 30 * 60;
    static constexpr std::size_t MaxBytes = 160 << 20;

    FlacWriter(int rate, const std::string& path);
    ~FlacWriter() override;
    FlacWriter(const FlacWriter&) = delete;
    FlacWriter& operator=(const FlacWriter&) = delete;

    void Write(const std::int16_t* samples, std::size_t frames) override;
    void Expect(double frames) override;
    // Ends the stream, its stream information written back, and hands it over.
    std::vector<unsigned char> Finish();

    std::size_t GetFrames() const { return frames; }

private:
    static FLAC__StreamEncoderWriteStatus OnWrite(const FLAC__StreamEncoder* encoder,
                                                  const FLAC__byte buffer[], size_t bytes,
                                                  uint32_t samples, uint32_t frame, void* data);
    static FLAC__StreamEncoderSeekStatus OnSeek(const FLAC__StreamEncoder* encoder,
                                                FLAC__uint64 offset, void* data);
    static FLAC__StreamEncoderTellStatus OnTell(const FLAC__StreamEncoder* encoder,
                                                FLAC__uint64* offset, void* data);
    [[noreturn]] void Refuse(const std::string& problem) const;
    [[noreturn]] void RefuseLength() const;

    const std::string path;
    const std::size_t maxFrames;
    FLAC__StreamEncoder* const encoder;
    std::vector<unsigned char> bytes;
    std::size_t position = 0;
    std::size_t frames = 0;
    enum class Failure
    {
        None,
        Full,
        OutOfMemory
    };
    Failure failure = Failure::None;
    std::vector<FLAC__int32> wide;
};
