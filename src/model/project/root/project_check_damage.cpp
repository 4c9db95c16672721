// The parts of a project that the others find by name, or read their data from, left out of a damaged file or
// emptied: a title's program chain without its title or its pictures, a track's stream without its session,
// a session without the record of its streams or the file that holds them.

#include <cmath>
#include <set>
#include <string>

#include "core/editors/editor_kind.h"
#include "core/editors/field_descriptor.h"
#include "core/tree/av_tree.h"
#include "model/project/root/project_check.h"
#include "model/project/root/project_check_values.h"
#include "schema/deduva/zr.h"

namespace project_check {
namespace {

// The keys of the project's text that the check reads.
constexpr char kSource[] = "SourcePath";

/// A field that holds a text that is not empty.
bool HoldsName(const AVTree& tree, const char* key) {
    const ConstAVTreeRef field = tree.Lookup(key);
    return field.ExistingNode() && field.GetType() == AVTreeNode::Type::String && !field.GetString().empty();
}

/// A program chain of a DVD's titles plays one title, which the disc numbers it by; an empty name is none.
void CheckTitleOfChain(const ConstAVTreeRef& chain) {
    const AVTree* const tree = SubtreeOf(chain);
    // A chain that an older version made may leave its title to be found by the upgrade, without the field.
    if (!tree || StringIn(*tree, kDomainField) != kTitlesDomain ||
        !tree->Lookup(kTitleField).ExistingNode() || HoldsName(*tree, kTitleField))
        return;
    Refuse(DescribeChain(chain) + ", field " + kTitleField +
           ": a program chain of a title set's titles names no title that it plays");
}

/// A title plays pictures: its program chain has a video track that holds a stream of them.
void CheckVideoOfTitle(const ConstAVTreeRef& chain) {
    const AVTree* const tree = SubtreeOf(chain);
    if (!tree || StringIn(*tree, kDomainField) != kTitlesDomain) return;
    const AVTreeArray* const tracks = ArrayOf(tree->Lookup(kTracks));
    std::string video_track;
    for (std::size_t index = 0; tracks && index < tracks->Size(); ++index) {
        const AVTree* const track = SubtreeOf(tracks->At(index));
        if (!track || StringIn(*track, kTrackTypeField) != "VIDEO") continue;
        const AVTreeArray* const streams = ArrayOf(track->Lookup(kTrackStreams));
        if (streams && streams->Size() > 0) return;
        video_track = tracks->At(index).Name();
    }
    if (video_track.empty())
        Refuse(DescribeChain(chain) + ", field " + kTracks +
               ": a title's program chain has no video track, which every title plays");
    Refuse(DescribeChain(chain) + ", field " + kTracks + "/" + video_track + "/" + kTrackStreams +
           ": the video track of a title's program chain holds no stream of pictures to play");
}

/// Each stream of a track is read from the session that its reference names.
void CheckStreamsOfTracks(const ConstAVTreeRef& chain) {
    ForEachTrackStream(chain, [](const TrackStream& at) {
        const AVTree* const reference = SubtreeOf(at.stream.Lookup(kStreamReference));
        // A reference of another kind than a text is refused for that, with the stream's other fields.
        const ConstAVTreeRef session = reference ? reference->Lookup(kSessionField) : ConstAVTreeRef();
        if (reference && session.ExistingNode() && session.GetType() != AVTreeNode::Type::String) return;
        if (reference && HoldsName(*reference, kSessionField)) return;
        Refuse((reference ? WhereIn(*reference, kSessionField) : WhereIn(at.stream, kStreamReference)) +
               ": a stream of a track names no session that holds it");
    });
}

/// The sessions that the tracks of the program chains play streams of.
std::set<std::string, std::less<>> SessionsPlayed(const AVTree& root) {
    std::set<std::string, std::less<>> played;
    ForEachTrackStream(root, [&played](const TrackStream& at) {
        if (const AVTree* const reference = SubtreeOf(at.stream.Lookup(kStreamReference)))
            played.insert(StringIn(*reference, kSessionField));
    });
    return played;
}

/// A session holds the record of its streams; one made from a file names the file that keeps that record.
void CheckSession(const ConstAVTreeRef& entry, const std::set<std::string, std::less<>>& played) {
    const AVTree* const tree = SubtreeOf(entry);
    const AVTree* const session = tree ? SubtreeOf(tree->Lookup(kSessionRecord)) : nullptr;
    // A menu's session holds its menu, and the record of its streams once they are made.
    if (!session && played.contains(entry.Name()) && !(tree && tree->Lookup(kMenu).ExistingNode())) {
        Refuse(std::string("field ") + kSessions + "/" + entry.Name() + "/" + kSessionRecord +
               ": a session whose streams a track plays holds no record of them");
    }
    if (!session) return;
    const AVTree* const reference = SubtreeOf(session->Lookup(kSessionFile));
    // A session of the project's own, such as a menu's, refers to no file: its reference is empty.
    const bool from_file = session->Lookup(kSource).ExistingNode() || (reference && reference->Size() > 0);
    if (!from_file) return;
    if (!reference) Refuse(WhereIn(*session, kSessionFile) + ": a session read from a file names no file");
    if (!HoldsName(*reference, kPathField))
        Refuse(WhereIn(*reference, kPathField) + ": a session read from a file gives no path to it");
}

using AVTreeNode::Type;

/// What a field of the type holds, as the refusal names it.
const char* KindOfValue(Type type) {
    switch (type) {
        case Type::Bool: return "true or false";
        case Type::Int:
        case Type::Int64: return "a whole number";
        case Type::Double: return "a number";
        case Type::String: return "a text";
        case Type::Tree: return "a tree of fields";
        default: return "a list";
    }
}

/// A value as the refusal shows it, a long text cut short.
std::string ValueText(const ConstAVTreeRef& value) {
    constexpr std::size_t kShown = 40;
    switch (value.GetType()) {
        case Type::Bool: return value.GetInt64() != 0 ? "true" : "false";
        case Type::Int:
        case Type::Int64: return NumberText(static_cast<double>(value.GetInt64()));
        case Type::Double: return NumberText(value.GetDouble());
        case Type::String: {
            const std::string& text = value.GetString();
            return "\"" + (text.size() > kShown ? text.substr(0, kShown) + "..." : text) + "\"";
        }
        case Type::Tree: return "a tree of fields";
        default: return "a list";
    }
}

bool IsWholeNumber(Type type) { return type == Type::Int || type == Type::Int64; }

/// Whether a value reads as a field of the type `declared` without losing what it holds. A part of fixed
/// fields reads a text, or true or false, where a number belongs, a number where true or false does, and a
/// real number where a whole number does as the field's default. The file holds a number written with a point
/// or a minus sign as a real number, and the project writes a whole number as digits alone.
bool ReadsAs(Type declared, const ConstAVTreeRef& value) {
    if (declared == Type::Bool) return value.GetType() == Type::Bool;
    if (IsWholeNumber(declared) && value.GetType() == Type::Double) return false;
    const bool number = IsWholeNumber(declared) || declared == Type::Double;
    return !number || (value.GetType() != Type::String && value.GetType() != Type::Bool);
}

/// What belongs where a field holds a value that it does not read as, as the refusal says it: a whole number
/// that the file holds as a real number is told how a whole number is written.
std::string WhatBelongs(Type declared, const ConstAVTreeRef& value) {
    const bool whole = IsWholeNumber(declared) && value.GetType() == Type::Double &&
                       value.GetDouble() == std::trunc(value.GetDouble());
    return std::string(KindOfValue(declared)) + (whole ? " of 0 or more, written without a point," : "");
}

/// A member of a list of values that it does not read as, as a field of one value.
void CheckMembersAsValues(const AVTreeMultiNode& members, Type declared) {
    for (const ConstAVTreeRef member : members) {
        if (!member.ExistingNode() || (!member.IsMultiNode() && ReadsAs(declared, member))) continue;
        Refuse(Where(*member.ExistingNode()) + ": the field holds " + ValueText(member) + ", where " +
               WhatBelongs(declared, member) + " belongs");
    }
}

/// A member of a list or a set of parts is a tree of fields, which the schema reads as an empty part where
/// it holds a value.
void CheckMembersAsParts(const AVTreeMultiNode& members, const EditorClass& of) {
    if (!of.traits) return;
    for (const ConstAVTreeRef member : members) {
        if (member.IsMultiNode() || !member.ExistingNode() || !of.Child(member.Name()).kind) continue;
        Refuse(Where(*member.ExistingNode()) + ": the field holds " + ValueText(member) + ", where " +
               KindOfValue(Type::Tree) + " belongs");
    }
}

/// A number of a part is no text, true or false no other number, a whole number no real number, and a tree of
/// fields no single value: the schema reads a text where a number belongs, a number where true or false
/// does, or a real number where a whole number does, as the field's default, and a value where a tree
/// belongs as an empty tree, so that a disc made of it would lose what the field held. The members of a
/// list of values are held to the same. A whole number of another width, or one where a real number
/// belongs, is read as it stands.
void CheckKindsOfFields(const AVTree& part, const EditorKind& kind) {
    for (const ConstAVTreeRef child : part) {
        const FieldDescriptor* const field = kind.FindField(child.Name());
        if (!field || !child.ExistingNode()) continue;
        const FieldDeclaration& declared = field->Declaration();
        const bool scalar = declared.shape == FieldShape::Scalar;
        // A set is kept as a tree of its members, by their names.
        const bool tree = declared.shape == FieldShape::Tree || declared.shape == FieldShape::Set;
        const Type belongs = scalar ? declared.value_type : tree ? Type::Tree : Type::Array;
        const bool holds_container = child.IsMultiNode();
        const bool fits = scalar ? holds_container || ReadsAs(belongs, child)
                                 : holds_container && (belongs == Type::Tree) == child.IsTree();
        if (!fits) {
            Refuse(Where(*child.ExistingNode()) + ": the field holds " + ValueText(child) + ", where " +
                   WhatBelongs(belongs, child) + " belongs");
        }
        if (declared.shape == FieldShape::ScalarArray && holds_container)
            CheckMembersAsValues(child.AsMultiNode(), declared.value_type);
        else if (!scalar)
            CheckMembersAsParts(child.AsMultiNode(), EditorClass::Of(*field));
    }
}

}  // namespace

void RequireWholeParts(const AVTree& root) {
    ForEachPart(root, Deduva::ZREditorBase::Schema().Class(), CheckKindsOfFields);
    const AVTreeArray* const chains = ArrayOf(root.Lookup(kChains));
    if (const AVTree* const sessions = SubtreeOf(root.Lookup(kSessions))) {
        const std::set<std::string, std::less<>> played = SessionsPlayed(root);
        for (std::size_t index = 0; index < sessions->Size(); ++index)
            CheckSession(sessions->At(index), played);
    }
    for (std::size_t index = 0; chains && index < chains->Size(); ++index) {
        if (IsDVDProject(root)) CheckTitleOfChain(chains->At(index));
        CheckVideoOfTitle(chains->At(index));
        CheckStreamsOfTracks(chains->At(index));
    }
}

}  // namespace project_check
