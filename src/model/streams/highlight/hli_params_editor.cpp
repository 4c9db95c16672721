/*
 * Finds highlights by time in a track, and hands out the first entry of a highlight stream,
 * appending one if the track is empty.
 */
#include "model/streams/highlight/hli_params_editor.h"

#include "core/editors/editor_prototype.h"
#include "model/streams/track_search.h"

namespace Stream {

const EditorPrototypes<HLITracksEditor, HLIParamsEditor> kPrototypes;

HLIEditor HLITracksEditor::GetHLIAtOrAfter(double time) const {
    const hli_infoEditor info = FindAtOrAfter(FindInfoArray(), time);
    // An entry that was not found has no data to ask for.
    return info.IsValid() ? info.GetData() : HLIEditor();
}

hli_infoEditor HLIParamsEditor::GetFirstInfo() const {
    const HLITracksEditor track = GetHLITracks();
    return track.GetInfoCount() == 0 ? track.AddInfo() : track.GetInfo(0);
}

}  // namespace Stream
