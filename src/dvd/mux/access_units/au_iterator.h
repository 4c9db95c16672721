#pragma once

#include <cstdint>

#include "dvd/mux/access_units/au_list.h"

/// A cursor on one access unit of a list; a plain value that never allocates. Its times are absolute: they
/// include the list's time origin. At the end it still describes the unit it last stood on.
class AUIterator {
public:
    AUIterator(const AUList& list, std::uint32_t index) : list_(&list) { MoveTo(index); }

    const AUList& GetList() const { return *list_; }
    std::uint32_t GetIndex() const { return index_; }
    bool AtEnd() const { return index_ == list_->GetCount(); }

    void Next() { MoveTo(index_ + 1); }
    void Prev() { MoveTo(index_ - 1); }

    void MoveTo(std::uint32_t index) {
        index_ = index;
        if (!AtEnd()) state_ = list_->StateAt(index);
    }

    std::uint32_t GetSize() const { return state_.size; }
    Ticks GetPTS() const { return list_->GetTimeOrigin() + state_.pts; }
    Ticks GetDTS() const { return list_->GetTimeOrigin() + state_.dts; }
    Ticks GetDuration() const { return state_.duration; }

    PictureType GetPictureType() const { return state_.picture.type; }
    PictureStructure GetPictureStructure() const { return state_.picture.structure; }
    bool IsTopFieldFirst() const { return state_.picture.top_field_first; }
    bool IsRepeatFirstField() const { return state_.picture.repeat_first_field; }
    bool IsGOPStart() const { return state_.picture.gop_start; }
    bool IsStill() const { return state_.picture.still; }
    bool HasSEC() const { return state_.picture.sequence_end; }
    std::uint32_t GetFrameStartOffset() const { return state_.picture.frame_start_offset; }

    HLIKind GetHLIKind() const { return list_->HighlightAt(index_).kind; }
    std::uint32_t GetHLIData() const { return list_->HighlightAt(index_).data; }
    Ticks GetHLIPTS() const { return list_->GetTimeOrigin() + list_->HighlightAt(index_).start; }
    Ticks GetHLIDuration() const { return list_->HighlightAt(index_).duration; }

    bool operator==(const AUIterator& other) const { return list_ == other.list_ && index_ == other.index_; }

private:
    const AUList* list_;
    std::uint32_t index_ = 0;
    AUList::State state_;
};

/// One byte of a stream: an access unit and an offset inside it.
class AUPosition {
public:
    explicit AUPosition(const AUIterator& au) : au_(au) {}

    const AUIterator& GetAU() const { return au_; }
    std::uint32_t GetOffset() const { return offset_; }
    std::uint32_t GetBytesLeftInAU() const { return au_.GetSize() - offset_; }
    bool AtStart() const { return au_.GetIndex() == 0 && offset_ == 0; }
    bool AtEnd() const { return au_.AtEnd(); }

    /// Stops at the end of the list.
    void Advance(std::uint32_t bytes);
    /// Stops at the start of the list.
    void Retreat(std::uint32_t bytes);

private:
    AUIterator au_;
    std::uint32_t offset_ = 0;
};
