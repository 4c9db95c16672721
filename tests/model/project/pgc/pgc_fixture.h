/*
 * Gives tests a project that already holds one program chain, with helpers that fill tracks from
 * start and end times and reduce editors to plain values a matcher can compare. The chain is made
 * through `root_`, which the base class has set up by then.
 */
#pragma once

#include <vector>

#include <gmock/gmock.h>

#include "model/project/root/project_fixture.h"

/// A project with one program chain.
class PGCFixture : public RootTest {
protected:
    struct Span {
        double start;
        double end;
    };

    static TrackEditor AddTrack(const PGCEditor& pgc, ETrackType type, const std::vector<Span>& spans = {}) {
        const TrackEditor track = pgc.AddTrack(type);
        // A segment stores a duration, not an end: {10, 12} becomes start 10 with play time 2.
        for (const auto [start, end] : spans) track.InsertSegment(start).SetPGCRelativePlayTime(end - start);
        return track;
    }

    /// -1 for an invalid editor.
    static int IndexOf(const EditorBase& found) {
        return found.IsValid() ? static_cast<int>(found.Index()) : -1;
    }

    /// What `getter` gives for each element.
    template <class Container>
    static auto Each(const Container& container, auto getter) {
        std::vector<std::invoke_result_t<decltype(getter), typename Container::Element>> values;
        for (const auto& element : container) values.push_back(std::invoke(getter, element));
        return values;
    }

    // Made outside an action, so it adds nothing to the undo stack.
    const PGCEditor pgc_ = root_.AddNewPGC();
};
