#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "mpegparse/syntax/video_headers.h"

class rt_stream;

/// Where and when a header occurs in a video stream.
struct HeaderSortUnit {
    std::uint64_t offset = 0;      ///< Bytes.
    std::uint32_t fieldIndex = 0;  ///< The fields shown before it.

    bool operator==(const HeaderSortUnit&) const = default;
};

struct HeaderOffsetComparator {
    bool operator()(const HeaderSortUnit& a, const HeaderSortUnit& b) const { return a.offset < b.offset; }
};

struct HeaderFieldComparator {
    bool operator()(const HeaderSortUnit& a, const HeaderSortUnit& b) const {
        return a.fieldIndex < b.fieldIndex;
    }
};

struct NullElement {
    bool operator==(const NullElement&) const = default;
};

/// What the index keeps of a picture. The first one coded in a GOP is listed at the offset of the headers
/// that lead up to it.
struct PictureHeader {
    std::uint16_t picPosition = 0;  ///< From the listed offset to the picture's start code.
    std::uint16_t temporalRef = 0;
    std::uint8_t fieldCount = 0;
    MPEGSystemStreamParser::PictureCodingType codingType = MPEGSystemStreamParser::PictureCodingType::I;
    MPEGSystemStreamParser::PictureStructure structure = MPEGSystemStreamParser::PictureStructure::Frame;
    bool topFieldFirst = true;
    bool repeatFirstField = false;
    bool progressiveFrame = false;

    bool operator==(const PictureHeader&) const = default;
};

/// The byte order of a stored table, as a session file records it.
enum class StoredByteOrder : std::uint32_t { BigEndian = 0, LittleEndian = 1 };

/// One table of a video stream's header index, filled in display order. A completed table ends with a closing
/// unit, which holds the end of the data and the total of the fields.
template <typename Element>
class ContiguousSortedContainer {
public:
    struct Unit : HeaderSortUnit {
        Element element{};

        bool operator==(const Unit&) const = default;
    };

    /// Empty, and open for adding.
    ContiguousSortedContainer() = default;
    /// Reads a completed table of `entry_count` units and its closing unit.
    ContiguousSortedContainer(rt_stream& file, std::uint64_t offset, std::uint32_t entry_count,
                              StoredByteOrder order, bool writable);

    /// With the closing unit.
    std::span<const Unit> Units() const { return units_; }
    bool IsCompleted() const { return completed_; }
    bool IsModified() const { return modified_; }

    void Add(const Element& element, const HeaderSortUnit& place);
    /// Also opens a completed table for adding again.
    void RemoveLast();
    void CompleteEdits(const HeaderSortUnit& end);

    /// For a reader that wants another order. The closing unit stays last, and this counts as no
    /// modification.
    template <typename Comparator>
    void SortBy(Comparator less) {
        std::stable_sort(units_.begin(), units_.end() - (completed_ ? 1 : 0), less);
    }

    void ThrowIfNotCompleted() const;
    /// Writes the units, little-endian.
    void Save(rt_stream& file, std::uint64_t offset) const;
    /// For when the saved copy has become the one that counts.
    void MarkSaved() { modified_ = false; }

private:
    void BeginEdit();

    std::vector<Unit> units_;
    bool writable_ = true;
    bool completed_ = false;
    bool modified_ = false;
};

using SeqHeaderContainer = ContiguousSortedContainer<NullElement>;
/// The element tells whether the GOP is closed.
using GOPHeaderContainer = ContiguousSortedContainer<bool>;
using PicHeaderContainer = ContiguousSortedContainer<PictureHeader>;
