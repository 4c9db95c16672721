// The parts of a project that the others find by name, or read their data from, left out of a damaged file or
// emptied: a title's program chain without its title or its pictures, a track's stream without its session,
// a session without the record of its streams or the file that holds them.

#include <string>

#include "core/tree/av_tree.h"
#include "model/project/root/project_check.h"
#include "model/project/root/project_check_values.h"

namespace project_check {
namespace {

// The keys of the project's text that the check reads.
constexpr char kChains[] = "PGC";
constexpr char kTitleField[] = "ttIDReference";
constexpr char kSessionRecord[] = "session";
constexpr char kStreams[] = "StreamFileArray";
constexpr char kSessionFile[] = "SessionFileRef";
constexpr char kSessionPath[] = "Path";
constexpr char kSource[] = "SourcePath";
constexpr char kStreamReference[] = "streamRef";
constexpr char kSessionField[] = "SFRef";

/// A field that holds a text that is not empty.
bool HoldsName(const AVTree& tree, const char* key) {
    const ConstAVTreeRef field = tree.Lookup(key);
    return field.ExistingNode() && field.GetType() == AVTreeNode::Type::String && !field.GetString().empty();
}

/// A program chain of a DVD's titles plays one title, which the disc numbers it by.
void CheckTitleOfChain(const ConstAVTreeRef& chain) {
    const AVTree* const tree = SubtreeOf(chain);
    if (!tree || StringIn(*tree, "domain") != "VTS" || HoldsName(*tree, kTitleField)) return;
    Refuse(DescribeChain(chain) + ", field " + kTitleField +
           ": a program chain of a title set's titles names no title that it plays");
}

/// A title plays pictures: its program chain has a video track that holds a stream of them.
void CheckVideoOfTitle(const ConstAVTreeRef& chain) {
    const AVTree* const tree = SubtreeOf(chain);
    if (!tree || StringIn(*tree, "domain") != "VTS") return;
    const AVTreeArray* const tracks = ArrayOf(tree->Lookup("track"));
    std::string video_track;
    for (std::size_t index = 0; tracks && index < tracks->Size(); ++index) {
        const AVTree* const track = SubtreeOf(tracks->At(index));
        if (!track || StringIn(*track, "trackType") != "VIDEO") continue;
        const AVTreeArray* const streams = ArrayOf(track->Lookup("Stream"));
        if (streams && streams->Size() > 0) return;
        video_track = tracks->At(index).Name();
    }
    if (video_track.empty())
        Refuse(DescribeChain(chain) +
               ", field track: a title's program chain has no video track, which every "
               "title plays");
    Refuse(DescribeChain(chain) + ", field track/" + video_track +
           "/Stream: the video track of a title's program chain holds no stream of pictures to play");
}

/// Each stream of a track is read from the session that its reference names.
void CheckStreamsOfTracks(const ConstAVTreeRef& chain) {
    const AVTree* const tree = SubtreeOf(chain);
    const AVTreeArray* const tracks = tree ? ArrayOf(tree->Lookup("track")) : nullptr;
    for (std::size_t index = 0; tracks && index < tracks->Size(); ++index) {
        const AVTree* const track = SubtreeOf(tracks->At(index));
        const AVTreeArray* const streams = track ? ArrayOf(track->Lookup("Stream")) : nullptr;
        for (std::size_t entry = 0; streams && entry < streams->Size(); ++entry) {
            const AVTree* const stream = SubtreeOf(streams->At(entry));
            if (!stream) continue;
            const AVTree* const reference = SubtreeOf(stream->Lookup(kStreamReference));
            // A reference of another kind than a text is refused for that, with the stream's other fields.
            const ConstAVTreeRef session = reference ? reference->Lookup(kSessionField) : ConstAVTreeRef();
            if (reference && session.ExistingNode() && session.GetType() != AVTreeNode::Type::String)
                continue;
            if (reference && HoldsName(*reference, kSessionField)) continue;
            Refuse((reference ? WhereIn(*reference, kSessionField) : WhereIn(*stream, kStreamReference)) +
                   ": a stream of a track names no session that holds it");
        }
    }
}

/// A session holds the record of its streams; one made from a file names the file that keeps that record.
void CheckSession(const ConstAVTreeRef& entry) {
    const std::string path = std::string("field ") + kSessions + "/" + entry.Name();
    const AVTree* const tree = SubtreeOf(entry);
    const AVTree* const session = tree ? SubtreeOf(tree->Lookup(kSessionRecord)) : nullptr;
    if (!session) Refuse(path + "/" + kSessionRecord + ": a session holds no record of its streams");
    if (!ArrayOf(session->Lookup(kStreams)))
        Refuse(WhereIn(*session, kStreams) + ": a session holds no list of its streams");
    const AVTree* const reference = SubtreeOf(session->Lookup(kSessionFile));
    // A session of the project's own, such as a menu's, refers to no file: its reference is empty.
    const bool from_file = session->Lookup(kSource).ExistingNode() || (reference && reference->Size() > 0);
    if (!from_file) return;
    if (!reference) Refuse(WhereIn(*session, kSessionFile) + ": a session read from a file names no file");
    if (!HoldsName(*reference, kSessionPath))
        Refuse(WhereIn(*reference, kSessionPath) + ": a session read from a file gives no path to it");
}

}  // namespace

void RequireWholeParts(const AVTree& root) {
    if (const AVTree* const sessions = SubtreeOf(root.Lookup(kSessions))) {
        for (std::size_t index = 0; index < sessions->Size(); ++index) CheckSession(sessions->At(index));
    }
    const AVTreeArray* const chains = ArrayOf(root.Lookup(kChains));
    for (std::size_t index = 0; chains && index < chains->Size(); ++index) {
        if (IsDVDProject(root)) CheckTitleOfChain(chains->At(index));
        CheckVideoOfTitle(chains->At(index));
        CheckStreamsOfTracks(chains->At(index));
    }
}

}  // namespace project_check
