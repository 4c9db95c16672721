/*
 * Opens a file as a stream of plain MPEG data, and lends a buffered stream's memory to a push
 * parser. The opened file is probed for a CDXA signature; on a match it moves into a chain that
 * buffers it, cuts off the bytes before the first sector and strips the framing around each
 * payload. Without a match the same stream is handed back as it is.
 */
#include "mpegparse/mpeg_input.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "core/errors/qk_x.h"
#include "core/errors/throw_if_error.h"
#include "mpegparse/push/parser_base.h"
#include "storage/rtstream/buffered_rt_stream.h"
#include "storage/rtstream/read_status.h"
#include "storage/rtstream/sector_rt_stream.h"
#include "storage/rtstream/universal_file_rt_stream.h"

namespace {

// A RIFF file starts with a four-byte id and a four-byte size, so the form type and the first
// chunk's id fill bytes 8 to 15.
constexpr std::size_t kFormOffset = 8;
constexpr std::string_view kFormAndFirstChunk = "CDXAfmt";
constexpr std::array<std::uint8_t, 12> kSectorSync = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};

std::unique_ptr<rt_stream> OpenForReading(const FileSpec& file) {
    return std::make_unique<universal_file_rt_stream>(file, universal_file_rt_stream::kRead);
}

// Needs the first 68 bytes (44 + 24), so a shorter file counts as plain data.
bool HoldsCDXA(rt_stream& file) {
    std::array<std::uint8_t, cdxa::kDataOffset + cdxa::kSectorHeaderSize> head{};
    return file.read_at(0, head).moved_all(head.size()) &&
           std::equal(kFormAndFirstChunk.begin(), kFormAndFirstChunk.end(), &head[kFormOffset]) &&
           std::equal(kSectorSync.begin(), kSectorSync.end(), &head[cdxa::kDataOffset]);
}

/// Owns the stages between a CDXA file and its payloads.
class cdxa_rt_stream : public filter_rt_stream {
public:
    explicit cdxa_rt_stream(std::unique_ptr<rt_stream> file) : file_(std::move(file)) {
        set_inner(&payloads_);
        ThrowIfDVDErr(payloads_.set_read_pos(0));
    }

private:
    std::unique_ptr<rt_stream> file_;
    // Each stage takes a pointer to the one declared above it, so this order must stay: members
    // are built from the top down and destroyed from the bottom up.
    buffered_rt_stream buffered_{file_.get(), kMPEGReadBufferSize, 0};
    offset_rt_stream sectors_{&buffered_, cdxa::kDataOffset};
    sector_pad_check_rt_stream payloads_{&sectors_, cdxa::kSectorHeaderSize, cdxa::kSectorPayloadSize,
                                         cdxa::kSectorTrailerSize, kSectorSync};
};

}  // namespace

bool IsCDXAFile(const FileSpec& file) { return HoldsCDXA(*OpenForReading(file)); }

std::unique_ptr<rt_stream> OpenMPEGData(const FileSpec& file) {
    std::unique_ptr<rt_stream> stream = OpenForReading(file);
    if (!HoldsCDXA(*stream)) return stream;
    return std::make_unique<cdxa_rt_stream>(std::move(stream));
}

std::size_t FeedFromBuffer(rt_stream& buffered, MPEGSystemStreamParser::Base& parser, std::size_t count) {
    const rt_stream::region region = buffered.get_read_buffer(count);
    // Bytes that did arrive are fed whatever status came with them. A failure is thrown once a
    // call yields nothing.
    if (region.bytes.empty()) {
        if (IsReadFailure(region.status)) QK_X::ThrowDVDErr(region.status);
        return 0;
    }
    parser.Feed(region.bytes);
    // The position moves after the parser has read the borrowed bytes, so it stays put if `Feed`
    // throws.
    if (const std::int32_t status = buffered.advance_read_pos(std::ssize(region.bytes)))
        QK_X::ThrowDVDErr(status);
    return region.bytes.size();
}
