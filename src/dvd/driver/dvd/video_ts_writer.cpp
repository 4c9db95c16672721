/*
 * Writes a plan's VIDEO_TS folder file by file, the manager domain first and then the title sets
 * in plan order. Each domain gives its information file, the backup of it and its menu video; a
 * title set adds its title video. Information files are copied sector by sector until their stream
 * ends, video by a pack count known beforehand. One progress counter runs through all the video,
 * and the folder is created before the first file is opened.
 */
#include "dvd/driver/dvd/video_ts_writer.h"

#include <algorithm>
#include <ostream>
#include <vector>

#include "core/media/dvd_file_types.h"
#include "core/util/path_strings.h"
#include "core/util/tickler.h"
#include "dvd/mux/writers/dvd_writer_rt_stream.h"
#include "dvd/mux/writers/video_ts_streams.h"
#include "dvd/plan/volume_plan.h"
#include "feedback/build_log.h"
#include "feedback/debug_log.h"
#include "output/video_ts/vob_file_writer.h"
#include "storage/files/file_utilities.h"
#include "storage/rtstream/exact_transfer.h"

namespace {

// Handed to the progress counter, which is tickled once for each pack written.
constexpr std::int32_t kPacksPerReport = 32;

/// The writer's progress through the domains, and the number of each title set it writes.
constexpr int kWriterTopic = 44;
constexpr int kTitleSetTopic = 45;

/// Sector headers are asked for throughout: the streams give them only to an encrypted disc.
constexpr bool kWithSectorHeaders = true;

// The path is logged before the caller opens the file, so the build log already names a file that
// then fails to open.
std::string AnnounceFile(const CVolumePlan& plan, const std::string& name) {
    const std::string path = AddPathComponent(plan.GetVideoTSPath(), name);
    BuildLog(BuildLog::kDetail, true, "Writing:\t" + path + "\n");
    return path;
}

void WriteInformationFile(const CVolumePlan& plan, const std::string& name, std::uint32_t type) {
    const ref_ptr<rt_stream> source = OpenVIDEO_TSFileStream(plan, name, kWithSectorHeaders);
    VideoTSFile file(AnnounceFile(plan, name), type);
    // An encrypted plan's sectors carry a header, so the buffer grows to hold it. A short read
    // writes just the bytes that it returned.
    std::vector<std::uint8_t> sector(plan.IsEncrypted() ? kSectorSizeWithHeader : kSectorSize);
    while (const std::size_t count = source->read(sector).count) file.Write(std::span(sector).first(count));
    file.Close();
}

void WriteVOBS(const CVolumePlan& plan, const CVideoNode& video, const std::string& name,
               TickleCounter& progress) {
    const std::uint32_t packs = video.GetVOBS().GetPackCount();
    // No file is opened for a domain without video, so no empty VOB file is left behind.
    if (packs == 0) return;

    dvd_writer_rt_stream source(video, kWithSectorHeaders);
    VOBFileWriter files(plan.IsEncrypted());
    files.Open(AnnounceFile(plan, name));
    for (std::uint32_t pack = 0; pack < packs; ++pack) {
        // Each pack is read straight into the writer's own slot and counts as written only once it
        // is committed, so the slot must be filled completely in between.
        const VOBFileWriter::Slot slot = files.GetSlot();
        read_exactly(source, slot.bytes);
        files.Commit(slot);
        progress.Tickle();
    }
    files.Close();
}

// VOB file 0 of a domain holds its menus; title video starts at file 1.
void WriteInformationAndMenus(const CDomainNode& domain, TickleCounter& progress) {
    const CVolumePlan& plan = domain.GetVolumePlan();
    WriteInformationFile(plan, domain.GetIFOFile(), kIFOFileType);
    WriteInformationFile(plan, domain.GetBUPFile(), kBUPFileType);
    WriteVOBS(plan, domain.GetMenu(), domain.GetVOBFile(0), progress);
}

}  // namespace

void VIDEOTSWriter::Run(const Tickler& tickler) const {
    const DebugLog log(kWriterTopic);
    log.Write(false, "Entering Writer\n");
    // A plan without files creates no folder and leaves only the two log lines.
    if (plan_.HasFiles()) WriteFiles(tickler);
    log.Write(false, "Leaving Writer...\n");
}

void VIDEOTSWriter::WriteFiles(const Tickler& tickler) const {
    const DebugLog log(kWriterTopic);
    FileUtilities::CreateDirectoryHierarchy(plan_.GetVideoTSPath());

    // The total is kept at 1 or more, so a plan without packs does not give the counter a total of
    // zero.
    TickleCounter progress(tickler, std::max(plan_.CountPacksForProgress(), 1u), kPacksPerReport);
    log.Write(false, "  Writing VMG\n");
    WriteInformationAndMenus(plan_.GetVMGNode(), progress);
    log.Write(false, "  Writing VTS\n");
    // Counts from 1 and serves only the log; the file names come from the plan.
    std::uint32_t number = 0;
    for (const CVTSNode& title_set : plan_.GetVTSNodes()) {
        ++number;
        if (const DebugLog numbers(kTitleSetTopic); numbers.IsEnabled())
            numbers.Stream() << "  Writing VTS " << number << '\n';
        WriteInformationAndMenus(title_set, progress);
        WriteVOBS(plan_, title_set.GetTitle(), title_set.GetVOBFile(1), progress);
    }
}
