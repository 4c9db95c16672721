#pragma once

#include "model/project/svcd/svcd_list_editors.h"
#include "model/project/svcd/svcd_track_editor.h"
#include "schema/deduva/list_id.h"
#include "schema/deduva/svcd.h"

/// The description of a Video CD or Super Video CD, which the formatter fills and the writers read.
class SVCDEditor : public Deduva::SVCDEditorBase {
public:
    using SVCDEditorBase::SVCDEditorBase;

    std::uint32_t GetTrackCount() const { return FindTrackArray().Size(); }
    SVCDTrackEditor GetTrack(std::uint32_t index) const { return GetTrackArray().Get(index); }
    SVCDTrackEditor InsertTrack(std::uint32_t index) const { return GetTrackArray().Insert(index); }
    SVCDTrackEditor AddTrack() const { return GetTrackArray().Append(); }

    std::uint32_t GetPlayListCount() const { return FindPlayListArray().Size(); }
    SVCDPlayListEditor GetPlayList(std::uint32_t index) const { return GetPlayListArray().Get(index); }
    SVCDPlayListEditor InsertPlayList(std::uint32_t index) const { return GetPlayListArray().Insert(index); }
    SVCDPlayListEditor AddPlayList() const { return GetPlayListArray().Append(); }
    void ClearPlayLists() const { GetPlayListArray().Clear(); }

    std::uint32_t GetSelectListCount() const { return FindSelectListArray().Size(); }
    SVCDSelectListEditor GetSelectList(std::uint32_t index) const { return GetSelectListArray().Get(index); }
    SVCDSelectListEditor InsertSelectList(std::uint32_t index) const {
        return GetSelectListArray().Insert(index);
    }
    SVCDSelectListEditor AddSelectList() const { return GetSelectListArray().Append(); }
    void ClearSelectLists() const { GetSelectListArray().Clear(); }

    // The index is the list's identifier.
    std::uint32_t GetListIDCount() const { return FindListIDArray().Size(); }
    ListIDEditor GetListID(std::uint32_t index) const { return GetListIDArray().Get(index); }
    ListIDEditor InsertListID(std::uint32_t index) const { return GetListIDArray().Insert(index); }
    ListIDEditor AddListID() const { return GetListIDArray().Append(); }

    // The sizes of SEARCH.DAT and TRACKS.SVD, in sectors.
    std::uint32_t GetSearchSectors() const;
    void SetSearchSectors(std::uint32_t sectors) const;
    std::uint32_t GetTracksSectors() const;
    void SetTracksSectors(std::uint32_t sectors) const;
};
