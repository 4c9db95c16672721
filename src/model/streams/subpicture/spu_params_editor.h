#pragma once

#include "model/streams/subpicture/data_editor.h"
#include "schema/stream/spu_params.h"
#include "schema/stream/spu_tracks.h"

namespace Stream {

/// The display control sequences of a subpicture, in the order of their times, which are in seconds.
class SPUTracksEditor : public SPUTracksEditorBase {
public:
    using SPUTracksEditorBase::SPUTracksEditorBase;

    std::uint32_t GetDataCount() const { return FindDataArray().Size(); }
    DataEditor GetData(std::uint32_t index) const { return GetDataArray()[index]; }
    DataEditor AddData() const { return GetDataArray().Append(); }
    void DeleteData(std::uint32_t index) const { GetDataArray().Delete(index); }

    /// One that is up to two fields early counts too. Invalid when there is none.
    DataEditor GetDataAtOrAfter(double time) const;
};

/// A subpicture. Its first sequence starts the display; a second one, if there is any, stops it.
class SPUParamsEditor : public SPUParamsEditorBase {
public:
    using SPUParamsEditorBase::SPUParamsEditorBase;

    DataEditor GetData(double time) const { return GetSPUTrack().GetDataAtOrAfter(time); }

    /// Whether it has a stop sequence.
    bool GetDataCount() const;
    /// Adds or moves the stop sequence; a time that is not positive removes it.
    void AddData(double stop_time) const;

    // Bytes on a disc: of the sequences, and of the whole unit. The start sequence must exist.
    std::uint32_t GetControlSequenceSize(bool with_stop) const;
    std::uint32_t GetUnitSize(bool with_stop) const;
};

}  // namespace Stream
