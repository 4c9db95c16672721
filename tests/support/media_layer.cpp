/*
 * Opens a file in two steps, input then demuxer, and turns a failure of either into an exception,
 * so that a test stops with a message naming the path. The opened demuxer then serves both the
 * stream lookup and the packet reading.
 */
#include "support/media_layer.h"

#include <stdexcept>
#include <utility>

#include "platform/media/media_input.h"

namespace test {

using namespace platform::media;

std::unique_ptr<Demuxer> OpenDemuxer(const std::string& path) {
    auto input = OpenMediaFile(path);
    if (input.error != 0) throw std::runtime_error("cannot open " + path);
    Demuxer::Opened opened = Demuxer::Open(std::move(input.value));
    if (opened.status != MediaStatus::Ok) throw std::runtime_error(path + ": " + Describe(opened.status));
    return std::move(opened.demuxer);
}

const StreamFacts& FirstStream(const Demuxer& demuxer, StreamKind kind) {
    for (const StreamFacts& stream : demuxer.Streams()) {
        if (stream.kind == kind && !stream.attached_picture) return stream;
    }
    throw std::runtime_error("no stream of the kind");
}

std::vector<Packet> AllPackets(Demuxer& demuxer) {
    std::vector<Packet> packets;
    // Any status but Ok ends the loop, so a failed read yields the packets before it, just as the
    // end does.
    for (Packet packet; demuxer.ReadPacket(packet) == MediaStatus::Ok;) packets.push_back(std::move(packet));
    return packets;
}

}  // namespace test
