#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/util/geometry.h"
#include "platform/file_system.h"

class WinPIPixmap;

namespace DidedCompositor {

/// The subpicture shapes of menu buttons as they are drawn from their files, placed on their layers,
/// recoloured and scaled: every page of a template's menu shows the same few, so each is made once and later
/// pages copy it. A shape is filed by its file as it was before it was read and by all that its drawing took
/// from the project, so that a file that has changed since, or another colouring, placing or size, is made
/// afresh. At most `kMostShapes` are held, the one least lately used going first.
class HeldShapes {
public:
    /// The shapes of a template's buttons and page arrows, each in the colours of a few states.
    static constexpr std::size_t kMostShapes = 16;

    /// What a shape's picture takes from the project beside its file.
    struct Look {
        std::uint32_t stream_id = 0;
        PiRect shown;  ///< Where in the layer the file's picture lies.
        PiSize layer;
        PiSize drawn;                           ///< The size it is scaled to.
        std::array<std::uint8_t, 16> keys{};    ///< The four colours that pixels are matched to, BGRA.
        std::array<std::uint32_t, 4> colors{};  ///< What each key's pixels become, ARGB.
        bool operator==(const Look&) const = default;
    };

    HeldShapes();
    HeldShapes(const HeldShapes&) = delete;
    HeldShapes& operator=(const HeldShapes&) = delete;
    ~HeldShapes();

    /// A shape's picture, and the one that its picture at the size it is drawn was made from; that one is
    /// null where the picture is drawn as it is.
    struct Drawn {
        std::unique_ptr<WinPIPixmap> picture;
        std::unique_ptr<WinPIPixmap> scaled;
    };

    /// Keeps copies of `picture` and `scaled`, the shape of the file at `path`, of version `read` when it was
    /// read, drawn as `look` says; an empty `scaled` is none.
    void Hold(const std::string& path, const platform::FileVersion& read, const Look& look,
              const WinPIPixmap& picture, const WinPIPixmap& scaled);
    /// Copies of the shape held for the file of version `now` and the look; nothing when none is held, and
    /// the held one goes when its file has changed since.
    std::optional<Drawn> Copy(const std::string& path, const platform::FileVersion& now, const Look& look);

    void Clear();
    std::size_t Count() const;

private:
    struct Shape;

    mutable std::mutex lock_;
    std::list<Shape> shapes_;  ///< The most lately used first.
};

}  // namespace DidedCompositor
