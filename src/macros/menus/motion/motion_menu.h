#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/util/geometry.h"
#include "model/menus/model/menu_editor.h"
#include "model/menus/model/menu_item_editor.h"
#include "model/project/pgc/pgc_editor.h"
#include "storage/files/file_spec.h"

class Tickler;
class ZREditor;
class multi_rt_stream;

/// Motion menus: menus whose background or thumbnails play moving video, and so are composited frame by
/// frame and encoded rather than compiled to a still. These decide which menus move, keep a motion menu's
/// program chain in line with its menu, and find where each moving picture of a menu comes from.
///
/// With the marker file "MotionMenu.ini" beside the program, every menu that is asked about becomes a
/// motion menu, playing its motion background (at most 30 s of it) or 15 s.
namespace MotionMenu {

/// One moving picture of a menu: where it is drawn, and what plays there.
struct MotionSourceInfo {
    PiFRect bounds;      ///< In the frame of `GetMenuFrameSize`.
    double start = 0.0;  ///< Seconds into the source where the menu starts playing it.
    double end = 0.0;    ///< Where its usable part ends.
    std::string item_name;
    MenuCore::MenuItemEditor item;
    bool slideshow = false;  ///< The item leads to a slideshow, which is the source.
    bool timeline = false;   ///< The item leads to a timeline, which is the source.
    PGCEditor pgc;           ///< The slideshow or timeline.
    FileSpec file;           ///< The media of a source in one file.
    /// Width over height of the source's pictures as they are shown; 0 where it is not known.
    double picture_aspect = 0.0;
    /// The pieces, up to `end`, of a source whose media span several system-stream parts; null otherwise.
    std::unique_ptr<multi_rt_stream> multi_file_stream;

    MotionSourceInfo();
    MotionSourceInfo(MotionSourceInfo&&) noexcept;
    MotionSourceInfo& operator=(MotionSourceInfo&&) noexcept;
    ~MotionSourceInfo();
};

/// The marker file that turns every menu into a motion menu.
inline constexpr char kMotionMenuMarker[] = "MotionMenu.ini";

// Motion-duration defaults under the marker file.
inline constexpr double kStillBackgroundMotionDuration = 15.0;
inline constexpr double kLongestMotionBackground = 30.0;

bool IsVideoMotionMenu(const PGCEditor& pgc);
/// Of the menu's background stream when that is motion video, else 0.
double GetMotionBackgroundDuration(const PGCEditor& pgc);
/// What a motion menu without a duration of its own plays: its moving background, at most 30 s of it, or
/// 15 s.
double DefaultMotionDuration(const PGCEditor& pgc);
/// Gives a motion menu's chain its moving video, looping and play time; with `reset_when_still`, a menu
/// that no longer moves holds its picture again unless its chain still plays motion.
void UpdateMotionMenuPGC(const PGCEditor& pgc, const MenuCore::MenuEditor& menu, bool reset_when_still);
/// Builds one uncompiled motion menu to its end, or until the user cancels.
void BuildMotionMenu(const PGCEditor& pgc, const MenuCore::MenuEditor& menu, const Tickler& tickler);
/// Builds every uncompiled motion menu of the project, one after the other, until the user cancels, and
/// then suspends the manager. Suspension nests and only pauses the sources of a menu still being built; a
/// later build runs all the same.
void BuildAllMotionMenus(const ZREditor& project, const Tickler& tickler);

/// Whether a menu chain plays motion; under the marker file it first gives the menu its defaults.
bool CheckMotionMenuPGC(const PGCEditor& pgc);
bool IsMotionThumbnailItem(const MenuCore::MenuItemEditor& item);
/// The uncompiled motion menus, in project order. -19001 for a project that is not valid.
std::vector<PGCEditor> CollectMotionMenus(const ZREditor& project);

/// The frame that motion menus are composed in: the project's source size for MPEG encoding.
PiSize GetMenuFrameSize(const ZREditor& project);
/// False when the item shows no moving picture.
bool GetItemMotionSource(const MenuCore::MenuItemEditor& item, MotionSourceInfo& record);

}  // namespace MotionMenu
