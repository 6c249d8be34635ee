#include "Audio/SoundDecoders.h"
#include "Audio/SoundFeed.h"
#include "Engine/ResourceLoader.h"

#include <FLAC/stream_decoder.h>
#include <exception>
#include <memory>

namespace
{

// What the callbacks share. An exception (a refused frame, a full sink) may
// not cross libFLAC: it is kept and the decoder told to give up.
struct FlacRun
{
    SDL_RWops* stream;
    SoundFeed& feed;
    std::exception_ptr failure;
};

// Ends at the stop of the store too: libFLAC reads as it searches a damaged
// stream for a frame.
FLAC__StreamDecoderReadStatus Read(const FLAC__StreamDecoder* /*decoder*/, FLAC__byte buffer[],
                                   size_t* bytes, void* data)
{
    FlacRun& run = *static_cast<FlacRun*>(data);
    if (ResourceLoader::IsStopping())
        return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
    const int read = *bytes == 0 ? 0 : SDL_RWread(run.stream, buffer, 1, static_cast<int>(*bytes));
    *bytes = read > 0 ? static_cast<size_t>(read) : 0;
    return *bytes == 0 ? FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM
                       : FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
}

// Each frame as the decoder delivers it, whatever the stream information said.
FLAC__StreamDecoderWriteStatus Write(const FLAC__StreamDecoder* /*decoder*/,
                                     const FLAC__Frame* frame, const FLAC__int32* const buffer[],
                                     void* data)
{
    FlacRun& run = *static_cast<FlacRun*>(data);
    try
    {
        const FLAC__FrameHeader& header = frame->header;
        const SoundFormat format{static_cast<int>(header.channels), header.sample_rate,
                                 ChannelOrder::Wave};
        run.feed.DeliverPlanar(format, buffer, header.blocksize,
                               static_cast<int>(header.bits_per_sample));
        return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
    }
    catch (...)
    {
        run.failure = std::current_exception();
        return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    }
}

// The length the stream information gives, which the sink may refuse at
// once; a stream of unknown length gives 0.
void OnMetadata(const FLAC__StreamDecoder* /*decoder*/, const FLAC__StreamMetadata* metadata,
                void* data)
{
    const FLAC__StreamMetadata_StreamInfo& info = metadata->data.stream_info;
    if (metadata->type != FLAC__METADATA_TYPE_STREAMINFO || info.total_samples == 0 ||
        info.sample_rate == 0)
        return;
    FlacRun& run = *static_cast<FlacRun*>(data);
    try
    {
        run.feed.Expect(static_cast<double>(info.total_samples) / info.sample_rate);
    }
    catch (...)
    {
        run.failure = std::current_exception();
    }
}

// A damaged frame is passed over, as the decoder does.
void OnError(const FLAC__StreamDecoder* /*decoder*/, FLAC__StreamDecoderErrorStatus /*status*/,
             void* /*data*/)
{
}

struct DecoderDeleter
{
    void operator()(FLAC__StreamDecoder* decoder) const { FLAC__stream_decoder_delete(decoder); }
};

} // namespace

bool DecodeFlac(SDL_RWops* stream, SoundFeed& feed)
{
    const std::unique_ptr<FLAC__StreamDecoder, DecoderDeleter> decoder(FLAC__stream_decoder_new());
    if (!decoder)
        feed.Refuse("the FLAC decoder cannot start");
    FlacRun run{stream, feed, nullptr};
    if (FLAC__stream_decoder_init_stream(decoder.get(), Read, nullptr, nullptr, nullptr, nullptr,
                                         Write, OnMetadata, OnError,
                                         &run) != FLAC__STREAM_DECODER_INIT_STATUS_OK)
        feed.Refuse("the FLAC decoder cannot start");
    FLAC__stream_decoder_process_until_end_of_metadata(decoder.get());
    if (!run.failure)
        FLAC__stream_decoder_process_until_end_of_stream(decoder.get());
    if (run.failure)
        std::rethrow_exception(run.failure);
    SoundFeed::StopPoint();
    return feed.GetFrames() > 0;
}
