/*
 * Keeps finished pictures in one list behind a mutex, the most lately used at the front, and gives
 * out copies, so that a caller's pixmap is never the list's own. Hold builds its entry before it
 * takes the lock; Copy finds an entry by path and look and then compares the file version. Entries
 * that leave are moved to a local list declared before the lock guard, so their pixmaps are freed
 * after the mutex is released.
 */
#include "render/items/held_shapes.h"

#include <algorithm>
#include <iterator>

#include "decoders/retrieval/held_frames.h"
#include "pixmap/win_pixmap.h"

namespace DidedCompositor {

struct HeldShapes::Shape {
    std::string path;
    platform::FileVersion read;
    Look look;
    std::unique_ptr<WinPIPixmap> picture;
    std::unique_ptr<WinPIPixmap> scaled;
};

namespace {

/// Null for an empty picture, or one that cannot be copied.
std::unique_ptr<WinPIPixmap> CopyOf(const WinPIPixmap& picture) {
    if (picture.GetWidth() < 1 || picture.GetHeight() < 1) return nullptr;
    auto copy = std::make_unique<WinPIPixmap>(kInBitmap);
    if (!ZREditorMacros::DuplicatePicture(picture, *copy)) return nullptr;
    return copy;
}

}  // namespace

HeldShapes::HeldShapes() = default;
HeldShapes::~HeldShapes() = default;

void HeldShapes::Hold(const std::string& path, const platform::FileVersion& read, const Look& look,
                      const WinPIPixmap& picture, const WinPIPixmap& scaled) {
    // A list of one element, so that the finished node can be spliced in under the lock without
    // copying pixmaps there.
    std::list<Shape> made(1);
    Shape& copy = made.front();
    copy.path = path;
    copy.read = read;
    copy.look = look;
    copy.picture = CopyOf(picture);
    copy.scaled = CopyOf(scaled);
    if (!copy.picture) return;
    // Pictures go once the lock is let go.
    std::list<Shape> dropped;
    const std::lock_guard hold(lock_);
    const auto same = std::ranges::find_if(
        shapes_, [&](const Shape& shape) { return shape.path == path && shape.look == look; });
    if (same != shapes_.end()) dropped.splice(dropped.end(), shapes_, same);
    shapes_.splice(shapes_.begin(), made);
    // A call adds at most one entry, so dropping one from the back restores the limit: with 16
    // held, a new look makes 17 and the last goes.
    if (shapes_.size() > kMostShapes) dropped.splice(dropped.end(), shapes_, std::prev(shapes_.end()));
}

std::optional<HeldShapes::Drawn> HeldShapes::Copy(const std::string& path, const platform::FileVersion& now,
                                                  const Look& look) {
    std::list<Shape> dropped;
    const std::lock_guard hold(lock_);
    const auto found = std::ranges::find_if(
        shapes_, [&](const Shape& shape) { return shape.path == path && shape.look == look; });
    if (found == shapes_.end()) return std::nullopt;
    if (found->read != now) {
        dropped.splice(dropped.end(), shapes_, found);
        return std::nullopt;
    }
    // Moving a node within its list keeps `found` valid, which the next lines rely on.
    shapes_.splice(shapes_.begin(), shapes_, found);
    Drawn copy{CopyOf(*found->picture), found->scaled ? CopyOf(*found->scaled) : nullptr};
    // A null scaled picture is a miss only when the held shape has one.
    if (!copy.picture || (found->scaled && !copy.scaled)) return std::nullopt;
    return copy;
}

void HeldShapes::Clear() {
    std::list<Shape> dropped;
    const std::lock_guard hold(lock_);
    dropped.swap(shapes_);
}

std::size_t HeldShapes::Count() const {
    const std::lock_guard hold(lock_);
    return shapes_.size();
}

}  // namespace DidedCompositor
