/*
 * Stores copies of decoded pictures in a map guarded by one mutex, and copies them out again on
 * request. `Hold` and `CopyHeld` build the same key, so any time within a frame finds that frame's
 * picture. The key leaves out the size: the first picture held for a frame stays until `Clear`,
 * and one of another size does not replace it.
 */
#include "decoders/retrieval/held_frames.h"

#include "decoders/retrieval/frame_retrieval.h"
#include "model/streams/session/stream_info_editor.h"
#include "pixmap/win_pixmap.h"
#include "sessions/estreams/dvd_stream.h"

namespace ZREditorMacros {

// A copy keeps the rows in the order they lie in memory, so the flag that says which of them is the top goes
// with them.
bool DuplicatePicture(const PIPixmap& from, PIPixmap& to) {
    if (!to.Copy(from)) return false;
    if (to.TopRowFirst() != from.TopRowFirst()) to.FlipTopRowFirstFlag();
    return true;
}

namespace {

// Rows of 2880 bytes in a picture 480 high come to 1,382,400 bytes, so the budget takes 194 such
// pictures.
std::size_t BytesOf(const PIPixmap& picture) {
    return static_cast<std::size_t>(picture.GetRowBytes()) * static_cast<std::size_t>(picture.GetHeight());
}

}  // namespace

HeldFrames::Key HeldFrames::KeyOf(const DVDStream& stream, double time) {
    return {stream.GetFilePath(), stream.GetStreamInfo().GetUniqueID(), FrameOfTime(stream, time)};
}

void HeldFrames::Hold(const DVDStream& stream, double time, const PIPixmap& picture) {
    Key key = KeyOf(stream, time);
    {
        // A first look spares copying a picture that would be refused; the lock is not held during
        // the copy.
        const std::lock_guard hold(lock_);
        if (frames_.contains(key) || bytes_ + BytesOf(picture) > kBudgetBytes) return;
    }
    auto copy = std::make_unique<WinPIPixmap>();
    if (!DuplicatePicture(picture, *copy)) return;
    const std::lock_guard hold(lock_);
    // Another thread may have filed this frame or used up the room during the copy.
    if (frames_.contains(key) || bytes_ + BytesOf(*copy) > kBudgetBytes) return;
    bytes_ += BytesOf(*copy);
    frames_.emplace(std::move(key), std::move(copy));
}

bool HeldFrames::CopyHeld(const DVDStream& stream, double time, PIPixmap& into, PiSize size) const {
    const Key key = KeyOf(stream, time);
    const std::lock_guard hold(lock_);
    const auto found = frames_.find(key);
    if (found == frames_.end() || PiSize(found->second->GetWidth(), found->second->GetHeight()) != size)
        return false;
    // Copied under the lock, since `Clear` on another thread would destroy the picture.
    return DuplicatePicture(*found->second, into);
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
