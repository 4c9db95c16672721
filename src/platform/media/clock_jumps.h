#pragma once

// Where the clock of a long container jumps, found by sampling its stamps at places far apart, and reading
// its packets only between the samples across which it jumps.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/media/packet_extents.h"

namespace platform::media {

class MediaInput;

// Where the stamps of each stream jump before byte `end`, up to the first packet there of the stream with key
// `lead`, whose stamps set the pace: the clock is sampled, and the packets are read between two samples only
// where its stamps step back, or on by more than the bytes between them play for at the file's rate and a
// gap that a title keeps. Keys as in `CountPackets`.
std::map<int, std::vector<StampJump>> JumpsBefore(const std::shared_ptr<MediaInput>& input, bool by_id,
                                                  int lead, std::int64_t end);

}  // namespace platform::media
