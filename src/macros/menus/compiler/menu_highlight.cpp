/*
 * Turns a menu's buttons into the highlight of a DVD menu: button areas, colours, key links,
 * forced buttons and times. CompileHighlight builds it in a temporary tree and stores it with the
 * highlight stream, rebuilding the button actions on the way; MakeHighlight fills a highlight that
 * the caller supplies and leaves the actions as they are. Both go through BuildHighlight, which
 * adds the buttons first, since routing and the forced numbers depend on the buttons that the
 * highlight holds. Buttons count from 1, and 0 stands for no button throughout.
 */
#include <algorithm>
#include <cmath>

#include "core/editors/tree_holder.h"
#include "core/errors/general_messages.h"
#include "core/errors/menu_messages.h"
#include "core/errors/qk_x.h"
#include "core/media/frame_sizes.h"
#include "macros/menus/compiler/button_neighbours.h"
#include "macros/menus/compiler/menu_compiler.h"
#include "macros/menus/motion/motion_menu.h"
#include "macros/project/project_folders.h"
#include "model/menus/model/button_actions.h"
#include "model/menus/model/color_info_editor.h"
#include "model/menus/model/menu_editor.h"
#include "model/project/pgc/pgc_editor.h"
#include "model/project/root/zr_editor.h"
#include "model/project/session_files/sf_editor.h"
#include "model/project/settings/zr_overview_editor.h"
#include "model/streams/highlight/highlight_record.h"
#include "model/streams/highlight/hli_params_editor.h"
#include "model/streams/highlight/route_buttons.h"
#include "sessions/basic_session_file_mgr.h"
#include "sessions/dvd_session.h"
#include "sessions/estreams/dvd_stream.h"
#include "storage/files/file_spec.h"
#include "storage/files/file_utilities.h"

namespace Deduva {
namespace {

using DisplayMode = MenuCompiler::DisplayMode;
using Stream::Arrow;
using Stream::HLIEditor;

constexpr std::int32_t kFrameWidth = frame_size::kFullWidth;
// Players show neither of the first two lines.
constexpr std::int32_t kFirstShownRow = 2;
// Stands for a highlight that lasts through a still. Being negative, it cannot be mistaken for a
// measured length.
constexpr double kNoEnd = -1.0;
// Times closer than this, well under a field of either system, are the same.
constexpr double kSameTime = 1.0 / 3000;
constexpr std::uint32_t kColorSets = 3;
// Groups count from 1. Their numbers happen to equal the display types below, but they are
// separate values: one picks a group, the other says which picture the group is for.
constexpr std::uint32_t kFrameGroup = 1;
constexpr std::uint32_t kLetterboxGroup = 2;
constexpr std::uint32_t kFrameDisplayType = 1;
constexpr std::uint32_t kLetterboxDisplayType = 2;

// A 16:9 picture letterboxed in a 4:3 frame fills its middle three quarters.
struct Letterbox {
    std::int32_t frame_height = 0;
    std::int32_t top = 0;
    std::int32_t height = 0;

    // Maps a row of the full frame to the row where letterboxing shows it. The clamp brings a
    // bottom edge one past the frame back to the last row. The division comes last, because height
    // / frame_height would be 0 in integers. With 480 lines, row 0 gives 60 and row 480, clamped
    // to 479, gives 60 + 359 = 419.
    std::uint32_t RowOf(std::int32_t frame_row) const {
        const std::int32_t row = std::clamp(frame_row, 0, frame_height - 1);
        return static_cast<std::uint32_t>(top + row * height / frame_height);
    }
};

// Halves what is left over the shown lines into equal bars above and below: 480 lines show 360
// with 60 above, 576 show 432 with 72 above.
constexpr Letterbox LetterboxOf(std::int32_t lines) {
    const std::int32_t shown = lines * frame_size::kLetterboxShown / frame_size::kLetterboxOf;
    return {lines, (lines - shown) / 2, shown};
}

constexpr Letterbox kLetterbox525 = LetterboxOf(frame_size::kNTSCHeight);
constexpr Letterbox kLetterbox625 = LetterboxOf(frame_size::kPALHeight);
static_assert(kLetterbox525.top == 60 && kLetterbox625.height == 432);

// A stretch of columns or rows. The button's far edge is taken as start + length, not one less, so
// the fitting functions keep that sum inside the frame.
struct Span {
    std::int32_t start = 0;
    std::int32_t length = 0;
};

// Rounding may push a button to the frame's right edge, or past it; a button has at least one column.
Span FitColumns(Span columns) {
    // The far edge lands on the last column at most: in a frame 720 wide, start 700 and length 30
    // become length 19, which ends at 719.
    if (columns.start + columns.length >= kFrameWidth) columns.length = kFrameWidth - 1 - columns.start;
    // A start beyond the frame leaves a negative length here. In a 720 frame, start 725 gets
    // length -6, and then start 718 with length 1, so the button sits at the right edge instead of
    // vanishing.
    if (columns.length < 1) {
        columns.start = std::max(columns.start + columns.length - 1, 0);
        columns.length = 1;
    }
    return columns;
}

// Like FitColumns, but it also keeps clear of the hidden lines at the top. The order matters: the
// top is cut first, then the bottom, and the last step repairs a length that either cut used up.
Span FitRows(Span rows, std::int32_t frame_height) {
    rows.length = std::max(rows.length, 0);
    if (rows.start < kFirstShownRow) {
        // The cut comes off the length, so the bottom edge stays put: start 0 and length 10 become
        // start 2 and length 8, both ending at 10.
        rows.length -= kFirstShownRow - rows.start;
        rows.start = kFirstShownRow;
    }
    if (rows.start + rows.length >= frame_height) rows.length = frame_height - 1 - rows.start;
    if (rows.length < 1) {
        const std::int32_t last = rows.start + rows.length - 1;
        // A button wholly above the frame ends up on the first shown row: start -20 and length 10
        // become start 2 and length -12, so `last` is -11 and start 2 is kept with length 1.
        rows.start = last > kFirstShownRow ? last : kFirstShownRow;
        rows.length = 1;
    }
    return rows;
}

std::uint32_t ClampTo(std::int32_t value, std::int32_t last) {
    return static_cast<std::uint32_t>(std::clamp(value, 0, last));
}

// Has to run before buttons are fetched from group 2, so BuildHighlight calls it first and
// BuildButtons makes up for it when called alone.
void UseLetterboxGroup(const HLIEditor& highlight) {
    highlight.SetNButtonGroups(2);
    highlight.SetGroup1DisplayType(kFrameDisplayType);
    highlight.SetGroup2DisplayType(kLetterboxDisplayType);
}

// A copy of a button of group 1 for group 2, in letterbox rows.
void CopyToLetterbox(const Stream::HLIButtonEditor& from, const Stream::HLIButtonEditor& to,
                     const Letterbox& letterbox, Span rows) {
    // Letterboxing squeezes rows and leaves columns alone, so the sides are taken over as they
    // are. The links can be copied too, because a button has the same number in both groups.
    to.SetLeftPos(from.GetLeftPos());
    to.SetRightPos(from.GetRightPos());
    to.SetTopPos(letterbox.RowOf(rows.start));
    to.SetBottomPos(letterbox.RowOf(rows.start + rows.length));
    to.SetSelectionAction(from.GetSelectionAction());
    to.SetButtonColor(from.GetButtonColor());
    for (const Arrow arrow : Stream::kArrows) SetLink(to, arrow, GetLink(from, arrow));
}

// The numbers of the buttons stand or fall together; one out of step would send a key to the wrong one.
void CheckNumbering(const MenuCore::CollectedButtons& buttons) {
    // Numbers must run 1, 2, 3 in the order of the collection. A gap, a duplicate or a number out
    // of order throws: 1, 3 fails at the second button.
    std::uint32_t expected = 0;
    for (const MenuCore::MenuItemEditor& button : buttons) {
        if (button.GetButtonNumber() != ++expected) QK_X::Throw(msg::kInvalidButtonNumbering);
    }
}

// The number of a button that the highlight holds; 0 for one that it left out or that is none.
std::uint32_t WrittenNumber(const MenuCore::CollectedButtons& buttons, const std::string& item_name,
                            const HLIEditor& highlight) {
    if (item_name.empty()) return 0;
    const std::uint32_t number = buttons.NumberOf(item_name);
    // BuildButtons stops at the limit for the display mode, so a menu can have buttons with higher
    // numbers than the highlight holds. Forcing one of those would name a button that is not
    // there.
    return number <= highlight.GetButtonCount() ? number : 0;
}

// Where the program of the entry point at `entry_index` ends: at the next entry point that starts a
// program, or with the program chain.
double ProgramEnd(const PGCEditor& pgc, std::uint32_t entry_index) {
    for (std::uint32_t next = entry_index + 1; next < pgc.GetEPCount(); ++next) {
        const EntryPointEditor entry = pgc.GetEntryPoint(next);
        if (entry.IsProgramEntry()) return entry.GetPGCRelativeTime();
    }
    return pgc.GetEndOfPresentation();
}

// The entry point in which the segment starts, when the segment lasts to the end of its program.
EntryPointEditor EntryPointEndedBy(const SegmentEditor& segment) {
    const PGCEditor pgc = segment.GetTrackEditor().GetPGC();
    const double start = segment.GetPGCRelativeStartTime();
    std::optional<std::uint32_t> found;
    // The last match wins, which relies on entry points being listed in time order. With entries
    // at 0 and 10 seconds, a segment that starts at 10 belongs to the second.
    for (std::uint32_t index = 0; index < pgc.GetEPCount(); ++index) {
        if (pgc.GetEntryPoint(index).GetPGCRelativeTime() <= start + kSameTime) found = index;
    }
    if (!found) return {};
    // Times are sums of floating-point numbers, so they are compared with a tolerance. An invalid
    // editor is returned when the segment stops before its program does or runs on past it.
    if (std::abs(segment.GetPGCRelativeEndTime() - ProgramEnd(pgc, *found)) >= kSameTime) return {};
    return pgc.GetEntryPoint(*found);
}

}  // namespace

void MenuCompiler::CompileHighlight() const {
    // The highlight grows in a tree of its own, so the stored one is left alone until it is known
    // whether there are buttons. The holder must outlive the editor that works on its root.
    const AVTreeHolder tree("HLI");
    const HLIEditor highlight(EditorEmbryo::ForRoot(tree.get()));
    const DisplayMode mode =
        menu_->GetAspectRatio() == eAspectRatioType::Wide ? DisplayMode::Both : DisplayMode::Frame;
    BuildHighlight(highlight, true, nullptr, mode, false, TimingMode::MoveSegments);
    // The button count decides here, not the result of BuildHighlight, which is also false when
    // the highlight segment is missing.
    if (highlight.GetButtonCount() == 0) return ClearHighlight(highlight);

    StoreHighlight(GetHighlightStream(*session_, kHighlightStreamID, *pgc_, *menu_), highlight);
    if (menu_->GetAspectRatio() == eAspectRatioType::Wide)
        pgc_->GetFirstHLITrack().SetDecodingStreamType(EDecodeStreamType::Wide);
}

// Buttons that were deleted must not stay live on the disc.
void MenuCompiler::ClearHighlight(const HLIEditor& highlight) const {
    if (session_->GetSession().HasStream(kHighlightStreamID))
        StoreHighlight(GetHighlightStream(*session_, kHighlightStreamID, *pgc_, *menu_), highlight);
    // BuildHighlight returns before it rebuilds the actions when there are no buttons, so the old
    // actions have to be cleared here.
    if (const SegmentEditor segment = FindMenuSegment(ETrackType::Highlight); segment.IsValid())
        segment.GetButtonActions().Clear();
}

// The parameters, and the stream's file: the highlight as a navigation pack carries it. Its buttons run no
// command there, for a command names program chains by the numbers that a build gives them; a build writes
// the highlight of its navigation packs from the parameters, with the commands compiled for its disc.
void MenuCompiler::StoreHighlight(const DVDStream& stream, const HLIEditor& highlight) const {
    stream.ParamEditorAs<Stream::HLIParamsEditor>().SetFirstHLI(highlight);
    const FileSpec file = ZREditorMacros::GetMenusDirectory(pgc_->GetZREditor()).Lookup(stream.Name());
    // The file is written before UpdateStreamInfo is given it, and the session is saved last, with
    // both the parameters and the stream information in place.
    SetBinaryFileData(file, MakeHighlightRecord(highlight).ToBytes());
    stream.UpdateStreamInfo(file);
    stream.SaveSession();
}

// Expects a highlight without buttons, as numbers are taken from its button count. Returns false
// when there are no buttons, when the menu has no highlight segment, or when the timing went into
// the segments alone; in the first two cases `actions` is left untouched.
bool MenuCompiler::BuildHighlight(const HLIEditor& highlight, bool rebuild_actions,
                                  ButtonActionArray* actions, DisplayMode mode, bool use_persistence,
                                  TimingMode timing) const {
    if (mode == DisplayMode::Both) UseLetterboxGroup(highlight);
    SetButtonColors(highlight);

    const bool ntsc = pgc_->GetZREditor().GetZROverview().GetIsNTSC();
    const MenuCore::CollectedButtons buttons = menu_->CollectButtons();
    CheckNumbering(buttons);
    BuildButtons(highlight, ntsc, mode, buttons);
    if (highlight.GetButtonCount() == 0) return false;

    const std::int32_t frame_height = (ntsc ? kLetterbox525 : kLetterbox625).frame_height;
    GetRouteButtonsFunctionPtr()(highlight, true, kFrameWidth, static_cast<std::uint16_t>(frame_height));
    // The forced buttons are named by item in the menu and by number in the highlight, so this
    // waits until the buttons are written.
    highlight.SetForceSelect(WrittenNumber(buttons, menu_->GetVorodo_ForcedSelectButtonName(), highlight));
    highlight.SetForceActive(WrittenNumber(buttons, menu_->GetVorodo_ForcedActivateButtonName(), highlight));

    const SegmentEditor segment = FindMenuSegment(ETrackType::Highlight);
    if (!segment.IsValid()) return false;
    const bool timed = SetHighlightTimes(highlight, segment, use_persistence, timing);

    const ButtonActionArray segment_actions = segment.GetButtonActions();
    if (rebuild_actions) {
        segment_actions.Clear();
        BuildButtonActions(segment_actions);
    }
    if (actions) *actions = segment_actions;
    return timed;
}

// Returns true when durations were written into the highlight, and false when the segments were
// moved instead.
bool MenuCompiler::SetHighlightTimes(const HLIEditor& highlight, const SegmentEditor& segment,
                                     bool use_persistence, TimingMode timing) const {
    const double duration = GetHighlightDuration(segment);
    const auto hold = [&](double start, double length) {
        highlight.SetTime(start);
        highlight.SetDuration(length);
        highlight.SetSelectDuration(length);
    };
    const auto move_segments = [&](double start, double play_time) {
        // The highlight and subpicture segments move together, so that the button shapes and the
        // areas that light them up keep the same times. A missing track or segment is passed over.
        for (const TrackEditor& track : {pgc_->GetFirstHLITrack(), pgc_->GetFirstSPUTrack()}) {
            const SegmentEditor first = track.IsValid() ? track.GetFirstSegment() : SegmentEditor();
            if (!first.IsValid()) continue;
            first.SetPGCRelativeStartTime(start);
            first.SetPGCRelativePlayTime(play_time);
        }
    };

    // A menu with a second entry point shows its buttons from there on.
    const double second_entry = pgc_->GetEPCount() > 1 ? pgc_->GetEntryPoint(1).GetPGCRelativeTime() : 0.0;
    if (pgc_->GetEPCount() > 1 && use_persistence) {
        const double persistence = GetPersistenceTime(duration);
        if (timing == TimingMode::SetTimes) {
            hold(second_entry, persistence + second_entry);
            return true;
        }
        move_segments(second_entry, persistence - second_entry);
        return false;
    }

    // The end stays where it is, so that compiling again changes nothing.
    const double end = segment.GetPGCRelativeEndTime();
    // A segment from 0 to 30 with a second entry at 10 becomes one that starts at 10 and plays for
    // 20. Its end is still 30, so the next compile arrives at the same 10 and 20.
    if (pgc_->GetEPCount() > 1 && end > second_entry) {
        move_segments(second_entry, end - second_entry);
        hold(second_entry, duration == kNoEnd ? kNoEnd : end - second_entry);
        return true;
    }
    highlight.SetDuration(duration);
    highlight.SetSelectDuration(duration);
    return true;
}

// Takes the first length that is not 0: the menu's own setting, the motion background if it is
// enabled, the first audio segment, and at last the highlight's own duration.
double MenuCompiler::GetPersistenceTime(double highlight_duration) const {
    double persistence = menu_->GetVorodo_PersistanceTime();
    if (persistence == 0.0 && menu_->IsMotionBackgroundEnabled())
        persistence = MotionMenu::GetMotionBackgroundDuration(*pgc_);
    if (persistence == 0.0) {
        if (const SegmentEditor audio = pgc_->GetFirstAudioSegment(); audio.IsValid())
            persistence = audio.GetPGCRelativePlayTime();
    }
    return persistence == 0.0 ? highlight_duration : persistence;
}

void MenuCompiler::BuildButtons(const HLIEditor& highlight, bool ntsc, DisplayMode mode) const {
    const MenuCore::CollectedButtons buttons = menu_->CollectButtons();
    CheckNumbering(buttons);
    BuildButtons(highlight, ntsc, mode, buttons);
}

void MenuCompiler::BuildButtons(const HLIEditor& highlight, bool ntsc, DisplayMode mode,
                                const MenuCore::CollectedButtons& buttons) const {
    // With two groups each button takes a place in both, so fewer fit.
    const std::uint32_t most = mode == DisplayMode::Both ? kMaxButtonsInTwoGroups : kMaxButtons;
    if (mode == DisplayMode::Both && highlight.GroupsInUse() < 2) UseLetterboxGroup(highlight);
    const Letterbox& letterbox = ntsc ? kLetterbox525 : kLetterbox625;
    const std::int32_t frame_height = letterbox.frame_height;
    const PiRect frame{0, 0, kFrameWidth, frame_height};

    // Buttons are numbered from 1, so none is skipped by the number keys.
    constexpr std::uint32_t kFirst = 1;
    highlight.SetNNumericalSelectButtons(buttons.Empty() ? 0 : buttons.Size() - kFirst);
    highlight.SetButtonOffset(kFirst - 1);
    // Links are checked against the number of buttons that will be written, since a link may point
    // to a button that the loop has not reached yet. If 18 fit and the menu has 20, a link to 19
    // becomes 0.
    const std::uint32_t written = std::min(buttons.Size(), most);

    for (const MenuCore::MenuItemEditor& item : buttons) {
        highlight.AddButton(item.Name());
        const std::uint32_t number = highlight.GetButtonCount();
        const Stream::HLIButtonEditor button = highlight.GetButton(number, kFrameGroup);

        const PiRect bounds = item.GetBounds(frame);
        const Span columns = FitColumns({bounds.x, std::max(bounds.width, 0)});
        // In letterbox mode the rows need no fitting: RowOf clamps them, and the picture starts
        // well below the hidden lines.
        const Span rows = mode == DisplayMode::Letterbox ? Span{bounds.y, bounds.height}
                                                         : FitRows({bounds.y, bounds.height}, frame_height);
        button.SetLeftPos(ClampTo(columns.start, kFrameWidth - 1));
        button.SetRightPos(ClampTo(columns.start + columns.length, kFrameWidth - 1));
        if (mode == DisplayMode::Letterbox) {
            button.SetTopPos(letterbox.RowOf(rows.start));
            button.SetBottomPos(letterbox.RowOf(rows.start + rows.length));
        } else {
            button.SetTopPos(ClampTo(rows.start, frame_height - 1));
            button.SetBottomPos(ClampTo(rows.start + rows.length, frame_height - 1));
        }

        const MenuCore::HLILayerEditor layer = item.GetHLILayer();
        button.SetSelectionAction(layer.GetAutoActivate());
        // The menu counts colour groups from 0 and the highlight from 1, as SetButtonColors does,
        // so group 0 takes colour set 1.
        button.SetButtonColor(item.GetVorodo_Color_Group() + 1);
        if (!menu_->GetAutoRouteAllButtons()) {
            for (const Arrow arrow : Stream::kArrows) {
                const std::uint32_t target = buttons.NumberOf(GetNeighbourName(layer, arrow));
                SetLink(button, arrow,
                        target != 0 && target <= written ? target - highlight.GetButtonOffset() : 0);
            }
        }

        // Comes last, because it copies the action, colour and links that were just set on the
        // first group's button. It starts from the fitted rows: in 480 lines, rows 100 to 150
        // become 135 to 172.
        if (mode == DisplayMode::Both)
            CopyToLetterbox(button, highlight.GetButton(number, kLetterboxGroup), letterbox, rows);
        if (number == most) break;
    }
}

void MenuCompiler::SetButtonColors(const HLIEditor& highlight) const {
    const MenuCore::ColorInfoEditor colors = menu_->GetColorInfo();
    for (std::uint32_t set = 1; set <= kColorSets; ++set)
        highlight.SetButtonColor(set, colors.GetHLIButtonColor(static_cast<std::int32_t>(set)));
}

void MenuCompiler::BuildButtonActions(const ButtonActionArray& actions) const {
    const MenuCore::CollectedButtons buttons = menu_->CollectButtons();
    CheckNumbering(buttons);
    UpdateMenuButtonActions(buttons, actions);
}

// Gives the number in the menu, even for a button beyond what a highlight can hold; WrittenNumber
// is the one that checks this.
std::uint32_t MenuCompiler::GetButtonNumber(const MenuCore::MenuEditor& menu, const std::string& item_name) {
    if (item_name.empty() || !menu.IsValid()) return 0;
    return menu.CollectButtons().NumberOf(item_name);
}

// When the segment lasts to the end of its program and a still follows, the buttons must stay
// usable for as long as the still holds, so no end is given. Otherwise the highlight lasts as long
// as its segment.
double MenuCompiler::GetHighlightDuration(const SegmentEditor& segment) {
    const EntryPointEditor entry = EntryPointEndedBy(segment);
    if (entry.IsValid() && entry.GetStillTime() != 0) return kNoEnd;
    return segment.GetPGCRelativePlayTime();
}

// Passes false for rebuilding, so `actions` receives the actions that the segment already has. A
// mode other than Choose is used as given.
bool MenuCompiler::MakeHighlight(const PGCEditor& pgc, const MenuCore::MenuEditor& menu,
                                 const HLIEditor& highlight, ButtonActionArray* actions, DisplayMode mode,
                                 bool use_persistence, TimingMode timing) {
    // The menu compositor always shows a 16:9 menu letterboxed.
    if (mode == DisplayMode::Choose)
        mode = menu.GetAspectRatio() == eAspectRatioType::Wide ? DisplayMode::Letterbox : DisplayMode::Frame;
    return MenuCompiler(pgc, menu).BuildHighlight(highlight, false, actions, mode, use_persistence, timing);
}

void UpdateMenuButtonActions(const PGCEditor& pgc, const MenuCore::MenuEditor& menu,
                             const ButtonActionArray& actions) {
    MenuCompiler(pgc, menu).BuildButtonActions(actions);
}

}  // namespace Deduva
