/*
 * Carries whole texts to and from byte ports, reporting through status codes. CReadStream asks its
 * port for the length and gathers the bytes in chunks; CWriteStream clears its port, writes and
 * flushes. Both hold the port by reference, so it must outlive them.
 */
#include "transcode/encoder_library/ports.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "transcode/encoder_library/status.h"

namespace Vidurer {

std::uint32_t CPort::ReadSequential(std::int32_t, void*, std::uint32_t& read) {
    read = 0;
    return kUnsupported;
}

// A null pointer makes an empty port whatever `size` says.
CStaticRamFilePort::CStaticRamFilePort(const void* bytes, std::uint32_t size, AccessMode, std::uint32_t)
    : bytes_(static_cast<const std::uint8_t*>(bytes)), size_(bytes ? size : 0) {}

// The port can shrink but not grow, as it only views the caller's bytes.
std::uint32_t CStaticRamFilePort::Size(std::uint32_t size) {
    if (size > size_) return kUnsupported;
    size_ = size;
    return kOk;
}

std::uint32_t CStaticRamFilePort::GetLength(std::uint32_t& length) const {
    length = size_;
    return kOk;
}

// Requests are cut at the end: in a 10-byte port, 4 bytes from position 8 yield 2. Position 10
// yields 0 bytes with kOk, while 11 is kBadArgument.
std::uint32_t CStaticRamFilePort::Read(std::uint32_t position, std::int32_t count, void* buffer,
                                       std::uint32_t& read) const {
    read = 0;
    if (count < 0 || (count > 0 && !buffer) || position > size_) return kBadArgument;
    read = std::min<std::uint32_t>(static_cast<std::uint32_t>(count), size_ - position);
    if (read > 0) std::memcpy(buffer, bytes_ + position, read);
    return kOk;
}

std::uint32_t CStaticRamFilePort::Write(std::uint32_t, std::int32_t, const void*) { return kUnsupported; }

CReadStream::CReadStream(CPort& port, std::uint32_t, std::uint32_t buffer_size, std::uint32_t, std::uint32_t)
    : port_(port), buffer_size_(std::max<std::uint32_t>(buffer_size, 1)) {}

std::uint32_t CReadStream::ReadAll(std::string& text) {
    std::uint32_t length = 0;
    if (std::uint32_t status = port_.GetLength(length); status != kOk) return status;
    std::string all;
    std::vector<char> buffer(buffer_size_);
    for (std::uint32_t position = 0; position < length;) {
        std::uint32_t read = 0;
        const auto count = static_cast<std::int32_t>(std::min(buffer_size_, length - position));
        if (std::uint32_t status = port_.Read(position, count, buffer.data(), read); status != kOk)
            return status;
        // A port that reports success without delivering bytes would otherwise keep this loop
        // running forever.
        if (read == 0) return kIOError;
        all.append(buffer.data(), read);
        position += read;
    }
    // Assigned only after a complete read, so a failure leaves the caller's text as it was.
    text = std::move(all);
    return kOk;
}

CWriteStream::CWriteStream(CPort& port, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t)
    : port_(port) {}

std::uint32_t CWriteStream::WriteAll(const std::string& text) {
    // Clearing first keeps the tail of a longer old text from surviving a shorter new one.
    port_.Clear();
    if (std::uint32_t status = port_.Write(0, static_cast<std::int32_t>(text.size()), text.data());
        status != kOk) {
        return status;
    }
    return port_.Flush();
}

}  // namespace Vidurer
