/*
 * Collects the DVD-family messages for menu work, in blocks of codes: -37000 onwards, -38000
 * onwards, a few from -45001 and the last from -46000. Several messages sound alike but have
 * different codes, so `QK_X::Is` matches just the one that was thrown. The last entry is a
 * progress text and not a failure.
 */
#pragma once

#include "core/errors/dided_message.h"

// Editing and building menus.
namespace msg {

// Narrower than `kVideoRequired`, which asks for video without saying that it must be a still.
inline constexpr auto kStillVideoRequired = DVDMessage(-37000, "Still video required");
inline constexpr auto kCannotLinkToSelf = DVDMessage(-37001, "Can not link to self");
inline constexpr auto kPGCNotValid = DVDMessage(-37002, "PGC is not valid");
inline constexpr auto kMenuEditorNotValid = DVDMessage(-37003, "Menu Editor is not valid");
inline constexpr auto kNoMenuToLinkTo = DVDMessage(-37004, "No Menu to link to found");
inline constexpr auto kNoMovieToLinkTo = DVDMessage(-37005, "No Movie to link to found");
inline constexpr auto kNoChapterPointToLinkTo = DVDMessage(-37006, "No Chapter Point to link to found");
inline constexpr auto kNoBackgroundImage = DVDMessage(-37007, "No Background Image found to create Menu");
inline constexpr auto kMenuItemEditorNotValid = DVDMessage(-37008, "Menu Item Editor not valid");
inline constexpr auto kHLIRequired = DVDMessage(-37009, "HLI required for this operation");
inline constexpr auto kEntryPointNotValid = DVDMessage(-37010, "EntryPoint is not valid");
// One of three similar messages: this one concerns a number that was specified,
// `kButtonOutOfRange` a range, and `kInvalidButtonNumbering` the numbering. A handler for one does
// not catch the other two.
inline constexpr auto kInvalidButtonNumber = DVDMessage(-37011, "Invalid button number specified");
inline constexpr auto kInsertOutOfRange =
    DVDMessage(-37012, "Attempting an insert outside of the array range");
inline constexpr auto kVideoRequired = DVDMessage(-37013, "Video Required");
inline constexpr auto kCannotChangeMenuBackground =
    DVDMessage(-37014, "Menu background could not be changed");
// Not interchangeable with `kMenuEditorNotValid`: that one is -37003 and this one -37015, so a
// test for either misses the other.
inline constexpr auto kInvalidMenuEditor = DVDMessage(-37015, "Invalid editor");
inline constexpr auto kAssetCannotBeComposited =
    DVDMessage(-37016, "Asset cannot be composited in this release");
inline constexpr auto kNoImageLayer = DVDMessage(-37017, "Image layer in not present");
inline constexpr auto kNoSubpictureLayer = DVDMessage(-37018, "Subpicture layer is not present");
inline constexpr auto kInvalidStreamReference = DVDMessage(-37019, "Invalid stream reference");
inline constexpr auto kInvalidChapterButtonLink = DVDMessage(-37020, "Chapter button has an invalid link");
// The two ends of a trim have separate codes, so a handler can tell which end found no legal time.
inline constexpr auto kNoLegalInTime = DVDMessage(-37021, "Can't find legal In Time for Video Trim");
inline constexpr auto kNoLegalOutTime = DVDMessage(-37022, "Can't find legal Out Time for Video Trim");
inline constexpr auto kInvalidStylePGC = DVDMessage(-37023, "Invalid Style PGC");
inline constexpr auto kTextLayerRequired = DVDMessage(-37024, "Text layer required for selected operation");

inline constexpr auto kMenuItemLocked = DVDMessage(-38000, "Menu Item Locked");
inline constexpr auto kTooManyButtons = DVDMessage(-38001, "Too many buttons");

// The -451xx codes of the media names and the project file codes from -45007 lie close by, so
// check those headers too before adding a number to this block.
inline constexpr auto kMenuOutOfRange = DVDMessage(-45001, "Menu Out Of Range");
inline constexpr auto kNoMenuSelected = DVDMessage(-45003, "No Menu Selected");
inline constexpr auto kButtonOutOfRange = DVDMessage(-45004, "Button Out Of Range");
inline constexpr auto kNoSuchButtonType = DVDMessage(-45005, "Button Type Does Not Exist");

inline constexpr auto kNotAMenu = DVDMessage(-46000, "Not A Menu");
inline constexpr auto kInvalidButtonNumbering = DVDMessage(-46001, "Invalid Button Nubmering");
inline constexpr auto kInvalidMenuStream = DVDMessage(-46002, "Invalid Menu Stream");
// Shown while work goes on; it shares the number block of the failures above without being one.
inline constexpr auto kBuildingMenus = DVDMessage(-46003, "Building Menus...");

}  // namespace msg
