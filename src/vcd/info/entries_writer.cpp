/*
 * Collects the entry points of the MPEG tracks, in the order of the description, into one fixed
 * record that is then written out whole. `Build` must run before `Write`.
 */
#include "vcd/info/entries_writer.h"

#include "model/project/svcd/svcd_editor.h"
#include "vcd/info/info_file_limits.h"

namespace {

/// The same on both kinds of disc, which players accept.
constexpr const char* kIdentifier = "ENTRYVCD";
constexpr std::uint16_t kVideoCDVersion = 0x0200;
/// Disc track 1 holds the file system; MPEG track 0 is disc track 2.
constexpr std::uint32_t kFirstMPEGDiscTrack = 2;

}  // namespace

void SVCDEntriesWriter::Build() {
    const SVCDEditor disc = Description();
    // Throws on too many entry points before the record is filled.
    SVCDLimits::CheckTracks(disc);
    record_.Clear();
    record_.identifier = kIdentifier;
    if (!IsSuperVideoCD()) record_.version = kVideoCDVersion;
    // Entries past `count` keep track 0.
    for (ENTRIES_NO& entry : record_.entries) entry.track = 0;

    std::uint32_t index = 0;
    for (const SVCDTrackEditor& track : disc.FindTrackArray()) {
        if (track.GetIsSPItem()) continue;
        for (const EPEditor& point : track.FindEPArray()) {
            ENTRIES_NO& entry = record_.entries.at(index++);
            // MPEG track 0 is stored as 0x02, and track 9 as 0x11, being disc track 11.
            entry.track.SetBCD(track.GetAVTrackNo() + kFirstMPEGDiscTrack);
            entry.position = MSF_BCD::FromSectors(point.GetSectorAddress());
        }
    }
    record_.count = index;
    SetBuilt();
}

void SVCDEntriesWriter::Write(std::ostream& out) { record_.Write(out); }
