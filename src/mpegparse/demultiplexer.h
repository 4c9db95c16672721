#pragma once

#include "core/media/stream_id.h"
#include "mpegparse/push/program_stream_parser.h"

/// Copies chosen elementary streams out of a program stream, a PES stream or a video stream, which counts as
/// `stream_id::kVideo`. Nothing is buffered: what a `Feed` holds of a stream is written during that call.
///
/// Video begins at the first sequence or GOP header, AC-3 and LPCM at the first access unit, and MPEG audio
/// at the first byte of payload. Malformed input and failed writes throw DVD errors.
class DemuxMPEGStreamParser : public MPEGSystemStreamParser::MPEGStreamParser {
public:
    using Routes = std::map<StreamKey, ref_ptr<rt_stream>>;

    std::unique_ptr<Base> Clone() override {
        return std::make_unique<DemuxMPEGStreamParser>(std::move(*this));
    }

    /// To be called before the first `Feed`.
    void SetRoute(StreamKey key, ref_ptr<rt_stream> destination) { (*routes_)[key] = std::move(destination); }

private:
    MPEGSystemStreamParser::ProgramStreamParser* GetProgramStreamParser() override;
    Base* GetPESParser(std::uint8_t stream_id) override;
    Base* GetVideoParser() override;

    std::unique_ptr<Routes> routes_ = std::make_unique<Routes>();  ///< Stays put for the children of a clone.
    std::unique_ptr<MPEGSystemStreamParser::ProgramStreamParser> program_stream_parser_;
    std::unique_ptr<Base> pes_parser_;
    std::unique_ptr<Base> video_parser_;
};
