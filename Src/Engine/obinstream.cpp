/*
 * Each number goes through SwapBytes16 or SwapBytes32 and then one unchecked fwrite; floats go as
 * their 32-bit pattern, int and unsigned as 16 bits.
 */
#include "Engine/obinstream.h"

#include "Engine/ByteOrder.h"
#include "Engine/Error.h"

#include <cstring>

obinstream::obinstream(std::FILE* file, const std::string& name) : file(file), name(name) {}

obinstream::~obinstream()
{
    if (file)
        std::fclose(file);
}

void obinstream::Close()
{
    if (!file)
        return;
    // The error flag is read before fclose, after which the FILE may not be used; file is cleared
    // before the throw so the destructor cannot close it again.
    const bool written = !std::ferror(file);
    const bool closed = std::fclose(file) == 0;
    file = nullptr;
    if (!written || !closed)
        throw Error("Can't write file '", name, "'");
}

void obinstream::WriteU16(std::uint16_t value)
{
    const std::uint16_t bigEndian = SwapBytes16(value);
    std::fwrite(&bigEndian, sizeof bigEndian, 1, file);
}

void obinstream::WriteU32(std::uint32_t value)
{
    const std::uint32_t bigEndian = SwapBytes32(value);
    std::fwrite(&bigEndian, sizeof bigEndian, 1, file);
}

obinstream& obinstream::operator<<(const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), file);
    return *this;
}

obinstream& obinstream::operator<<(float value)
{
    std::uint32_t bits;
    // memcpy takes the bits without converting: 1.0f becomes 0x3F800000, written as the bytes 3F
    // 80 00 00.
    std::memcpy(&bits, &value, sizeof bits);
    WriteU32(bits);
    return *this;
}

obinstream& obinstream::operator<<(int value)
{
    // Values beyond 16 bits wrap: 70000 is written as 4464 and -1 as 0xFFFF.
    WriteU16(static_cast<std::uint16_t>(value));
    return *this;
}

obinstream& obinstream::operator<<(unsigned value)
{
    WriteU16(static_cast<std::uint16_t>(value));
    return *this;
}
