#include "render/items/held_shapes.h"

#include <algorithm>
#include <iterator>

#include "decoders/retrieval/held_frames.h"
#include "pixmap/win_gdi_pixmap.h"

namespace DidedCompositor {

struct HeldShapes::Shape {
    std::string path;
    platform::FileVersion read;
    Look look;
    WinGDIPIPixmap picture;
};

HeldShapes::HeldShapes() = default;
HeldShapes::~HeldShapes() = default;

void HeldShapes::Hold(const std::string& path, const platform::FileVersion& read, const Look& look,
                      const WinGDIPIPixmap& drawn) {
    std::list<Shape> made(1);
    Shape& copy = made.front();
    copy.path = path;
    copy.read = read;
    copy.look = look;
    if (!ZREditorMacros::DuplicatePicture(drawn, copy.picture)) return;
    // Pictures go once the lock is let go.
    std::list<Shape> dropped;
    const std::lock_guard hold(lock_);
    const auto same = std::ranges::find_if(
        shapes_, [&](const Shape& shape) { return shape.path == path && shape.look == look; });
    if (same != shapes_.end()) dropped.splice(dropped.end(), shapes_, same);
    shapes_.splice(shapes_.begin(), made);
    if (shapes_.size() > kMostShapes) dropped.splice(dropped.end(), shapes_, std::prev(shapes_.end()));
}

std::unique_ptr<WinGDIPIPixmap> HeldShapes::Copy(const std::string& path, const platform::FileVersion& now,
                                                 const Look& look) {
    std::list<Shape> dropped;
    const std::lock_guard hold(lock_);
    const auto found = std::ranges::find_if(
        shapes_, [&](const Shape& shape) { return shape.path == path && shape.look == look; });
    if (found == shapes_.end()) return nullptr;
    if (found->read != now) {
        dropped.splice(dropped.end(), shapes_, found);
        return nullptr;
    }
    shapes_.splice(shapes_.begin(), shapes_, found);
    auto copy = std::make_unique<WinGDIPIPixmap>();
    if (!ZREditorMacros::DuplicatePicture(found->picture, *copy)) return nullptr;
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
