/*
 * Manages the media file, thumbnail and chapter points of one stream. File specs are turned into
 * references against the session's location, which GetSessionFile reaches through the parents, and
 * references are resolved against the same location. The chapter methods share one binary search
 * and depend on the points being sorted by time.
 */
#include "model/streams/session/stream_file_editor.h"

#include "core/editors/editor_algorithms.h"
#include "core/editors/editor_prototype.h"
#include "core/editors/tree_holder.h"
#include "model/project/filerefs/file_ref.h"
#include "model/streams/mpeg/mpeg_map_editor.h"
#include "model/streams/session/session_file_editor.h"

namespace Stream {
namespace {

using ChapterPointArray = EditorArray<ChapterPointEditor>;

const EditorPrototypes<StreamFileEditor> kPrototypes;

// Gives the index of the first point not before `time`. With points at 1, 5 and 9, time 5 gives 1
// and time 10 gives 3, the size. Both sides carry the caller's tolerance.
std::uint32_t CountBefore(const ChapterPointArray& points, FuzzyTime time) {
    return PartitionPoint(points, [&](const ChapterPointEditor& point) {
        return FuzzyTime{point.GetTime(), time.tolerance} < time;
    });
}

// The index may equal the size, as CountBefore returns that when all points are earlier.
bool IsAt(const ChapterPointArray& points, std::uint32_t index, FuzzyTime time) {
    return index < points.Size() && FuzzyTime{points[index].GetTime(), time.tolerance} == time;
}

ChapterPointEditor PointOrNone(const ChapterPointArray& points, std::uint32_t index) {
    return index < points.Size() ? points[index] : ChapterPointEditor();
}

}  // namespace

// The direct parent is the array of streams, so the session is one level further up.
SessionFileEditor StreamFileEditor::GetSessionFile() const {
    return GetParentBase().ParentAs<SessionFileEditor>();
}

FileSpec StreamFileEditor::SessionFileSpec() const { return GetSessionFile().GetSessionFileSpec(); }

// Wraps the base's map so that edits to it bypass the undo record.
MPEGMapEditor StreamFileEditor::GetMPEGMap() const { return WithoutUndo(StreamFileEditorBase::GetMPEGMap()); }

eStreamClassType StreamFileEditor::Family() const {
    return StreamFamily(GetStreamInfo().GetStreamClassType());
}

FileRef StreamFileEditor::GetFileRef() const {
    return HasSystemStreamParts() ? GetSystemStreamParts().Front().GetFile() : FileRef();
}

void StreamFileEditor::SetFileRef(const FileRef& file) const {
    // The old parts go last, since `file` may belong to one of them.
    const auto parts = GetSystemStreamParts();
    // With two old parts the array grows to three, and deleting index 0 twice leaves just the new
    // one.
    parts.Append().SetFile(file);
    while (parts.Size() > 1) parts.Delete(0);
}

void StreamFileEditor::SetFileSpec(const FileSpec& file) const {
    const AVTreeHolder scratch;
    SetFileRef(FileRef(scratch.get(), file, SessionFileSpec()));
}

// Each part is resolved against the session's location before comparing, until one matches. Specs
// that differ can still match if they lead to the same file.
SystemStreamPartEditor StreamFileEditor::FindSystemStreamPart(const std::string& path) const {
    const FileSpec wanted(path);
    return FirstIf(FindSystemStreamParts(), [&](const SystemStreamPartEditor& part) {
        const FileSpec file = part.GetFile().Resolve(SessionFileSpec());
        return file == wanted || file.IsSameFileAs(wanted);
    });
}

// The base is set on each call, which lets GetThumbFileSpec resolve without passing one.
FileRef StreamFileEditor::GetThumbFile() const {
    const FileRef file = StreamFileEditorBase::GetThumbFile();
    file.SetBase(SessionFileSpec());
    return file;
}

FileSpec StreamFileEditor::GetThumbFileSpec() const { return GetThumbFile().Resolve(); }

void StreamFileEditor::SetThumbFileSpec(const FileSpec& file) const {
    const AVTreeHolder scratch;
    SetThumbFile(FileRef(scratch.get(), file, SessionFileSpec()));
}

void StreamFileEditor::SetThumbFileBase(const FileRef& file) const {
    SetThumbFile(file);
    // The base is set after storing and on the stored reference, so `file` itself is not rebased.
    FindThumbFile().SetBase(SessionFileSpec());
}

bool StreamFileEditor::IsThumbFileEmpty() const { return FindThumbFile().Empty(); }

void StreamFileEditor::ClearThumbFile() const { SetThumbFile(FileRef()); }

ChapterPointEditor StreamFileEditor::GetChapterPointAtOrAfter(FuzzyTime time) const {
    const ChapterPointArray points = FindChapterPoints();
    return PointOrNone(points, CountBefore(points, time));
}

// A point that matches `time` within the tolerance is skipped: with points at 1, 5 and 9, time 5
// gives the one at 9.
ChapterPointEditor StreamFileEditor::GetChapterPointAfter(FuzzyTime time) const {
    const ChapterPointArray points = FindChapterPoints();
    const std::uint32_t index = CountBefore(points, time);
    return PointOrNone(points, IsAt(points, index, time) ? index + 1 : index);
}

// Inserting at the search index keeps the points sorted. A point already within the tolerance is
// returned with its own time unchanged.
ChapterPointEditor StreamFileEditor::GetOrAddChapterPoint(FuzzyTime time) const {
    const ChapterPointArray points = GetChapterPoints();
    const std::uint32_t index = CountBefore(points, time);
    if (!IsAt(points, index, time)) points.Insert(index).SetTime(time.time);
    return points[index];
}

}  // namespace Stream
