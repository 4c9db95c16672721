/*
 * Serves streams that hold one access unit at time 0, stored at some offset in the media file. The
 * stream description supplies the unit's offset and size, and loading the navigation data copies
 * both into the unit record that the navigation calls hand out. Reads open the file for the call,
 * turn a position within the unit into one within the file, and report a failure or a short read
 * as a media error. The opening and reading helpers are shared with derived streams, which add
 * their own formats.
 */
#include "sessions/estreams/subpicture/single_unit_stream.h"

#include "core/errors/general_messages.h"
#include "core/errors/session_messages.h"
#include "model/streams/session/stream_info_editor.h"
#include "sessions/estreams/reading/media_file.h"
#include "storage/rtstream/read_status.h"
#include "storage/rtstream/universal_file_rt_stream.h"

std::uint64_t SingleUnitStream::Size(bool) {
    try {
        return GetStreamInfo().GetAUInfoSize();
    } catch (const QK_X&) {
        return 0;
    }
}

void SingleUnitStream::AppendMediaFiles(std::list<std::string>& paths) const {
    if (FileIsAvailable()) paths.push_back(GetFilePath());
}

// The comparison is exact, so a time of 0.01 finds nothing. The navigation is loaded in either
// case.
bool SingleUnitStream::LocateAU(double time) {
    OpenNavigation();
    return time == 0.0;
}

const AUInfo* SingleUnitStream::GetAU() {
    OpenNavigation();
    return &unit_;
}

bool SingleUnitStream::LocatePE(double time, double* pe_time) {
    if (!LocateAU(time)) return false;
    if (pe_time) *pe_time = unit_.startTime;
    return true;
}

void SingleUnitStream::Read(std::span<std::uint8_t> buffer, std::uint64_t position) {
    const ref_ptr<file_rt_stream> file = OpenStoredUnit();
    // The offset is looked up again for this read rather than taken from `unit_`, which keeps the
    // value from when the navigation was loaded.
    ReadFileAt(*file, UnitPosition() + position, buffer);
}

void SingleUnitStream::LoadNavigationData() {
    unit_.size = GetStreamInfo().GetAUInfoSize();
    unit_.position = UnitPosition();
}

std::uint64_t SingleUnitStream::UnitPosition() const { return GetStreamInfo().GetAUInfoOffset(); }

FileSpec SingleUnitStream::UnitFileSpec() const {
    return FileIsAvailable() ? GetMediaFileSpec() : FileSpec(GetDataFilePath());
}

ref_ptr<file_rt_stream> SingleUnitStream::OpenUnitFile(const FileSpec& file, std::uint32_t flags) const {
    try {
        return std::make_shared<universal_file_rt_stream>(file, flags);
    } catch (const QK_X&) {
        // This call does not return, so the function needs no value after the handler.
        ThrowOpenFailure(file);
    }
}

void SingleUnitStream::ThrowOpenFailure(const FileSpec& file) const {
    ThrowMediaError(msg::kBadFileCode, "failed to open " + GetDataFileExtension() + " file", file.FullPath());
}

ref_ptr<file_rt_stream> SingleUnitStream::OpenStoredUnit() {
    if (!FileIsAvailable()) QK_X::Throw(msg::kStreamNotEncoded, "spu stream not yet encoded");
    OpenNavigation();
    return OpenUnitFile(GetMediaFileSpec(), universal_file_rt_stream::kRead);
}

void SingleUnitStream::ReadFileAt(file_rt_stream& file, std::uint64_t position,
                                  std::span<std::uint8_t> buffer) const {
    // An empty request succeeds without touching the file, so a position at or past its end does
    // no harm here.
    if (buffer.empty()) return;
    const rt_stream::transfer read = file.read_at(static_cast<std::int64_t>(position), buffer);
    if (IsReadFailure(read.status)) ThrowMediaError(read.status, "failed to read", UnitFileSpec().FullPath());
    if (read.count != buffer.size()) ThrowMediaCutShort(UnitFileSpec().FullPath());
}
