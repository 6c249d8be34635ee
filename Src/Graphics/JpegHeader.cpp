#include "Graphics/JpegHeader.h"

#include <csetjmp>
#include <cstdio>
// jpeglib.h needs the size_t and FILE that cstdio declares.
#include <jpeglib.h>

namespace
{

// libjpeg's error handler: a fatal error leaves the read at once, and no
// warning is printed.
struct ErrorExit
{
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void LeaveRead(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorExit*>(info->err)->jump, 1);
}

void PrintNothing(j_common_ptr) {}

// A source of the stream's bytes that ends, as SDL_image's does, with an end
// marker of its own.
struct StreamSource
{
    jpeg_source_mgr manager;
    SDL_RWops* stream;
    JOCTET buffer[4096];
};

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

boolean FillBuffer(j_decompress_ptr info)
{
    StreamSource& source = *reinterpret_cast<StreamSource*>(info->src);
    int count = SDL_RWread(source.stream, source.buffer, 1, sizeof source.buffer);
    if (count <= 0)
    {
        source.buffer[0] = 0xFF;
        source.buffer[1] = JPEG_EOI;
        count = 2;
    }
    source.manager.next_input_byte = source.buffer;
    source.manager.bytes_in_buffer = static_cast<std::size_t>(count);
    return TRUE;
}

void SkipData(j_decompress_ptr info, long count)
{
    jpeg_source_mgr& manager = *info->src;
    while (count > static_cast<long>(manager.bytes_in_buffer))
    {
        count -= static_cast<long>(manager.bytes_in_buffer);
        manager.fill_input_buffer(info);
    }
    if (count > 0)
    {
        manager.next_input_byte += count;
        manager.bytes_in_buffer -= static_cast<std::size_t>(count);
    }
}

// Fills the header from libjpeg's reading; false when libjpeg fails.
// Nothing here has a destructor, since a failure jumps out of libjpeg.
bool ReadWithLibjpeg(SDL_RWops* stream, JpegHeader& header)
{
    jpeg_decompress_struct info;
    ErrorExit error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = LeaveRead;
    error.manager.output_message = PrintNothing;
    StreamSource source;
    source.stream = stream;
    source.manager.init_source = InitSource;
    source.manager.fill_input_buffer = FillBuffer;
    source.manager.skip_input_data = SkipData;
    source.manager.resync_to_restart = jpeg_resync_to_restart;
    source.manager.term_source = TermSource;
    source.manager.next_input_byte = nullptr;
    source.manager.bytes_in_buffer = 0;
    if (setjmp(error.jump))
    {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    info.src = &source.manager;
    jpeg_read_header(&info, TRUE);
    header.width = static_cast<int>(info.image_width);
    header.height = static_cast<int>(info.image_height);
    header.components = info.num_components;
    header.adobe = info.saw_Adobe_marker;
    header.adobeTransform = info.Adobe_transform;
    jpeg_destroy_decompress(&info);
    return true;
}

} // namespace

JpegHeader JpegHeader::Read(SDL_RWops* stream)
{
    JpegHeader header;
    const int start = SDL_RWtell(stream);
    if (!ReadWithLibjpeg(stream, header))
        header = JpegHeader();
    SDL_RWseek(stream, start, RW_SEEK_SET);
    return header;
}
