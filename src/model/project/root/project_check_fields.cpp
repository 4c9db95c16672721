// The fields of a project of today's version, against the kinds of node that hold them.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "core/editors/editor_kind.h"
#include "core/errors/project_fault.h"
#include "core/errors/project_file_messages.h"
#include "core/media/stream_class.h"
#include "core/tree/av_tree.h"
#include "model/project/root/project_check.h"
#include "model/project/root/project_check_values.h"
#include "schema/deduva/zr.h"
#include "schema/menu_core/sub_rect.h"
#include "schema/stream/hli_color.h"
#include "schema/stream/session_file.h"

namespace project_check {
namespace {

// A rectangle of a menu is in fractions of its frame: an item's bounds of the menu's frame, a layer's of its
// item. Placing an item can leave it partly outside the menu, and a label may spill far past its button, but
// none reaches so far that its picture would pass the widest that a picture may be.
struct FractionLimits {
    double least;
    double most;
};
constexpr FractionLimits kItemFractions{-1, 2};
constexpr FractionLimits kLayerFractions{-6, 7};
constexpr std::string_view kItemBounds[] = {"Bounds", "TrueBounds"};

// A subpicture's colour is an index into the palette of 16, and its contrast one of 16 steps.
constexpr double kMostColour = 15;

// A session numbers its streams from 1, and keeps the last number that it gave.
constexpr char kLastStreamID[] = "LastUniqueID";

/// The path with each control character of a damaged name written as the text form writes it, "\x00", so
/// that the refusal shows it whole.
std::string PathOf(const AVTreeBase& node) {
    constexpr char kDigits[] = "0123456789abcdef";
    std::string path;
    for (const char byte : node.Path()) {
        const auto code = static_cast<unsigned char>(byte);
        if (code >= 0x20 && code != 0x7F) {
            path += byte;
        } else {
            path += {'\\', 'x', kDigits[code >> 4], kDigits[code & 0xF]};
        }
    }
    return path.starts_with('/') ? path.substr(1) : path;
}

}  // namespace

/// Where a field lies, as `dump` nests it, and in which program chain: "program chain Cpgc ("Menu 1") in its
/// field menu/items/Bbutton/Bounds/Right", or "field uniqueCmunts".
std::string Where(const AVTreeBase& field) {
    // The program chains are the elements of the root's list of them.
    const AVTreeBase* chain = &field;
    while (chain->Parent() && chain->Parent()->Parent() && chain->Parent()->Parent()->Parent())
        chain = chain->Parent();
    const AVTreeMultiNode* const chains = chain->Parent();
    if (chain == &field || !chains || !chains->IsArray() || chains->Name() != kChains)
        return "field " + PathOf(field);

    return DescribeChain(*chain) + ", field " + PathOf(field).substr(PathOf(*chain).size() + 1);
}

namespace {

void CheckColours(const AVTree& colours) {
    for (const ConstAVTreeRef colour : colours) {
        const std::optional<double> number = NumberIn(colour);
        if (!number || IsWhole(*number, 0, kMostColour)) continue;
        Refuse(Where(*colour.ExistingNode()) + ": a colour of a subpicture is " + NumberText(*number) +
               ", where a palette index or a contrast from 0 to 15 belongs");
    }
}

/// The kinds that a session's stream can be, which choose the class that reads it.
bool IsStreamClass(double number) {
    using namespace Stream;
    if (!IsWhole(number, 1, 0xFFFFFFFF)) return false;
    const auto type = static_cast<eStreamClassType>(static_cast<std::uint32_t>(number));
    // The three that have no name in a dump.
    return !StreamClassName(type).empty() || type == eStreamClassOGT || type == eStreamClassSubTitleOGT ||
           type == eStreamClassAudioDTSMap;
}

/// The number of each stream is its own, and one that the session has given; the kind is one that it knows.
void CheckSessionStreams(const AVTree& session) {
    const ConstAVTreeRef streams = session.Lookup(kStreams);
    if (!streams.IsArray() || !streams.ExistingNode()) return;
    const std::optional<double> last = NumberIn(session.Lookup(kLastStreamID));
    std::set<double> numbers;
    for (const ConstAVTreeRef stream : streams.AsArray()) {
        const ConstAVTreeRef info =
            stream.IsTree() && stream.ExistingNode() ? stream.AsTree().Lookup(kStreamInfo) : ConstAVTreeRef();
        if (!info.IsTree() || !info.ExistingNode()) continue;
        const ConstAVTreeRef number = info.AsTree().Lookup(kStreamUniqueID);
        if (const std::optional<double> id = NumberIn(number)) {
            const double most = last && *last > 0 ? *last : 0xFFFFFFFF;
            if (!IsWhole(*id, 1, most) || !numbers.insert(*id).second) {
                Refuse(Where(*number.ExistingNode()) + ": a stream of the session has the number " +
                       NumberText(*id) + ", where one that no other stream has, from 1 to the session's " +
                       kLastStreamID + " " + NumberText(most) + ", belongs");
            }
        }
        const ConstAVTreeRef type = info.AsTree().Lookup(kStreamClass);
        if (const std::optional<double> kind = NumberIn(type); kind && !IsStreamClass(*kind)) {
            Refuse(Where(*type.ExistingNode()) + ": a stream of the session is of the type " +
                   NumberText(*kind) + ", which is none that a session holds");
        }
    }
}

bool IsWithin(double fraction, const FractionLimits& limits) {
    return std::isfinite(fraction) && fraction >= limits.least && fraction <= limits.most;
}

void CheckFractions(const AVTree& rectangle) {
    const bool is_item = std::ranges::count(kItemBounds, std::string_view(rectangle.Name())) > 0;
    const FractionLimits limits = is_item ? kItemFractions : kLayerFractions;
    for (const ConstAVTreeRef edge : rectangle) {
        // A fraction written as a whole number is read as one all the same.
        const std::optional<double> fraction = NumberIn(edge);
        if (!fraction || edge.GetType() == AVTreeNode::Type::Bool || IsWithin(*fraction, limits)) continue;
        Refuse(Where(*edge.ExistingNode()) + ": the edge of a rectangle of a menu lies at " +
               NumberText(*fraction) + " of its frame, where one from " + NumberText(limits.least) + " to " +
               NumberText(limits.most) + " belongs");
    }
}

/// A number of a field that its kind bounds, as a colour's hue is a fraction of a turn.
void CheckLimits(const ConstAVTreeRef& child, const FieldDescriptor& field) {
    const std::optional<FieldLimits>& limits = field.Declaration().limits;
    const std::optional<double> value = NumberIn(child);
    if (!limits || !value || child.GetType() == AVTreeNode::Type::Bool || field.Allows(*value)) return;
    Refuse(Where(*child.ExistingNode()) + ": the field holds " + NumberText(*value) +
           ", where a number from " + NumberText(limits->low) + " to " + NumberText(limits->high) +
           " belongs");
}

/// Every field of a part is one that its kind has, in any case of letters. A name that a damaged file changed
/// is no field, and the schema would drop it, leaving the part without what it held.
void CheckFields(const AVTree& part, const EditorKind& kind) {
    if (&kind == &MenuCore::SubRectEditorBase::Schema()) CheckFractions(part);
    if (&kind == &Stream::HLIColorEditorBase::Schema()) CheckColours(part);
    if (&kind == &Stream::SessionFileEditorBase::Schema()) CheckSessionStreams(part);
    for (const ConstAVTreeRef child : part) {
        const FieldDescriptor* const field = kind.FindField(child.Name());
        if (!field && child.ExistingNode())
            Refuse(Where(*child.ExistingNode()) + ": the project has no field of that name where it lies");
        if (field && child.ExistingNode()) CheckLimits(child, *field);
    }
}

}  // namespace

std::string DescribeTrackStream(const TrackStream& at) {
    return "stream " + at.entry.Name() + " of track " + at.track.Name() + " of " + DescribeChain(at.chain);
}

void ForEachTrackStream(const ConstAVTreeRef& chain, const std::function<void(const TrackStream&)>& visit) {
    const AVTree* const tree = SubtreeOf(chain);
    const AVTreeArray* const tracks = tree ? ArrayOf(tree->Lookup(kTracks)) : nullptr;
    for (std::size_t index = 0; tracks && index < tracks->Size(); ++index) {
        const ConstAVTreeRef track = tracks->At(index);
        const AVTree* const holder = SubtreeOf(track);
        const AVTreeArray* const streams = holder ? ArrayOf(holder->Lookup(kTrackStreams)) : nullptr;
        for (std::size_t at = 0; streams && at < streams->Size(); ++at) {
            const ConstAVTreeRef entry = streams->At(at);
            if (const AVTree* const stream = SubtreeOf(entry))
                visit(TrackStream{chain, track, entry, *stream});
        }
    }
}

void ForEachTrackStream(const AVTree& root, const std::function<void(const TrackStream&)>& visit) {
    const AVTreeArray* const chains = ArrayOf(root.Lookup(kChains));
    for (std::size_t index = 0; chains && index < chains->Size(); ++index)
        ForEachTrackStream(chains->At(index), visit);
}

void ForEachSession(const AVTree& root,
                    const std::function<void(const ConstAVTreeRef& entry, const AVTree& fields,
                                             const AVTree& session)>& visit) {
    const AVTree* const sessions = SubtreeOf(root.Lookup(kSessions));
    for (std::size_t index = 0; sessions && index < sessions->Size(); ++index) {
        const ConstAVTreeRef entry = sessions->At(index);
        const AVTree* const fields = SubtreeOf(entry);
        if (const AVTree* const session = fields ? SubtreeOf(fields->Lookup(kSessionRecord)) : nullptr)
            visit(entry, *fields, *session);
    }
}

void ForEachSessionStream(
    const AVTreeArray& streams,
    const std::function<void(const ConstAVTreeRef& entry, const AVTree& file, const AVTree& info)>& visit) {
    for (std::size_t index = 0; index < streams.Size(); ++index) {
        const ConstAVTreeRef entry = streams.At(index);
        const AVTree* const file = SubtreeOf(entry);
        if (const AVTree* const info = file ? SubtreeOf(file->Lookup(kStreamInfo)) : nullptr)
            visit(entry, *file, *info);
    }
}

void ForEachPart(const AVTreeMultiNode& node, const EditorClass& of,
                 const std::function<void(const AVTree&, const EditorKind&)>& visit) {
    if (of.kind && node.IsTree()) {
        visit(node.AsTree(), *of.kind);
        for (const ConstAVTreeRef child : node) {
            const FieldDescriptor* const field = of.kind->FindField(child.Name());
            if (field && child.IsMultiNode() && child.ExistingNode())
                ForEachPart(child.AsMultiNode(), EditorClass::Of(*field), visit);
        }
    } else if (of.traits) {
        for (const ConstAVTreeRef element : node) {
            if (element.IsMultiNode() && element.ExistingNode())
                ForEachPart(element.AsMultiNode(), of.Child(element.Name()), visit);
        }
    }
}

bool IsLayerWithinReach(const PiDRect& layer) {
    return IsWithin(layer.Left(), kLayerFractions) && IsWithin(layer.Top(), kLayerFractions) &&
           IsWithin(layer.Right(), kLayerFractions) && IsWithin(layer.Bottom(), kLayerFractions);
}

void RequireKnownFields(const AVTree& root) {
    ForEachPart(root, Deduva::ZREditorBase::Schema().Class(), CheckFields);
}

}  // namespace project_check
