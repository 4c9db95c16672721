#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>

#include "core/util/geometry.h"

class DVDStream;
class PIPixmap;

namespace ZREditorMacros {

/// `to` as `from`, row for row, with the flag that says which row is the top; false when it cannot be copied.
bool DuplicatePicture(const PIPixmap& from, PIPixmap& to);

/// Pictures of frames decoded while buttons' thumbnails were chosen, kept in memory for the drawing of their
/// pages, which would otherwise decode each again. A picture is filed by the stream's file, its stream and
/// the frame that the time falls in, as the project cache files pictures. Each is a copy of the decoded
/// picture, pixel for pixel: the whole frame, or one decoded smaller for the size of its buttons. It stays
/// until the store is cleared, once the pages are drawn; a frame not held, or held at another size than a
/// page asks for, is decoded as before. The store holds at most `kBudgetBytes`: past that, the frames of a
/// large project are decoded again rather than held, so that the memory a menu takes does not grow with its
/// chapters.
class HeldFrames {
public:
    /// About two hundred frames of standard definition.
    static constexpr std::size_t kBudgetBytes = std::size_t{256} << 20;

    /// Keeps a copy of `picture`, of the frame at `time` seconds into the stream, unless one is held.
    void Hold(const DVDStream& stream, double time, const PIPixmap& picture);
    /// Copies the picture held for `time` into `into`; false, leaving `into` as it was, when none is held, or
    /// none of `size`.
    bool CopyHeld(const DVDStream& stream, double time, PIPixmap& into, PiSize size) const;
    void Clear();
    std::size_t Count() const;

private:
    using Key = std::tuple<std::string, std::uint32_t, std::uint32_t>;
    static Key KeyOf(const DVDStream& stream, double time);

    mutable std::mutex lock_;  ///< Pages may be drawn on several threads.
    std::map<Key, std::unique_ptr<PIPixmap>> frames_;
    std::size_t bytes_ = 0;  ///< Of the frames held.
};

}  // namespace ZREditorMacros
