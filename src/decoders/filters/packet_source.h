#pragma once

#include <limits>
#include <memory>

#include "decoders/graph/media_sample.h"
#include "platform/media/packet.h"

namespace DirectShow {

class Pin;

/// An output pin that delivers demuxed packets. While it delivers a sample, the decoder downstream can
/// take the packet itself, with what the container says of it besides its bytes and start: the decoding
/// time, and notes such as samples to leave out at the start of the sound.
class PacketSource {
public:
    virtual ~PacketSource() = default;

    /// The packet that `sample` carries while this pin delivers it; null for any other sample.
    virtual const platform::media::Packet* PacketOf(const MediaSample& sample) const = 0;
};

/// Puts a packet into a sample, which holds it from then on: its start and stop (start plus duration), key
/// flag and position, and its bytes, which are copied into the sample's buffer only when someone reads
/// them. Gives the packet, which lives while either the sample or the one given keeps it.
std::shared_ptr<const platform::media::Packet> FillSample(platform::media::Packet packet,
                                                          MediaSample& sample);

/// The packet that a sample from `upstream` carries: the source's own when it is a `PacketSource`, else
/// one made from the sample into `made`.
const platform::media::Packet& PacketFor(const MediaSample& sample, const Pin* upstream,
                                         platform::media::Packet& made);

/// The stop of a segment that runs to the end of its stream.
inline constexpr ReferenceTime kEndOfTime = std::numeric_limits<ReferenceTime>::max();

/// A time in seconds as a sample time, to the nearest 100 ns.
ReferenceTime SampleTime(double seconds);

}  // namespace DirectShow
