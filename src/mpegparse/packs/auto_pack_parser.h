#pragma once

#include <optional>
#include <vector>

#include "mpegparse/packs/pack_parser.h"

class rt_stream;

/// Reads a program stream a packet at a time, from its read position, taking each pack as MPEG-1 or MPEG-2 by
/// its header. It reads no further than the packet it delivers. Malformed data throws the DVD error -1, a
/// failed read an error of the OS family.
class AutoPackParser : public PackParser {
public:
    explicit AutoPackParser(rt_stream& source) : source_(source) {}
    AutoPackParser(const AutoPackParser&) = delete;
    AutoPackParser& operator=(const AutoPackParser&) = delete;

    /// False at the program end code and when no whole packet is left.
    bool NextPacket();

    /// Of the latest packet; the payload stays valid until the next is read.
    PackInfo Classify() const override;

private:
    ByteSpan Peek(std::size_t count);
    void Skip(std::size_t count);
    std::optional<std::uint8_t> NextStartCode();
    void SkipPackHeader();
    bool ReadPacket();

    rt_stream& source_;
    std::vector<std::uint8_t> buffer_;
    bool is_mpeg1_ = false;
    std::size_t mpeg1_header_size_ = 0;
};
