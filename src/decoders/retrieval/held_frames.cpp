#include "decoders/retrieval/held_frames.h"

#include "decoders/retrieval/frame_retrieval.h"
#include "model/streams/session/stream_info_editor.h"
#include "pixmap/win_pixmap.h"
#include "sessions/estreams/dvd_stream.h"

namespace ZREditorMacros {
namespace {

/// `to` as `from`, row for row: a copy keeps the rows in the order they lie in memory, so the flag that says
/// which of them is the top goes with them.
bool Duplicate(const PIPixmap& from, PIPixmap& to) {
    if (!to.Copy(from)) return false;
    if (to.TopRowFirst() != from.TopRowFirst()) to.FlipTopRowFirstFlag();
    return true;
}

std::size_t BytesOf(const PIPixmap& picture) {
    return static_cast<std::size_t>(picture.GetRowBytes()) * static_cast<std::size_t>(picture.GetHeight());
}

bool Reaches(const PIPixmap& picture, PiSize least) {
    return picture.GetWidth() >= least.width && picture.GetHeight() >= least.height;
}

/// Whether `held` is as large as `candidate` each way.
bool Covers(const PIPixmap& held, const PIPixmap& candidate) {
    return Reaches(held, PiSize(candidate.GetWidth(), candidate.GetHeight()));
}

}  // namespace

HeldFrames::Key HeldFrames::KeyOf(const DVDStream& stream, double time) {
    return {stream.GetFilePath(), stream.GetStreamInfo().GetUniqueID(), FrameOfTime(stream, time)};
}

void HeldFrames::Hold(const DVDStream& stream, double time, const PIPixmap& picture) {
    Key key = KeyOf(stream, time);
    const auto room_for = [&](const PIPixmap& candidate) {
        const auto found = frames_.find(key);
        if (found == frames_.end()) return bytes_ + BytesOf(candidate) <= kBudgetBytes;
        const PIPixmap& held = *found->second;
        return !Covers(held, candidate) && bytes_ - BytesOf(held) + BytesOf(candidate) <= kBudgetBytes;
    };
    {
        const std::lock_guard hold(lock_);
        if (!room_for(picture)) return;
    }
    auto copy = std::make_unique<WinPIPixmap>();
    if (!Duplicate(picture, *copy)) return;
    const std::lock_guard hold(lock_);
    if (!room_for(*copy)) return;
    if (const auto found = frames_.find(key); found != frames_.end()) {
        bytes_ -= BytesOf(*found->second);
        frames_.erase(found);
    }
    bytes_ += BytesOf(*copy);
    frames_.emplace(std::move(key), std::move(copy));
}

bool HeldFrames::CopyHeld(const DVDStream& stream, double time, PIPixmap& into, PiSize least) const {
    const Key key = KeyOf(stream, time);
    const std::lock_guard hold(lock_);
    const auto found = frames_.find(key);
    if (found == frames_.end() || !Reaches(*found->second, least)) return false;
    return Duplicate(*found->second, into);
}

void HeldFrames::Clear() {
    const std::lock_guard hold(lock_);
    frames_.clear();
    bytes_ = 0;
}

std::size_t HeldFrames::Count() const {
    const std::lock_guard hold(lock_);
    return frames_.size();
}

}  // namespace ZREditorMacros
