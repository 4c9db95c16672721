/*
 * Keeps one record per stream and VOB, and the session's stream files that belong to them. A
 * record and its stream file come into being together when a parser first asks for the stream;
 * finishing completes or removes them and only then gives out ids, after which source parts can be
 * attached. The session's size, last id and version are noted at construction, so that a rollback
 * can restore them at any point.
 */
#include "mpegparse/map/map_recorder.h"

#include "core/tree/av_tree.h"
#include "core/util/string_printf.h"
#include "model/project/filerefs/file_ref.h"
#include "mpegparse/map/audio_records.h"
#include "mpegparse/map/video_record.h"

namespace {

constexpr std::uint32_t kPrivateAudioIndex = 5;

struct StreamKind {
    Stream::eStreamClassType class_type;
    std::uint32_t suggested_index;
};

StreamKind KindOf(StreamKey key) {
    const std::uint32_t id = key.stream_id;
    // The index is the offset within the range of ids, so the first video stream gets 0 and the
    // second 1. All private audio shares one fixed index.
    if (stream_id::IsVideo(id)) return {Stream::eStreamClassMPEGMap, id - stream_id::kVideo};
    if (stream_id::IsAudio(id)) return {Stream::eStreamClassAudioMPEGMap, id - stream_id::kAudio};
    if (substream_id::IsAC3(key.substream_id)) return {Stream::eStreamClassAudioAC3Map, kPrivateAudioIndex};
    return {Stream::eStreamClassAudioPCMMap, kPrivateAudioIndex};
}

std::unique_ptr<StreamRecord> MakeRecord(StreamKey key, const Stream::StreamFileEditor& stream_file,
                                         MultiplexState& multiplex) {
    if (stream_id::IsVideo(key.stream_id)) return std::make_unique<VideoRecord>(stream_file, multiplex);
    if (stream_id::IsAudio(key.stream_id)) return std::make_unique<MPEGAudioRecord>(stream_file, multiplex);
    return std::make_unique<PrivateAudioRecord>(stream_file, multiplex);
}

}  // namespace

MapRecorder::MapRecorder(const Stream::SessionFileEditor& session)
    : session_(session),
      first_new_stream_(session.GetStreamFileArray().Size()),
      last_id_before_(session.GetLastUniqueID()),
      version_before_(session.GetCurrentVersion()) {
    // The old version has already been saved by the initializers above, which run before this
    // body.
    session_.SetCurrentVersion(Stream::SessionFileEditor::kCurrentVersion);
}

StreamRecord& MapRecorder::GetStreamRecord(StreamKey key) {
    // The VOB id is part of the key, so the same stream id in a later VOB gets a record and stream
    // file of its own.
    std::unique_ptr<StreamRecord>& record = records_[{multiplex_.VOBId(), key}];
    if (!record) record = MakeRecord(key, NewStreamFile(key), multiplex_);
    return *record;
}

PrivateAudioRecord& MapRecorder::GetSubstreamRecord(std::uint8_t id) {
    // The cast holds because `MakeRecord` builds a `PrivateAudioRecord` for every id that is
    // neither video nor MPEG audio.
    return static_cast<PrivateAudioRecord&>(GetStreamRecord({stream_id::kPrivate1, id}));
}

void MapRecorder::OnDSI(const DSI_GI& dsi) {
    // The multiplex state has to see every DSI, so its call stands first, where the second test
    // cannot short-circuit it. A first reference picture that ends at address 0 means that the
    // VOBU holds no video.
    if (multiplex_.OnDSI(dsi) && dsi.reference_end_addresses[0] == 0)
        static_cast<VideoRecord&>(GetStreamRecord({stream_id::kVideo, 0})).OnVOBUWithoutVideo();
}

Stream::StreamFileEditor MapRecorder::NewStreamFile(StreamKey key) const {
    Stream::StreamFileEditor stream_file = session_.NewStreamFileWithNextID();

    const Stream::MPEGMapEditor map = stream_file.GetMPEGMap();
    map.SetStreamID(key.stream_id);
    map.SetSubstreamID(key.substream_id);
    map.SetVOBID(multiplex_.VOBId());

    const StreamKind kind = KindOf(key);
    const Stream::StreamInfoEditor info = stream_file.GetStreamInfoEditor();
    // VOB 1 with stream 0xE0 and sub-stream 0 is named "V0001e000".
    info.SetName(StringPrintf("V%04x%02x%02x", multiplex_.VOBId(), key.stream_id, key.substream_id));
    info.SetFileType(Stream::eStreamFileType::MPEGMap);
    info.SetStreamClassType(kind.class_type);
    info.SetSuggestedIndex(kind.suggested_index);
    return stream_file;
}

void MapRecorder::Finish(const FinishOptions& options) {
    for (const auto& [key, record] : records_) {
        // The record of a removed stream file stays in `records_`, so later loops have to test
        // `HasEntries` before they touch its stream file.
        record->HasEntries() ? record->Finish(options) : RemoveStreamFile(*record);
    }
    // Numbering waits until the empty streams are gone, which leaves no holes: if the last id was
    // 7 and one of three new streams is dropped, the others become 8 and 9.
    NumberNewStreams();
}

void MapRecorder::RemoveStreamFile(const StreamRecord& record) const {
    session_.GetStreamFileArray().Delete(record.StreamFile().Index());
}

void MapRecorder::NumberNewStreams() const {
    const Stream::StreamFileArray stream_files = session_.GetStreamFileArray();
    std::uint32_t id = last_id_before_;
    for (std::uint32_t index = first_new_stream_; index < stream_files.Size(); ++index)
        stream_files[index].GetStreamInfoEditor().SetUniqueID(++id);
    session_.SetLastUniqueID(id);
}

void MapRecorder::AttachSourceParts(std::span<const SourcePart> parts, std::uint32_t modified_date,
                                    bool always_append) const {
    // The code below reads the first part for its default date, so the list must not be empty
    // there.
    if (parts.empty()) return;
    const FileSpec base = session_.GetSessionFileSpec();
    for (const auto& [key, record] : records_) {
        if (!record->HasEntries()) continue;
        const Stream::StreamFileEditor& stream_file = record->StreamFile();
        stream_file.GetStreamInfoEditor().SetAssetModDate(
            modified_date != 0 ? modified_date : FileSpec(parts.front().path).ModifiedDate());
        for (const auto& [path, from, to] : parts) {
            Stream::SystemStreamPartEditor part;
            // When this lookup is skipped or finds nothing, `part` is not valid and a new one is
            // appended. Otherwise the found part gets the new file and range, so attaching the
            // same file twice does not add it twice.
            if (!always_append) part = stream_file.FindSystemStreamPart(path);
            if (!part.IsValid()) part = stream_file.GetSystemStreamParts().Append();
            AVTree reference;
            part.SetFile(FileRef(&reference, path, base));
            part.SetFrom(from);
            part.SetTo(to);
        }
    }
}

void MapRecorder::RollBack() {
    if (!session_.IsValid()) return;
    // Deleting from the end leaves the indices of the earlier files alone. Running this a second
    // time changes nothing, which callers with nested error handling depend on.
    const Stream::StreamFileArray stream_files = session_.GetStreamFileArray();
    while (stream_files.Size() > first_new_stream_) stream_files.Delete(stream_files.Size() - 1);
    session_.SetLastUniqueID(last_id_before_);
    session_.SetCurrentVersion(version_before_);
}
