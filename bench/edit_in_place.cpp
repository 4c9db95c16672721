// Edits a DVD+RW in place that holds the 4.37 GB title and the project's copy: the project restored from the
// disc gets a 10 s title, and the simulated drive counts the blocks written. Only what changed may be
// written. The first argument is the folder that inputs.py has filled; TMPDIR must have room for 10 GB.

#include <cstdio>
#include <filesystem>
#include <limits>
#include <regex>
#include <string>
#include <vector>

#include "authoring/add_title.h"
#include "authoring/build_disc.h"
#include "authoring/project.h"
#include "authoring/title_media.h"
#include "platform/volumes.h"
#include "support/authored_project.h"
#include "support/builds.h"
#include "support/drives/drive_server.h"
#include "support/drives/mmc_drive_model.h"
#include "support/drives/opcodes.h"
#include "support/dvd_readers.h"
#include "support/errors.h"
#include "support/files.h"
#include "support/locations.h"
#include "support/shell.h"

namespace {

namespace fs = std::filesystem;

// Bytes in a DVD sector, the unit of the addresses and lengths in the drive's write commands.
constexpr std::int64_t kBlock = 2048;
// A fraction, not a percentage: 0.01 of a 4.37 GB title is some 21,000 blocks.
constexpr double kLimit = 0.01;

// A run of blocks that starts at `first` and ends before `first + count`.
struct Extent {
    std::int64_t first = 0;
    std::int64_t count = 0;

    bool Overlaps(const Extent& other) const {
        // Runs that merely touch do not overlap: for 10+5 and 15+3, 15 < 15 is false.
        return first < other.first + other.count && other.first < first + count;
    }
};

/// The blocks of the title set's VOB files on the disc, by `isoinfo -l`.
std::vector<Extent> TitleExtents(const std::string& medium) {
    const std::string listing = test::OutputOf("isoinfo -l -i " + test::Quoted(medium));
    // Captures the size in bytes, then the starting block from the brackets. [1-9] leaves out
    // VTS_01_0.VOB, which holds a title set's menus.
    const std::regex line(R"((\d+)\s+\S+\s+\d+\s+\d+\s+\[\s*(\d+) \d+\]\s+VTS_01_[1-9]\.VOB;1)");
    std::vector<Extent> extents;
    for (auto found = std::sregex_iterator(listing.begin(), listing.end(), line);
         found != std::sregex_iterator(); ++found) {
        // The captures are swapped into start and length, and the size is rounded up to whole
        // blocks: 2049 bytes take 2.
        extents.push_back({std::stoll((*found)[2]), (std::stoll((*found)[1]) + kBlock - 1) / kBlock});
    }
    return extents;
}

// Changes to the folder first, so that the arguments can use bare names such as film.zr and
// drive.socket.
std::string RunCommand(const test::TempDir& folder, const std::string& arguments) {
    return test::OutputOf("cd " + test::Quoted(folder.Path()) + " && " +
                          test::Quoted(test::BuildPath("bin/deduva")) + " " + arguments);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: edit_in_place MEDIA\n");
        return 2;
    }
    const test::CapturedDiagnostics quiet;
    const test::TempDir folder;
    // A hard link avoids copying the film, but needs MEDIA and the temporary folder on the same
    // file system; otherwise this throws.
    fs::create_hard_link(fs::path(argv[1]) / "full.mpg", folder / "full.mpg");
    RunCommand(folder, "add film.zr full.mpg");

    fs::create_directory(folder / "drive");
    drives::MmcDriveModel model(folder / "drive");
    const std::string drive = folder / "drive.socket";
    // The command runs as a process of its own and reaches the model through this socket, so
    // server and model must live as long as the disc is used.
    drives::DriveServer server(drive, model);
    model.Load(drives::Medium::DvdPlusRw);
    const std::string medium = model.MediumPath();
    RunCommand(folder, "build film.zr --device drive.socket --archive --force");
    // The extracted UDF tree serves twice below: the project is opened from it, and it stands in
    // for the mounted disc.
    test::OutputOf("cd " + test::Quoted(folder.Path()) + " && 7z x -y -tudf -omount " + test::Quoted(medium) +
                   " >/dev/null");
    // The drive gave the disc back; it goes in again.
    const std::uint32_t recorded = static_cast<std::uint32_t>(fs::file_size(medium) / kBlock);
    // The recorded image is moved aside before Load and then put over the medium's path, so that
    // the drive serves the recorded blocks and not what Load leaves there.
    fs::rename(medium, folder / "recorded");
    model.Load(drives::Medium::DvdPlusRw, recorded);
    fs::rename(folder / "recorded", medium);

    // Taken before the edit, as the reference for where the title's blocks lie and how many there
    // are.
    const std::vector<Extent> kept = TitleExtents(medium);
    std::int64_t kept_blocks = 0;
    for (const Extent& extent : kept) kept_blocks += extent.count;

    const authoring::Project copy(FileSpec(folder / "mount/Brisol/film.dvd"),
                                  authoring::Project::IfMissing::Fail);
    test::MakeClip(folder, "more.mpg", {.pal = false, .seconds = 10});
    authoring::AddTitle(copy.Root(),
                        authoring::ImportTitleMedia(copy.Root(), FileSpec(folder / "more.mpg"), {}, {}), {});
    // Drops what was logged so far, so that the count below covers the edit alone.
    model.ClearLog();
    {
        // Within this block the drive's volume is taken to be mounted at the extracted folder.
        const platform::MountedVolumeOverride mounted(drive, folder / "mount");
        test::CancellingStatus never(std::numeric_limits<std::int64_t>::max());
        authoring::EditDiscInPlace(copy.Root(), drive, never);
    }

    std::int64_t written = 0;
    // Starts out false if the title set has gained or lost a VOB file; the loop can then only
    // clear it.
    bool untouched = TitleExtents(medium).size() == kept.size();
    std::vector<Extent> ranges;  // the writes, those that follow each other joined
    for (const auto& cdb : model.Log()) {
        if (cdb[0] != drives::op::kWrite10) continue;
        // WRITE(10) carries its start block in bytes 2 to 5 and its length in blocks in bytes 7
        // and 8.
        const Extent write{drives::Get32(&cdb[2]), drives::Get16(&cdb[7])};
        written += write.count;
        for (const Extent& extent : kept) untouched &= !write.Overlaps(extent);
        // 100+16 followed by 116+16 becomes 100+32. A write that starts elsewhere opens a new
        // range; this shapes the printout, not the verdict.
        if (!ranges.empty() && ranges.back().first + ranges.back().count == write.first) {
            ranges.back().count += write.count;
        } else {
            ranges.push_back(write);
        }
    }
    std::printf("Written:");
    for (const Extent& range : ranges)
        std::printf(" %lld+%lld", static_cast<long long>(range.first), static_cast<long long>(range.count));
    std::printf("\n");
    std::printf("Kept %d VOB files of %.2f GB; %lld blocks written (%.1f MB)%s\n",
                static_cast<int>(kept.size()), static_cast<double>(kept_blocks * kBlock) / 1e9,
                static_cast<long long>(written), static_cast<double>(written * kBlock) / 1e6,
                untouched ? "" : ", some among the kept title's");
    // The edited disc is sound to readers that we did not write.
    test::DVDReader reader(medium);
    // Set 0 is the disc's video manager and set 1 the kept title's.
    for (int title_set = 0; title_set <= 2; ++title_set) reader.Open(title_set);
    const bool sound = reader.Complaints().empty() &&
                       test::RunShell("udfinfo " + test::Quoted(medium) + " >/dev/null").status == 0;
    if (!sound) std::printf("The edited disc is not sound: %s\n", reader.Complaints().c_str());

    // If no VOB file was listed, the division gives infinity or NaN; neither is below the limit,
    // so the run fails.
    const double share = static_cast<double>(written) / static_cast<double>(kept_blocks);
    const bool holds = untouched && sound && share < kLimit;
    std::printf("%-52s%7.3f %%  %s %g %%\n", "written / kept", share * 100, holds ? "within" : "OVER",
                kLimit * 100);
    return holds ? 0 : 1;
}
