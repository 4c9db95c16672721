// The still pictures of a project's menus, which the build packs as their sessions describe them: their kind,
// their length and, against the file that each was encoded to, their size and the facts of their picture.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/media/start_code.h"
#include "core/media/stream_class.h"
#include "core/tree/av_tree.h"
#include "model/project/filerefs/file_ref.h"
#include "model/project/filerefs/file_search.h"
#include "model/project/root/project_check.h"
#include "model/project/root/project_check_values.h"
#include "model/project/root/zr_editor.h"
#include "schema/e_aspect_ratio_type.h"
#include "schema/e_mpeg_type.h"
#include "schema/sf_type.h"
#include "storage/files/file_spec.h"
#include "storage/fs/file_channel.h"
#include "storage/fs/storage_types.h"

namespace project_check {
namespace {

// The keys of the project's text that the check reads.
constexpr char kAspectRatio[] = "AspectRatio";
constexpr char kCompression[] = "Compression";
constexpr char kFrame[] = "FrameRect";
constexpr char kEntryType[] = "SFType";
constexpr char kMenuShape[] = "Vorodo_AspectRatio";

// A menu's still is the one picture that the menu is encoded to; a still of another kind has no coding that
// a disc carries.
constexpr auto kMenuStill = Stream::eStreamClassStillMPEG;
// A picture shows for at most three fields, the third repeated, which at the slowest rate that MPEG codes,
// 24000/1001 frames a second, last 0.0625625 seconds.
constexpr double kLongestPicture = 1.5 * 1001 / 24000;
// The first bytes of a still's file, within which its sequence header, the quantiser matrices that it may
// carry and its extension lie, before its picture.
constexpr std::size_t kHeadBytes = 1024;

/// A stream as the file names it, or as an editor holds its name in its slot once the project is open.
std::string NameOf(const ConstAVTreeRef& stream, const AVTree& info) {
    const ConstAVTreeRef field = info.Lookup(kNameField);
    if (field.IsSlot() && field.GetType() == AVTreeNode::Type::String && !field.GetString().empty())
        return "\"" + field.GetString() + "\"";
    return Described(stream, &info);
}

/// A number of a part as it is read, or as an editor holds it in its slot once the project is open.
std::optional<double> NumberOf(const ConstAVTreeRef& field) {
    return field.IsSlot() ? NumberHeld(field) : NumberIn(field);
}

/// A field as the file holds it: "-1", or what stands for one that is left out or holds no number.
std::string ValueIn(const AVTree& info, const char* key) {
    const ConstAVTreeRef field = info.Lookup(key);
    if (!field.ExistingNode() && !field.IsSlot()) return "none";
    const std::optional<double> number = NumberOf(field);
    return number ? NumberText(*number) : "no number";
}

std::string FieldOf(const AVTree& info, const char* key) {
    const ConstAVTreeRef field = info.Lookup(key);
    return field.ExistingNode() ? Where(*field.ExistingNode()) : Where(info) + "/" + key;
}

/// Calls `visit` with each stream of a menu's own session, its facts and its type, where it gives one.
template <typename Visit>
void ForEachMenuStream(const AVTree& root, Visit visit) {
    ForEachSession(root, [&visit](const ConstAVTreeRef&, const AVTree& entry, const AVTree& session) {
        const AVTreeArray* const streams = ArrayOf(session.Lookup(kStreams));
        if (!streams || !entry.Lookup(kMenu).ExistingNode()) return;
        ForEachSessionStream(*streams,
                             [&visit](const ConstAVTreeRef& stream, const AVTree& file, const AVTree& info) {
                                 visit(stream, file, info, NumberOf(info.Lookup(kStreamClass)));
                             });
    });
}

/// Calls `visit` with each session that the project holds whole, with no file of its own, which is read as
/// the project gives it: its entry, its own fields and its streams.
template <typename Visit>
void ForEachOwnSession(const AVTree& root, Visit visit) {
    ForEachSession(root, [&visit](const ConstAVTreeRef& entry, const AVTree& fields, const AVTree& session) {
        const AVTreeArray* const streams = ArrayOf(session.Lookup(kStreams));
        const AVTree* const file = SubtreeOf(session.Lookup(kSessionFile));
        if (streams && !(file && NamesAPath(*file))) visit(entry, fields, *streams);
    });
}

/// The kind of a stream whose type is a whole number of 32 bits, of the family of stills.
std::optional<Stream::eStreamClassType> StillKind(std::optional<double> type) {
    if (!type || !IsWhole(*type, 0, 0xFFFFFFFF)) return std::nullopt;
    const auto kind = static_cast<Stream::eStreamClassType>(static_cast<std::uint32_t>(*type));
    if (Stream::StreamFamily(kind) != Stream::eStreamClassStill) return std::nullopt;
    return kind;
}

/// The shape of a picture on a television: square pixels are shown as 4:3.
std::optional<eAspectRatioType> ShapeOf(std::optional<double> aspect) {
    if (!aspect || !IsWhole(*aspect, 0, static_cast<double>(eAspectRatioType::Wide))) return std::nullopt;
    const auto shape = static_cast<eAspectRatioType>(static_cast<std::uint32_t>(*aspect));
    return shape == eAspectRatioType::Square ? eAspectRatioType::Standard : shape;
}

/// A DVD's menu is declared in the shape that the menu gives, and its still is shown in the shape that it
/// was encoded in: the two are one, as the menu's still is encoded in the menu's shape.
void CheckMenuShape(const ConstAVTreeRef&, const AVTree& entry, const AVTreeArray& streams) {
    const AVTree* const menu = SubtreeOf(entry.Lookup(kMenu));
    if (!menu) return;
    const ConstAVTreeRef given = menu->Lookup(kMenuShape);
    // The menu's shape that the file leaves out is 4:3.
    const std::optional<eAspectRatioType> shape =
        given.ExistingNode() ? ShapeOf(NumberIn(given)) : eAspectRatioType::Standard;
    ForEachSessionStream(streams, [&](const ConstAVTreeRef& stream, const AVTree&, const AVTree& info) {
        if (StillKind(NumberIn(info.Lookup(kStreamClass))) != kMenuStill) return;
        const ConstAVTreeRef aspect = info.Lookup(kAspectRatio);
        // A menu's still is encoded 4:3 or 16:9; any other value is no shape that the menu was encoded in,
        // and is refused against the still's file.
        const std::optional<double> number = NumberIn(aspect);
        const std::optional<eAspectRatioType> still = number == 0 ? std::nullopt : ShapeOf(number);
        if (!still || still == shape) return;
        const bool wide = still == eAspectRatioType::Wide;
        Refuse(FieldOf(*menu, kMenuShape) + ": the menu is of the shape " + ValueIn(*menu, kMenuShape) +
               ", where its still picture " + NameOf(stream, info) + " is " +
               (wide ? "16:9, of the shape 2" : "4:3, of the shape 0 or 1") + " (field " +
               FieldPathOf(*aspect.ExistingNode()) + ")");
    });
}

void CheckKindAndLength(const ConstAVTreeRef& stream, const AVTree& info, Stream::eStreamClassType kind) {
    const std::string still = "the still picture " + NameOf(stream, info) + " of a menu";
    if (kind != kMenuStill) {
        Refuse(
            FieldOf(info, kStreamClass) + ": " + still + " is of the type " +
            NumberText(static_cast<double>(kind)) +
            ", a picture not encoded for a disc, where a menu's still is one encoded to MPEG, of the type " +
            NumberText(static_cast<double>(kMenuStill)));
    }
    const std::optional<double> duration = NumberOf(info.Lookup(kDuration));
    // None, or 0, is one frame of the menu's rate.
    if (!duration || (*duration >= 0 && *duration <= kLongestPicture)) return;
    Refuse(FieldOf(info, kDuration) + ": " + still + " lasts " + NumberText(*duration) +
           " seconds, where one picture shows for 0 to " + NumberText(kLongestPicture) +
           " seconds, its three fields at 23.976 frames a second");
}

/// The facts of the picture that a still's file holds, from its sequence header and extension.
struct PictureFacts {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    eMPEGType compression = eMPEGType::MPEG1;
    std::optional<eAspectRatioType> aspect;
};

// A sequence header: its start code, 12 bits of width, 12 of height, 4 of aspect ratio and 4 of frame rate.
constexpr std::size_t kSequenceHeaderBytes = 8;
// The extension that makes the stream MPEG-2 has this identifier in its first four bits.
constexpr std::uint8_t kSequenceExtensionID = 1;

std::optional<PictureFacts> FactsOf(std::span<const std::uint8_t> all) {
    if (all.size() < kSequenceHeaderBytes || !start_code::Begins(all, start_code::kSequenceHeader))
        return std::nullopt;
    PictureFacts facts;
    facts.width = (std::uint32_t{all[4]} << 4) | (all[5] >> 4);
    facts.height = ((std::uint32_t{all[5]} & 0x0F) << 8) | all[6];
    const std::uint8_t aspect = all[7] >> 4;
    // The headers are read up to the picture; a file whose picture does not follow them is said to be damaged
    // where it is decoded.
    bool pictured = false;
    for (std::size_t at = kSequenceHeaderBytes; !pictured && at + start_code::kSize < all.size(); ++at) {
        const std::span<const std::uint8_t> rest = all.subspan(at);
        if (!start_code::Begins(rest)) continue;
        pictured = rest[3] == start_code::kPicture;
        if (rest[3] == start_code::kExtension && (rest[4] >> 4) == kSequenceExtensionID)
            facts.compression = eMPEGType::MPEG2;
    }
    if (!pictured) return std::nullopt;
    // MPEG-2 codes the shape of its frame: 1 square pixels, 2 4:3, 3 16:9; MPEG-1 that of its pixels.
    if (facts.compression == eMPEGType::MPEG2 && aspect >= 1 && aspect <= 3)
        facts.aspect = static_cast<eAspectRatioType>(aspect - 1);
    return facts;
}

/// A fact of the session that is not the one of the picture in the still's file.
void RequireFact(const AVTree& info, const char* key, const std::string& still, const char* what,
                 double held) {
    const std::optional<double> given = NumberOf(info.Lookup(key));
    if (given == held) return;
    Refuse(FieldOf(info, key) + ": " + still + " is said to have " + what + " " + ValueIn(info, key) +
           ", where the picture in its file has " + NumberText(held));
}

void RequireFrame(const AVTree& info, const std::string& still, const PictureFacts& facts) {
    const AVTree* const frame = SubtreeOf(info.Lookup(kFrame));
    const auto edge = [&](const char* key) { return frame ? NumberOf(frame->Lookup(key)).value_or(0) : 0.0; };
    const double width = edge("Right") - edge("Left");
    const double height = edge("Bottom") - edge("Top");
    if (width == facts.width && height == facts.height) return;
    Refuse((frame ? Where(*frame) : Where(info) + "/" + kFrame) + ": " + still + " is said to be " +
           NumberText(width) + " x " + NumberText(height) + " pixels, where the picture in its file is " +
           NumberText(facts.width) + " x " + NumberText(facts.height));
}

/// A still is packed as its session's size says, and shown by the facts that its session gives: the size
/// of a file that is there, and the facts of its picture, are those that the still was encoded with.
void CheckAgainstFile(const ConstAVTreeRef& stream, const AVTree& file_of_stream, const AVTree& info,
                      const FileSpec& folder) {
    const AVTreeArray* const parts = ArrayOf(file_of_stream.Lookup(kSystemStreamParts));
    const AVTree* const part = parts && parts->Size() > 0 ? SubtreeOf(parts->At(0)) : nullptr;
    const AVTree* const reference = part ? SubtreeOf(part->Lookup(kPartFile)) : nullptr;
    if (!reference) return;
    // A copy, since a search records where it looked, and the check changes nothing of the project.
    AVTree scratch(*reference);
    const FileRef file(&scratch);
    if (file.Empty()) return;
    file.SetBase(folder);
    const FoundFile found = FindReferencedFile(file, FileRef::kUnattended | FileRef::kQuiet, nullptr);
    // A still whose file is not there is said to be missing where it is read.
    if (!found.file.Valid() || !found.file.Exists() || found.file.IsDirectory()) return;

    const std::string still = "the still picture " + NameOf(stream, info) + " of a menu";
    const std::int64_t size = found.file.FileSize();
    const std::optional<double> given = NumberOf(info.Lookup(kUnitSize));
    if (given != static_cast<double>(size)) {
        Refuse(FieldOf(info, kUnitSize) + ": " + still + " is said to be " + ValueIn(info, kUnitSize) +
               " bytes, where its file \"" + found.file.FullPath() + "\" holds " +
               NumberText(static_cast<double>(size)));
    }
    std::vector<std::uint8_t> head(kHeadBytes);
    FileChannel channel = found.file.OpenFileChannel(OpenMode::kRead);
    head.resize(channel.Read(head));
    const std::optional<PictureFacts> facts = FactsOf(head);
    if (!facts) return;
    if (facts->aspect)
        RequireFact(info, kAspectRatio, still, "the aspect ratio", static_cast<double>(*facts->aspect));
    RequireFact(info, kCompression, still, "the compression", static_cast<double>(facts->compression));
    RequireFrame(info, still, *facts);
}

}  // namespace

void RequireMenuStills(const AVTree& root, bool upgraded) {
    ForEachMenuStream(root, [](const ConstAVTreeRef& stream, const AVTree&, const AVTree& info,
                               std::optional<double> type) {
        // A stream is made by its type, and one of none is none that a session holds.
        if (!type) {
            Refuse(FieldOf(info, kStreamClass) + ": the stream " + NameOf(stream, info) +
                   " of a menu's session gives no type, where the number of its kind belongs");
        }
        if (const std::optional<Stream::eStreamClassType> kind = StillKind(type))
            CheckKindAndLength(stream, info, *kind);
    });
    // An older project's own sessions and menus are as its upgrade leaves them, which they are read as.
    if (upgraded) return;
    ForEachOwnSession(root, [](const ConstAVTreeRef& entry, const AVTree& fields,
                               const AVTreeArray& streams) {
        // An older project described its media itself, and its upgrade keeps them so, some without a type.
        if (NumberIn(fields.Lookup(kEntryType)) == static_cast<double>(SFType::ProjectMedia)) return;
        ForEachSessionStream(streams, [&entry](const ConstAVTreeRef& stream, const AVTree&,
                                               const AVTree& info) {
            if (NumberOf(info.Lookup(kStreamClass))) return;
            Refuse(FieldOf(info, kStreamClass) + ": the stream " + NameOf(stream, info) + " of the session " +
                   entry.Name() + " gives no type, where the number of its kind belongs");
        });
    });
    if (IsDVDProject(root)) ForEachOwnSession(root, CheckMenuShape);
}

void RequireMenuStillsAsEncoded(const ZREditor& project) {
    const AVTree* const root = project.Tree();
    if (!root) return;
    const FileSpec folder = project.GetProjectFolder();
    ForEachMenuStream(*root, [&](const ConstAVTreeRef& stream, const AVTree& file, const AVTree& info,
                                 std::optional<double> type) {
        if (StillKind(type) == kMenuStill) CheckAgainstFile(stream, file, info, folder);
    });
}

}  // namespace project_check
