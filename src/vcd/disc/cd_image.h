#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/util/ref_ptr.h"
#include "vcd/disc/cd_sectors.h"

class rt_stream;
class Tickler;

/// A CD-ROM XA image of Mode 2 sectors, as a BIN file of raw 2,352-byte sectors from LBN 0 and the CUE sheet
/// that describes its tracks: the file set at the addresses it is given, under an ISO 9660 file system with
/// the XA extension, and every other sector empty.
namespace cd_image {

enum class Form { One, Two };

/// A file of the set, in a folder below the root.
struct File {
    std::string folder;
    std::string name;
    std::uint32_t lbn = 0;
    std::uint32_t sectors = 0;
    /// The length that the directory gives; Form 2 files count 2,048 bytes a sector.
    std::uint64_t size = 0;
    Form form = Form::One;
    /// The file number of its subheaders, which the directory repeats.
    std::uint8_t file_number = 0;
    /// Form 1: 2,048 bytes a sector. Form 2: 2,336-byte units that begin with their subheaders, or, without
    /// `units_with_subheaders`, 2,324 bytes a sector under `subheader`.
    std::function<ref_ptr<rt_stream>()> open;
    bool units_with_subheaders = true;
    cd_sectors::Subheader subheader = cd_sectors::kEmptyForm2Subheader;
};

/// From track 2 on a track starts with its pregap (INDEX 00); its INDEX 01 is where it plays from.
struct Track {
    std::uint32_t pregap_lbn = 0;
    std::uint32_t start_lbn = 0;
};

struct Layout {
    std::string volume_id;
    std::string system_id = "CD-RTOS CD-BRIDGE";
    /// The date of every file, folder and the volume.
    std::time_t date = 0;
    /// Folders below the root; empty ones too.
    std::vector<std::string> folders;
    std::vector<File> files;
    /// Track 1, at 0, holds the file system.
    std::vector<Track> tracks;
    std::uint32_t total_sectors = 0;
};

/// The image's sectors in order: the file system, then each file and empty Form 2 sectors between. The
/// layout is checked first: a file that overlaps another, the file system or the end fails with -19024
/// naming it.
class Writer {
public:
    explicit Writer(Layout layout);

    const Layout& GetLayout() const { return layout_; }
    std::uint64_t GetByteCount() const { return std::uint64_t{layout_.total_sectors} * cd_sectors::kRawSize; }

    /// Every sector into `out`, which must take all that it is given. Throws `msg::kUserCancel` if the
    /// tickler is cancelled.
    void Write(rt_stream& out, const Tickler& tickler) const;

    /// The CUE sheet, naming the BIN by `bin_name`.
    std::string GetCueSheet(const std::string& bin_name) const;

private:
    friend class SectorReader;
    /// One sector of the file system's structures, and whether it is the last of its structure.
    void AddStructure(std::span<const std::uint8_t> bytes, bool last);
    void Check() const;

    Layout layout_;
    /// The descriptors, path tables and directories, from LBN 16 on, each with its last-sector flag.
    std::vector<std::vector<std::uint8_t>> file_system_;
    std::vector<bool> ends_structure_;
};

/// The writer's sectors one at a time, in order from LBN 0, for a consumer that asks for them: a recorder
/// that takes a track at a time. The writer must outlive it.
class SectorReader {
public:
    explicit SectorReader(const Writer& writer);
    ~SectorReader();
    SectorReader(const SectorReader&) = delete;
    SectorReader& operator=(const SectorReader&) = delete;

    /// The LBN of the sector that `Next` gives; the total once all are given.
    std::uint32_t Position() const { return lbn_; }
    /// The sector at `Position()`, which then moves on. Throws -19024 past the last sector, and when a file
    /// gives fewer bytes than its sectors hold.
    void Next(cd_sectors::SectorBytes out);

private:
    void NextOfFile(const File& file, cd_sectors::SectorBytes out);

    const Writer& writer_;
    std::uint32_t lbn_ = 0;
    std::size_t file_ = 0;
    ref_ptr<rt_stream> source_;
    std::vector<std::uint8_t> unit_;
};

}  // namespace cd_image
