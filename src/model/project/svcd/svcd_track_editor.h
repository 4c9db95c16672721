#pragma once

#include "schema/deduva/av_track.h"
#include "schema/deduva/e_stream.h"
#include "schema/deduva/ep.h"
#include "schema/deduva/svcd_track.h"

/// A sequence track or a segment play item of a Video CD, with its streams and entry points.
class SVCDTrackEditor : public Deduva::SVCDTrackEditorBase {
public:
    using SVCDTrackEditorBase::SVCDTrackEditorBase;

    std::uint32_t GetAVTrackCount() const { return FindAVTrackArray().Size(); }
    AVTrackEditor GetAVTrack(std::uint32_t index) const { return GetAVTrackArray().Get(index); }
    AVTrackEditor InsertAVTrack(std::uint32_t index) const { return GetAVTrackArray().Insert(index); }
    AVTrackEditor AddAVTrack() const { return GetAVTrackArray().Append(); }

    std::uint32_t GetEPCount() const { return FindEPArray().Size(); }
    EPEditor GetEP(std::uint32_t index) const { return GetEPArray().Get(index); }
    EPEditor InsertEP(std::uint32_t index) const { return GetEPArray().Insert(index); }
    EPEditor AddEP() const { return GetEPArray().Append(); }
};
