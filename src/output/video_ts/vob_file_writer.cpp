/*
 * Writes sectors to VOB files through a ring of slots, which may be committed in any order but
 * reach the file in the order they were handed out. `Commit` writes once a whole run is ready, and
 * `Flush` writes what is ready of a shorter one. A full file is followed by the next part of its
 * title set. `Open` has to come before the first write.
 */
#include "output/video_ts/vob_file_writer.h"

#include <algorithm>
#include <atomic>
#include <ostream>

#include "core/errors/qk_x.h"
#include "core/errors/video_ts_messages.h"
#include "core/media/dvd_file_names.h"
#include "core/media/dvd_file_types.h"
#include "feedback/debug_log.h"
#include "storage/files/file_spec.h"

namespace {

constexpr int kWriteTopic = 47;

/// The bytes that all writers have written while their topic was on.
std::atomic<std::uint32_t> traced_total = 0;

void TraceWrite(const char* kind, std::size_t bytes) {
    const DebugLog log(kWriteTopic);
    if (!log.IsEnabled()) return;
    const std::uint32_t total = traced_total += static_cast<std::uint32_t>(bytes);
    log.Stream() << kind << bytes << ", total = " << total << '\n';
}

/// Only titles may fill more than one file.
std::string PathOfNextPart(const FileSpec& full) {
    if (full.LeafName() == kVideoManagerVOB) QK_X::Throw(msg::kVideoManagerMenuTooLarge);
    std::optional<TitleSetFileName> name = ParseTitleSetFileName(full.LeafName());
    if (!name) QK_X::Throw(msg::kUnexpectedDVDWriteError);
    // Part 0 is the title set's menu, which has no continuation. For a title, a full
    // `VTS_01_1.VOB` leads to `VTS_01_2.VOB`.
    if (name->part == 0) QK_X::Throw(msg::kTitleSetMenuTooLarge);
    if (name->part == TitleSetFileName::kLastPart) QK_X::Throw(msg::kTitleSetTooLarge);
    ++name->part;
    return full.RootPath() + name->ToString();
}

}  // namespace

VOBFileWriter::VOBFileWriter(bool sector_headers, std::uint32_t sectors_per_file)
    : sector_size_(sector_headers ? kSectorSizeWithHeader : kSectorSize),
      sectors_per_file_(sectors_per_file),
      slots_(kSlotCount * sector_size_) {}

VOBFileWriter::~VOBFileWriter() {
    try {
        Close();
    } catch (const QK_X&) {
        // Whoever cares has called `Close`, or is passing on an earlier failure.
    }
}

void VOBFileWriter::Open(const std::string& path) {
    path_ = path;
    sectors_in_file_ = 0;
    file_.emplace(path_, kVOBFileType);
}

VOBFileWriter::Slot VOBFileWriter::GetSlot() {
    // The difference counts slots handed out and not yet written, committed or not. A full ring
    // throws; it does not wait.
    if (next_to_hand_out_ - next_to_write_ == kSlotCount) QK_X::Throw(msg::kUnexpectedDVDWriteError);
    const std::uint32_t sector = next_to_hand_out_++;
    return {BytesOf(sector, 1), sector};
}

void VOBFileWriter::Commit(const Slot& slot) {
    // A late slot can complete more than one run, hence the loop: later sectors stay marked until
    // the missing one arrives.
    committed_.set(slot.sector % kSlotCount);
    while (ReadySectorsInRun() == SectorsLeftInRun()) WriteOut(SectorsLeftInRun(), "primaryWrite: ");
}

void VOBFileWriter::Flush() {
    while (const std::uint32_t count = ReadySectorsInRun()) WriteOut(count, "flushWrite: ");
}

void VOBFileWriter::Close() {
    if (!file_) return;
    Flush();
    CloseFile();
}

std::span<std::uint8_t> VOBFileWriter::BytesOf(std::uint32_t sector, std::uint32_t count) {
    // The span is contiguous, so the range must not pass the ring's last slot.
    return std::span(slots_).subspan(sector % kSlotCount * sector_size_, count * sector_size_);
}

std::uint32_t VOBFileWriter::ReadySectorsInRun() const {
    std::uint32_t count = 0;
    while (count < SectorsLeftInRun() && committed_[(next_to_write_ + count) % kSlotCount]) ++count;
    return count;
}

void VOBFileWriter::WriteOut(std::uint32_t count, const char* trace_kind) {
    if (!file_) QK_X::Throw(msg::kUnexpectedDVDWriteError);
    while (count > 0) {
        // Tested before a write, not after it, so a title that exactly fills a file leaves no
        // empty part behind.
        if (sectors_in_file_ == sectors_per_file_) {
            CloseFile();
            Open(PathOfNextPart(FileSpec(path_)));
        }
        // With 7 of 10 sectors used and 5 to write, 3 go here and 2 into the next part.
        const std::uint32_t fitting = std::min(count, sectors_per_file_ - sectors_in_file_);
        const std::span<const std::uint8_t> bytes = BytesOf(next_to_write_, fitting);
        file_->Write(bytes);
        TraceWrite(trace_kind, bytes.size());
        for (std::uint32_t n = 0; n < fitting; ++n) committed_.reset(next_to_write_++ % kSlotCount);
        sectors_in_file_ += fitting;
        count -= fitting;
    }
}

void VOBFileWriter::CloseFile() {
    file_->Close();
    file_.reset();
}
