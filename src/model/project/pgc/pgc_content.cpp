/*
 * Judges a program chain by whether the first track of a type exists and has a segment, so an
 * empty track counts as none.
 */
#include "model/project/pgc/pgc_content.h"

#include "model/project/pgc/pgc_editor.h"

namespace VCDMacroUtils {
namespace {

// Validity comes first, because a chain without a track of the type hands in an invalid editor.
bool HasSegments(const TrackEditor& track) { return track.IsValid() && track.GetSegmentCount() > 0; }

}  // namespace

bool NeedsDummyMovie(const PGCEditor& pgc) {
    return !HasSegments(pgc.GetFirstVideoTrack()) || pgc.GetIsDummyMovie();
}

bool HasAudioSegments(const PGCEditor& pgc) { return HasSegments(pgc.GetFirstAudioTrack()); }

bool HasVideoSegments(const PGCEditor& pgc) {
    return HasSegments(pgc.GetFirstVideoTrack()) &&
           (pgc.GetPlayerDomain() == PlayerDomain::TitleSetMenu || pgc.IsSlideshowPGC());
}

}  // namespace VCDMacroUtils
