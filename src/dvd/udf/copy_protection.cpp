/*
 * Copies protection settings onto the files of a disc's video and audio zones, and derives from
 * them what the file systems and the VOB table record. CopyManagementOf and RebuildVobTable read
 * the marks that AddSecurityInformation sets on the entries, so it has to come before them.
 * RebuildVobTable and CountAudioVideoSectors also read extents and therefore need files that have
 * been placed. Nothing is kept here between calls: the results live in the directory entries and
 * in the table.
 */
#include "dvd/udf/copy_protection.h"

#include <algorithm>
#include <limits>

#include "core/media/dvd_file_names.h"
#include "core/media/dvd_sectors.h"
#include "dvd/udf/directory_tree.h"
#include "model/image/image_additions.h"
#include "model/image/image_info.h"

namespace {

using Image::DirEntry;
using Protection = Image::ProtectionSystemTypes;

// The file systems record two bits of the CGMS value, and the VOB table three.
constexpr std::uint32_t kVobTableCgmsMask = 0x7;

// The VOB table counts the audio zone's title sets on from the video zone's.
constexpr std::uint32_t kAudioTitleSetBase = 100;
constexpr std::uint32_t kAudioManagerNumber = 200;

std::uint8_t CprMaiOf(const DirEntry& file) {
    std::uint8_t byte = cpr_mai::Copyrighted(file.GetCGMS() & kVobTableCgmsMask);
    if (file.GetProtectionSystemType() != Protection::None) byte |= cpr_mai::kProtected;
    if (file.GetProtectionSystemType() == Protection::CssType2) byte |= cpr_mai::kAudioProtection;
    return byte;
}

// A name that does not parse gives 0, so a .VOB file that belongs to no title set still gets a
// row, under number 0.
std::uint32_t TitleSetNumberOf(std::string_view name) {
    const auto parsed = ParseTitleSetFileName(name);
    return parsed ? parsed->title_set : 0;
}

// A file's number in the VOB table; nothing for a file that has no row.

std::optional<std::uint32_t> VideoRowNumber(std::string_view name) {
    return name.ends_with(".VOB") ? std::optional(TitleSetNumberOf(name)) : std::nullopt;
}

// ATS_02_1.AOB gets 100 + 2 = 102, while the manager's VOB and the stills' VOB share 200.
std::optional<std::uint32_t> AudioRowNumber(std::string_view name) {
    if (name == kAudioManagerVOB || name == kAudioStillsVOB) return kAudioManagerNumber;
    if (name.starts_with("ATS_") && name.ends_with(".AOB"))
        return kAudioTitleSetBase + TitleSetNumberOf(name);
    return std::nullopt;
}

struct Zone {
    const char* folder;
    Protection protection;
    std::optional<std::uint32_t> (*row_number)(std::string_view name);
};

constexpr Zone kZones[] = {{kVideoZoneFolder, Protection::CssType1, VideoRowNumber},
                           {kAudioZoneFolder, Protection::CssType2, AudioRowNumber}};

void FillRow(const Image::VobTable& row, const DirEntry& file, std::uint32_t number) {
    row.SetFileName(file.GetFileName());
    row.SetVTSNumber(number);
    row.SetVCPR_MAI(CprMaiOf(file));
    row.SetStartAddress(file.GetExtent());
    row.SetEndAddress(EndSectorOf(file));
}

}  // namespace

void AddSecurityInformation(const DirEntry& root, const Image::ImageAdditions& additions) {
    for (const char* name : {kVideoZoneFolder, kAudioZoneFolder, kJacketPictureFolder}) {
        const DirEntry folder = ChildNamed(root, name);
        if (!folder.IsValid()) continue;
        folder.SetIsAV(true);
        for (const DirEntry& file : FilesIn(folder)) {
            file.SetIsAV(true);
            file.SetNeedsSectorHeader(true);
            const Image::FileInfo marks = additions.Find(file.GetFileName(), Image::NameMatch::Exact);
            // A file that is not listed keeps the CGMS value and protection it had, but has its AV
            // and sector header marks by now.
            if (!marks.IsValid()) continue;
            file.SetCGMS(marks.GetCGMS());
            file.SetProtectionSystemType(marks.GetCssType());
        }
    }
}

CopyManagement CopyManagementOf(const DirEntry& file) {
    if (!file.GetNeedsSectorHeader()) return {};
    return {file.GetCGMS() == 0 ? std::uint8_t{0} : cpr_mai::Copyrighted(file.GetCGMS() & cpr_mai::kCgmsMask),
            static_cast<std::uint8_t>(file.GetProtectionSystemType())};
}

void RebuildVobTable(const DirEntry& root, const Image::ImageInfo& info) {
    const Image::VobTableArray table = info.GetVobTableArray();
    // Starting from an empty table lets this run again after files have moved, without leaving
    // stale or duplicate rows.
    table.Clear();
    for (const Zone& zone : kZones) {
        for (const DirEntry& file : FilesIn(ChildNamed(root, zone.folder))) {
            // A file whose protection is not the one of its zone gets no row, for instance a
            // CssType1 file in the audio folder.
            if (file.GetProtectionSystemType() != zone.protection) continue;
            if (const auto number = zone.row_number(file.GetFileName()))
                FillRow(table.Append(), file, *number);
        }
    }
}

std::uint32_t CountAudioVideoSectors(const DirEntry& root) {
    // With no files, start stays at the maximum and end at 0, which gives 0 below. Files at 1000
    // to 1200 and 1500 to 1800 give 800, as the gap between them counts too.
    std::uint32_t start = std::numeric_limits<std::uint32_t>::max();
    std::uint32_t end = 0;
    for (const Zone& zone : kZones) {
        for (const DirEntry& file : FilesIn(ChildNamed(root, zone.folder))) {
            start = std::min(start, file.GetExtent());
            end = std::max(end, EndSectorOf(file));
        }
    }
    return end > start ? end - start : 0;
}
