/*
 * Turns the tapes of a tape list into sources with their times in seconds, sums their durations
 * and writes a source out as a record. `Build` fills the list through `MakeSource`, which picks
 * the class by the kind asked for.
 */
#include "sessions/source_list.h"

#include "core/errors/qk_x.h"
#include "core/errors/session_messages.h"
#include "core/util/timecode/timecode_parse.h"
#include "schema/stream/tape.h"

namespace {

constexpr std::uint32_t kRecordVersion = 1;

// A tape from second 10 to second 40 gets 10 for both its stream start and its source start, and a
// duration of 30. A kind other than the two below throws.
std::unique_ptr<Source> MakeSource(const Stream::TapeEditor& tape, TimecodeMode mode, Source::Type kind) {
    const double start = TCString2Seconds(tape.GetTapeStart(), mode);
    const double duration = TCString2Seconds(tape.GetTapeEnd(), mode) - start;
    switch (kind) {
        case Source::Type::Tape:
            return std::make_unique<TapeSource>(tape.GetTapeName(), start, start, duration, mode);
        case Source::Type::EncoderTape:
            return std::make_unique<EncoderTapeSource>(tape.GetTapeName(), start, start, duration, mode);
        default: QK_X::ThrowDVDErr(msg::kUnknownSourceKindCode);
    }
}

}  // namespace

Source::Source(std::string name, double stream_start, double source_start, double duration,
               TimecodeMode tc_mode)
    : name_(std::move(name)),
      stream_start_(stream_start),
      source_start_(source_start),
      duration_(duration),
      tc_mode_(tc_mode) {}

void Source::Write(const Stream::SourceEditor& record) const {
    record.SetName(name_);
    record.SetStreamStart(stream_start_);
    record.SetSourceStart(source_start_);
    record.SetDuration(duration_);
    record.SetTCMode(tc_mode_);
    // The enumerator's number goes into the record, so renumbering `Source::Type` would change
    // what existing records mean.
    record.SetType(static_cast<std::uint32_t>(GetType()));
    record.SetVersion(kRecordVersion);
    record.SetCompatibleVersion(kRecordVersion);
}

MovieSeconds EncoderTapeSource::GetEndTime() const {
    return MovieSeconds(GetStreamStart() + GetDuration(), GetTCMode() == TC_PAL);
}

void SourceList::Build(const Stream::TapeListEditor& tapes, Source::Type kind, bool keep) {
    if (!keep) sources_.clear();
    for (const Stream::TapeEditor& tape : tapes.FindTapes()) {
        sources_.push_back(MakeSource(tape, tapes.GetTCFormat(), kind));
        if (auto* source = dynamic_cast<EncoderTapeSource*>(sources_.back().get())) {
            // Positions count from 1 and include the sources that were kept: after two of those,
            // the first new one gets 3. The source must be in the list already for its size to
            // fit.
            source->SetIndex(static_cast<std::uint32_t>(sources_.size()));
        }
    }
}

double SourceList::GetTotalDuration() const {
    double total = 0.0;
    for (const auto& source : sources_) total += source->GetDuration();
    return total;
}
