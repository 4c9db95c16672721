/*
 * Decides the television shape of a program chain, from its first video segment or, for a menu,
 * from the menu itself. The raw aspect ratio is first settled between stream and preset, then
 * reduced to 4:3, 16:9 or no answer. The yes-or-no question is built on that reduction and has to
 * give an unknown shape a side.
 */
#include "macros/pgc/pgc_video.h"

#include "model/menus/model/menu_core_macros.h"
#include "model/menus/model/menu_editor.h"
#include "model/project/pgc/pgc_editor.h"
#include "model/project/root/zr_editor.h"
#include "model/streams/session/stream_info_editor.h"
#include "schema/deduva/preset_info.h"
#include "schema/deduva/stream_ref.h"
#include "sessions/segment_stream.h"
#include "transcode/policy/transcode_state.h"

namespace Deduva {
namespace {

// The stream is opened and its ratio read even when a preset then overrides it. A standard stream
// with a wide preset answers `Wide`.
eAspectRatioType AspectRatioOnDisc(const ZREditor& root, const SegmentEditor& video) {
    const eAspectRatioType own = OpenSegmentStream(root, video).GetStream().GetStreamInfo().GetAspectRatio();
    const VidurerPresetEditor preset =
        TranscodeUtilities::FindChosenPreset(root, video.GetSegmentStreamRef().GetSFRef());
    return preset.IsValid() ? preset.GetPresetInfo().GetAspectRatio() : own;
}

std::optional<eAspectRatioType> TelevisionShape(eAspectRatioType aspect) {
    switch (aspect) {
        case eAspectRatioType::Square:
        case eAspectRatioType::Standard: return eAspectRatioType::Standard;
        case eAspectRatioType::Wide: return eAspectRatioType::Wide;
    }
    // Reached by a ratio that is none of the three above.
    return std::nullopt;
}

}  // namespace

std::optional<eAspectRatioType> HasAspectRatioFromSegment(const PGCEditor& pgc) {
    const SegmentEditor video = pgc.GetFirstVideoSegment();
    // No video is a known case with a default. The empty answer is kept for video whose shape is
    // neither 4:3 nor 16:9.
    if (!video.IsValid()) return eAspectRatioType::Standard;
    return TelevisionShape(AspectRatioOnDisc(pgc.GetZREditor(), video));
}

bool IsAspecRatio_4x3(const PGCEditor& pgc) {
    // An empty optional differs from any value, so video of unknown shape passes this test and
    // counts as 4:3.
    if (!pgc.IsMenuPGC()) return HasAspectRatioFromSegment(pgc) != eAspectRatioType::Wide;
    // A menu that has not been drawn yet has the default shape.
    const MenuCore::MenuEditor menu = MenuCoreMacros::GetMenuForPGC(pgc);
    const eAspectRatioType aspect =
        menu.IsValid() ? menu.GetVorodo_AspectRatio() : eAspectRatioType::Standard;
    // Here the comparison works the other way: a menu whose shape is unknown gives an empty
    // optional, which does not equal `Standard`, so the answer is false.
    return TelevisionShape(aspect) == eAspectRatioType::Standard;
}

std::u16string GetFirstVideoFileName(const PGCEditor& pgc) {
    return GetSegmentMediaFile(pgc.GetZREditor(), pgc.GetFirstVideoSegment()).BaseNamew();
}

}  // namespace Deduva
