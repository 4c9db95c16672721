#pragma once

#include "mpegparse/map/stream_record.h"
#include "mpegparse/push/program_stream_parser.h"

class MapRecorder;

/// Tells a recorder of the packs and navigation packets of a program stream, and leads the payload of each
/// packet to the record of its stream.
class MPMapBuilderPSParser final : public StrictParser<MPEGSystemStreamParser::ProgramStreamParser> {
public:
    explicit MPMapBuilderPSParser(MapRecorder& recorder) : recorder_(recorder) {}

private:
    void OnMPEG1PackHeader(ByteSpan) override;
    void OnMPEG2PackHeader(ByteSpan) override;
    std::unique_ptr<Base> CreateSubParser(std::uint8_t id) override;

    MapRecorder& recorder_;
};
