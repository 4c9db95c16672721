#pragma once

#include "model/streams/highlight/hli_editor.h"
#include "schema/stream/hli_info.h"
#include "schema/stream/hli_params.h"
#include "schema/stream/hli_tracks.h"

namespace Stream {

/// Highlights in the order of the times, in seconds of the stream, from which they apply.
class HLITracksEditor : public HLITracksEditorBase {
public:
    using HLITracksEditorBase::HLITracksEditorBase;

    std::uint32_t GetInfoCount() const { return FindInfoArray().Size(); }
    hli_infoEditor GetInfo(std::uint32_t index) const { return GetInfoArray()[index]; }
    hli_infoEditor AddInfo() const { return GetInfoArray().Append(); }

    /// One that is up to two fields early counts too. Invalid when there is none.
    HLIEditor GetHLIAtOrAfter(double time) const;
};

/// The content of a highlight stream.
class HLIParamsEditor : public HLIParamsEditorBase {
public:
    using HLIParamsEditorBase::HLIParamsEditorBase;

    HLIEditor GetHLIAt(double time) const { return GetHLITracks().GetHLIAtOrAfter(time); }

    // These add a first highlight when there is none.
    hli_infoEditor GetFirstInfo() const;
    HLIEditor GetFirstHLI() const { return GetFirstInfo().GetData(); }
    void SetFirstHLI(const HLIEditor& highlight) const { GetFirstInfo().SetData(highlight); }
};

}  // namespace Stream
