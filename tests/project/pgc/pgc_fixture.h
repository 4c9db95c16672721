#pragma once

#include <vector>

#include <gmock/gmock.h>

#include "core/editors/tree_holder.h"
#include "project/pgc/pgc_array.h"
#include "project/root/zr_editor.h"

/// A project with undo, in the storage that an opened one has, and one program chain in it.
class PGCFixture : public testing::Test {
protected:
    struct Span {
        double start;
        double end;
    };

    PGCFixture() { project_.UseStaticStorage(AVTreeNode::kRecursiveStorage); }

    static TrackEditor AddTrack(const PGCEditor& pgc, ETrackType type, const std::vector<Span>& spans = {}) {
        const TrackEditor track = pgc.AddTrack(type);
        for (const auto [start, end] : spans) track.InsertSegment(start).SetPGCRelativePlayTime(end - start);
        return track;
    }

    /// -1 for an invalid editor.
    static int IndexOf(const EditorBase& found) { return found.IsValid() ? static_cast<int>(found.Index()) : -1; }

    /// What `getter` gives for each element.
    template <class Container>
    static auto Each(const Container& container, auto getter) {
        std::vector<std::invoke_result_t<decltype(getter), typename Container::Element>> values;
        for (const auto& element : container) values.push_back(std::invoke(getter, element));
        return values;
    }

    AVTree store_;
    const AVUndo::AVUndoAccessor undo_{&store_};
    const AVTreeHolder tree_;
    const ZREditor project_{EditorEmbryo::ForRoot(tree_.get(), undo_)};
    const PGCEditor pgc_ = project_.GetPGCArray().Append();
};
