#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/errors/project_fault.h"
#include "core/errors/project_file_messages.h"
#include "core/tree/av_tree.h"

struct EditorClass;
class EditorKind;

// The values of a project as its file holds them, for the checks that read it before any editor does.
namespace project_check {

/// The project's set of sessions, the key that the project file gives it.
inline constexpr char kSessions[] = "sessionFiles";
/// A track's number among those of its kind, the key that the project file gives it.
inline constexpr char kSequenceField[] = "logicalSequence";

// The other keys of the project file that the checks read, and the values of its fields that they compare.
/// The project's program chains.
inline constexpr char kChains[] = "PGC";
/// The project's title sets.
inline constexpr char kTitleSets[] = "VTS";
/// A title set's titles.
inline constexpr char kTitles[] = "VTSTT";
/// The video manager, which holds the disc's own menus.
inline constexpr char kManager[] = "VMG";
/// A title set's search pointers to the program chains of its titles.
inline constexpr char kTitleSearchPointers[] = "VTS_PGCI_SRP";
/// The program chain that a search pointer lists.
inline constexpr char kListedChainField[] = "bpIDReference";
/// The title set that a program chain belongs to.
inline constexpr char kTitleSetField[] = "vtsIDReference";
/// The title that a program chain plays.
inline constexpr char kTitleField[] = "ttIDReference";
/// Whether a search pointer lists the program chain that starts its title.
inline constexpr char kStartsTitleField[] = "entryType";
/// The domain that a program chain plays in.
inline constexpr char kDomainField[] = "domain";
/// The domain of a title set's titles.
inline constexpr char kTitlesDomain[] = "VTS";
/// The domain of a title set's menus.
inline constexpr char kTitleMenusDomain[] = "VTSM";
/// The domain of the video manager's menus.
inline constexpr char kManagerMenusDomain[] = "VMGM";
/// The fields of a command.
inline constexpr char kCommandComponents[] = "components";
/// The family of a command.
inline constexpr char kCommandTypeField[] = "commandType";
/// The operation of a command within its family.
inline constexpr char kOperationField[] = "specificCommand";
/// A program chain's tracks.
inline constexpr char kTracks[] = "track";
/// The kind of a track.
inline constexpr char kTrackTypeField[] = "trackType";
/// A track's streams.
inline constexpr char kTrackStreams[] = "Stream";
/// The reference of a track's stream to the stream of its session.
inline constexpr char kStreamReference[] = "streamRef";
/// The session that a reference to a stream names.
inline constexpr char kSessionField[] = "SFRef";
/// The stream of its session that a reference to a stream names.
inline constexpr char kStreamNumberField[] = "StreamID";
/// The kind of a track's stream.
inline constexpr char kStreamClassField[] = "streamClassType";
/// How long a track's stream plays within its program chain.
inline constexpr char kPlayTimeField[] = "pgcRelativePlayTime";
/// A session's record of its streams.
inline constexpr char kSessionRecord[] = "session";
/// The version of a session's record.
inline constexpr char kSessionVersionField[] = "CurrentVersion";
/// The file that holds a session's record.
inline constexpr char kSessionFile[] = "SessionFileRef";
/// The path of a reference to a file.
inline constexpr char kPathField[] = "Path";
/// The path of a reference to a file, in full.
inline constexpr char kFullPathField[] = "FullPathName";
/// A menu's session's menu.
inline constexpr char kMenu[] = "menu";
/// A session's streams.
inline constexpr char kStreams[] = "StreamFileArray";
/// The description of a session's stream.
inline constexpr char kStreamInfo[] = "StreamInfo";
/// The number of a session's stream, which references to it name.
inline constexpr char kStreamUniqueID[] = "UniqueID";
/// The kind of a session's stream.
inline constexpr char kStreamClass[] = "StreamClassType";
/// The name of a session's stream.
inline constexpr char kNameField[] = "Name";
/// How long a session's stream plays.
inline constexpr char kDuration[] = "Duration";
/// The bytes of a session's still picture or subpicture unit.
inline constexpr char kUnitSize[] = "AUInfoSize";
/// The files that a session's stream is read from.
inline constexpr char kSystemStreamParts[] = "SystemStreamParts";
/// The file of a part of a session's stream.
inline constexpr char kPartFile[] = "File";
/// A subpicture's parameters.
inline constexpr char kSubpictureParams[] = "SPUParams";
/// The tracks of a subpicture's parameters.
inline constexpr char kSubpictureTracks[] = "SPUTracks";
/// The display control sequences of a subpicture's track.
inline constexpr char kSequences[] = "SP_DCMetaCmds";
/// The lines of a subpicture's pixels.
inline constexpr char kPictureHeight[] = "PXD_Height";
/// The project's facts of its disc.
inline constexpr char kVolume[] = "volInfo";
/// The kind of disc that the project makes.
inline constexpr char kProjectTypeField[] = "projectType";

/// A fault of the project, said in its words: "Invalid project file: " and `text`.
[[noreturn]] inline void Refuse(const std::string& text) {
    throw ProjectFault(QK_X(msg::kInvalidProjectFile), text);
}

/// Where a field lies, as `dump` nests it, and in which program chain: "program chain Cpgc ("Menu 1"), field
/// track/Atrk/Stream/Astrm/SFRef", or "field volInfo/projectType".
std::string Where(const AVTreeBase& field);

/// Where a field of a part lies, whether the file holds it or leaves it out.
inline std::string WhereIn(const AVTree& part, const char* key) {
    const ConstAVTreeRef field = part.Lookup(key);
    if (field.ExistingNode()) return Where(*field.ExistingNode());
    return Where(part) + "/" + key;
}

/// Refuses parts that others find by name where one has none, or the name of one before it, as "track 2 of
/// program chain Apgc" (`kind` and `owner`), and the field that holds them.
void RequireNames(const AVTreeArray& parts, const char* kind, const std::string& owner);

/// Calls `visit` with each part below `node`, `node` too, that is of a kind, by the fields that its kind has.
void ForEachPart(const AVTreeMultiNode& node, const EditorClass& of,
                 const std::function<void(const AVTree&, const EditorKind&)>& visit);

/// A stream of a track of a program chain, as the file holds them: the entries by whose keys `dump` names the
/// chain, the track and the stream, and the stream's fields.
struct TrackStream {
    const ConstAVTreeRef& chain;
    const ConstAVTreeRef& track;
    const ConstAVTreeRef& entry;
    const AVTree& stream;
};

/// A stream of a track as a refusal names it: "stream Astrm of track Atrk of program chain Apgc ("Movie 1")".
std::string DescribeTrackStream(const TrackStream& at);

/// Calls `visit` with each stream that holds fields of each track of `chain`, in the file's order.
void ForEachTrackStream(const ConstAVTreeRef& chain, const std::function<void(const TrackStream&)>& visit);

/// Calls `visit` with each stream that holds fields of each track of each program chain of the project.
void ForEachTrackStream(const AVTree& root, const std::function<void(const TrackStream&)>& visit);

/// Calls `visit` with each session of the project that holds its record, in the file's order: its entry in
/// the project's set of sessions, by whose key `dump` names it, the entry's fields and the record.
void ForEachSession(const AVTree& root,
                    const std::function<void(const ConstAVTreeRef& entry, const AVTree& fields,
                                             const AVTree& session)>& visit);

/// Calls `visit` with each stream of a session's list that holds its description, in the file's order: its
/// entry, by whose key `dump` names it, its fields and the description.
void ForEachSessionStream(
    const AVTreeArray& streams,
    const std::function<void(const ConstAVTreeRef& entry, const AVTree& file, const AVTree& info)>& visit);

inline const AVTree* SubtreeOf(const ConstAVTreeRef& child) {
    return child.IsTree() && child.ExistingNode() ? &child.AsTree() : nullptr;
}

inline const AVTreeArray* ArrayOf(const ConstAVTreeRef& child) {
    return child.IsArray() && child.ExistingNode() ? &child.AsArray() : nullptr;
}

/// The number that a field holds, whatever its width, as a node of the file or in an editor's slot; nothing
/// for what is no number.
inline std::optional<double> NumberHeld(const ConstAVTreeRef& field) {
    switch (field.GetType()) {
        case AVTreeNode::Type::Bool:
        case AVTreeNode::Type::Int:
        case AVTreeNode::Type::Int64: return static_cast<double>(field.GetInt64());
        case AVTreeNode::Type::Double: return field.GetDouble();
        default: return std::nullopt;
    }
}

/// A number as the file holds it, whatever its width; nothing for what is no number, which the schema drops.
inline std::optional<double> NumberIn(const ConstAVTreeRef& field) {
    return field.ExistingNode() ? NumberHeld(field) : std::nullopt;
}

/// A number as the user would read it in the file: "-0.5", "4294967295".
inline std::string NumberText(double number) {
    // A whole number is written out, as the file holds it, rather than as "1e+09".
    constexpr double kWrittenOut = 1e20;
    const bool whole = std::abs(number) < kWrittenOut && number == std::trunc(number);
    char text[32] = {};
    const auto [end, error] =
        whole ? std::to_chars(std::begin(text), std::end(text), number, std::chars_format::fixed)
              : std::to_chars(std::begin(text), std::end(text), number);
    return error == std::errc() ? std::string(text, end) : std::string("?");
}

/// What the file holds, as the user would read it in the file: "-0.5", "4294967295".
inline std::string NumberText(const ConstAVTreeRef& field) {
    if (field.GetType() != AVTreeNode::Type::Double) return std::to_string(field.GetInt64());
    return NumberText(field.GetDouble());
}

inline std::string StringIn(const AVTree& tree, std::string_view key) {
    const ConstAVTreeRef field = tree.Lookup(key);
    return field.ExistingNode() && field.GetType() == AVTreeNode::Type::String ? field.GetString() : "";
}

/// Whether a reference to a file names one, by either of its paths.
inline bool NamesAPath(const AVTree& reference) {
    return !StringIn(reference, kPathField).empty() || !StringIn(reference, kFullPathField).empty();
}

/// A stream of a session as the file names it: "\"SPU_Cpgc_Dsf.spu\"", or its key where it has no name.
inline std::string Described(const ConstAVTreeRef& stream, const AVTree* info) {
    const std::string name = info ? StringIn(*info, kNameField) : "";
    return name.empty() ? stream.Name() : "\"" + name + "\"";
}

/// A field's path as `dump` nests it: "sessionFiles/Csf/session/StreamFileArray/AAS/SPUParams".
inline std::string FieldPathOf(const AVTreeBase& tree) {
    const std::string path = tree.Path();
    return path.starts_with('/') ? path.substr(1) : path;
}

inline bool IsWhole(double number, double least, double most) {
    return number >= least && number <= most &&
           number == static_cast<double>(static_cast<std::int64_t>(number));
}

/// The description of the session's stream that a reference to a stream names, where the project holds it
/// whole.
const AVTree* StreamInfoOf(const AVTree& root, const AVTree& reference);

/// Whether the project makes a DVD, which its file says by giving no other kind of disc.
inline bool IsDVDProject(const AVTree& root) {
    const ConstAVTreeRef volume = root.Lookup(kVolume);
    if (!volume.IsTree() || !volume.ExistingNode()) return true;
    return NumberIn(volume.AsTree().Lookup(kProjectTypeField)).value_or(0) == 0;
}

}  // namespace project_check
