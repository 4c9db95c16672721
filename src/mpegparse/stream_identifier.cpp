/*
 * Describes an MPEG file from its beginning. Pieces of the input are fed to a tree of parsers
 * whose callbacks write straight into one Identification: the top parser notes a program stream,
 * the next one records the system header's bounds and creates a parser for each video or MPEG
 * audio stream, and the video parsers fill in their descriptions.
 */
#include "mpegparse/stream_identifier.h"

#include <utility>

#include "core/media/stream_id.h"
#include "mpegparse/mpeg_input.h"
#include "mpegparse/push/pes_parser.h"
#include "mpegparse/push/program_stream_parser.h"
#include "mpegparse/push/video_parser.h"
#include "storage/rtstream/buffered_rt_stream.h"

namespace MPEGStreamIdentifier {
namespace {

namespace push = MPEGSystemStreamParser;

// Streams and headers that first appear after this much input are not found.
constexpr std::size_t kExaminedBytes = 1024 * 1024;

/// Appends a description to the list, and fills it in.
class VideoParser : public push::VideoElementaryParser {
public:
    // Keeps an index and not a pointer, because a later stream's emplace_back may move the
    // descriptions. The size taken before appending is the new entry's index.
    explicit VideoParser(std::vector<VideoStreamDescription>& streams)
        : streams_(streams), index_(streams.size()) {
        streams.emplace_back();
    }

private:
    VideoStreamDescription& Description() { return streams_[index_]; }

    void OnSequenceHeader(const push::SequenceHeader& header) override {
        Description().sequence_header = header;
        gop_seen_since_sequence_header_ = false;
    }
    void OnSequenceExtension(const push::SequenceExtension& extension) override {
        Description().sequence_extension = extension;
        Description().is_mpeg1 = false;
    }
    void OnGOPHeader(const push::GOPHeader&) override {
        // One sequence header covers one group: after a header and two groups, the second group
        // sets the flag.
        if (std::exchange(gop_seen_since_sequence_header_, true))
            Description().gop_without_sequence_header = true;
    }
    void OnPictureHeader(const push::VideoPictureHeader&) override {
        // Counts picture headers, so the two field pictures of one frame also clear the flag.
        if (std::exchange(picture_seen_, true)) Description().single_picture = false;
    }

    std::vector<VideoStreamDescription>& streams_;
    std::size_t index_;
    bool picture_seen_ = false;
    // Starts as true, so that a first group with no sequence header before it is noticed.
    bool gop_seen_since_sequence_header_ = true;
};

class VideoPESParser : public push::PESParser {
public:
    VideoPESParser(std::uint8_t id, std::vector<VideoStreamDescription>& streams)
        : PESParser(id), video_(streams) {}

private:
    // The same video parser receives the payload of successive packets, so a header split between
    // two packets is still read whole.
    void HandlePayload() override { PassPayload(&video_); }

    VideoParser video_;
};

class ProgramStreamParser : public push::ProgramStreamParser {
public:
    explicit ProgramStreamParser(Identification& result) : result_(result) {}

private:
    void OnSystemHeader(const push::SystemHeader& header) override {
        // These are the limits that the stream states, not the number of streams found.
        result_.video_bound = header.video_bound;
        result_.audio_bound = header.audio_bound;
    }

    std::unique_ptr<Base> CreateSubParser(std::uint8_t id) override {
        if (stream_id::IsVideo(id)) return std::make_unique<VideoPESParser>(id, result_.video_streams);
        // Private streams end here too, so their audio is not in the count.
        if (!stream_id::IsAudio(id)) return nullptr;
        ++result_.mpeg_audio_count;
        return std::make_unique<push::PESParser>(
            id);  // With a parser of its own, the stream is counted once.
    }

    Identification& result_;
};

class MPEGStreamParser : public push::MPEGStreamParser {
public:
    explicit MPEGStreamParser(Identification& result) : result_(result), program_stream_(result) {}

private:
    push::ProgramStreamParser* GetProgramStreamParser() override {
        result_.is_program_stream = true;
        return &program_stream_;
    }
    // With null the rest of the input is skipped, so a bare PES packet or sequence header ahead of
    // the first pack ends the search.
    Base* GetPESParser(std::uint8_t) override { return nullptr; }
    Base* GetVideoParser() override { return nullptr; }

    Identification& result_;
    ProgramStreamParser program_stream_;
};

}  // namespace

Identification Identify(rt_stream& stream) {
    // Declared before the parser, which keeps a reference to it and so must be destroyed first.
    Identification result;
    MPEGStreamParser parser(result);
    while (parser.BytesOffered() < kExaminedBytes) {
        const std::size_t wanted = std::min(kMPEGFeedSize, kExaminedBytes - parser.BytesOffered());
        // Zero means that no more input came; going on would repeat the same request without end.
        if (FeedFromBuffer(stream, parser, wanted) == 0) break;
    }
    parser.FinishOnce();
    return result;
}

Identification IdentifyFile(const FileSpec& file) {
    buffered_rt_stream stream(ref_ptr<rt_stream>(OpenMPEGData(file)), kMPEGReadBufferSize, 0);
    return Identify(stream);
}

bool IsProgramStream(const FileSpec& file) { return IdentifyFile(file).is_program_stream; }

}  // namespace MPEGStreamIdentifier
