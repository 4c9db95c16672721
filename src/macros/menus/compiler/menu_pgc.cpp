/*
 * Builds a new menu program chain from a list of palette assets, and adds linked buttons to menus.
 * MakeMenuPGC creates the chain and a menu session file, lets ApplyAssets turn the assets into
 * background, overlay and items, then places the chain among the menus and gives it tracks,
 * colours and a still or a loop. The steps share the MenuAssets that ApplyAssets returns: its
 * motion video decides what AddVideo puts on the video track and how FinishMenuPGC ends the menu.
 * If a step throws, both the chain and the session file are removed again.
 */
#include "macros/menus/compiler/menu_pgc.h"

#include <optional>
#include <string>

#include "core/errors/menu_messages.h"
#include "core/errors/qk_x.h"
#include "core/undo/action.h"
#include "core/util/string_utils.h"
#include "macros/import/media_palette.h"
#include "macros/menus/chapters/selection_focus.h"
#include "macros/menus/menu_buttons.h"
#include "macros/menus/menu_ending.h"
#include "macros/menus/menu_streams.h"
#include "macros/menus/unencoded_session.h"
#include "macros/pgc/move_pgc.h"
#include "macros/pgc/new_pgc.h"
#include "macros/pgc/selection.h"
#include "macros/pgc/still_times.h"
#include "model/menus/model/color_info_editor.h"
#include "model/menus/model/menu_core_macros.h"
#include "model/menus/model/menu_editor.h"
#include "model/menus/values/shadow_editor.h"
#include "model/project/dvdstructures/stream_attributes.h"
#include "model/project/dvdstructures/vts_editor.h"
#include "model/project/navigation/jump_commands.h"
#include "model/project/pgc/global_palette_array.h"
#include "model/project/pgc/pgc_array.h"
#include "model/project/pgc/pgc_editor.h"
#include "model/project/root/action_types.h"
#include "model/project/root/zr_editor.h"
#include "model/project/session_files/sf_editor.h"
#include "model/project/settings/zr_overview_editor.h"
#include "model/streams/highlight/hli_color_editor.h"
#include "model/streams/session/stream_info_editor.h"
#include "schema/menu_core/defaults_effects.h"
#include "schema/stream/hli_button_color.h"
#include "sessions/basic_session_file_mgr.h"
#include "sessions/estreams/dvd_stream.h"

namespace Deduva {
namespace {

// The undo labels of making a menu and of adding a button to one.
constexpr std::uint32_t kMakeMenuAction = 6;

// A button smaller than this in either direction cannot be selected on a television.
constexpr std::int32_t kSmallestButton = 4;

// The user operations that a menu forbids from the start: the previous- and next-program searches.
constexpr std::uint32_t kMenuForbiddenOperations[] = {6, 7};

// The palette indexes and contrasts of a new menu's subpicture and highlights, in the order background,
// pattern, emphasis 1 and emphasis 2. The palette keeps three colours for each state from entry 1 on.
constexpr Stream::PixelValues kSubpictureColors{0, 1, 2, 3};
// The subpicture holds the buttons' shapes, the overlay's among them: in the normal state they are clear, so
// that the labels and pictures under them show, and only a highlight colours them.
constexpr Stream::PixelValues kNormalContrasts{0, 0, 0, 0};
// The background stays clear and the other three pixel types are about half opaque, on a scale
// from 0 to 15, so the picture shows through a lit button.
constexpr Stream::PixelValues kHighlightContrasts{0, 7, 7, 7};
struct ButtonColors {
    Stream::PixelValues selection;
    Stream::PixelValues action;
};
// Entry 0 serves as background in each state. The subpicture has entries 1 to 3, and these two
// groups take 4 to 15 in threes, selection before action, which uses up a palette of 16.
constexpr ButtonColors kButtonColors1{{0, 4, 5, 6}, {0, 7, 8, 9}};
constexpr ButtonColors kButtonColors2{{0, 10, 11, 12}, {0, 13, 14, 15}};

// A layer shows the whole of its picture.
constexpr PiDRect kWholePicture{0.0, 0.0, 1.0, 1.0};

/// What the assets give a new menu.
struct MenuAssets {
    // Set by a plain still as well as by the background layer of a layered picture. A motion video
    // does not set it.
    bool background = false;
    // The last overlay among the assets, as a later one replaces an earlier one; for motion video
    // it is the first that counts.
    std::optional<PaletteEntryEditor> overlay;
    std::optional<PaletteEntryEditor> motion;  ///< The first motion video.
};

/// The canvas of a layered picture, which its layers' places are counted in: its background layer; the
/// menu's frame without one.
PiRect LayerCanvas(const std::vector<PaletteEntryEditor>& assets) {
    // This is a pass of its own before any item is made, because a layer can come before its
    // background in the list and still needs the canvas for its place.
    for (const PaletteEntryEditor& asset : assets) {
        // The stream is a reference obtained from `opened`, which therefore has to live as long as
        // the stream is used.
        BasicSessionFileMgr opened = OpenPaletteEntryStream(asset);
        const DVDStream& stream = opened.GetStream();
        if (stream.ClassType() != Stream::eStreamClassStillPSD || !stream.GetStreamInfo().IsBackground())
            continue;
        const PiSize size = PiSize(stream.GetStreamInfo().GetHSize(), stream.GetStreamInfo().GetVSize());
        // A background without a usable size is passed over, and the search goes on with the next
        // asset.
        if (size.width > 0 && size.height > 0) return PiRect(PiPoint{}, size);
    }
    return MenuCore::MenuEditor::GetMonitorRectangle();
}

MenuAssets ApplyAssets(const std::vector<PaletteEntryEditor>& assets, const MenuCore::MenuEditor& menu,
                       const PGCEditor& pgc) {
    MenuAssets found;
    // Worked out once for all layers, so that their places are counted in the same canvas.
    const PiRect canvas = LayerCanvas(assets);
    for (const PaletteEntryEditor& asset : assets) {
        BasicSessionFileMgr opened = OpenPaletteEntryStream(asset);
        const DVDStream& stream = opened.GetStream();
        if (stream.IsMotionVideo()) {
            // A motion video is just noted here. AddVideo makes it the background later, when the
            // video track exists.
            if (!found.motion) found.motion = asset;
            continue;
        }
        // Anything that is neither motion nor still video, such as audio, is skipped without an
        // error.
        if (!stream.IsVideo()) continue;
        if (stream.ClassType() != Stream::eStreamClassStillPSD) {
            menu.ChangeBackground(asset.GetRef(), asset.GetStreamID(), 0.0, true);
            found.background = true;
            continue;
        }
        const Stream::StreamInfoEditor info = stream.GetStreamInfo();
        // The tests run in order and the first match wins, so a background or overlay layer does
        // not become a menu item. Layers that match none are ignored.
        if (info.IsBackground()) {
            menu.ChangeBackground(asset.GetRef(), asset.GetStreamID(), 0.0, true);
            found.background = true;
        } else if (info.IsOverlay()) {
            found.overlay = asset;
        } else if (info.IsMenuAsset()) {
            AddMenuAsset(asset, info, menu, pgc, canvas);
        }
    }
    return found;
}

void PlaceMenuPGC(const ZREditor& project, const PGCEditor& pgc, std::int32_t position) {
    pgc.SetUseGlobalPalette(true);
    // The chain gives up its own palette here; SetMenuColors later writes its entries from the
    // project's global palette.
    pgc.GetColorPaletteArray().Clear();
    MovePGCToFirstVTSMenu(project, pgc);
    const PGCArray pgcs = project.GetPGCArray();
    // Looked up after the move into the menus, so the position is counted in the list as it stands
    // now.
    const std::uint32_t target = GetMenuPGCIndex(pgcs, position);
    const std::uint32_t current = pgcs.IndexOf(pgc.Name());
    // The chain moves towards the front or not at all. With menus at 0 and 2 and the new chain at
    // 3, position 1 gives target 2, and the chain moves there. A position past the last menu gives
    // the size of the list, and the chain stays where it is.
    if (target < current) pgcs.Move(current, target);
    SelectPGC(pgc);
    pgc.SetUserName(MakeDefaultPGCUserName(project, pgc));
    // Needs the chain to have an entry point already. FinishMenuPGC sets the still time again,
    // once it is known whether the menu moves.
    pgc.GetEntryPoint(0).SetStillTime(EntryPointEditor::kInfiniteStill);
}

// Reuses a track that the new chain already has, so that no second one of the type is added.
TrackEditor FirstTrack(const PGCEditor& pgc, ETrackType type) {
    const TrackEditor track = pgc.GetFirstTrackOfType(type);
    return track.IsValid() ? track : pgc.AddTrack(type);
}

/// The video track, and the time that the subpicture and the highlight last.
double AddVideo(const ZREditor& project, const PGCEditor& pgc, const MenuCore::MenuEditor& menu,
                const MenuAssets& assets) {
    double duration = ZevavMacroUtils::GetMinVideoDuration(project);
    const TrackEditor video = FirstTrack(pgc, ETrackType::Video);
    if (assets.motion) {
        BasicSessionFileMgr opened = OpenPaletteEntryStream(*assets.motion);
        ZevavMacroUtils::CreateFirstStream(video, GetSFForPaletteEntry(*assets.motion), opened.GetStream());
        // Read after the stream is on the track, since the track's end depends on it. A minimum of
        // 1 second and a video of 20 give 20, so the buttons last as long as the picture.
        duration = std::max(duration, video.GetEndOfPresentation());
        menu.ChangeBackground(assets.motion->GetRef(), assets.motion->GetStreamID(), 0.0, true);
        // Without its image layer moving, the menu would not count as a motion menu.
        menu.EnableMotionBackground(true);
        menu.SetVorodo_MotionMenu(true);
        return duration;
    }
    // The still gets its own length on the video track, while the returned duration, the project's
    // minimum, goes to the subpicture and highlight.
    const double still = ZevavMacroUtils::GetStillVideoDuration(project);
    video
        .InsertSegment(menu.GetParent().Name(), kMenuStillStreamID, "MenuStill",
                       Stream::eStreamClassStillMPEG, 0.0, still)
        .SetSegmentDuration(still);
    return duration;
}

void AddOtherTracks(const ZREditor& project, const PGCEditor& pgc, const MenuCore::MenuEditor& menu,
                    double duration) {
    // The audio track gets no segment. It still needs a stream to refer to, so the menu attributes
    // of the first title set are raised from no audio streams to one; a count that is already
    // there is kept.
    if (!pgc.GetFirstAudioTrack().IsValid()) {
        const AudioSPUAttributeEditor audio = project.GetVTS(0).GetMenuStreamAttributes().GetAudio();
        if (audio.GetStreamCount() == 0) audio.SetStreamCount(1);
        pgc.AddTrack(ETrackType::Audio, false).SetLogicalSequence(1);
    }

    const std::string sf = menu.GetParent().Name();
    const TrackEditor subpicture = FirstTrack(pgc, ETrackType::Subpicture);
    subpicture.SetLogicalSequence(1);
    subpicture.SetDecodingStreamType(EDecodeStreamType::PanScan);
    // The subpicture and highlight segments name streams in the menu's own session file and get
    // the same start and length, so shapes and button areas appear together.
    subpicture.InsertSegment(sf, kMenuSubpictureStreamID, "MenuSPU", Stream::eStreamClassSPU, 0.0, duration);

    FirstTrack(pgc, ETrackType::Highlight)
        .InsertSegment(sf, kMenuHighlightStreamID, "MenuHLI", Stream::eStreamClassHLI, 0.0, duration);
}

// Selection and action share their contrasts, so the two states differ in colour alone.
void SetButtonColors(const Stream::HLIButtonColorEditor& set, const ButtonColors& colors) {
    set.GetSelectionColor().SetColors(colors.selection);
    set.GetSelectionContrast().SetColors(kHighlightContrasts);
    set.GetActionColor().SetColors(colors.action);
    set.GetActionContrast().SetColors(kHighlightContrasts);
}

void SetMenuColors(const ZREditor& project, const PGCEditor& pgc, const MenuCore::MenuEditor& menu) {
    const GlobalPaletteArray palette = project.GetGlobalPaletteArray();
    // Stops at the shorter of the two palettes. Entries that the global palette lacks are left as
    // they were.
    for (std::uint32_t index = 0; index < PGCEditor::kPaletteSize && index < palette.Size(); ++index)
        pgc.SetPaletteEntry(index, palette.GetLCrCb(index));

    const MenuCore::ColorInfoEditor colors = menu.GetColorInfo();
    colors.GetSPUColor().SetColors(kSubpictureColors);
    colors.GetSPUContrast().SetColors(kNormalContrasts);
    SetButtonColors(colors.GetHLIButtonColor1(), kButtonColors1);
    SetButtonColors(colors.GetHLIButtonColor2(), kButtonColors2);
}

void FinishMenuPGC(const ZREditor& project, const PGCEditor& pgc, const MenuCore::MenuEditor& menu,
                   const MenuAssets& assets) {
    // Comes before the other tracks, because it yields the duration that they are given.
    const double duration = AddVideo(project, pgc, menu, assets);
    AddOtherTracks(project, pgc, menu, duration);
    SetSelectionFocus(project, eSelectionFocus::Menus);
    SetMenuColors(project, pgc, menu);
    CreateUnencodedSession(pgc, menu, eAspectRatioType::Standard);
    for (const std::uint32_t operation : kMenuForbiddenOperations) pgc.SetUOPProhibited(operation, true);
    // A moving menu must not stop in a still, or it would never come round to its loop. A menu
    // with a still picture waits for the viewer without end.
    if (assets.motion) {
        ZevavZR::SetMenuStillTime(pgc, ZevavZR::eStillTimeFlavor::None, 0.0);
        ZevavZR::SetMenuLoop(pgc);
    } else {
        ZevavZR::SetMenuStillTime(pgc, ZevavZR::eStillTimeFlavor::Infinite, 0.0);
    }
}

/// The first command of the button's commands, made when it has none, jumps to the top of `target`; the
/// button takes the next number, and `what` names it where there is none.
void LinkButton(const MenuCore::MenuEditor& menu, const MenuCore::MenuItemEditor& item,
                const PGCEditor& target, const std::string& what = "") {
    const CommandArray commands = item.GetHLILayer().GetHLICommandArray();
    // An existing first command is overwritten rather than preceded by a new one, so linking a
    // button twice leaves one jump. Commands after the first are kept.
    const CommandEditor first = commands.Empty() ? commands.Append() : commands.Get(0);
    ZevavMacroUtils::SetCommandLinkTopPG(first, target);
    AssignNextButtonNumber(menu, item.GetHLILayer(), what);
}

MenuCore::MenuItemEditor ItemForLayer(const MenuCore::MenuEditor& menu, const std::string& label,
                                      const PiRect& rectangle, const PiRect& canvas) {
    // An item is found by its label, so two layers with the same label share one item instead of
    // making two.
    if (menu.HasMenuItemLabel(label)) {
        const MenuCore::MenuItemEditor item = menu.GetMenuItemByLabel(label);
        // Clearing comes before the label and bounds are written, so that these are not lost to
        // it.
        item.Clear();
        item.SetLabel(label);
        item.SetBounds(rectangle, canvas);
        return item;
    }
    const MenuCore::MenuItemEditor item = menu.CreateMenuItem(rectangle, false);
    item.SetLabel(label);
    // The rectangle is counted in the canvas, which CreateMenuItem is not given. Setting the
    // bounds with both puts a layer in its right place when the canvas and the menu frame differ
    // in size.
    item.SetBounds(rectangle, canvas);
    return item;
}

}  // namespace

PGCEditor MakeMenuPGC(const ZREditor& project, std::int32_t position,
                      const std::vector<PaletteEntryEditor>& assets) {
    // End is reached when all steps have succeeded; a throw leaves the scope without it.
    AVUndo::Action action(project, kMakeMenuAction);
    const PGCEditor pgc = MakeNewPGC(project);
    const SFEditor entry = project.AddSF();
    // Kept as a string so that the catch block can look the session file up by name, whatever has
    // become of the editor by then.
    const std::string entry_name = entry.Name();
    try {
        entry.SetSFType(SFType::Menu);
        const MenuCore::MenuEditor menu = entry.GetMenuEditor();
        menu.Setup();

        // The items are made before the chain is placed, but the chain must exist already, because
        // highlight layers link their buttons to it.
        const MenuAssets found = ApplyAssets(assets, menu, pgc);
        if (found.overlay)
            MenuCoreMacros::SetMenuSubpicture(menu, found.overlay->GetRef(), found.overlay->GetStreamID(),
                                              true);
        // Either a still or a motion video will do. An overlay or buttons alone do not make a
        // menu, and the throw leads to the cleanup below.
        if (!found.background && !found.motion) QK_X::Throw(msg::kNoBackgroundImage);

        menu.GetDefaults().SetShadow(project.GetZROverview().GetDefaults().GetShadow());
        PlaceMenuPGC(project, pgc, position);
        FinishMenuPGC(project, pgc, menu, found);
    } catch (...) {
        // The undo layer takes the changes back only where the project keeps an undo history.
        if (project.GetPGCArray().Has(pgc.Name())) DeletePGC(project, pgc);
        // Both removals ask first whether the thing is still there, so they do no harm after the
        // undo layer has already taken it back.
        if (project.HasSF(entry_name)) project.RemoveSessionFile(entry_name);
        // Passes on the same exception, so the caller learns the first cause and not that of the
        // cleanup.
        throw;
    }
    action.End();
    return pgc;
}

void AddLinkButton(const EditorBase& editor, const MenuCore::MenuEditor& menu, const PGCEditor& target,
                   const PiRect& rectangle) {
    // The absolute values let through a rectangle dragged up or to the left, whose sizes are
    // negative: a width of -10 passes, one of 3 does not. A rectangle that is too small is dropped
    // without a message, before an undo action is opened.
    if (std::abs(rectangle.width) < kSmallestButton || std::abs(rectangle.height) < kSmallestButton) return;
    AVUndo::Action action(editor, ActionType::kCreateMenuItem);
    const MenuCore::MenuItemEditor item = menu.CreateMenuItem(rectangle, false);
    LinkButton(menu, item, target);
    action.End();
}

void AddMenuAsset(const PaletteEntryEditor& entry, const Stream::StreamInfoEditor& info,
                  const MenuCore::MenuEditor& menu, const PGCEditor& pgc, const PiRect& canvas) {
    const auto frame = info.FindFrameRect();
    const PiRect rectangle =
        frame.IsValid() ? PiRect(frame.GetLeft(), frame.GetTop(), frame.GetRight(), frame.GetBottom())
                        : PiRect();
    // The name is put in lower case, so layers named "Play" and "PLAY" lead to the same item.
    const MenuCore::MenuItemEditor item =
        ItemForLayer(menu, StringUtils::ToLower(info.GetName()), rectangle, canvas);

    if (info.IsButton()) {
        const MenuCore::ImageLayerEditor image = item.GetImageLayer();
        image.GetStreamRef().SetSFRef(entry.GetRef());
        image.GetStreamRef().SetStreamID(entry.GetStreamID());
        image.GetSubRect().SetRect(kWholePicture);
        image.SetOn(true);
    } else if (info.IsOverlayOrHighlight()) {
        // This test and the next are separate, as a layer can be overlay and highlight at once. It
        // then gets both a subpicture and a link.
        if (info.IsOverlayLayer()) {
            const MenuCore::SubpictureLayerEditor subpicture = item.GetSubpictureLayer();
            subpicture.GetStreamRef().SetSFRef(entry.GetRef());
            subpicture.GetStreamRef().SetStreamID(entry.GetStreamID());
            subpicture.SetSource(MenuCore::eSubpictureSource::Stream);
            subpicture.GetSubRect().SetRect(kWholePicture);
            subpicture.SetOn(true);
        }
        if (info.IsHighlightLayer()) {
            // Checked before the button takes a number, and thrown as an error here, which makes
            // MakeMenuPGC drop the whole menu.
            if (const std::int32_t refusal = CheckMenuButtonCapacity(menu)) QK_X::ThrowDVDErr(refusal);
            LinkButton(menu, item, pgc, "its layer \"" + info.GetName() + "\"");
        }
    } else if (info.IsChapterThumb()) {
        const MenuCore::TextLayerEditor text = item.GetTextLayer();
        text.SetFont(menu.GetDefaults().GetFont());
        // A placeholder in the menu's default font, which shows where the text goes until it is
        // replaced.
        text.SetText(u"Text");
        text.GetSubRect().SetRect(kWholePicture);
        text.SetOn(true);
    } else {
        // Reached by a menu asset of a kind that has no layer to go to.
        QK_X::Throw(msg::kMenuEditorNotValid);
    }
}

// Reports through a message code, with 0 for no objection, and leaves it to the caller whether to
// throw. The validity test comes first, as the count needs a menu to collect from.
std::int32_t CheckMenuButtonCapacity(const MenuCore::MenuEditor& menu) {
    if (!menu.IsValid()) return msg::kMenuEditorNotValid.code;
    if (menu.CollectButtons().Size() > kMostMenuButtons) return msg::kInvalidButtonNumber.code;
    return 0;
}

// Finds the place in the whole list of the menu with number `n`, counted from 0 among the menus
// alone. In a list of title, menu, title, menu, `n` = 1 gives 3. If there are too few menus, or
// `n` is negative, the result is the size of the list, which is not a valid index, so callers must
// compare before using it.
std::uint32_t GetMenuPGCIndex(const PGCArray& pgcs, std::int32_t n) {
    std::int32_t seen = 0;
    for (std::uint32_t index = 0; index < pgcs.Size(); ++index) {
        if (!pgcs.Get(index).IsMenuPGC()) continue;
        if (seen++ == n) return index;
    }
    return pgcs.Size();
}

}  // namespace Deduva
