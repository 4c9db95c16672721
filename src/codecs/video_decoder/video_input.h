#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

class rt_stream;

namespace MpegVideo {

enum class Container { ElementaryStream, ProgramStream };

/// The bytes of a video stream: all of the source, or the payloads of the first video stream of a program
/// stream. After the last byte come sequence end codes without end, so that no parser can run off the data.
class VideoInput {
public:
    VideoInput(rt_stream& source, std::int64_t position, Container container);

    /// Throws a `simple_exception` where the packets of a program stream are malformed.
    std::uint8_t NextByte();

private:
    /// 0 after the end of the data.
    std::uint8_t ReadByte();
    int ReadWord();
    void Skip(int count);
    std::uint8_t ReadStartCode();

    void ReadPacketHeaders();
    int SkipVideoPacketHeader();

    rt_stream& source_;
    Container container_;
    std::array<std::uint8_t, 2048> buffer_{};
    std::size_t filled_ = 0;
    std::size_t next_ = 0;
    int payload_left_ = 0;
    bool ended_ = false;
    std::size_t bytes_past_end_ = 0;
};

}  // namespace MpegVideo
