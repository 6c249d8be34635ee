/*
 * Encodes interleaved 16-bit samples into a FLAC stream held entirely in memory, with caps on its
 * length and size. Write counts frames and feeds libFLAC, which hands encoded bytes to OnWrite.
 * Through OnSeek and OnTell, libFLAC may also move the write position back to overwrite earlier
 * bytes. Expect can reserve the buffer ahead, and Finish flushes the encoder and hands over the
 * bytes. Any problem becomes an Error naming the file, including one the callbacks could only
 * record in failure.
 */
#include "Audio/FlacWriter.h"

#include "Engine/Error.h"

#include <cstring>
#include <new>

namespace
{

// The fastest level: the stream lives only in memory, and its size matters
// less than the load's time.
const unsigned CompressionLevel = 0;

} // namespace

FlacWriter::FlacWriter(int rate, const std::string& path)
    : path(path), maxFrames(static_cast<std::size_t>(MaxSeconds) * rate),
      encoder(FLAC__stream_encoder_new())
{
    if (encoder && FLAC__stream_encoder_set_channels(encoder, Channels) &&
        FLAC__stream_encoder_set_bits_per_sample(encoder, 16) &&
        FLAC__stream_encoder_set_sample_rate(encoder, rate) &&
        FLAC__stream_encoder_set_compression_level(encoder, CompressionLevel) &&
        FLAC__stream_encoder_init_stream(encoder, OnWrite, OnSeek, OnTell, nullptr, this) ==
            FLAC__STREAM_ENCODER_INIT_STATUS_OK)
        return;
    // A throwing constructor runs no destructor, so the encoder is deleted here before Refuse
    // throws.
    if (encoder)
        FLAC__stream_encoder_delete(encoder);
    Refuse("the FLAC encoder cannot start at " + std::to_string(rate) + " Hz");
}

FlacWriter::~FlacWriter()
{
    FLAC__stream_encoder_delete(encoder);
}

void FlacWriter::Write(const std::int16_t* samples, std::size_t count)
{
    // Counted before encoding, so the call that would pass the cap throws without feeding any of
    // its samples.
    frames += count;
    if (frames > maxFrames)
        RefuseLength();
    // libFLAC takes 32-bit samples, so the count * Channels 16-bit values are widened into a
    // reused buffer.
    wide.assign(samples, samples + count * Channels);
    // When OnWrite has stopped the encoder, the false return is explained by the failure it
    // recorded.
    if (!FLAC__stream_encoder_process_interleaved(encoder, wide.data(),
                                                  static_cast<uint32_t>(count)))
        Refuse(failure == Failure::Full ? "its stream takes more than " +
                                              std::to_string(MaxBytes >> 20) +
                                              " MB, the most for music"
               : failure == Failure::OutOfMemory ? SoundFeed::OutOfMemory
                                                 : "the FLAC encoder failed");
}

// The stream takes at most a little more than its samples (a frame the
// encoder cannot compress is written verbatim) and at most MaxBytes: held in
// one piece from the start, it is never copied as it grows.
void FlacWriter::Expect(double count)
{
    if (count > static_cast<double>(maxFrames))
        RefuseLength();
    // Example per channel: 1,000,000 frames take 2,000,000 bytes, or 2,020,000 with the 1% margin,
    // plus 65536 bytes.
    const double most = count * Channels * sizeof(std::int16_t) * 1.01 + 65536;
    bytes.reserve(most < static_cast<double>(MaxBytes) ? static_cast<std::size_t>(most) : MaxBytes);
}

std::vector<unsigned char> FlacWriter::Finish()
{
    if (!FLAC__stream_encoder_finish(encoder))
        Refuse("the FLAC encoder failed");
    // The buffer is moved out, not copied.
    return std::move(bytes);
}

FLAC__StreamEncoderWriteStatus FlacWriter::OnWrite(const FLAC__StreamEncoder* /*encoder*/,
                                                   const FLAC__byte buffer[], size_t count,
                                                   uint32_t /*samples*/, uint32_t /*frame*/,
                                                   void* data)
{
    FlacWriter& writer = *static_cast<FlacWriter*>(data);
    // Checked before growing, so the buffer never exceeds MaxBytes.
    if (writer.position + count > MaxBytes)
    {
        writer.failure = Failure::Full;
        return FLAC__STREAM_ENCODER_WRITE_STATUS_FATAL_ERROR;
    }
    // No exception may cross libFLAC.
    try
    {
        // Grows only when writing past the end; a write after a seek back overwrites in place.
        if (writer.bytes.size() < writer.position + count)
            writer.bytes.resize(writer.position + count);
    }
    catch (const std::bad_alloc&)
    {
        writer.failure = Failure::OutOfMemory;
        return FLAC__STREAM_ENCODER_WRITE_STATUS_FATAL_ERROR;
    }
    std::memcpy(writer.bytes.data() + writer.position, buffer, count);
    writer.position += count;
    return FLAC__STREAM_ENCODER_WRITE_STATUS_OK;
}

FLAC__StreamEncoderSeekStatus FlacWriter::OnSeek(const FLAC__StreamEncoder* /*encoder*/,
                                                 FLAC__uint64 offset, void* data)
{
    FlacWriter& writer = *static_cast<FlacWriter*>(data);
    // Seeking to the current end is allowed, since the next write appends there.
    if (offset > writer.bytes.size())
        return FLAC__STREAM_ENCODER_SEEK_STATUS_ERROR;
    writer.position = static_cast<std::size_t>(offset);
    return FLAC__STREAM_ENCODER_SEEK_STATUS_OK;
}

FLAC__StreamEncoderTellStatus FlacWriter::OnTell(const FLAC__StreamEncoder* /*encoder*/,
                                                 FLAC__uint64* offset, void* data)
{
    *offset = static_cast<const FlacWriter*>(data)->position;
    return FLAC__STREAM_ENCODER_TELL_STATUS_OK;
}

void FlacWriter::Refuse(const std::string& problem) const
{
    throw Error("Can't play '", path, "': ", problem);
}

void FlacWriter::RefuseLength() const
{
    Refuse("it plays longer than " + std::to_string(MaxSeconds) + " s, the most for music");
}
