#pragma once

#include <string>

#include "core/media/stream_class.h"
#include "core/util/geometry.h"
#include "schema/e_track_type.h"

class AVTree;
class ConstAVTreeRef;
class PGCEditor;
class ZREditor;

namespace project_check {

/// Refuses a project that no disc can be made of, as the file holds it, before anything reads or changes it:
/// a part without the name by which the others find it, a command that no player could run or that goes
/// where the project holds nothing, a stream of a kind or a number that no disc has, a session of a version
/// that this build does not know. A fault is a `ProjectFault` that names the program chain, as `dump` shows
/// it, and the field. Every command that opens a project calls it, so that they refuse one alike. An
/// `upgraded` project's streams are not looked up in its sessions, which it converts later.
void RequireSound(const AVTree& root, bool upgraded = false);

/// Refuses a reference to a file, wherever the project holds one, of another version than the one that is
/// resolved, and, unless the project is `upgraded`, one that names a path and gives no version.
void RequireResolvableReferences(const AVTree& root, bool upgraded);

/// Refuses a session of a project of today's version that names no file yet holds streams, and is of
/// another version than the one this build writes.
void RequireSessionVersions(const AVTree& root);

/// Refuses counts that no disc can carry, which decide how many tracks and stream entries are made: those
/// of a project of any version, before it is upgraded.
void RequireCountsOnDisc(const AVTree& root);

/// Refuses a program chain whose tracks carry more audio or subpicture streams than the block of attributes
/// of its domain declares, which a player would not play.
void RequireDeclaredStreams(const AVTree& root, const ConstAVTreeRef& chain);

/// Refuses a number that the commands take as it stands beyond what it may be: a kind of disc that none is, a
/// rectangle in pixels past what 32 bits hold, more buttons than a highlight's groups have room for or
/// another count than they list, groups of buttons that a highlight has no room for, a still time or a colour
/// of a program chain's palette past the byte that the disc holds it in, a kind of menu that none is, and a
/// reference to a stream that names a session or a stream that the project does not hold.
void RequireValuesInRange(const AVTree& root);

/// Refuses a part that others find by name or read their data from, left out or emptied: a program chain of
/// a DVD's titles that gives its title an empty name, a title's that holds no video track or no stream in it,
/// a track's stream that names no session, a session that a track plays without the record of its streams,
/// one read from a file that it gives no path to, a text where a number belongs, a number where true or false
/// does, a real number (a fraction, or one written with a point or a minus sign) where a whole number does,
/// and a value where a tree of fields does.
void RequireWholeParts(const AVTree& root);

/// Refuses a film's stream of a title that plays on past the end of its stream in its session.
void RequireFilmsWithinTheirStreams(const AVTree& root);

/// Refuses a DVD's title whose first program chain no search pointer of its title set lists, a track's sound
/// of another coding than the stream of its session, and MPEG or AC-3 sound at a rate that a DVD does not
/// carry, as a Video CD's project of no kind has.
void RequireTitlesOfDVD(const AVTree& root);

/// Refuses a field of a project of today's version that its part has no field of, as a damaged file's name
/// gives one, and a menu's rectangle far outside its frame.
void RequireKnownFields(const AVTree& root);

/// Whether a rectangle of a layer of a menu's item, in fractions of the item, lies where
/// `RequireKnownFields` takes it.
bool IsLayerWithinReach(const PiDRect& layer);

/// Refuses a source of the disc's image with the name of another, and one behind the first that says it is
/// the project, which the first alone is.
void RequireImageSources(const AVTree& root);

/// Refuses a program chain that belongs to a title set or a title that the project does not hold, or that
/// is listed by a search pointer of the menus that none holds, and a search pointer that lists no program
/// chain of the project.
void RequireChainReferences(const AVTree& root);

/// Refuses a title set of a DVD whose search pointers list a program chain of a title before the one that
/// starts it, or after one that starts another, where the disc numbers the titles by their first program
/// chains.
void RequireTitlesInOrder(const AVTree& root);

/// Refuses a command of a button of a menu that sets a parameter by an operation that no player knows.
void RequireMenuCommands(const AVTree& root);

/// Whether a command of the family holds an operation that a player knows: those that set a general
/// parameter, from Move to ExclusiveOr; any for the other families.
bool IsSetOperationOf(double type, double code);

/// Whether a command's family is one that a player knows, from Nop to CompareSetAndLinkSIns.
bool IsCommandFamily(double type);

/// What a command of a family that no player knows is refused with: "is of the family 9, where ...".
std::string UnknownFamilyText(double type);

/// Refuses a stream of the project's own sessions that the multiplexer or the subpicture assembler could
/// not make a disc's packs of: a still picture of no more bytes than its sequence end code, a subpicture
/// shown on more lines or columns than its picture has, or from an odd line, and a Super Video CD's overlay
/// in a track of a DVD.
void RequireAssembledStreams(const AVTree& root);

/// Refuses a menu's subpicture whose stored unit the multiplexer could not pack by its parameters: one
/// without them or without a display control sequence, more pixels than a unit holds, pixels of another size
/// than the stored unit holds, or fields that start outside them.
void RequireSubpictureUnits(const AVTree& root);

/// Refuses a still picture of a menu's own session that is not one encoded to MPEG, or that lasts longer than
/// a picture shows, and, unless the project is `upgraded`, a stream of a session that the project holds whole
/// that gives no type, and a DVD's menu of another shape than its still.
void RequireMenuStills(const AVTree& root, bool upgraded);

/// Refuses a still picture of a menu whose session gives another size than that of the file that it was
/// encoded to, or other facts than those of the picture in that file: its aspect ratio, its compression, its
/// frame. The commands that read the menus call it once those whose files have changed since are compiled
/// again, as another project in the folder may write them. A still whose file is not there is refused where
/// it is read.
void RequireMenuStillsAsEncoded(const ZREditor& project);

/// Refuses a project whose file reads, yet whose titles a disc would not play as the project says: a title
/// without an entry point, an entry point outside its title or before the one listed before it, a stream of
/// another kind than its track, a sound that plays for less than a frame or past the title's pictures, and a
/// time of any program chain or of its streams below 0 or past what a disc's playback time states. The
/// commands that save a project or make its disc call it, so that each refuses one alike, and what they save
/// builds; `dump` does not, so that the project can be mended by hand.
void RequirePlayableTitles(const ZREditor& project);

/// Refuses a program chain's video or sound track that is the same stream as one before it, and a DVD's
/// program chain of a title with more video tracks that hold pictures than its title has angles, which the
/// disc would play one after another. `RequirePlayableTitles` calls it, once the kinds of the tracks' streams
/// are known to be theirs.
void RequireStreamsOfTracks(const PGCEditor& chain);

/// Whether a track of the kind plays streams of the type: video or a still picture, sound, a subpicture,
/// highlights.
bool TrackPlays(ETrackType track, Stream::eStreamClassType type);

/// A program chain as `dump` shows it: "program chain Apgc ("Movie 1")".
std::string DescribeChain(const ConstAVTreeRef& chain);

}  // namespace project_check
