#include "sessions/estreams/video/mpeg_map_video_stream.h"

#include <algorithm>
#include <array>
#include <ranges>

#include "core/errors/stream_messages.h"
#include "core/media/start_code.h"
#include "core/util/text_bytes.h"
#include "core/util/truncate.h"
#include "model/streams/mpeg/mpeg_map_editor.h"
#include "model/streams/session/stream_file_editor.h"
#include "sessions/dvd_base_session.h"
#include "sessions/estreams/reading/stream_map.h"
#include "sessions/estreams/stream_measures.h"
#include "sessions/session_file_io.h"

using Stream::EntryArray;

namespace {

/// How many of a film's GOPs are read to tell that it holds them where its session says.
constexpr std::uint32_t kEntriesCompared = 256;

/// The bytes of a GOP compared with those that run on from the GOP before it: enough for its header's time
/// code and the start of its first picture.
constexpr std::size_t kJoinCompared = 4096;

ProgramStreamReader::EntryStart StartOf(const Stream::EntryEditor& entry) {
    return {entry.GetBytePos(), entry.GetSequenceHeaderOffset()};
}

/// Whether `bytes`, read from where the entry's GOP begins, begin with the start code that the session
/// recorded of it; none for an entry that recorded none.
std::optional<bool> BeginsAsRecorded(const Stream::EntryEditor& entry, std::span<const std::uint8_t> bytes) {
    const std::string headers = entry.GetHeaderData();
    if (headers.size() < start_code::kSize || bytes.size() < start_code::kSize) return std::nullopt;
    return std::ranges::equal(bytes.first(start_code::kSize), BytesOfText(headers).first(start_code::kSize));
}

/// The first entry with pictures that is met going from `index`, which is included, in `direction`.
std::optional<std::uint32_t> FindPictures(const EntryArray& entries, std::int64_t index, int direction) {
    for (; index >= 0 && index < entries.Size(); index += direction) {
        const auto candidate = static_cast<std::uint32_t>(index);
        if (entries[candidate].GetVideoDuration() != 0) return candidate;
    }
    return std::nullopt;
}

std::uint32_t LastWithPictures(const EntryArray& entries) {
    return FindPictures(entries, entries.Size() - 1, -1).value_or(0);
}

std::uint32_t NearestEntry(const EntryArray& entries, double time) {
    // Keeps a product that should have come out whole from falling to the tick below.
    constexpr double kTolerance = 1e-4;
    const std::int64_t target = TruncateTo<std::uint32_t>(time * kMapTicksPerSecond + kTolerance);
    const std::uint32_t origin = entries.Front().GetPTS();
    const auto ticks_of = [&](std::uint32_t index) { return MapTicksSince(origin, entries[index].GetPTS()); };

    const auto indexes = std::views::iota(0u, entries.Size());
    const auto later = std::ranges::lower_bound(indexes, target, {}, ticks_of);
    if (later == indexes.end()) return LastWithPictures(entries);
    if (later == indexes.begin()) return 0;
    return ticks_of(*later - 1) + ticks_of(*later) > 2 * target ? *later - 1 : *later;
}

}  // namespace

std::uint64_t MPEGVideoStreamMPEGMap::Size(double from, double to, bool with_overhead) {
    if (IsWholeDuration(from, to, Duration())) return Size(with_overhead);
    if (from > to) return 0;

    const EntryArray entries = Entries();
    const std::uint32_t last = NearestEntry(entries, to);
    std::uint64_t size = 0;
    for (std::uint32_t index = NearestEntry(entries, from); index <= last; ++index)
        size += entries[index].GetGOPEnd();
    return size;
}

void MPEGVideoStreamMPEGMap::OpenMedia() {
    if (reader_) return;
    ThrowIfMissing();
    const Stream::MPEGMapEditor map = LoadMap(*this);
    is_bare_video_ = map.GetMPEGStreamType() == Stream::eMPEGStreamType::Elementary;
    reader_.emplace(MediaSource(GetStreamFile(), GetSessionFolderSpec()), map);
}

bool MPEGVideoStreamMPEGMap::IncrementAU() {
    const std::size_t count = CurrentGOP().units.size();
    unit_index_ = std::min(unit_index_ + 1, count);
    return unit_index_ < count || IncrementPE();
}

bool MPEGVideoStreamMPEGMap::DecrementAU() {
    while (unit_index_ == 0) {
        if (!DecrementPE()) return false;
        unit_index_ = CurrentGOP().units.size();
    }
    --unit_index_;
    return true;
}

bool MPEGVideoStreamMPEGMap::LocatePE(double time, double* pe_time) {
    const EntryArray entries = Entries();
    const auto found = FindPictures(entries, NearestEntry(entries, time), +1);
    MoveToEntry(found ? *found : LastWithPictures(entries));
    // A time in a gap of the map lies between the GOP found and one of its neighbours.
    CheckGapBefore(entry_index_);
    if (const auto next = FindPictures(entries, std::int64_t{entry_index_} + 1, +1)) CheckGapBefore(*next);
    if (pe_time) *pe_time = SecondsSince(entries.Front().GetPTS(), entries[entry_index_].GetPTS());
    return true;
}

std::uint64_t MPEGVideoStreamMPEGMap::BytePositionAt(double time) {
    double found = 0;
    LocatePE(time, &found);
    if (found > time) DecrementPE();
    return CurrentStart().pack_position;
}

std::optional<bool> MPEGVideoStreamMPEGMap::BeginsEntryAsRecorded() {
    std::array<std::uint8_t, start_code::kSize> first{};
    Read(first, 0);
    return BeginsAsRecorded(Entries()[entry_index_], first);
}

bool MPEGVideoStreamMPEGMap::BeginsEveryEntryAsRecorded() {
    const EntryArray entries = Entries();
    // Each entry is read from a buffer of its own; GOPs spread over the whole film tell another film from a
    // copy as well as all of them.
    const std::uint32_t step = std::max(1u, entries.Size() / kEntriesCompared);
    bool as_recorded = true;
    for (std::uint32_t index = 0; as_recorded && index < entries.Size(); index += step) {
        if (entries[index].GetVideoDuration() == 0) continue;
        MoveToEntry(index);
        try {
            as_recorded = BeginsEntryAsRecorded().value_or(true);
        } catch (const QK_X&) {
            // Media that end before the entry, or hold no stream there.
            as_recorded = false;
        }
    }
    MoveToEntry(0);
    return as_recorded;
}

void MPEGVideoStreamMPEGMap::Read(std::span<std::uint8_t> buffer, std::uint64_t position) {
    OpenMedia();
    if (is_bare_video_) {
        reader_->Source().Read(CurrentStart().pack_position + position, buffer);
    } else {
        reader_->Read(CurrentStart(), position, buffer);
    }
}

double MPEGVideoStreamMPEGMap::AppendToMultiStream(multi_rt_stream& target, double start, double end) {
    OpenMedia();
    const MediaSource& source = reader_->Source();
    const auto position_of = [&](double time) {
        LocatePE(time, nullptr);
        return CurrentStart().pack_position;
    };
    const bool reaches_end = end > Duration() || IsWholeDuration(0, end, Duration());
    const std::uint64_t to = reaches_end ? source.Size() : position_of(end);
    source.AppendTo(target, position_of(start), to);
    return end;
}

EntryArray MPEGVideoStreamMPEGMap::Entries() const { return LoadMap(*this).FindEntryArray(); }

const MappedGOP& MPEGVideoStreamMPEGMap::CurrentGOP() {
    if (gop_) return *gop_;
    try {
        gop_ = BuildGOPAUs(LoadMap(*this), entry_index_, FieldTicks(), GetStreamInfo().GetProgSeq());
    } catch (const QK_X& error) {
        // The headers and the offsets of the pictures are all the session's own, which disagree only once the
        // session has been damaged.
        if (error.Is(msg::kNotValidMPEG) && GetSessionFileSpec().Valid()) GetSession().ThrowDamaged();
        throw;
    }
    return *gop_;
}

const ProgramStreamReader::EntryStart& MPEGVideoStreamMPEGMap::CurrentStart() {
    if (!start_) start_ = StartOf(Entries()[entry_index_]);
    return *start_;
}

void MPEGVideoStreamMPEGMap::MoveToEntry(std::uint32_t index) {
    unit_index_ = 0;
    if (index == entry_index_) return;
    entry_index_ = index;
    gop_.reset();
    start_.reset();
}

bool MPEGVideoStreamMPEGMap::StepToPictures(int direction) {
    const auto found = FindPictures(Entries(), std::int64_t{entry_index_} + direction, direction);
    if (!found) return false;
    if (direction > 0) CheckGapBefore(*found);
    MoveToEntry(*found);
    return true;
}

// A multiplex's map may leave a gap in time where the recording lost its signal, and then the film's video
// runs on from the GOP before the gap into the one after it. Where the film holds pictures in between that
// the map does not, the map has lost their GOP since it was made. A bare stream's GOPs are seen to lie end
// to end when its session is read.
void MPEGVideoStreamMPEGMap::CheckGapBefore(std::uint32_t index) {
    const Stream::MPEGMapEditor map = LoadMap(*this);
    const EntryArray entries = map.FindEntryArray();
    const auto before = FindPictures(entries, std::int64_t{index} - 1, -1);
    if (!before || map.GetMPEGStreamType() == Stream::eMPEGStreamType::Elementary || !HasMedia() ||
        IsMissing() || !GetSessionFileSpec().Valid())
        return;
    const Stream::EntryEditor earlier = entries[*before];
    const Stream::EntryEditor later = entries[index];
    const std::uint32_t origin = entries.Front().GetPTS();
    // The stamps are rounded to the tick.
    const std::int64_t gap = MapTicksSince(origin, later.GetPTS()) - MapTicksSince(origin, earlier.GetPTS()) -
                             earlier.GetVideoDuration();
    if (gap <= 1) return;

    OpenMedia();
    std::array<std::uint8_t, kJoinCompared> run_on{};
    std::array<std::uint8_t, kJoinCompared> own{};
    const std::size_t size = std::min<std::size_t>(kJoinCompared, later.GetGOPEnd());
    try {
        reader_->Read(StartOf(earlier), earlier.GetGOPEnd(), std::span(run_on).first(size));
        reader_->Read(StartOf(later), 0, std::span(own).first(size));
    } catch (const QK_X&) {
        // Media that no longer hold what the map says are found out, and named, by the read that needs them.
        return;
    }
    // Media whose GOP is not where the map puts it have changed, which the reading of the GOP tells.
    if (BeginsAsRecorded(later, own).value_or(false) && !std::ranges::equal(run_on, own)) {
        ThrowIfMediaRewritten();
        GetSession().ThrowDamaged();
    }
}
