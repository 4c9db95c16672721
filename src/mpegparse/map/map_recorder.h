#pragma once

#include <map>
#include <memory>
#include <span>
#include <string>

#include "core/media/stream_id.h"
#include "model/streams/session/session_file_editor.h"
#include "mpegparse/map/stream_record.h"

class PrivateAudioRecord;

/// The stream files that one input adds to a session, each with the record that fills it.
class MapRecorder {
public:
    struct SourcePart {
        std::string path;  ///< Absolute, or relative to the session file's folder.
        std::uint64_t from = 0;
        std::uint64_t to = 0;
    };

    explicit MapRecorder(const Stream::SessionFileEditor& session);

    MultiplexState& Multiplex() { return multiplex_; }

    // The record of a stream in the current VOB. The first use adds its stream file.
    StreamRecord& GetStreamRecord(StreamKey key);
    /// For an AC-3 or LPCM sub-stream.
    PrivateAudioRecord& GetSubstreamRecord(std::uint8_t id);

    void OnDSI(const DSI_GI& dsi);

    /// Completes the maps, drops the streams that got no entry, and numbers the rest.
    void Finish(const FinishOptions& options);
    /// Unless `always_append`, a part that lies in the same file as one already there takes its place.
    void AttachSourceParts(std::span<const SourcePart> parts, std::uint32_t modified_date,
                           bool always_append) const;
    /// Leaves the session as it was found.
    void RollBack();

private:
    Stream::StreamFileEditor NewStreamFile(StreamKey key) const;
    void RemoveStreamFile(const StreamRecord& record) const;
    void NumberNewStreams() const;

    Stream::SessionFileEditor session_;
    const std::uint32_t first_new_stream_;
    const std::uint32_t last_id_before_;
    const std::uint32_t version_before_;

    MultiplexState multiplex_;
    std::map<std::pair<std::uint32_t, StreamKey>, std::unique_ptr<StreamRecord>>
        records_;  ///< By VOB and stream.
};
