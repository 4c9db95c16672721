#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

class CAVDecoders;
class DVDStream;
class PIPixmap;

namespace ZREditorMacros {

/// The decoders of still pictures, kept open while menus are made and drawn: a template whose layers many
/// items show is then opened once for its pixels, not once for each picture drawn of it. A set is lent to one
/// caller at a time; a caller who finds its file's set lent makes one of its own. The store holds the sets of
/// at most `kMostFiles` files, the one least lately used going first, each with what its decoder keeps of its
/// file: the merged picture and the open file. A set decodes its file afresh when the file has changed.
///
/// It also keeps the last few backgrounds as they were fitted into a menu, since every page of a menu shows
/// the same one: each is filed by its file, as it was when it was fitted, and by how it was fitted, so that a
/// file that has changed since, or a fit of another size or shape, is fitted afresh.
class HeldStills {
public:
    /// The template, a background and the stills that a few buttons show.
    static constexpr std::size_t kMostFiles = 4;

    HeldStills();
    HeldStills(const HeldStills&) = delete;
    HeldStills& operator=(const HeldStills&) = delete;
    ~HeldStills();

    /// Whether the stream's pictures are decoded through a set of decoders that this store may hold.
    static bool Holds(const DVDStream& stream);

    /// The set held for the stream's file, else a new one, to decode its pictures with.
    std::unique_ptr<CAVDecoders> Borrow(const DVDStream& stream);
    /// Takes back a set that `Borrow` lent for the stream.
    void GiveBack(const DVDStream& stream, std::unique_ptr<CAVDecoders> decoders);
    /// How a background was fitted: into a menu of `width` x `height` pixels, of the wide shape or not.
    struct Fit {
        std::int32_t width = 0;
        std::int32_t height = 0;
        bool wide = false;
        bool operator==(const Fit&) const = default;
    };
    /// Keeps a copy of `fitted`, the stream's frame at `time` seconds fitted as `fit` says.
    void HoldFitted(const DVDStream& stream, double time, Fit fit, const PIPixmap& fitted);
    /// Copies the frame held for the same file, time and fit into `into`; false, leaving `into` as it was,
    /// when none is held or its file has changed since.
    bool CopyFitted(const DVDStream& stream, double time, Fit fit, PIPixmap& into);
    std::size_t CountFitted() const;

    void Clear();
    std::size_t Count() const;

private:
    struct Fitted;

    mutable std::mutex lock_;  ///< Pages may be drawn on several threads.
    /// By the file's path, the most lately used first.
    std::list<std::pair<std::string, std::unique_ptr<CAVDecoders>>> held_;
    /// The most lately used first, at most `kMostFiles` of them.
    std::list<Fitted> fitted_;
};

}  // namespace ZREditorMacros
