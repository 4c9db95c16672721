/*
 * Adds streams to a loaded session, either from media files or as new ones without a file, and
 * takes them out again unless `Commit` is called. Files that need a map go through
 * `MPEGMapBuilder`, which makes the stream files itself; the other ways make one stream file at a
 * time, then give it its identifier, name, class and index. Each stream added is also collected in
 * `streams_`, which `Commit` hands over. Rollback relies on new stream files standing behind the
 * old ones in the session's array.
 */
#include "sessions/session_import.h"

#include <algorithm>
#include <set>

#include "core/errors/session_messages.h"
#include "core/errors/trace.h"
#include "core/util/path_strings.h"
#include "mpegparse/map/mpeg_map_builder.h"
#include "sessions/dvd_base_session.h"

using namespace Stream;

namespace {

constexpr int kNameCounterDigits = 3;

[[noreturn]] void Refuse() { QK_X::ThrowDVDErr(msg::kUnsupportedMediaCode); }

SessionFileEditor Loaded(DVDBaseSession& session) {
    session.Load();
    return session.GetSessionFile();
}

bool NeedsMap(eStreamFileType file_type, eStreamClassType class_type) {
    if (file_type == eStreamFileType::MPEGSystem || file_type == eStreamFileType::MPEGMap) return true;
    return file_type == eStreamFileType::Elementary &&
           (class_type == eStreamClassMPEGVideo || class_type == eStreamClassMPEGMap);
}

// Both class tests are ranges over the enumeration, so an enumerator placed between the bounds is
// accepted too, and moving a bound changes what `Import` takes.
bool IsStillOrAudioFile(eStreamFileType file_type, eStreamClassType class_type) {
    return file_type == eStreamFileType::Elementary &&
           ((class_type >= eStreamClassStill && class_type <= eStreamClassStillMPEG) ||
            (class_type >= eStreamClassAudioWAV && class_type <= eStreamClassAudioAIFF));
}

/// Whatever format a movie file holds, only the platform decoders can get at it.
eStreamClassType ClassInSession(const StreamInfoEditor& found) {
    const eStreamClassType family = StreamFamily(found.GetStreamClassType());
    const bool in_movie =
        found.GetFileType() == eStreamFileType::AVI || found.GetFileType() == eStreamFileType::QuickTime;
    const bool is_track = family == eStreamClassVideo || family == eStreamClassAudio;
    // A video track in an AVI file becomes plain `eStreamClassVideo`, whatever its exact class;
    // the same track in another file type keeps its class.
    return in_movie && is_track ? family : found.GetStreamClassType();
}

}  // namespace

// The initialisers run in the order of the members: `Loaded` loads the session before its streams
// are counted. `old_last_id_` is noted before the counter is raised below, so a rollback brings
// back the stored value, even one that lags.
SessionImport::SessionImport(DVDBaseSession& session)
    : session_(session),
      editor_(Loaded(session)),
      old_count_(editor_.GetStreamFileArray().Size()),
      old_last_id_(editor_.GetLastUniqueID()) {
    // Some stored sessions have a counter that lags behind their streams.
    if (LargestID() > old_last_id_) editor_.SetLastUniqueID(LargestID());
}

SessionImport::~SessionImport() {
    if (committed_) return;
    try {
        RollBack();
    } catch (const std::exception& error) {
        // An exception that left a destructor would end the program, so it is only printed.
        DebugPrintf("Exception in ~SessionImport(): %s\n", error.what());
    }
}

std::list<DVDStream> SessionImport::Commit() {
    committed_ = true;
    return std::move(streams_);
}

void SessionImport::RollBack() {
    // Our own stream objects go first, before the session's data for them is dropped. The loop
    // then deletes from the back until the old count is reached, reading each identifier while its
    // stream file still exists.
    streams_.clear();
    const auto files = editor_.GetStreamFileArray();
    while (files.Size() > old_count_) {
        session_.SetStreamData(files.Back().GetStreamInfo().GetUniqueID(), nullptr);
        files.Delete(files.Size() - 1);
    }
    if (editor_.GetLastUniqueID() != old_last_id_) editor_.SetLastUniqueID(old_last_id_);
}

void SessionImport::Import(const FileSpec& file, eStreamFileType file_type, eStreamClassType class_type,
                           const Tickler& tickler) {
    if (NeedsMap(file_type, class_type)) return ImportStreamFiles(file, tickler);
    if (!IsStillOrAudioFile(file_type, class_type)) Refuse();
    NewStreamFile(UniqueStreamName(file.LeafName()), file_type, class_type).UpdateStreamInfo(file);
}

void SessionImport::ImportStreamFiles(const FileSpec& file, const Tickler& tickler) {
    const auto files = editor_.GetStreamFileArray();
    const std::uint32_t first = files.Size();
    const std::uint32_t last_id = editor_.GetLastUniqueID();
    // The array size and the counter are read before this call, since the streams it adds are told
    // apart by position alone: those from `first` on are new.
    MPEGMapBuilder(editor_).Build(file, tickler);
    const std::uint32_t count = files.Size() - first;
    if (count == 0) Refuse();

    // The identifiers begin after a gap, as in all the projects that name such streams.
    const std::uint32_t first_id = last_id + count;
    for (std::uint32_t i = 0; i < count; ++i) files[first + i].GetStreamInfo().SetUniqueID(first_id + i);
    editor_.SetLastUniqueID(first_id + count - 1);
    for (std::uint32_t i = 0; i < count; ++i) streams_.push_back(session_.CreateStream(first_id + i));
}

void SessionImport::ImportStreamInfos(const FileSpec& file, const EditorArray<StreamInfoEditor>& infos,
                                      const Tickler& tickler) {
    // One offset serves all the infos, so the differences between their identifiers are kept. It
    // is settled before any stream is added.
    const std::uint32_t id_offset = DecoderIDOffset(infos);
    for (const StreamInfoEditor& found : infos) {
        const eStreamFileType type = found.GetFileType();
        if (type == eStreamFileType::MPEGMap) {
            ImportStreamFiles(file, tickler);
        } else if (type >= eStreamFileType::Elementary && type <= eStreamFileType::MPEGTransport) {
            ImportStreamInfo(file, found, id_offset);
        } else {
            Refuse();
        }
    }
}

void SessionImport::ImportStreamInfo(const FileSpec& file, const StreamInfoEditor& found,
                                     std::uint32_t id_offset) {
    const std::uint32_t id = found.GetUniqueID() + id_offset;
    if (editor_.HasStreamID(id)) Refuse();
    const std::uint32_t last_id = std::max(editor_.GetLastUniqueID(), id);
    // Taken before the new stream file exists, which would otherwise be among those looked
    // through.
    const std::uint32_t suggested_index = NextSuggestedIndex(found.GetStreamClassType());

    const StreamFileEditor stream_file = editor_.NewStreamFile(id);
    editor_.SetLastUniqueID(last_id);
    // This brings in the whole of the found info, its identifier and class included, so the values
    // that hold for this session must be set after it.
    stream_file.SetStreamInfo(found);
    const StreamInfoEditor info = stream_file.GetStreamInfo();
    info.SetUniqueID(id);
    info.SetDecoderIDOffset(id_offset);
    info.SetStreamClassType(ClassInSession(found));
    info.SetSuggestedIndex(suggested_index);
    if (info.GetName().empty()) info.SetName(UniqueStreamName(file.LeafName()));

    streams_.emplace_back(session_.CreateStream(id)).UpdateStreamInfo(file);
}

void SessionImport::NewStream(eStreamFileType file_type, eStreamClassType class_type) {
    const std::string name = session_.GetSessionFileSpec().BaseName();
    const DVDStream& stream = NewStreamFile(name, file_type, class_type);
    // The identifier is known only once the stream is made, hence the second naming: a session
    // file with the base name "film" and a stream 5 give "film_5".
    stream.SetName(name + "_" + std::to_string(stream.ID()));
}

const DVDStream& SessionImport::NewStreamFile(const std::string& name, eStreamFileType file_type,
                                              eStreamClassType class_type) {
    const std::uint32_t suggested_index = NextSuggestedIndex(class_type);
    const std::uint32_t id = session_.NewUniqueID();
    const StreamInfoEditor info = editor_.NewStreamFile(id).GetStreamInfo();
    info.SetName(name);
    info.SetFileType(file_type);
    info.SetStreamClassType(class_type);
    info.SetSuggestedIndex(suggested_index);
    info.SetDecoderIDOffset(id);
    // The reference stays good while more streams are added, as a `std::list` does not move its
    // elements.
    return streams_.emplace_back(session_.CreateStream(id));
}

std::uint32_t SessionImport::LargestID() const {
    std::uint32_t largest = 0;
    for (const StreamFileEditor& stream : editor_.GetStreamFileArray()) {
        largest = std::max(largest, stream.GetStreamInfo().GetUniqueID());
    }
    return largest;
}

// The number of old streams is tried first. With two of them, found identifiers 1 and 2 become 3
// and 4; if the session has a 3 already and its largest is 7, the offset is 8 and they become 9
// and 10.
std::uint32_t SessionImport::DecoderIDOffset(const EditorArray<StreamInfoEditor>& infos) const {
    for (const StreamInfoEditor& found : infos) {
        if (editor_.HasStreamID(found.GetUniqueID() + old_count_)) return LargestID() + 1;
    }
    return old_count_;
}

// Each family is numbered by itself from 1: beside videos 1 and 2 and an audio stream 1, the next
// audio stream gets 2.
std::uint32_t SessionImport::NextSuggestedIndex(eStreamClassType class_type) const {
    std::uint32_t next = 1;
    for (const StreamFileEditor& stream : editor_.GetStreamFileArray()) {
        const StreamInfoEditor info = stream.GetStreamInfo();
        if (StreamFamily(info.GetStreamClassType()) != StreamFamily(class_type)) continue;
        if (info.GetSuggestedIndex() > next) break;
        if (info.GetSuggestedIndex() == next) ++next;
    }
    return next;
}

std::string SessionImport::UniqueStreamName(const std::string& name) const {
    std::set<std::string> taken;
    for (const StreamFileEditor& stream : editor_.GetStreamFileArray()) {
        taken.insert(stream.GetStreamInfo().GetName());
    }
    std::string candidate = name;
    for (std::int32_t counter = 1; taken.contains(candidate); ++counter) {
        // Each try starts from the name as given, not from the last candidate, so the counters do
        // not pile up.
        candidate = MakeNumberedFileName(name, counter, kNameCounterDigits);
    }
    return candidate;
}
