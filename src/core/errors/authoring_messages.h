/*
 * Defines the numbered messages for operations on a project that cannot be carried out. Each
 * constant has a number of its own, so here, unlike among the access unit messages, the number
 * alone identifies the message. The numbers fall into blocks, with most of them running down from
 * -43001 and smaller groups for palettes, versions and indices. A new message needs a number that
 * is not yet taken, and changing an existing one changes what is reported for that failure.
 */
#pragma once

#include "core/errors/dided_message.h"

// Editing a project: chapters, tracks, commands, palettes and the project's files.
namespace msg {

inline constexpr auto kVideoStreamRequired = DVDMessage(-43001, "Video Stream Required");
inline constexpr auto kWrongPGCType = DVDMessage(-43002, "Wrong PGC Type");
inline constexpr auto kAudioTrackRequired = DVDMessage(-43003, "Audio Track Required");
inline constexpr auto kAudioStreamRequired = DVDMessage(-43004, "Audio Stream Required");
// -43005 is skipped, so from here on a constant's position is one behind its number: this is the
// fifth, with -43006, and the last of the block is the forty-ninth, with -43050.
inline constexpr auto kVideoTrackRequired = DVDMessage(-43006, "Video Track Required");
inline constexpr auto kPGCTrackMismatch = DVDMessage(-43007, "PGC Track Mismatch");
inline constexpr auto kTrackStreamMismatch = DVDMessage(-43008, "Track Stream Mismatch");
inline constexpr auto kChapterPointRange = DVDMessage(-43009, "Chapter Point Range");
inline constexpr auto kEntryPointMismatch = DVDMessage(-43010, "PGC Entry Point Mismatch");
inline constexpr auto kNoLegalChapterPointTime = DVDMessage(-43011, "No Legal Chapter Point Time");
inline constexpr auto kChapterPointImmovable = DVDMessage(-43012, "Chapter Point Immovable");
// For a group of points that must shift by one common amount; `kChapterPointImmovable` is the
// message for a point that cannot move.
inline constexpr auto kChapterPointsCannotMoveTogether =
    DVDMessage(-43013, "Can't move all selected chapter points the same amount");
inline constexpr auto kFirstPlayNotSet = DVDMessage(-43014, "First Play Not Set");
inline constexpr auto kCannotFindPGC = DVDMessage(-43015, "Can't Find PGC");
inline constexpr auto kNotAPalette = DVDMessage(-43016, "Not a Palette");
inline constexpr auto kMenuItemHasNoLink = DVDMessage(-43017, "Menu Item Has No Link");
// Like the messages for too many audio tracks, subpicture tracks and titles, this one does not
// state the maximum, so the text stays true whatever the limit is.
inline constexpr auto kTooManyChapterPoints = DVDMessage(-43018, "Maximum number of chapter points reached");
// Here there is a focus but it does not suit the action; `kSelectionFocusNotSet` covers the case
// where none is set.
inline constexpr auto kWrongSelectionFocus =
    DVDMessage(-43019, "Selection focus incorrect for selected action");
inline constexpr auto kMultipleSelection = DVDMessage(-43020, "Action not available with multiple selection");
inline constexpr auto kCannotCreateSessionFolder =
    DVDMessage(-43021, "Can't create session file diretory in desired location");
inline constexpr auto kAssetFolderNameConflict = DVDMessage(-43022, "Naming conflict in asset diretory");
inline constexpr auto kSessionCopyFailed = DVDMessage(-43023, "Copy of session file failed");
inline constexpr auto kSaveAsRequired =
    DVDMessage(-43024, "Attempting to save temp version of ZR - perform a Save As... first");
// Separate from `kNoFileName`, which has -45002, so the two can be told apart despite their
// similar texts.
inline constexpr auto kFileNameRequired = DVDMessage(-43025, "A Filename is required for this operation");
inline constexpr auto kEmptyDirectoryRequired = DVDMessage(-43026, "An empty directory is required");
inline constexpr auto kCannotOverwriteFile = DVDMessage(-43027, "Cannot overwrite existing file");
inline constexpr auto kInvalidEditor = DVDMessage(-43028, "Invalid editor");
inline constexpr auto kInvalidButtonSelected = DVDMessage(-43029, "Invalid button selected");
inline constexpr auto kCommandActionDisabled = DVDMessage(-43030, "Command action has been disabled");
inline constexpr auto kIllegalOpacity = DVDMessage(-43031, "Illegal opacity value specified");
inline constexpr auto kCommandNotFound = DVDMessage(-43032, "Requested command not found");
// A command that is not set is reported apart from one that is not found, which has the number
// before it.
inline constexpr auto kCommandNotSet = DVDMessage(-43033, "Requested command not set");
inline constexpr auto kInvalidStillDuration = DVDMessage(-43034, "Invalid still duration for still type");
inline constexpr auto kMissingDatabase = DVDMessage(-43035, "Missing database built for this file");
// DVD-Video asks for a PCM or AC-3 track on NTSC discs; MPEG audio alone is enough only for PAL.
inline constexpr auto kPCMOrAC3RequiredForNTSC = DVDMessage(-43036, "PCM or AC3 required for NTSC");
inline constexpr auto kVideoIncompatibleWithTVStandard =
    DVDMessage(-43037, "Video asset incompatible with TV Standard for project");
inline constexpr auto kNameConflict = DVDMessage(-43038, "Name conflicts with existing object");
// Not to be confused with `kFirstPlayNotSet`: this one says that the domain holds no PGC.
inline constexpr auto kNoFirstPlayPGC = DVDMessage(-43039, "No PGC Exists in the First Play Domain");
inline constexpr auto kStreamAttributeNotSet =
    DVDMessage(-43040, "That stream attribute has not yet been set");
inline constexpr auto kTooManyAudioTracks =
    DVDMessage(-43041, "The maximum number of audio tracks has been reached");
inline constexpr auto kMotionVideoRequired = DVDMessage(-43042, "Motion video required for this operation");
inline constexpr auto kSubpictureTrackRequired = DVDMessage(-43043, "Subpicture Track Required");
inline constexpr auto kTooManySubpictureTracks =
    DVDMessage(-43044, "The maximum number of subpicture tracks has been reached");
inline constexpr auto kTooManyTitles = DVDMessage(-43045, "The maximum number of titles has been reached");
inline constexpr auto kNoProjectInFolder =
    DVDMessage(-43046, "A Valid Dided Project cound not be found in this folder");
// This text and the next end in a space, which a comparison with the exact text has to include.
inline constexpr auto kInvalidZREditor = DVDMessage(-43047, "Invalid ZREditor ");
inline constexpr auto kNotAVCDProject = DVDMessage(-43048, "Not a VCD project ");
inline constexpr auto kUndefinedLanguage = DVDMessage(-43049, "An undefined language has been selected");
// The reverse of `kNotAVCDProject`: that one wants a VCD project, this one refuses a feature
// because the project is one.
inline constexpr auto kNotSupportedInVCD = DVDMessage(-43050, "Feature not supported in VCD Project");

// Palette messages are spread over three blocks: these, `kNotAPalette` at -43016 and
// `kIllegalPaletteIndex` at -53000. A range test on -44000 alone would miss the other two.
inline constexpr auto kPaletteGroupSelected = DVDMessage(-44000, "Palette Group Selected");
inline constexpr auto kPaletteInUse = DVDMessage(-44001, "Palette In Use");
inline constexpr auto kNoMissingPaletteAssets = DVDMessage(-44002, "No Missing Palette Assets");

inline constexpr auto kUnknownVersion = DVDMessage(-45000, "Unknown Version");
inline constexpr auto kNoFileName = DVDMessage(-45002, "No File Name");

// Built directly rather than through `DVDMessage`, because that takes no family and this message
// belongs to `ErrorFamily::Palette`.
inline constexpr DidedMessage kIllegalPaletteIndex{-53000, ErrorFamily::Palette,
                                                   "SetPaletteEntry() - Illegal index value"};

// DVD-Video has sixteen general parameter registers, numbered 0 to 15.
inline constexpr auto kIllegalGPRMIndex = DVDMessage(-54000, "Illegal GPRM Index");

// Stands last although its number is the nearest to zero, so the order of the constants is no
// guide to the order of the numbers.
inline constexpr auto kSelectionFocusNotSet = DVDMessage(-42000, "Selection Focus not set");

}  // namespace msg
