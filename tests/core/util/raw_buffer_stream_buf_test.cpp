/*
 * Runs reads, writes and seeks through one stream over a six-byte array, checking that nothing
 * passes its end.
 */
#include "core/util/raw_buffer_stream_buf.h"

#include <array>
#include <istream>

#include <gtest/gtest.h>

TEST(RawBufferStreamBuf, ReadsWhatWasWrittenAndStaysInsideTheBuffer) {
    using Mode = RawBufferStreamBuf::Mode;
    std::array<std::uint8_t, 6> bytes{};
    RawBufferStreamBuf buffer;
    EXPECT_EQ(buffer.Open(bytes, 7, Mode::Both), nullptr);
    std::iostream stream(buffer.Open(bytes, 0, Mode::Both));
    EXPECT_EQ(buffer.Open(bytes, 0, Mode::Both), nullptr);

    stream << "abcd";
    EXPECT_EQ(stream.tellp(), 4);
    EXPECT_EQ(stream.get(), 'a');
    // Both seeks end at 4, so "ef" fills bytes 4 and 5 and "g" finds no room.
    EXPECT_EQ(stream.seekp(1).seekp(100).tellp(), 4);
    EXPECT_TRUE(stream << "ef");
    EXPECT_FALSE(stream << "g");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "abcdef");
}
