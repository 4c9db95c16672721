#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "core/editors/editor_base.h"
#include "storage/files/file_spec.h"

namespace Stream {
class StreamFileEditor;
}

/// What all the stream objects of one stream have in common. The session keeps one for each stream.
class DVDStreamData {
public:
    virtual ~DVDStreamData() = default;

    Stream::StreamFileEditor GetStreamFile() const;
    /// Called when the record is new, and again when the session moves the description to another tree.
    virtual void SetEditor(const Stream::StreamFileEditor& stream_file);

    // A stopwatch for the time that opening the stream takes, in microseconds. Stopping it answers the lap.
    void StartTimer();
    std::uint64_t StopTimer();
    std::uint64_t ElapsedTime() const { return elapsed_; }

private:
    EditorBase stream_file_;
    std::uint64_t started_ = 0;
    std::uint64_t elapsed_ = 0;
};

/// The shared record of a `DVDBaseStream`. A kind of stream derives from it to share more.
class DVDBaseStreamData : public DVDStreamData {
private:
    friend class DVDBaseStream;

    FileSpec media_file_;                         ///< Not valid until the file has been found.
    std::optional<std::int32_t> asset_mod_date_;  ///< Of that file, when first asked for.
};

/// Makes the shared record for the first stream object of a stream.
class StreamDataMaker {
public:
    virtual ~StreamDataMaker() = default;
    virtual std::unique_ptr<DVDBaseStreamData> MakeStreamData() const {
        return std::make_unique<DVDBaseStreamData>();
    }
};

template <class Data>
class StreamDataMakerOf : public StreamDataMaker {
public:
    std::unique_ptr<DVDBaseStreamData> MakeStreamData() const override { return std::make_unique<Data>(); }
};
