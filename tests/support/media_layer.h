#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/media/demuxer.h"

// Opening and reading media through the media layer, for its tests.
namespace test {

std::unique_ptr<platform::media::Demuxer> OpenDemuxer(const std::string& path);

/// The first stream of a kind; fails the test when there is none.
const platform::media::StreamFacts& FirstStream(const platform::media::Demuxer& demuxer,
                                                platform::media::StreamKind kind);

std::vector<platform::media::Packet> AllPackets(platform::media::Demuxer& demuxer);

}  // namespace test
