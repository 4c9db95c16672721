/*
 * Builds a motion menu in an authored project. One function makes a session entry and a program
 * chain, joins them through the entry's name, and gives the menu the stream of the title's first
 * video segment as its background, so that segment must exist before the call.
 */
#pragma once

#include "model/menus/model/menu_editor.h"
#include "model/project/pgc/pgc_array.h"
#include "model/project/session_files/sf_editor.h"
#include "model/project/tracks/segment_editor.h"
#include "model/project/tracks/track_editor.h"
#include "schema/deduva/stream_ref.h"
#include "support/authored_project.h"

namespace test {

/// A title-set menu of the project, "Moving", whose background is the title's moving video and whose
/// motion lasts 1.6 s: its session entry, its program chain and its model.
struct MovingMenu {
    SFEditor entry;
    PGCEditor pgc;
    MenuCore::MenuEditor menu;
};

inline MovingMenu AddMovingMenu(const AuthoredProject& project, const PGCEditor& title) {
    const ZREditor& root = project.Root();
    MovingMenu made;
    made.entry = root.AddSF();
    made.entry.SetSFType(SFType::Menu);
    made.pgc = root.GetPGCArray().Append("Moving");
    made.menu = made.entry.GetMenuEditor();
    made.menu.Setup();
    made.pgc.SetPlayerDomain(PlayerDomain::TitleSetMenu);
    made.pgc.InsertEntryPoint(0);
    // Each track gets one segment that names the menu's own entry, which is how the chain comes to
    // show this menu.
    for (const ETrackType type : {ETrackType::Video, ETrackType::Highlight, ETrackType::Subpicture}) {
        const SegmentEditor segment = made.pgc.AddTrack(type).AddSegment();
        segment.GetSegmentStreamRef().SetSFRef(made.entry.Name());
        segment.SetPGCRelativePlayTime(1);
    }
    // The background is given as a reference: the session entry and the stream ID of the title's
    // segment.
    const SegmentEditor video = title.GetFirstVideoSegment();
    made.menu.ChangeBackground(video.GetSegmentStreamRef().GetSFRef(),
                               video.GetSegmentStreamRef().GetStreamID(), 0, true);
    made.menu.EnableMotionBackground(true);
    made.menu.SetVorodo_MotionMenu(true);
    made.menu.SetMotionDuration(1.6);
    return made;
}

}  // namespace test
