/*
 * Carries demuxed packets through the graph inside media samples and gets them out again.
 * `FillSample` moves a packet into a sample as pending data, and `PacketFor` gives a decoder
 * either the source's own packet or one rebuilt from the sample.
 */
#include "decoders/filters/packet_source.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "decoders/graph/pin.h"

namespace DirectShow {

namespace {

// A packet as a sample's data: the decoders downstream take the packet itself, and its bytes are copied
// out only for a reader of the sample's buffer.
class PacketData : public PendingData {
public:
    explicit PacketData(platform::media::Packet packet) : packet(std::move(packet)) {}

    // Copies no more than the smaller of the two sizes, so neither side is overrun.
    void Fill(std::span<std::uint8_t> bytes) const override {
        std::copy_n(packet.data.begin(), std::min(bytes.size(), packet.data.size()), bytes.begin());
    }

    const platform::media::Packet packet;
};

}  // namespace

// For example, 0.04 seconds becomes 400000 units of 100 ns.
ReferenceTime SampleTime(double seconds) { return std::llround(seconds * double(kUnitsPerSecond)); }

std::shared_ptr<const platform::media::Packet> FillSample(platform::media::Packet packet,
                                                          MediaSample& sample) {
    if (packet.pts) {
        const ReferenceTime start = SampleTime(*packet.pts);
        sample.SetTime(start, start + SampleTime(packet.duration));
    } else {
        sample.ClearTime();
    }
    sample.SetSyncPoint(packet.key);
    sample.SetBytePosition(packet.position);
    sample.Reserve(packet.data.size());
    // The length must be read before the packet is moved away just below.
    sample.SetActualDataLength(packet.data.size());
    const auto data = std::make_shared<const PacketData>(std::move(packet));
    sample.SetPending(data);
    // This pointer shares ownership of the whole `PacketData` while pointing at the packet within
    // it.
    return {data, &data->packet};
}

// The result may refer to `made`, so the caller must keep `made` alive as long as it uses the
// packet. A rebuilt packet has no start time if the sample has none.
const platform::media::Packet& PacketFor(const MediaSample& sample, const Pin* upstream,
                                         platform::media::Packet& made) {
    if (const auto* source = dynamic_cast<const PacketSource*>(upstream)) {
        if (const platform::media::Packet* packet = source->PacketOf(sample)) return *packet;
    }
    made = {};
    made.data = platform::media::PacketBytes(sample.Data());
    if (sample.HasTime()) {
        made.pts = ToSeconds(sample.GetStart());
        made.duration = ToSeconds(sample.GetStop() - sample.GetStart());
    }
    made.key = sample.IsSyncPoint();
    made.position = sample.GetBytePosition();
    return made;
}

}  // namespace DirectShow
