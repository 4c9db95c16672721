#pragma once

#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

class CAVDecoders;
class DVDStream;

namespace ZREditorMacros {

/// The decoders of still pictures, kept open while menus are made and drawn: a template whose layers many
/// items show is then opened once for its pixels, not once for each picture drawn of it. A set is lent to one
/// caller at a time; a caller who finds its file's set lent makes one of its own. The store holds the sets of
/// at most `kMostFiles` files, the one least lately used going first, each with what its decoder keeps of its
/// file: the merged picture and the open file. A set decodes its file afresh when the file has changed.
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
    void Clear();
    std::size_t Count() const;

private:
    mutable std::mutex lock_;  ///< Pages may be drawn on several threads.
    /// By the file's path, the most lately used first.
    std::list<std::pair<std::string, std::unique_ptr<CAVDecoders>>> held_;
};

}  // namespace ZREditorMacros
