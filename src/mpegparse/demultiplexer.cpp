/*
 * Builds the tree of parsers that carries each routed stream to its destination. The three getters
 * at the end create their parser on first use, and the packet parsers below them look up a sink by
 * stream key and hand it their payload. A sink is a capture parser, with a filter in front of it
 * when the stream is video. The route map is shared by reference throughout the tree, so it has to
 * outlive the parsers.
 */
#include "mpegparse/demultiplexer.h"

#include "core/errors/qk_x.h"
#include "core/media/start_code.h"
#include "mpegparse/push/private_stream_parsers.h"

using namespace MPEGSystemStreamParser;

namespace {

using Routes = DemuxMPEGStreamParser::Routes;

/// Drops what comes before the first place where a decoder could start.
class DemuxVideoParser : public StateMachineBase {
public:
    explicit DemuxVideoParser(std::unique_ptr<Base> sink) : sink_(std::move(sink)) {}

private:
    void Step() override {
        const auto code = PendingStartCode();
        code == start_code::kSequenceHeader || code == start_code::kGroup ? PassAll(sink_.get())
                                                                          : SkipToStartCode();
    }

    std::unique_ptr<Base> sink_;
};

/// A parser that writes the stream to its destination; null when it has none.
std::unique_ptr<Base> GetSink(const Routes& routes, StreamKey key) {
    const auto route = routes.find(key);
    // No route is a normal case, not an error: the caller then holds a null sink for that stream.
    if (route == routes.end()) return nullptr;
    auto sink = std::make_unique<RTStreamCaptureParser>(route->second);
    if (!stream_id::IsVideo(key.stream_id)) return sink;
    return std::make_unique<DemuxVideoParser>(std::move(sink));
}

/// A packet parser that throws on malformed input and has no use for time stamps.
template <typename Parser>
class DemuxPacketParser : public Parser {
    using Parser::Parser;

    // Both header hooks are empty because the copied streams consist of payload alone.
    void ParseMPEG1PESHeader(ByteSpan) override {}
    void ParseMPEG2PESHeader(ByteSpan) override {}
    void OnError(std::int32_t code) override { QK_X::ThrowDVDErr(code); }
};

class DemuxPESParser : public DemuxPacketParser<PESParser> {
public:
    DemuxPESParser(std::uint8_t id, const Routes& routes)
        : DemuxPacketParser(id), sink_(GetSink(routes, {id, 0})) {}

private:
    void HandlePayload() override { PassPayload(sink_.get()); }

    std::unique_ptr<Base> sink_;
};

class DemuxPS1Parser : public DemuxPacketParser<PS1PacketParser> {
public:
    explicit DemuxPS1Parser(const Routes& routes) : routes_(routes) {}

private:
    std::unique_ptr<Base> CreateSubstreamParser(std::uint8_t id) override {
        // Substreams of private stream 1 share one stream id, so the substream id forms the second
        // half of the key. Other streams use 0 there.
        return GetSink(routes_, {stream_id::kPrivate1, id});
    }

    const Routes& routes_;
};

class DemuxProgramStreamParser : public ProgramStreamParser {
public:
    explicit DemuxProgramStreamParser(const Routes& routes) : routes_(routes) {}

private:
    std::unique_ptr<Base> CreateSubParser(std::uint8_t id) override {
        // This parser is made even when no substream has a route, since the substream ids are only
        // known inside the packets.
        if (id == stream_id::kPrivate1) return std::make_unique<DemuxPS1Parser>(routes_);
        if (stream_id::IsVideo(id) || stream_id::IsAudio(id))
            return std::make_unique<DemuxPESParser>(id, routes_);
        return nullptr;
    }
    void ParseSystemHeader(ByteSpan) override {}
    void OnError(std::int32_t code) override { QK_X::ThrowDVDErr(code); }

    const Routes& routes_;
};

}  // namespace

ProgramStreamParser* DemuxMPEGStreamParser::GetProgramStreamParser() {
    if (!program_stream_parser_)
        program_stream_parser_ = std::make_unique<DemuxProgramStreamParser>(*routes_);
    return program_stream_parser_.get();
}

Base* DemuxMPEGStreamParser::GetPESParser(std::uint8_t id) {
    // The id counts only on the call that creates the parser; later calls get the same one back.
    if (!pes_parser_) pes_parser_ = std::make_unique<DemuxPESParser>(id, *routes_);
    return pes_parser_.get();
}

Base* DemuxMPEGStreamParser::GetVideoParser() {
    if (!video_parser_) video_parser_ = GetSink(*routes_, {stream_id::kVideo, 0});
    return video_parser_.get();
}
