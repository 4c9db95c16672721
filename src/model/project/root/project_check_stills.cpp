// The still pictures of a project's menus, which the build packs as their sessions describe them: their kind
// and their length.

#include <cstdint>
#include <optional>
#include <string>

#include "core/media/stream_class.h"
#include "core/tree/av_tree.h"
#include "model/project/root/project_check.h"
#include "model/project/root/project_check_values.h"

namespace project_check {
namespace {

// The keys of the project's text that the check reads.
constexpr char kMenu[] = "menu";
constexpr char kStreams[] = "StreamFileArray";
constexpr char kStreamInfo[] = "StreamInfo";
constexpr char kStreamClass[] = "StreamClassType";
constexpr char kDuration[] = "Duration";

// A menu's still is the one picture that the menu is encoded to; a still of another kind has no coding that
// a disc carries.
constexpr auto kMenuStill = Stream::eStreamClassStillMPEG;
// A picture shows for at most three fields, the third repeated, which at the slowest rate that MPEG codes,
// 24000/1001 frames a second, last 0.0625625 seconds.
constexpr double kLongestPicture = 1.5 * 1001 / 24000;

/// A still picture as the file names it: "\"Video_Cpgc_Csf.mpg\"", or its key where it has no name.
std::string Described(const ConstAVTreeRef& stream, const AVTree& info) {
    const ConstAVTreeRef field = info.Lookup("Name");
    const bool text = field.IsSlot() && field.GetType() == AVTreeNode::Type::String;
    const std::string name = text ? field.GetString() : StringIn(info, "Name");
    return name.empty() ? stream.Name() : "\"" + name + "\"";
}

/// A number of a part as it is read, or as an editor holds it in its slot once the project is open.
std::optional<double> NumberOf(const ConstAVTreeRef& field) {
    if (!field.IsSlot()) return NumberIn(field);
    switch (field.GetType()) {
        case AVTreeNode::Type::Bool:
        case AVTreeNode::Type::Int:
        case AVTreeNode::Type::Int64: return static_cast<double>(field.GetInt64());
        case AVTreeNode::Type::Double: return field.GetDouble();
        default: return std::nullopt;
    }
}

std::string FieldOf(const AVTree& info, const char* key) {
    const ConstAVTreeRef field = info.Lookup(key);
    return field.ExistingNode() ? Where(*field.ExistingNode()) : Where(info) + "/" + key;
}

/// Calls `visit` with the facts of each still picture of a menu's own session, and with its stream.
template <typename Visit>
void ForEachMenuStill(const AVTree& root, Visit visit) {
    const AVTree* const sessions = SubtreeOf(root.Lookup(kSessions));
    for (std::size_t index = 0; sessions && index < sessions->Size(); ++index) {
        const AVTree* const entry = SubtreeOf(sessions->At(index));
        if (!entry || !entry->Lookup(kMenu).ExistingNode()) continue;
        const AVTree* const session = SubtreeOf(entry->Lookup("session"));
        const AVTreeArray* const streams = session ? ArrayOf(session->Lookup(kStreams)) : nullptr;
        for (std::size_t stream = 0; streams && stream < streams->Size(); ++stream) {
            const AVTree* const file = SubtreeOf(streams->At(stream));
            const AVTree* const info = file ? SubtreeOf(file->Lookup(kStreamInfo)) : nullptr;
            const std::optional<double> type = info ? NumberOf(info->Lookup(kStreamClass)) : std::nullopt;
            if (!type || !IsWhole(*type, 0, 0xFFFFFFFF)) continue;
            const auto kind = static_cast<Stream::eStreamClassType>(static_cast<std::uint32_t>(*type));
            if (Stream::StreamFamily(kind) == Stream::eStreamClassStill)
                visit(streams->At(stream), *file, *info, kind);
        }
    }
}

void CheckKindAndLength(const ConstAVTreeRef& stream, const AVTree& info, Stream::eStreamClassType kind) {
    const std::string still = "the still picture " + Described(stream, info) + " of a menu";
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

}  // namespace

void RequireMenuStills(const AVTree& root) {
    ForEachMenuStill(root, [](const ConstAVTreeRef& stream, const AVTree&, const AVTree& info,
                              Stream::eStreamClassType kind) { CheckKindAndLength(stream, info, kind); });
}

}  // namespace project_check
