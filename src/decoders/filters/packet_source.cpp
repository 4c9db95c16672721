#include "decoders/filters/packet_source.h"

#include <cmath>

#include "decoders/graph/pin.h"

namespace DirectShow {

ReferenceTime SampleTime(double seconds) { return std::llround(seconds * double(kUnitsPerSecond)); }

void FillSample(const platform::media::Packet& packet, MediaSample& sample) {
    sample.Assign(packet.data);
    if (packet.pts) {
        const ReferenceTime start = SampleTime(*packet.pts);
        sample.SetTime(start, start + SampleTime(packet.duration));
    } else {
        sample.ClearTime();
    }
    sample.SetSyncPoint(packet.key);
    sample.SetBytePosition(packet.position);
}

const platform::media::Packet& PacketFor(const MediaSample& sample, const Pin* upstream,
                                         platform::media::Packet& made) {
    if (const auto* source = dynamic_cast<const PacketSource*>(upstream)) {
        if (const platform::media::Packet* packet = source->PacketOf(sample)) return *packet;
    }
    const auto data = sample.Data();
    made = {};
    made.data.assign(data.begin(), data.end());
    if (sample.HasTime()) {
        made.pts = ToSeconds(sample.GetStart());
        made.duration = ToSeconds(sample.GetStop() - sample.GetStart());
    }
    made.key = sample.IsSyncPoint();
    made.position = sample.GetBytePosition();
    return made;
}

}  // namespace DirectShow
