/*
 * Builds small projects of program chains for tests: helpers create a PGC, place it in a title set
 * or menu, and fill it with bare segments or with the streams of imported media. Media is imported
 * into the base fixture's entry first, a session manager then looks up its streams, and the title
 * helper attaches those to tracks. The helpers edit the one project that the base fixture owns.
 */
#pragma once

#include <gmock/gmock.h>

#include "macros/pgc/move_pgc.h"
#include "macros/pgc/new_pgc.h"
#include "model/project/dvdstructures/vmg_editor.h"
#include "model/project/dvdstructures/vts_editor.h"
#include "model/project/navigation/jump_commands.h"
#include "model/project/pgc/pgc_array.h"
#include "model/project/settings/zr_overview_editor.h"
#include "model/streams/session/stream_info_editor.h"
#include "sessions/basic_session_file_mgr.h"
#include "sessions/session_fixture.h"

/// A project in which to put program chains together.
class MovieFixture : public SessionFixture {
protected:
    struct Streams {
        DVDStream video;
        DVDStream audio;
    };

    /// In a title set of its own.
    PGCEditor AddTitle() const {
        const PGCEditor pgc = Deduva::MakeNewPGC(root);
        Deduva::MovePGCToUniqueVTSTitle(root, pgc);
        return pgc;
    }

    PGCEditor AddMenu() const {
        const PGCEditor pgc = Deduva::MakeNewPGC(root);
        Deduva::MovePGCToFirstVTSMenu(root, pgc);
        return pgc;
    }

    // Takes an end time where the segment wants a length: (1, 5) inserts at 1 and sets a play time
    // of 4.
    static SegmentEditor AddSegment(const TrackEditor& track, double start, double end) {
        const SegmentEditor segment = track.InsertSegment(start);
        segment.SetPGCRelativePlayTime(end - start);
        return segment;
    }

    static void AddJump(const CommandArray& commands, const std::string& pgc,
                        const std::string& entry_point = {}) {
        SetJumpAnywhere(commands.Append(), {pgc, entry_point});
    }

    /// The streams of `entry`, whose session stays open.
    Streams OpenStreams() {
        media_ = BasicSessionFileMgr(entry, 0);
        Streams clip;
        // The last stream of each kind wins, and a kind the entry lacks leaves its member
        // default-constructed.
        for (std::uint32_t index = 0; index < media_.GetStreamCount(); ++index) {
            const DVDStream& stream = media_.GetStreamByIndex(index);
            if (stream.IsMotionVideo()) clip.video = stream;
            if (stream.IsAudio()) clip.audio = stream;
        }
        return clip;
    }

    /// Two seconds of PAL video in 4:3, and AC-3 audio, in one file.
    Streams ImportClip() {
        Import(Write("clip.mpg", DVDClip()));
        return OpenStreams();
    }

    PGCEditor AddTitle(const Streams& clip) const {
        const PGCEditor pgc = Deduva::MakeNewPGC(root);
        ZevavMacroUtils::CreateFirstStream(pgc.AddTrack(ETrackType::Audio), entry, clip.audio);
        Deduva::MovePGCToUniqueVTSTitle(root, pgc);
        // The video goes in after the move, into a track that the PGC must have by then, since
        // none is added here.
        ZevavMacroUtils::CreateFirstStream(pgc.GetFirstVideoTrack(), entry, clip.video);
        return pgc;
    }

    const ZREditor& root = *project;

private:
    // Destroyed before the project, which belongs to the base class.
    BasicSessionFileMgr media_;
};
