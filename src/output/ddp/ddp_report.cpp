// The master report: what the DDP records of a package say, in words, for the people who cut the master.

#include <fstream>
#include <sstream>

#include "core/errors/file_error.h"
#include "core/errors/storage_status.h"
#include "output/ddp/ddp_package.h"
#include "storage/files/file_utilities.h"

namespace {

constexpr std::size_t kSectorsPerEccBlock = 16;

// Writes the sections of the report into a string stream, one method for each. The order of the
// sections is up to `WriteReport`, and the file is touched only after all of them have succeeded.
class Report {
public:
    // Keeps a reference to the stream, which must outlive the report.
    explicit Report(std::ostringstream& out) : out_(out) {}

    void heading(const char* title) { out_ << "========    " << title << "\n\n"; }

    // A null `device` still gets its heading, followed by a line saying that none was supplied.
    void device(const MasterDevice* device) {
        heading("Device Information");
        if (device) {
            const auto& bytes = device->inquiry.bytes;
            // Copies a fixed-width field of the inquiry data with its padding. In standard SCSI
            // inquiry data, offsets 8, 16 and 32 hold the vendor, the product and the revision, so
            // the record must have at least 36 bytes.
            const auto text = [&](std::size_t offset, std::size_t length) {
                return std::string(bytes.begin() + offset, bytes.begin() + offset + length);
            };
            // The target is widened so that a byte-sized id prints as a number and not as a
            // character.
            out_ << "Location:    id: (" << device->id.bus << "," << unsigned{device->id.target} << ")\n";
            out_ << "Description: description: (" << text(8, 8) << "|" << text(16, 16) << "," << text(32, 4)
                 << ")\n";
        } else {
            out_ << "Device was not supplied\n";
        }
        out_ << "\n";
    }

    void master(const DDP_DVD_TapeDescriptor& layer) {
        const DDPID_DescriptorAcc& id = layer.Identifier();
        heading("Master Information");
        out_ << "Disc description version: " << id.GetVersionText() << "\n";
        const std::string master_id = id.GetMasterId();
        // True for an empty ID as well as for one of spaces only, since neither has a character
        // other than a space.
        const bool blank = master_id.find_first_not_of(' ') == std::string::npos;
        out_ << "Master ID: " << (blank ? std::string("(none)") : master_id) << "\n";
        out_ << "Master created on " << layer.FormatDate() << "\n\n";
    }

    void disc(const DDPID_DescriptorAcc& id, bool opposite_track_path) {
        heading("DVD Information");
        out_ << "This report section is for side " << id.GetSide() << " layer " << id.GetLayer() << "\n";
        out_ << "The final disc has " << id.GetSideCount() << " side" << (id.GetSideCount() == 1 ? "" : "s")
             << " and " << id.GetLayerCount() << " layer" << (id.GetLayerCount() == 1 ? "" : "s")
             << std::string(22, ' ') << "\n";
        out_ << "Disc size:  " << id.GetDiscSizeText() << "\n";
        // This line goes by where the layer starts, while the remark that `note` adds goes by the
        // direction letter.
        out_ << "Direction of translation for this layer:  "
             << (id.StartsAtDataZone() ? "Inner to Outer" : "Outer to Inner") << "\n";
        out_ << note(id, opposite_track_path);
    }

    void protection(const DDPID_DescriptorAcc& id) {
        heading("Copy Protection");
        const char status = id.GetScramblingStatus();
        out_ << "Security Scrambling Status: " << status << "\n\n";
        // Three cases: '0' is not encrypted, '1' to '5' are explained by `encrypted`, and any
        // other character is printed as it is.
        if (status == '0') {
            out_ << "    The image data for the disc is not encrypted.\n"
                    "    The final disc will not be encrypted.\n";
        } else if (status >= '1' && status <= '5') {
            encrypted(id, status);
        } else {
            out_ << "    The scrambling status is unrecognized: " << status << "\n";
        }
        out_ << "\n\n";
    }

    void regions(const DDPID_DescriptorAcc& id) {
        heading("Region Control");
        out_ << "The allowed world regions for playback are:  ";
        // A clear bit allows its region, with region 1 in bit 0: a code of 0xFE lists only region
        // 1, and 0 lists all eight.
        for (int region = 1; region <= 8; ++region)
            if (!(id.GetRegionControl() & (1 << (region - 1)))) out_ << region << "  ";
        out_ << "\n";
        if (id.GetKeyDataMarker() != ' ')
            out_ << "    (This region control code may be ignored by the mastering facility.)\n";
        out_ << "\n";
    }

    // Describes a control or main entry. Any other type gets a single line with its identifier and
    // no heading, and none of its sizes are read.
    void stream(const DDPMS_DescriptorAcc& entry, const DDP_DVD_TapeDescriptor& layer) {
        const std::int32_t type = entry.GetType();
        if (type != DDPMS_DescriptorAcc::kControl && type != DDPMS_DescriptorAcc::kMain) {
            out_ << "``````    Unrecognized map packet for the " << entry.GetIdentifier()
                 << " data stream.  ~~~~~~\n";
            return;
        }
        const bool main = type == DDPMS_DescriptorAcc::kMain;
        heading(main ? "Image Data" : "Lead-in Control Data");
        out_ << "Data Stream Identifier: " << entry.GetIdentifier() << std::string(15, ' ')
             << "field size: " << entry.GetIdentifierFieldSize() << "\n";
        // Throws if the storage mode is not in the entry's table. As the text is still in memory
        // then, the whole report is dropped and the file stays as it was.
        const std::uint32_t sector_size = entry.GetSectorSize();
        out_ << "Sector size: " << sector_size << " bytes"
             << (sector_size == 2064 ? "  (2054 bytes will be used when mastering)" : "") << "\n";
        out_ << "    (Source Storage Mode \"" << entry.GetSourceStorageMode() << "\")\n";
        // The asterisk points to the note about scrambling that `WriteReport` puts at the very
        // end.
        out_ << (entry.IsScrambled() ? "Data has already been scrambled*"
                                     : "Data has not yet been scrambled*")
             << "\n";

        const DDPID_DescriptorAcc& id = layer.Identifier();
        // The count for the main data comes from the layer, because `SetSectorCount` stores it in
        // the entry rounded up to whole ECC blocks. For the control data the entry's own count is
        // used.
        const std::uint32_t sectors =
            main ? layer.GetSectorCount(!id.StartsAtDataZone()) : entry.GetSectorCount();
        // Rounds down, and the sectors left over are reported below: 100 sectors are 6 blocks with
        // 4 beyond the last complete one.
        const std::uint32_t blocks = sectors / kSectorsPerEccBlock;
        out_ << (main ? "Number of UDF Volume sectors: " : "Number of sectors: ") << sectors;
        if (blocks == 1) {
            out_ << "        (1 ECC block)\n";
        } else {
            out_ << "        (" << blocks << " ECC blocks)\n";
        }
        if (sectors % kSectorsPerEccBlock != 0) {
            out_ << "\n   (WARNING: There are " << sectors % kSectorsPerEccBlock
                 << "sectors beyond the last complete ECC block!)\n";
        }
        // Prints the start in both bases, 0x30000 as 30000h and 196608. The switch back to decimal
        // is needed because the base stays with the stream and would alter the numbers after it.
        out_ << "Start sector: " << std::uppercase << std::hex << entry.GetStart() << "h      (" << std::dec
             << entry.GetStart() << ")\n\n";
    }

    void vob_table(const DVD_DDP_VOBTable& table) {
        heading("VOB Table Data");
        if (!table.IsFilled()) {
            out_ << "No Vob Table supplied\n";
        } else {
            for (std::size_t i = 0; i < table.GetEntryCount(); ++i) {
                const auto row = table.GetRow(static_cast<std::int32_t>(i));
                // A row whose first byte is 0 ends the table, even if the entry count goes
                // further.
                if (row[0] == 0) break;
                // Joins four bytes, highest first: 00 03 00 00 gives 0x30000. They are widened
                // before the shift because a byte of 0x80 or more, moved up by 24 bits, would not
                // fit a signed int.
                const auto word = [&](std::size_t at) {
                    return std::uint32_t{row[at]} << 24 | std::uint32_t{row[at + 1]} << 16 |
                           std::uint32_t{row[at + 2]} << 8 | row[at + 3];
                };
                // The two halves of the byte are printed one by one to keep a leading zero, so
                // 0x05 appears as "05". The shift and the mask also make them integers, which
                // print as digits and not as characters.
                out_ << "cpr_mai " << std::hex << std::uppercase << (row[2] >> 4) << (row[2] & 0xF)
                     << "h Start: " << word(8) << "h End: " << word(12) << "h" << std::dec << "\n";
            }
        }
        out_ << "\n";
    }

private:
    // Picks the remark that tells whether the layer's direction fits the disc. A single layer is
    // normal only as layer 0 with direction 'I'. With two layers, layer 0 is called normal
    // whatever its direction, and layer 1 should have 'O' on an opposite track path and 'I' on a
    // parallel one.
    static const char* note(const DDPID_DescriptorAcc& id, bool opposite_track_path) {
        const bool layer0 = id.GetLayer() == 0;
        const bool inward = id.GetDirection() == 'I';
        if (id.GetLayerCount() == 1) {
            return !layer0 || !inward ? "    (This value is not legal for a single layer side)\n\n"
                                      : "    (This is normal for a single layer side)\n\n";
        }
        if (opposite_track_path) {
            if (layer0) return "    (This is normal for layer 0 of an opposite-track-path side)\n\n";
            return id.GetDirection() == 'O'
                       ? "    (This is normal for layer 1 of an opposite-track-path side)\n\n"
                       : "    (This would be correct for layer 1 if this were a parallel-track-path "
                         "side)\n\n";
        }
        if (layer0) return "    (This is normal for layer 0 of a parallel-track-path side)\n\n";
        return inward
                   ? "    (This is normal for layer 1 of a parallel-track-path side)\n\n"
                   : "    (This would be correct for layer 1 if this were an opposite-track-path side)\n\n";
    }

    // Explains statuses '1' to '5'; the caller has ruled out the others. '2' means that the image
    // is encrypted already. For the rest the image is still plain: '1' expects the keyset in the
    // lead-in control file, '3' to '5' on a separate medium, and of these only '4' has untagged
    // sectors.
    void encrypted(const DDPID_DescriptorAcc& id, char status) {
        out_ << "    The final disc will be encrypted.\n";
        if (status == '2') {
            out_ << "    The image data for the disc has already been encrypted.\n";
        } else {
            out_ << "    The image data for the disc is not yet encrypted.\n";
            if (status == '1') {
                out_ << "    A CSS keyset is required in the lead-in control file.\n\n";
            } else {
                out_ << "    A CSS keyset is required on a separate medium (floppy disk).\n\n";
                out_ << (status == '4'
                             ? "    Sectors to be scrambled are not tagged as such in the image file.\n\n"
                             : "    Sectors to be scrambled are tagged as such in the image file.\n\n");
            }
        }
        // Widened to print as a number.
        const unsigned type = id.GetProtectionSystemType();
        if (type == 0) {
            out_ << "    The volume has no specific data structure for a copyright protection system.\n";
        } else if (type == 1) {
            out_ << "    The volume uses CSS copyright protection system.\n";
        } else {
            out_ << "    The volume uses an unknown copyright protection system type: " << type << "\n";
        }
        // A key data marker other than a space adds a second statement, about the disc where the
        // one above is about the volume. Both go by the same type.
        if (id.GetKeyDataMarker() != ' ') {
            if (type == 0) {
                out_ << "    No copy protection system is in use.";
            } else if (type == 1) {
                out_ << "    The disc uses CSS copy protection.";
            } else {
                out_ << "    The disc uses an unknown copy protection system: " << type << ".";
            }
            out_ << "\n";
        }
        // Only the marker 'A' brings a line about the key data mode.
        if (id.GetKeyDataMarker() == 'A') {
            const unsigned mode = id.GetKeyDataMode();
            out_ << "    Secure Disc Key Data Mode: ";
            // 0, 1 and 2 are the modes that `set_up_layer` chooses from; a higher one can be
            // reported but has no name.
            if (mode <= 2) {
                out_ << (mode == 0 ? "video" : mode == 1 ? "audio" : "video and audio");
            } else {
                out_ << "unrecognized: " << mode;
            }
            out_ << "\n";
        }
    }

    std::ostringstream& out_;
};

// Writes the text to a draft and puts it in place of `file` only once it is complete.
void WriteWhole(const FileSpec& file, const std::string& text) {
    FileUtilities::FileReplacement replacement(file);
    {
        // Binary mode keeps line ends as they are, so the bytes on disk match the size given to
        // `Commit`.
        std::ofstream out(replacement.Draft().FullPath(), std::ios::binary | std::ios::trunc);
        out << text;
        // Closed before the check, because buffered text may reach the disk only now and a full
        // disk would show up here. The throw skips `Commit`, and the block ends the stream's life
        // before the draft is moved.
        out.close();
        if (!out) FileError::ThrowFileError(static_cast<std::int32_t>(StorageErr::kDiskWriteError), file);
    }
    replacement.Commit(static_cast<std::int64_t>(text.size()));
}

}  // namespace

void DVD_DDPPackage::WriteReport(const FileSpec& file, const MasterDevice* device) const {
    if (!file.Valid()) return;
    // Everything is collected in memory, so an error in any section leaves `file` alone.
    std::ostringstream out;
    Report report(out);
    out << "Dided Hollet" << '\xAA' << " DDP/DDV Master Report\n\n";
    out << "Report generated on " << FormatMasterDate(platform::ToLocalCalendar(platform::Now()), true)
        << "\n";
    report.device(device);

    for (std::uint8_t i = 0; i < layer_count_; ++i) {
        const DDP_DVD_TapeDescriptor& layer = GetLayer(i);
        // Ends the loop instead of skipping one layer, so nothing is said about layer 1 when layer
        // 0 has no identifier. The VOB table and the closing lines still follow.
        if (!layer.HasIdentifier()) {
            out << "Layer: " << unsigned{i} << "DDPID information is not available\n";
            break;
        }
        report.master(layer);
        report.disc(layer.Identifier(), opposite_track_path_);
        report.protection(layer.Identifier());
        report.regions(layer.Identifier());
        report.stream(layer.ControlEntry(), layer);
        report.stream(layer.MainEntry(), layer);
        out << "\n";
    }
    // Printed once, after the loop, because the layers share the table.
    report.vob_table(vob_table_);
    report.heading("(end of layer)");
    out << "\n*(scrambling is before ECC block configuration, it is not the same as encryption.)\n";
    WriteWhole(file, out.str());
}
