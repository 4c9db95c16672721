#include "decoders/retrieval/held_stills.h"

#include <algorithm>

#include "decoders/av_decoders.h"
#include "decoders/decoders_maker.h"
#include "decoders/front/stream_frames.h"
#include "sessions/estreams/dvd_stream.h"

namespace ZREditorMacros {

HeldStills::HeldStills() = default;
HeldStills::~HeldStills() = default;

bool HeldStills::Holds(const DVDStream& stream) {
    return stream.IsVideo() && !stream.IsMotionVideo() && !AVDecoderUtilities::DecodesInSoftware(stream);
}

std::unique_ptr<CAVDecoders> HeldStills::Borrow(const DVDStream& stream) {
    if (Holds(stream)) {
        const std::lock_guard hold(lock_);
        const auto found =
            std::ranges::find(held_, stream.GetFilePath(), [](const auto& set) { return set.first; });
        if (found != held_.end()) {
            std::unique_ptr<CAVDecoders> lent = std::move(found->second);
            held_.erase(found);
            return lent;
        }
    }
    return MakeDecoders();
}

void HeldStills::GiveBack(const DVDStream& stream, std::unique_ptr<CAVDecoders> decoders) {
    if (!decoders || !Holds(stream)) return;
    std::unique_ptr<CAVDecoders> dropped;
    const std::lock_guard hold(lock_);
    const std::string& path = stream.GetFilePath();
    // A set made while another was lent for the same file is one too many.
    if (std::ranges::any_of(held_, [&](const auto& set) { return set.first == path; })) return;
    held_.emplace_front(path, std::move(decoders));
    if (held_.size() > kMostFiles) {
        dropped = std::move(held_.back().second);
        held_.pop_back();
    }
}

void HeldStills::Clear() {
    std::list<std::pair<std::string, std::unique_ptr<CAVDecoders>>> dropped;
    const std::lock_guard hold(lock_);
    dropped.swap(held_);
}

std::size_t HeldStills::Count() const {
    const std::lock_guard hold(lock_);
    return held_.size();
}

}  // namespace ZREditorMacros
