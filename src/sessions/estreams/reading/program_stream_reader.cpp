#include "sessions/estreams/reading/program_stream_reader.h"

#include <algorithm>

#include "core/util/sector.h"
#include "model/streams/mpeg/mpeg_map_editor.h"
#include "mpegparse/demultiplexer.h"
#include "sessions/estreams/reading/media_file.h"
#include "storage/rtstream/rt_stream.h"

/// Where the demultiplexer writes. It drops what lies before the wanted bytes, puts those straight into the
/// reader's buffer, and keeps what comes after them for the next read.
class ProgramStreamReader::Delivery : public rt_stream {
public:
    void reset() override {
        written_ = 0;
        surplus_.clear();
    }

    bool CanStillDeliver(std::uint64_t position) const { return position >= written_ - surplus_.size(); }

    void Want(std::uint64_t position, buffer bytes) {
        to_skip_ = position - std::min(position, written_);
        wanted_ = bytes;
        if (position < written_) Deliver(const_buffer(surplus_).last(written_ - position));
        if (!IsDone()) surplus_.clear();
    }

    bool IsDone() const { return to_skip_ == 0 && wanted_.empty(); }
    /// So many bytes can be written without leaving a surplus.
    std::uint64_t Room() const { return std::max(to_skip_, std::uint64_t{wanted_.size()}); }

    std::int32_t get_status() override { return 0; }

    transfer write(const_buffer bytes) override {
        const std::size_t skipped = std::min<std::uint64_t>(to_skip_, bytes.size());
        to_skip_ -= skipped;
        const const_buffer rest = Deliver(bytes.subspan(skipped));
        surplus_.insert(surplus_.end(), rest.data(), rest.data() + rest.size());
        written_ += bytes.size();
        return {bytes.size()};
    }

private:
    /// Returns what was not wanted.
    const_buffer Deliver(const_buffer bytes) {
        const std::size_t count = std::min(bytes.size(), wanted_.size());
        std::copy_n(bytes.data(), count, wanted_.data());
        wanted_ = wanted_.subspan(count);
        return bytes.subspan(count);
    }

    std::uint64_t written_ = 0;
    std::uint64_t to_skip_ = 0;
    buffer wanted_;
    std::vector<std::uint8_t> surplus_;  ///< The last bytes written.
};

ProgramStreamReader::ProgramStreamReader(MediaSource source, const Stream::MPEGMapEditor& map)
    : source_(std::move(source)),
      key_{static_cast<std::uint8_t>(map.GetStreamID()), static_cast<std::uint8_t>(map.GetSubstreamID())},
      delivery_(std::make_shared<Delivery>()) {}

ProgramStreamReader::~ProgramStreamReader() = default;

void ProgramStreamReader::Read(const EntryStart& entry, std::uint64_t position,
                               std::span<std::uint8_t> bytes) {
    position += entry.lead_in;
    if (!demultiplexer_ || entry.pack_position != started_at_ || !delivery_->CanStillDeliver(position))
        StartAt(entry.pack_position);
    delivery_->Want(position, bytes);
    try {
        FeedUntilDelivered();
    } catch (...) {
        demultiplexer_.reset();
        throw;
    }
}

void ProgramStreamReader::StartAt(std::uint64_t pack_position) {
    delivery_->reset();
    demultiplexer_ = std::make_unique<DemuxMPEGStreamParser>();
    demultiplexer_->SetRoute(key_, delivery_);
    started_at_ = fed_to_ = pack_position;
}

/// Packs hold no more payload than their size, so the surplus stays within a sector. Feeding less than one
/// would crawl through the packs of the other streams.
void ProgramStreamReader::FeedUntilDelivered() {
    while (!delivery_->IsDone()) {
        const ByteSpan available = source_.BytesFrom(fed_to_);
        const std::uint64_t enough = std::max<std::uint64_t>(delivery_->Room(), kSectorSize);
        const ByteSpan piece = available.first(std::min<std::uint64_t>(available.size(), enough));
        NamingFile(source_.PathAt(fed_to_), kVideoFileFailure, [&] { demultiplexer_->Feed(piece); });
        fed_to_ += piece.size();
    }
}
