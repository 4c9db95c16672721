#include "model/project/root/project_check.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "core/editors/unique_names.h"
#include "core/errors/project_fault.h"
#include "core/media/stream_kinds.h"
#include "core/tree/av_tree.h"
#include "model/project/navigation/components_editor.h"
#include "model/project/navigation/entry_point_editor.h"
#include "model/project/pgc/pgc_editor.h"
#include "model/project/root/project_check_values.h"
#include "model/project/tracks/track_editor.h"
#include "model/streams/session/session_file_editor.h"
#include "schema/e_command_type.h"
#include "schema/e_link_type.h"

namespace project_check {
namespace {

using Stream::eStreamClassType;

// The keys of the project's text that the check reads.
constexpr char kMainDestinationField[] = "mainDestination";
constexpr char kSubDestinationField[] = "subDestination";
constexpr char kFirstPlayField[] = "bpIDFirstPlayReference";
constexpr char kEntryKindField[] = "bPointType";

/// A field that holds a tree, an array, a text or a number where the other belongs: the values of two fields
/// swapped, say.
void RequireKind(const AVTree& tree, std::string_view key, bool number, const std::string& owner) {
    const ConstAVTreeRef field = tree.Lookup(key);
    if (!field.ExistingNode()) return;
    const bool is_text = field.GetType() == AVTreeNode::Type::String;
    if (number ? NumberIn(field).has_value() : is_text) return;
    Refuse(owner + " holds " + (number ? "no number" : "no text") + " in its field " + std::string(key));
}

/// The names of the program chains, and of the entry points of each.
struct Names {
    std::set<std::string, std::less<>> chains;
    std::set<std::string, std::less<>> sessions;
    /// An upgraded project refers to the streams of its sessions as they will be once they are converted.
    bool upgraded = false;
    /// The numbers of the streams of each session that the project holds whole, and the type of each, where
    /// the session gives one.
    std::map<std::string, std::map<double, std::optional<double>>, std::less<>> stream_numbers;
    const AVTreeArray* all_chains = nullptr;

    bool HasEntryPoint(std::string_view chain, std::string_view entry_point) const {
        const AVTree* const holder = all_chains ? SubtreeOf(all_chains->Lookup(chain)) : nullptr;
        const AVTreeArray* const entry_points = holder ? ArrayOf(holder->Lookup("entryPoint")) : nullptr;
        return entry_points && !entry_points->Lookup(entry_point).IsDefault();
    }
};

/// A command in the words that the build uses of one it cannot compile.
class CommandCheck {
public:
    CommandCheck(const AVTree& components, const ConstAVTreeRef& chain, const Names& names)
        : components_(components), chain_(chain), names_(names) {}

    void Run() const {
        for (const char* key : {kCommandTypeField, kOperationField})
            RequireKind(components_, key, true, Owner());
        for (const char* key : {kMainDestinationField, kSubDestinationField})
            RequireKind(components_, key, false, Owner());
        const std::optional<double> type = NumberIn(components_.Lookup(kCommandTypeField));
        if (type && !IsCommandFamily(*type))
            Refuse(Prefix() + UnknownFamilyText(*type) + " (field " + kCommandTypeField + ")");
        const ConstAVTreeRef operation = components_.Lookup(kOperationField);
        const std::optional<double> code = NumberIn(operation);
        if (!type || !code) return;
        if (!IsOperationOf(*type, *code)) {
            Refuse(Prefix() + "has the operation " + NumberText(operation) +
                   ", which is none of its kind (field " + kOperationField + ")");
        }
        RequireDestinations(static_cast<eCommandType>(*type), static_cast<std::uint32_t>(*code));
    }

private:
    std::string Owner() const { return "a command of " + DescribeChain(chain_); }
    std::string Prefix() const { return Owner() + " "; }

    /// The families whose every operation the build knows; the others take what they do not know as none.
    static bool IsOperationOf(double type, double code) {
        using enum eJumpOperation;
        constexpr double kGoTos[] = {1, 2, 3};
        constexpr double kJumps[] = {double(Exit),   double(JumpTT), double(JumpVTS_TT),  double(JumpVTS_PTT),
                                     double(JumpSS), double(CallSS), double(JumpAnywhere)};
        constexpr double kSetSystems[] = {1, 2, 3, 4, 6};
        switch (static_cast<std::int64_t>(type)) {
            case static_cast<std::int64_t>(eCommandType::GoTo): return std::ranges::count(kGoTos, code) > 0;
            case static_cast<std::int64_t>(eCommandType::Jump): return std::ranges::count(kJumps, code) > 0;
            case static_cast<std::int64_t>(eCommandType::SetSystem):
                return std::ranges::count(kSetSystems, code) > 0;
            default: return IsSetOperationOf(type, code);
        }
    }

    void RequireDestinations(eCommandType type, std::uint32_t code) const {
        const std::string main = StringIn(components_, kMainDestinationField);
        const std::string sub = StringIn(components_, kSubDestinationField);
        if (type == eCommandType::Jump) {
            const auto jump = static_cast<eJumpOperation>(code);
            if (jump == eJumpOperation::JumpAnywhere || jump == eJumpOperation::JumpVTS_TT ||
                jump == eJumpOperation::JumpVTS_PTT)
                RequireChain(main, kMainDestinationField);
            // A jump anywhere starts at the start of the program chain unless it names an entry point.
            const bool to_entry_point =
                jump == eJumpOperation::JumpVTS_PTT || (jump == eJumpOperation::JumpAnywhere && !sub.empty());
            if (to_entry_point && !names_.HasEntryPoint(main, sub)) Unreachable(sub, kSubDestinationField);
        }
        if (type == eCommandType::Link && static_cast<eLinkType>(code) == eLinkType::LinkPGCN)
            RequireChain(main, kMainDestinationField);
        if (type == eCommandType::Link && static_cast<eLinkType>(code) == eLinkType::LinkCN &&
            !main.empty() && !names_.HasEntryPoint(chain_.Name(), main))
            Unreachable(main, kMainDestinationField);
        if (type == eCommandType::SetSystem &&
            static_cast<eSetSystemOperation>(code) == eSetSystemOperation::SetNVTMR && !sub.empty())
            RequireChain(sub, kSubDestinationField);
    }

    void RequireChain(const std::string& name, const char* field) const {
        if (!names_.chains.contains(name)) Unreachable(name, field);
    }

    [[noreturn]] void Unreachable(const std::string& name, const char* field) const {
        Refuse(Prefix() + "goes to \"" + name + "\", which the project does not hold (field " + field + ")");
    }

    const AVTree& components_;
    const ConstAVTreeRef chain_;
    const Names& names_;
};

/// Every command that the program chain holds, wherever it lies in it: before and after it, in its cells,
/// its remote's keys and its buttons.
void CheckCommands(const AVTreeMultiNode& node, const ConstAVTreeRef& chain, const Names& names) {
    for (std::size_t index = 0; index < node.Size(); ++index) {
        const ConstAVTreeRef child = node.At(index);
        if (!child.IsMultiNode() || !child.ExistingNode()) continue;
        if (child.IsTree() && child.Name() == kCommandComponents) {
            CommandCheck(child.AsTree(), chain, names).Run();
        } else {
            CheckCommands(child.AsMultiNode(), chain, names);
        }
    }
}

/// The type of a stream whose number is a whole one of 32 bits.
eStreamClassType StreamClassOf(double number) {
    return static_cast<eStreamClassType>(static_cast<std::uint32_t>(number));
}

bool IsStreamClassOnDisc(double number) {
    if (!IsWhole(number, 0, 0xFFFFFFFF)) return false;
    const eStreamClassType type = StreamClassOf(number);
    switch (Stream::StreamFamily(type)) {
        case Stream::eStreamClassVideo:
        case Stream::eStreamClassStill:
        case Stream::eStreamClassSPU:
        case Stream::eStreamClassHLI: return true;
        case Stream::eStreamClassAudio:
            return type == Stream::eStreamClassAudio || AudioCodingOf(type) != TrackType::None;
        default: return false;
    }
}

/// The family of streams of a whole number of a stream's type.
eStreamClassType FamilyOf(double type) { return Stream::StreamFamily(StreamClassOf(type)); }

/// A stream of a track is of a type that a disc holds.
void CheckStreamType(const AVTree& stream, const std::string& owner) {
    RequireKind(stream, kStreamClassField, true, owner);
    const ConstAVTreeRef type = stream.Lookup(kStreamClassField);
    if (const std::optional<double> number = NumberIn(type); number && !IsStreamClassOnDisc(*number)) {
        Refuse(owner + " is of the type " + NumberText(type) + ", which no disc holds (field " +
               kStreamClassField + ")");
    }
}

/// A stream of a track that names a session names one that the project holds, and a stream of it by a number
/// that it holds, where the session is of today's version; and where the track plays the stream's own type,
/// the session's stream is of its family.
void CheckStreamInSession(const AVTree& stream, ETrackType kind, const std::string& owner,
                          const Names& names) {
    const AVTree* const reference = SubtreeOf(stream.Lookup(kStreamReference));
    if (reference) {
        RequireKind(*reference, kSessionField, false, owner);
        RequireKind(*reference, kStreamNumberField, true, owner);
    }
    const std::string session = reference ? StringIn(*reference, kSessionField) : "";
    if (!session.empty() && !names.sessions.contains(session)) {
        Refuse(owner + " lies in the session \"" + session + "\", which the project does not hold (field " +
               kSessionField + ")");
    }
    const auto numbers = names.stream_numbers.find(session);
    const ConstAVTreeRef number = reference ? reference->Lookup(kStreamNumberField) : ConstAVTreeRef();
    const std::optional<double> stream_number = NumberIn(number);
    if (numbers == names.stream_numbers.end() || !stream_number) return;
    if (!numbers->second.contains(*stream_number)) {
        Refuse(owner + " is the stream " + NumberText(number) + " of the session " + session +
               ", which holds no stream of that number (field " + kStreamNumberField + ")");
    }
    // The streams of a track are read as the kind of stream that the track plays; one of another kind is
    // refused for that, with its playable titles.
    const ConstAVTreeRef type = stream.Lookup(kStreamClassField);
    const std::optional<double> own_type = NumberIn(type);
    if (!own_type || !TrackPlays(kind, StreamClassOf(*own_type))) return;
    const std::optional<double> session_type = numbers->second.at(*stream_number);
    if (session_type && IsWhole(*session_type, 0, 0xFFFFFFFF) &&
        FamilyOf(*session_type) != FamilyOf(*own_type)) {
        Refuse(owner + " is of the type " + NumberText(type) + ", yet is the stream " + NumberText(number) +
               " of the session " + session + ", which is of the type " +
               project_check::NumberText(*session_type) + " (field " + kStreamNumberField + ")");
    }
}

void CheckStreams(const AVTreeArray& streams, ETrackType kind, const std::string& track, const Names& names) {
    RequireNames(streams, "stream", track);
    for (std::size_t index = 0; index < streams.Size(); ++index) {
        const AVTree* const stream = SubtreeOf(streams.At(index));
        if (!stream) continue;
        const std::string owner = "stream " + streams.At(index).Name() + " of " + track;
        CheckStreamType(*stream, owner);
        CheckStreamInSession(*stream, kind, owner, names);
    }
}

/// A track's number among those of its kind is the stream that it is on the disc, counted from 1.
void CheckTracks(const AVTreeArray& tracks, const ConstAVTreeRef& chain, const Names& names) {
    RequireNames(tracks, kTracks, DescribeChain(chain));
    for (std::size_t index = 0; index < tracks.Size(); ++index) {
        const AVTree* const track = SubtreeOf(tracks.At(index));
        if (!track) continue;
        const std::string owner = "track " + tracks.At(index).Name() + " of " + DescribeChain(chain);
        RequireKind(*track, kTrackTypeField, false, owner);
        RequireKind(*track, kSequenceField, true, owner);
        const std::string kind = StringIn(*track, kTrackTypeField);
        if (!TrackEditor::IsTypeText(kind))
            Refuse(owner + " is of the kind \"" + kind + "\", which a disc does not have (field " +
                   kTrackTypeField + ")");
        std::size_t of_kind = 0;
        for (std::size_t other = 0; other < tracks.Size(); ++other) {
            const AVTree* const tree = SubtreeOf(tracks.At(other));
            if (tree && StringIn(*tree, kTrackTypeField) == kind) ++of_kind;
        }
        const ConstAVTreeRef sequence = track->Lookup(kSequenceField);
        if (const std::optional<double> number = NumberIn(sequence);
            number && !IsWhole(*number, 1, static_cast<double>(of_kind))) {
            Refuse(owner + " is stream " + NumberText(sequence) + " of its kind, of which it has " +
                   std::to_string(of_kind) + " (field " + kSequenceField + ")");
        }
        if (const AVTreeArray* const streams = ArrayOf(track->Lookup(kTrackStreams)))
            CheckStreams(*streams, TrackEditor::TypeOfText(kind), owner, names);
    }
}

/// Each entry point begins a cell, and a cell plays only in the program that it belongs to: the cells before
/// the first entry point that begins a program would be left off the disc, and a chapter starts a program.
/// An entry point of no type, or of one that is no text, begins none.
void CheckPrograms(const AVTreeArray& entry_points, const ConstAVTreeRef& chain, bool is_title) {
    bool in_program = false;
    for (std::size_t index = 0; index < entry_points.Size(); ++index) {
        const AVTree* const entry_point = SubtreeOf(entry_points.At(index));
        if (!entry_point) continue;
        const bool begins_program =
            EntryPointEditor::TypeOfText(StringIn(*entry_point, kEntryKindField)) == EPType::ProgramEntry;
        const std::string owner =
            "entry point " + entry_points.At(index).Name() + " of " + DescribeChain(chain);
        if (!begins_program && !in_program) {
            Refuse(owner +
                   " begins no program, and none begins before it, so that its pictures would be left "
                   "off the disc (field " +
                   kEntryKindField + ")");
        }
        const ConstAVTreeRef chapter = entry_point->Lookup("isPTT");
        if (is_title && !begins_program && chapter.ExistingNode() && NumberIn(chapter).value_or(0) != 0)
            Refuse(owner + " is a chapter, yet begins no program, where a chapter starts (field " +
                   kEntryKindField + ")");
        in_program = in_program || begins_program;
    }
}

void CheckChain(const ConstAVTreeRef& chain, const Names& names) {
    const AVTree* const tree = SubtreeOf(chain);
    if (!tree) return;
    RequireKind(*tree, kDomainField, false, DescribeChain(chain));
    const ConstAVTreeRef domain = tree->Lookup(kDomainField);
    if (domain.ExistingNode() && domain.GetType() == AVTreeNode::Type::String &&
        !PGCEditor::IsDomainText(domain.GetString())) {
        Refuse(DescribeChain(chain) + " lies in the domain \"" + domain.GetString() +
               "\", which a disc does not have (field " + kDomainField + ")");
    }
    if (const AVTreeArray* const entry_points = ArrayOf(tree->Lookup("entryPoint"))) {
        RequireNames(*entry_points, "entry point", DescribeChain(chain));
        for (std::size_t index = 0; index < entry_points->Size(); ++index) {
            const AVTree* const entry_point = SubtreeOf(entry_points->At(index));
            const ConstAVTreeRef type = entry_point ? entry_point->Lookup(kEntryKindField) : ConstAVTreeRef();
            if (type.ExistingNode() && type.GetType() == AVTreeNode::Type::String &&
                !EntryPointEditor::IsTypeText(type.GetString()))
                Refuse("entry point " + entry_points->At(index).Name() + " of " + DescribeChain(chain) +
                       " is of the kind \"" + type.GetString() + "\", which a disc does not have (field " +
                       kEntryKindField + ")");
        }
        CheckPrograms(*entry_points, chain, StringIn(*tree, kDomainField) == kTitlesDomain);
    }
    if (const AVTreeArray* const tracks = ArrayOf(tree->Lookup(kTracks))) CheckTracks(*tracks, chain, names);
    CheckCommands(*tree, chain, names);
}

/// Each part of a film's or a sound's stream of a session is read from the file that it names; the other
/// streams, such as a menu's pictures, are made anew from the project.
void CheckStreamParts(const AVTreeArray& streams, const std::string& session) {
    ForEachSessionStream(
        streams, [&session](const ConstAVTreeRef& stream, const AVTree& file, const AVTree& info) {
            const std::optional<double> type = NumberIn(info.Lookup(kStreamClass));
            if (!type || !IsWhole(*type, 0, 0xFFFFFFFF)) return;
            const eStreamClassType family = FamilyOf(*type);
            if (family != Stream::eStreamClassVideo && family != Stream::eStreamClassAudio) return;
            const AVTreeArray* const parts = ArrayOf(file.Lookup(kSystemStreamParts));
            for (std::size_t index = 0; parts && index < parts->Size(); ++index) {
                const AVTree* const part = SubtreeOf(parts->At(index));
                const AVTree* const reference = part ? SubtreeOf(part->Lookup(kPartFile)) : nullptr;
                if (!part || (reference && NamesAPath(*reference))) continue;
                const std::string name = StringIn(info, kNameField);
                Refuse("part " + std::to_string(index + 1) + " of the stream " +
                       (name.empty() ? stream.Name() : "\"" + name + "\"") + " of the session " + session +
                       " names no file that holds it (field " + FieldPathOf(*part) + "/" + kPartFile + ")");
            }
        });
}

/// A session is read by the version that it holds; a newer one than this build writes is not read.
void CheckSessions(const AVTree& sessions, Names& names) {
    for (std::size_t index = 0; index < sessions.Size(); ++index) {
        const ConstAVTreeRef entry = sessions.At(index);
        names.sessions.insert(entry.Name());
        const AVTree* const tree = SubtreeOf(entry);
        const AVTree* const session = tree ? SubtreeOf(tree->Lookup(kSessionRecord)) : nullptr;
        if (!session) continue;
        const ConstAVTreeRef version = session->Lookup(kSessionVersionField);
        const std::optional<double> number = NumberIn(version);
        // An older session numbers its streams as its own version did, until it is converted.
        const bool is_current = number && *number == Stream::SessionFileEditor::kCurrentVersion;
        const AVTreeArray* const streams = ArrayOf(session->Lookup(kStreams));
        const AVTree* const file = SubtreeOf(session->Lookup(kSessionFile));
        const std::string path = file ? StringIn(*file, kPathField) : "";
        const std::string described = entry.Name() + (path.empty() ? "" : " (\"" + path + "\")");
        if (streams && is_current && !names.upgraded) CheckStreamParts(*streams, described);
        if (streams && is_current && !names.upgraded) {
            std::map<double, std::optional<double>>& numbers = names.stream_numbers[entry.Name()];
            ForEachSessionStream(
                *streams, [&numbers](const ConstAVTreeRef&, const AVTree&, const AVTree& info) {
                    if (const std::optional<double> number = NumberIn(info.Lookup(kStreamUniqueID)))
                        numbers.emplace(*number, NumberIn(info.Lookup(kStreamClass)));
                });
        }
        if (!number || IsWhole(*number, 0, Stream::SessionFileEditor::kCurrentVersion)) continue;
        Refuse("the session " + described + " is of version " + NumberText(version) +
               ", which this deduva does not know, as it reads 0 to " +
               std::to_string(Stream::SessionFileEditor::kCurrentVersion) + " (field " +
               kSessionVersionField + ")");
    }
}

/// The counters from which the project makes the names of new parts.
void CheckUniqueCounts(const AVTree& counters) {
    for (std::size_t index = 0; index < counters.Size(); ++index) {
        const ConstAVTreeRef counter = counters.At(index);
        const std::optional<double> number = NumberIn(counter);
        if (number && !IsWhole(*number, 0, kMostUniqueCount)) {
            Refuse("its counter of the names of new parts " + counter.Name() + " is " + NumberText(counter) +
                   ", where a whole number of at most 4294967294 belongs (field uniqueCounts/" +
                   counter.Name() + ")");
        }
    }
}

/// The values that the project holds as numbers and references, which decide what the other checks read.
void RequireValues(const AVTree& root, bool upgraded) {
    RequireCountsOnDisc(root);
    if (!upgraded) {
        RequireValuesInRange(root);
        RequireFilmsWithinTheirStreams(root);
        RequireTitlesOfDVD(root);
    }
    if (const AVTree* const counters = SubtreeOf(root.Lookup("uniqueCounts"))) CheckUniqueCounts(*counters);
    RequireResolvableReferences(root, upgraded);
    if (!upgraded) RequireSessionVersions(root);
}

/// The names by which the project's parts find its sessions and program chains, each of which it holds once;
/// no chains where the project holds none.
Names NamesOf(const AVTree& root, bool upgraded) {
    Names names;
    names.upgraded = upgraded;
    if (const AVTree* const sessions = SubtreeOf(root.Lookup(kSessions))) CheckSessions(*sessions, names);
    names.all_chains = ArrayOf(root.Lookup(kChains));
    if (!names.all_chains) return names;
    RequireNames(*names.all_chains, "program chain", "the project");
    for (std::size_t index = 0; index < names.all_chains->Size(); ++index)
        names.chains.insert(names.all_chains->At(index).Name());
    return names;
}

/// Each program chain, and the parts that it and the others refer to by name.
void RequireChains(const AVTree& root, const Names& names) {
    for (std::size_t index = 0; index < names.all_chains->Size(); ++index) {
        CheckChain(names.all_chains->At(index), names);
        RequireDeclaredStreams(root, names.all_chains->At(index));
    }
    if (!names.upgraded) RequireWholeParts(root);
    RequireChainReferences(root);
    RequireImageSources(root);
    RequireTitlesInOrder(root);
    RequireMenuCommands(root);
}

/// The streams that the project makes of its own sessions' parts.
void RequireOwnStreams(const AVTree& root, bool upgraded) {
    RequireAssembledStreams(root);
    RequireSubpictureUnits(root);
    RequireMenuStills(root, upgraded);
}

/// The program chain that the disc starts with is one of the project's.
void RequireFirstPlay(const AVTree& root, const Names& names) {
    const AVTree* const manager = SubtreeOf(root.Lookup(kManager));
    const std::string first_play = manager ? StringIn(*manager, kFirstPlayField) : "";
    if (!first_play.empty() && !names.chains.contains(first_play)) {
        Refuse("the disc starts with \"" + first_play + "\", which the project does not hold (field " +
               std::string(kManager) + "/" + kFirstPlayField + ")");
    }
}

}  // namespace

void RequireNames(const AVTreeArray& parts, const char* kind, const std::string& owner) {
    std::set<std::string, std::less<>> names;
    const std::string field = " (field " + FieldPathOf(parts) + ")";
    for (std::size_t index = 0; index < parts.Size(); ++index) {
        const std::string& name = parts.At(index).Name();
        const std::string part = std::string(kind) + " " + std::to_string(index + 1) + " of " + owner;
        if (name.empty()) Refuse(part + " has no name, by which the project finds it" + field);
        if (!names.insert(name).second)
            Refuse(part + " has the name " + name + " of another, by which the project finds that one" +
                   field);
    }
}

std::string DescribeChain(const ConstAVTreeRef& chain) {
    const AVTree* const tree = SubtreeOf(chain);
    const AVTree* const overview = tree ? SubtreeOf(tree->Lookup("overview")) : nullptr;
    const std::string user_name = overview ? StringIn(*overview, "userName") : "";
    return "program chain " + chain.Name() + (user_name.empty() ? "" : " (\"" + user_name + "\")");
}

void RequireSound(const AVTree& root, bool upgraded) {
    RequireValues(root, upgraded);
    const Names names = NamesOf(root, upgraded);
    if (!names.all_chains) return;
    RequireChains(root, names);
    RequireOwnStreams(root, upgraded);
    RequireFirstPlay(root, names);
}

}  // namespace project_check
