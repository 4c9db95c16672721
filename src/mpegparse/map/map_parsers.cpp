/*
 * Routes the packets of a program stream to the records that map them. The pack parser reports
 * where each pack starts and makes one sub-parser per kind of stream; the sub-parsers gather a
 * packet's time stamp and headers, pick the record for the current VOB from the shared recorder,
 * and pass the payload to whatever parser that record returns. Navigation packets carry no payload
 * for a record and go to the recorder and its multiplex state instead.
 */
#include "mpegparse/map/map_parsers.h"

#include <utility>

#include "mpegparse/map/audio_records.h"
#include "mpegparse/map/map_recorder.h"

using namespace MPEGSystemStreamParser;

namespace {

class MPMapBuilderPESParser final : public StrictParser<PESParser> {
public:
    MPMapBuilderPESParser(std::uint8_t id, MapRecorder& recorder) : StrictParser(id), recorder_(recorder) {}

private:
    void OnPTS(std::uint64_t pts) override { pts_ = pts; }

    void HandlePayload() override {
        StreamRecord& record = recorder_.GetStreamRecord({StreamId(), 0});
        // The exchange empties `pts_`, so that a later packet without a time stamp reaches its
        // record with none instead of inheriting this one.
        PassPayload(record.BeginPayload(std::exchange(pts_, std::nullopt)));
    }

    MapRecorder& recorder_;
    std::optional<std::uint64_t> pts_;
};

/// Sub-streams other than AC-3 and LPCM are skipped, and get no stream file.
class MPMapBuilderPS1Parser final : public StrictParser<PS1PacketParser> {
public:
    explicit MPMapBuilderPS1Parser(MapRecorder& recorder) : recorder_(recorder) {}

private:
    void BeginPacket() override {
        // Only the state of a single packet is cleared. `last_pts_` survives on purpose, because
        // an unstamped packet is still handed the latest time stamp, with `is_stamped_` telling
        // the two cases apart.
        is_stamped_ = false;
        opens_stream_ = false;
        record_ = nullptr;
        PS1PacketParser::BeginPacket();
    }

    void OnPTS(std::uint64_t pts) override {
        last_pts_ = pts;
        is_stamped_ = true;
    }

    void OnAC3Header(const AC3SubstreamHeader& header) override {
        Select(header.sub_stream_id).OnPacket(header, last_pts_, is_stamped_);
    }
    void OnLPCMHeader(const LPCMSubstreamHeader& header) override {
        Select(header.sub_stream_id).OnLPCMPacket(header, last_pts_, is_stamped_);
    }

    bool HasSubstreamParser(std::uint8_t) const override { return !opens_stream_; }
    // Null when no AC-3 or LPCM header selected a record in this packet, which is how other
    // sub-streams are dropped.
    Base* GetSubstreamParser(std::uint8_t) override { return record_ ? record_->BeginPayload({}) : nullptr; }

    PrivateAudioRecord& Select(std::uint8_t id) {
        record_ = &recorder_.GetSubstreamRecord(id);
        // Must be read before `OnPacket` or `OnLPCMPacket` runs, since either may open the first
        // entry. The flag then stays true for the rest of the packet in which the stream begins,
        // and is false from the next one on.
        opens_stream_ = !record_->HasEntries();
        return *record_;
    }

    MapRecorder& recorder_;
    std::uint64_t last_pts_ = 0;

    // Of the current packet.
    bool is_stamped_ = false;
    bool opens_stream_ =
        false;  ///< Its stream has not begun, so the bytes before its first frame are skipped.
    PrivateAudioRecord* record_ = nullptr;
};

class MPMapBuilderPS2Parser final : public StrictParser<PS2PacketParser> {
public:
    explicit MPMapBuilderPS2Parser(MapRecorder& recorder) : recorder_(recorder) {}

private:
    void OnPCI(const PCI_GI& pci) override { recorder_.Multiplex().OnPCI(pci); }
    void OnDSI(const DSI_GI& dsi) override { recorder_.OnDSI(dsi); }

    MapRecorder& recorder_;
};

}  // namespace

void MPMapBuilderPSParser::OnMPEG1PackHeader(ByteSpan) { recorder_.Multiplex().OnPackHeader(PackStart()); }

void MPMapBuilderPSParser::OnMPEG2PackHeader(ByteSpan) { recorder_.Multiplex().OnPackHeader(PackStart()); }

std::unique_ptr<Base> MPMapBuilderPSParser::CreateSubParser(std::uint8_t id) {
    if (id == stream_id::kPrivate1) return std::make_unique<MPMapBuilderPS1Parser>(recorder_);
    if (id == stream_id::kPrivate2) return std::make_unique<MPMapBuilderPS2Parser>(recorder_);
    if (stream_id::IsVideo(id) || stream_id::IsAudio(id))
        return std::make_unique<MPMapBuilderPESParser>(id, recorder_);
    // Packets with any other stream id get no parser, and so no record or stream file.
    return nullptr;
}
