#pragma once

#include "model/project/pgc/pgc_editor.h"

/// All the program chains of a project, of every domain.
class PGCArray : public EditorArray<PGCEditor> {
public:
    /// The indexes of a segment within the project.
    struct SegmentPosition {
        std::uint32_t pgc;
        std::uint32_t track;
        std::uint32_t segment;

        bool operator==(const SegmentPosition&) const = default;
    };

    using EditorArray::EditorArray;

    ZREditor GetParentZREditor() const;

    PredicateIterator<PGCEditor::IsMenu> MenuBegin() const { return {*this, 0}; }
    PredicateIterator<PGCEditor::IsMenu> MenuEnd() const { return {*this, Size()}; }
    PredicateIterator<PGCEditor::IsMovie> MovieBegin() const { return {*this, 0}; }
    PredicateIterator<PGCEditor::IsMovie> MovieEnd() const { return {*this, Size()}; }
    PredicateIterator<PGCEditor::IsSlideshow> SlideshowBegin() const { return {*this, 0}; }
    PredicateIterator<PGCEditor::IsSlideshow> SlideshowEnd() const { return {*this, Size()}; }

    std::uint32_t MenuCount() const;
    std::uint32_t MovieCount() const;

    /// The first segment, from `from` on, that plays the stream. For the next, add 1 to the segment found.
    std::optional<SegmentPosition> FindNextSegmentUsage(const std::string& session, std::uint32_t stream_id,
                                                        SegmentPosition from = {}) const;
    bool IsSessionFileUsed(const std::string& name) const;
    SessionNames GetReferencedSessions() const;

    /// Takes every program chain out of parental management.
    void ResetParentalManagement() const;
};
