/*
 * Brings a project into the state that building needs, in an order that matters. Empty structures
 * go first, so that no title is made for a title set that is about to vanish. The title sets that
 * remain get their missing titles next, and the program chains made for that are then in the array
 * when flags and stream tables are worked out. The tables translate the streams that a domain
 * declares into the tracks of each program chain.
 */
#include "macros/pgc/project_preparation.h"

#include <map>
#include <optional>

#include "core/errors/qk_x.h"
#include "macros/pgc/move_pgc.h"
#include "macros/pgc/new_pgc.h"
#include "macros/pgc/title_set_cleanup.h"
#include "model/project/dvdstructures/vmg_editor.h"
#include "model/project/dvdstructures/vts_editor.h"
#include "model/project/pgc/pgc_array.h"
#include "model/project/root/zr_editor.h"
#include "sessions/pgc_stream_info.h"

namespace PGCStreamInfo {
namespace {

constexpr std::int32_t kStreamCountMismatchCode = -1;

/// The tracks that make up one subpicture stream, each by its position among the subpicture tracks.
struct SubpictureStreamMap {
    std::optional<std::uint32_t> four_to_three;  ///< Serves for pan-scan too.
    std::optional<std::uint32_t> wide;
    std::optional<std::uint32_t> letterbox;
};

/// By logical sequence.
using SubpictureStreams = std::map<std::uint32_t, SubpictureStreamMap>;

// Tracks are numbered from 0 across the streams. A wide and a letterbox track of sequence 1, then
// a pan-scan track of sequence 2, give stream 1 wide 0 and letterbox 1, and stream 2
// `four_to_three` 2. A track of another decoding type sets none of the fields but still takes up a
// position.
SubpictureStreams MapSubpictureStreams(const PGCEditor& pgc) {
    SubpictureStreams streams;
    std::uint32_t position = 0;
    for (const TrackEditor& track : pgc.GetTrackArray().OfType(ETrackType::Subpicture)) {
        SubpictureStreamMap& stream = streams[track.GetLogicalSequence()];
        switch (track.GetDecodingStreamType()) {
            case EDecodeStreamType::PanScan: stream.four_to_three = position; break;
            case EDecodeStreamType::Wide: stream.wide = position; break;
            case EDecodeStreamType::Letterbox: stream.letterbox = position; break;
            default: break;
        }
        ++position;
    }
    return streams;
}

/// A display that has no track of its own shows another of the stream's.
PGCEditor::SubpictureStreamNumbers ChooseStreamNumbers(const SubpictureStreamMap& tracks, bool wide_video) {
    if (!wide_video) return {.four_to_three = tracks.four_to_three.value_or(0)};

    // Prefers the 4:3 track, then wide, then letterbox. With wide 0 and letterbox 1 only, the
    // result is wide 0, letterbox 1 and pan-scan 0. With letterbox 3 alone, each of the three
    // displays gets 3.
    const std::uint32_t fallback =
        tracks.four_to_three.value_or(tracks.wide.value_or(tracks.letterbox.value_or(0)));
    return {.wide = tracks.wide.value_or(fallback),
            .letterbox = tracks.letterbox.value_or(fallback),
            .pan_scan = fallback};
}

void BuildSubpictureControl(const PGCEditor& pgc, std::uint32_t declared_streams, bool wide_video) {
    pgc.SetSubpictureStreamControlCount(declared_streams);
    SubpictureStreams streams = MapSubpictureStreams(pgc);
    // The map is sorted, so its last key is the highest logical sequence. Sequences count from 1:
    // two declared streams need a highest sequence of 2, and a sequence of 0 is refused. Without
    // subpicture tracks the value is 0, which passes only if no stream is declared.
    const std::uint32_t last_stream = streams.empty() ? 0 : streams.rbegin()->first;
    if (last_stream != declared_streams || streams.contains(0)) {
        QK_X::ThrowDVDErr(kStreamCountMismatchCode,
                          "PGC SPU track count does not match domain SPU attribute count");
    }
    for (std::uint32_t index = 0; index < declared_streams; ++index) {
        // The table counts from 0 and the logical sequences from 1, so entry 0 describes stream 1.
        pgc.SetSubpictureStreamControl(index, ChooseStreamNumbers(streams[index + 1], wide_video));
    }
}

void RemoveEmptyStructures(const ZREditor& project) {
    project.GetVMG().RemoveEmptyMenuLUs();
    // Taken before the cleanup, as the only sign of whether it removed something. Going from 3 to
    // 2 clears the tables; an unchanged count leaves them alone.
    const std::uint32_t title_sets = project.GetVTSCount();
    Deduva::CleanUpTitleSets(project);
    // The parental tables have a column for each title set.
    if (project.GetVTSCount() != title_sets) project.GetVMG().ClearParentalTables();
}

/// The format has no title set of menus alone.
void GiveEveryTitleSetATitle(const ZREditor& project) {
    for (const VTSEditor& title_set : project.GetVTSArray()) {
        // A title set that has a title is left as it is. Otherwise a new program chain, which has
        // no place of its own yet, becomes title 1 and its entry.
        if (title_set.GetTTCount() > 0) continue;
        Deduva::MovePGCTo(project, Deduva::MakeNewPGC(project),
                          {.domain = PlayerDomain::Title, .vts_name = title_set.Name(), .title_number = 1},
                          Deduva::Entry::Yes);
    }
}

}  // namespace

void PrepareProject(const ZREditor& project) {
    RemoveEmptyStructures(project);
    GiveEveryTitleSetATitle(project);
    for (const PGCEditor& pgc : project.GetPGCArray()) {
        ApplySeamlessFlags(pgc);
        BuildStreamControl(project, pgc);
    }
    project.UpdateTitleTypes();
}

void ApplySeamlessFlags(const PGCEditor& pgc) {
    // Writes the flag in either case, so one that no longer holds is reset.
    for (const EntryPointEditor& entry : pgc.GetEntryPointArray())
        entry.SetSeamlessFlag(pgc.IsSeamlessEntryPoint(entry));
}

void BuildStreamControl(const ZREditor& project, const PGCEditor& pgc) {
    const auto [domain, vts] = pgc.GetDomainAndRef();
    const StreamAttributesEditor declared = project.GetStreamAttributes(domain, vts);
    // A domain without stream attributes leaves the program chain's tables untouched, and the
    // subpicture check is not made.
    if (!declared.IsValid()) return;

    const std::uint32_t audio_streams = declared.GetAudio().GetStreamCount();
    pgc.SetAudioStreamControlCount(audio_streams);
    // Audio needs no choice between displays, so each stream plays the track of the same number: 0
    // to 0, 1 to 1.
    for (std::uint32_t index = 0; index < audio_streams; ++index) pgc.SetAudioStreamControl(index, index);

    BuildSubpictureControl(pgc, declared.GetSubpicture().GetStreamCount(), !IsNot16x9(pgc));
}

}  // namespace PGCStreamInfo
