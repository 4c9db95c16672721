#pragma once

#include <optional>

#include "core/editors/editor_algorithms.h"
#include "model/streams/movie_seconds.h"
#include "schema/old_streams/mpveparam.h"
#include "schema/old_streams/mpvstaticitem.h"

namespace OldStreams {

class MPVSEditor;

/// Settings that hold from the item's `TIME`, seconds from the start of the stretch, until the next item.
class MPVSTATICITEMEditor : public MPVSTATICITEMEditorBase {
public:
    using MPVSTATICITEMEditorBase::MPVSTATICITEMEditorBase;

    MPVSEditor GetMPVS() const;
    void SetMPVS(const MPVSEditor& settings) const;
    /// Gives another item these settings, unless it starts at the same time. The time stays its own.
    void CopySettingsTo(const MPVSTATICITEMEditor& other) const;
};

/// The items of a stretch, in ascending time, the first at 0.
class MPVSTATICITEMArray : public EditorArray<MPVSTATICITEMEditor> {
public:
    using EditorArray::EditorArray;

    /// The index of the first item that `accepts`, or the size.
    template <class Predicate>
    std::uint32_t FindIf(Predicate accepts) const {
        return FirstIndexIf(*this, accepts);
    }

    /// Lists the items' times on the diagnostic output.
    void Log() const;

    /// Makes the times from `start` to `end` one item of their own, and answers it; the settings that held at
    /// `end` resume there. Times are seconds from the start of a stretch of `duration` seconds.
    MPVSTATICITEMEditor InsertStaticRange(double start, double end, double duration) const;

private:
    MPVSTATICITEMEditor InsertAt(std::uint32_t index, double time) const;
};

// Whether an item starts after, or at or after, a time from the start of the stretch.
struct IsMPVSEntryGreaterThan {
    double time = 0.0;
    bool operator()(const MPVSTATICITEMEditor& item) const;
};
struct IsMPVSEntryGreaterThanEqualTo {
    double time = 0.0;
    bool operator()(const MPVSTATICITEMEditor& item) const;
};

/// The MPEG video encoder's parameters along a stretch of a stream, as an old session file holds them: items
/// of settings that each hold until the next, and timeline parameters over the whole stretch.
///
/// Times are those of the stream, and one that is answered has the rate of the one that was given.
class MPVEPARAMEditor : public MPVEPARAMEditorBase {
public:
    using MPVEPARAMEditorBase::MPVEPARAMEditorBase;

    // These move the windows of all timeline parameters too.
    void SetStart(const MovieSeconds& start) const;
    void SetDuration(const MovieSeconds& duration) const;
    MovieSeconds GetStart(const MovieSeconds& rate) const { return rate.WithSeconds(GetMPVPARAMSTART()); }
    MovieSeconds GetDuration(const MovieSeconds& rate) const {
        return rate.WithSeconds(GetMPVPARAMDURATION());
    }

    /// Leaves one item, of default settings, and answers it.
    MPVSTATICITEMEditor ClearStaticItems() const;
    /// When there is none, makes one of default settings, or else answers an invalid editor.
    MPVSTATICITEMEditor GetFirstStaticItem(bool create) const;

    /// Makes the given stretch one item, with the settings that held at its start. A start before the
    /// stretch's or a negative length is DVD error -19024, and changes nothing.
    MPVSTATICITEMEditor InsertStaticItem(const MovieSeconds& start, const MovieSeconds& length) const;

    struct ItemRange {
        MPVSTATICITEMEditor item;
        MovieSeconds start;
        MovieSeconds duration;
    };

    // The item in force at a time in the stretch, both ends included: none outside it or without items.
    MPVSTATICITEMEditor GetStaticItemAt(const MovieSeconds& time) const;
    std::optional<ItemRange> GetStaticItemRangeAt(const MovieSeconds& time) const;

    /// The start of the first item after a time, unless that lies at the end of the stretch or beyond.
    std::optional<MovieSeconds> GetNextStaticItemTime(const MovieSeconds& time) const;
    /// The start of the last item before a time, not counting the first item's.
    std::optional<MovieSeconds> GetPrevStaticItemTime(const MovieSeconds& time) const;

private:
    double OffsetOf(const MovieSeconds& time) const { return time.GetSeconds() - GetMPVPARAMSTART(); }
    std::optional<std::uint32_t> ItemInForce(double offset) const;
    void SyncTimelines() const;
};

}  // namespace OldStreams
