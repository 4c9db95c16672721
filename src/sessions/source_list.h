#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/util/timecode/timecode_mode.h"
#include "model/streams/movie_seconds.h"
#include "schema/stream/source.h"
#include "schema/stream/tape_list.h"

/// A piece of the material from which a stream was captured or is encoded. Times are seconds.
class Source {
public:
    /// The values are stored.
    enum class Type : std::uint32_t { Plain = 0, Tape = 1, EncoderTape = 3 };

    Source(std::string name, double stream_start, double source_start, double duration, TimecodeMode tc_mode);
    virtual ~Source() = default;

    virtual Type GetType() const { return Type::Plain; }
    const std::string& GetName() const { return name_; }
    double GetStreamStart() const { return stream_start_; }
    double GetSourceStart() const { return source_start_; }
    double GetDuration() const { return duration_; }
    TimecodeMode GetTCMode() const { return tc_mode_; }

    bool IsBefore(const Source& other) const { return source_start_ < other.source_start_; }
    /// Fills an element of a stream file's `SourceArray`.
    void Write(const Stream::SourceEditor& record) const;

private:
    std::string name_;
    double stream_start_;
    double source_start_;
    double duration_;
    TimecodeMode tc_mode_;
};

class TapeSource : public Source {
public:
    using Source::Source;

    Type GetType() const override { return Type::Tape; }
};

/// A tape that an encoder reads.
class EncoderTapeSource : public TapeSource {
public:
    using TapeSource::TapeSource;

    Type GetType() const override { return Type::EncoderTape; }
    /// In stream time, to the nearest field.
    MovieSeconds GetEndTime() const;
    MovieSeconds ToEncodedTime(MovieSeconds time) const { return time; }
    MovieSeconds FromEncodedTime(MovieSeconds time) const { return time; }

    /// The place in its list, from 1; 0 outside one.
    std::uint32_t GetIndex() const { return index_; }
    void SetIndex(std::uint32_t index) { index_ = index; }

private:
    std::uint32_t index_ = 0;
};

/// The tapes of a session, in their order.
class SourceList {
public:
    SourceList(const Stream::TapeListEditor& tapes, Source::Type kind) { Build(tapes, kind, false); }

    /// With `keep`, the tapes go after the sources already there.
    void Build(const Stream::TapeListEditor& tapes, Source::Type kind, bool keep);

    const std::vector<std::unique_ptr<Source>>& Sources() const { return sources_; }
    double GetTotalDuration() const;

private:
    std::vector<std::unique_ptr<Source>> sources_;
};
