/*
 * Writes a DVD image to tape as labelled files, and reports the drive's state to the host. prepare
 * checks the sizes and waits for a tape, then preroll writes the volume label, the small files and
 * the header of the image file; the image itself follows through tape_stream_. unlock_and_unload
 * ends the open file and ejects the tape. At a layer break the callback closes the first tape and
 * runs prepare and preroll again for the second, so the sizes, file_sence_ and image_file_open_
 * describe the tape now in the drive.
 */
#include "output/targets/ddp_target.h"

#include <cstdio>

#include "core/errors/build_messages.h"
#include "core/errors/ddp_messages.h"
#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "core/errors/recording_messages.h"
#include "devices/commands/status_words.h"
#include "devices/mmc/sense_conditions.h"
#include "devices/stream/device_rt_stream.h"
#include "feedback/dided_status.h"
#include "model/image/device_info.h"
#include "model/image/image_sink.h"
#include "output/ddp/ddp_package.h"
#include "platform/diagnostics.h"

namespace {

using Image::device_state;
using Image::media_state;

constexpr std::uint32_t kSectorsPerBlock = 16;
constexpr std::uint32_t kRecordSize = 128;
constexpr std::size_t kControlDumpBytes = 34;
// The level of the records from which the files take their newer names.
constexpr std::int32_t kDDV100 = 3;

constexpr std::uint8_t kModePageLength = 28;
constexpr std::uint8_t kWriteProtectBit = 0x80;

// What a tape holds, by the density code of its block descriptor, or else by its medium type.
std::uint64_t TapeCapacity(std::uint8_t density, std::uint8_t medium) {
    // A listed density code decides alone, even where it gives 0. Others fall through to the
    // medium type: density 0x00 with medium 0x84 gives 15'360'000'000.
    switch (density) {
        case 0x0A:
        case 0x16:
        case 0x7F: return 0;
        case 0x17: return 2'662'400'000;
        case 0x18: return 6'144'000'000;
        case 0x19:
        case 0x80: return 10'240'000'000;
        case 0x1A:
        case 0x81:
        case 0x82: return 20'480'000'000;
        case 0x83: return 40'960'000'000;
        default: break;
    }
    switch (medium) {
        case 0x83: return 10'240'000'000;
        case 0x84: return 15'360'000'000;
        case 0x85: return 20'480'000'000;
        default: return 6'144'000'000;
    }
}

// The state of the drive, from the sense of TEST UNIT READY.
device_state StateOf(block_device::sense_triple sense) {
    using block_device::is;
    using block_device::sense_condition;
    if (sense.key == block_device::sense_key::kNoSense) return device_state::Identified;
    // SCSI reports a missing medium under the NOT READY key too, so this case is tested before the
    // general one.
    if (is(sense, sense_condition::kMediumNotPresent)) return device_state::NoMedia;
    if (is(sense, sense_condition::kIncompatibleMedium)) return device_state::MediaUnusable;
    if (is(sense, sense_condition::kNotReady)) return device_state::BecomingReady;
    return device_state::Unknown;
}

// For sizes that break a rule of this target, such as a ring that does not hold whole blocks or a
// layer break without a first layer.
[[noreturn]] void ThrowInternal() { QK_X::Throw(msg::kInternalSoftwareError); }

}  // namespace

void DumpHex(const char* title, std::span<const std::uint8_t> bytes) {
    std::string text = std::string(title) + "\n";
    for (std::size_t line = 0; line < bytes.size(); line += 16) {
        char offset[24];
        FormatDecimal64(static_cast<std::int64_t>(line), offset);
        char padded[32];
        std::snprintf(padded, sizeof padded, "%8s:  ", offset);
        // The offset 16 is printed right-aligned in eight places and becomes 00000016. The colon
        // behind it ends the loop.
        for (char* c = padded; *c == ' '; ++c) *c = '0';
        text += padded;
        const std::size_t count = std::min<std::size_t>(16, bytes.size() - line);
        std::string printable;
        for (std::size_t k = 0; k < 16; ++k) {
            if (k >= count) {
                // Three blanks stand for each byte that a short last line lacks, which keeps the
                // text column in place.
                text += "   ";
                continue;
            }
            const std::uint8_t byte = bytes[line + k];
            char hex[4];
            std::snprintf(hex, sizeof hex, "%02x ", byte);
            text += hex;
            printable += byte < 32 || byte >= 127 ? '.' : static_cast<char>(byte);
        }
        text += "\"" + printable + "\"\n";
    }
    platform::WriteDiagnostic(text);
}

// ---- The tape stream

ddp_tape_rt_stream::ddp_tape_rt_stream(tape_device& tape)
    : break_split_rt_stream(nullptr), device_stream_(std::make_unique<device_rt_stream>(tape)) {
    // The base class is constructed before device_stream_ exists, so it starts with null and gets
    // its inner stream here.
    set_inner(device_stream_.get());
}

ddp_tape_rt_stream::~ddp_tape_rt_stream() = default;

std::int64_t ddp_tape_rt_stream::get_aux_size() { return device_stream_->get_aux_size(); }

// ---- The target

DDPTarget::DDPTarget(const Image::ImageSink& sink, DVD_DDPPackage* package, const block_device::device& drive,
                     DidedStatus* status, std::size_t ring_size)
    : RealTimeTarget(sink, status, ring_size, ring_size / 2),
      DeviceTarget(drive),
      package_(package),
      layer_(package ? &package->GetCurrentLayer() : nullptr),
      ring_size_(ring_size) {
    // The initialisers let a null package through, so that it is reported here and not
    // dereferenced.
    if (!package_) QK_X::ThrowQKErr(QK_X::kAssertionCode);
    tape_ = std::make_unique<tape_device>(drive.id(), drive.inquiry_data());
    labels_ = std::make_unique<ansi_device>(tape_.get());
    tape_stream_ = std::make_shared<ddp_tape_rt_stream>(*tape_);
    if (const std::int32_t state = tape_stream_->get_status(); state != 0)
        throw QK_X(ErrorFamily::Dided, state);
    attach_output(tape_stream_);
    // Until the callback is set, break_position() gives 0 and no transfer is cut.
    tape_stream_->set_layer_break_callback(this);
}

DDPTarget::~DDPTarget() {
    // The mover writes to the tape: it stops before the tape goes.
    RealTimeTarget::abort();
}

bool DDPTarget::high_level() const { return package_->GetVersion() >= kDDV100; }

std::string DDPTarget::main_file_name() const { return high_level() ? "IMAGE.DAT" : "MAIN.DAT"; }

// Such a tape carries no lead-in control file. The identifier file and the lead-in step both ask
// here, so that the records listed agree with the files on the tape.
bool DDPTarget::second_tape_of_opposite_set() const {
    return package_->GetCurrentLayerIndex() != 0 &&
           package_->GetCurrentLayer().LeadinControl().IsOppositeTrackPath();
}

// ---- What the host sees

void DDPTarget::update_target_info() {
    const Image::DeviceInfo info = sink().GetDeviceInfo();
    const std::int32_t word = tape_->test_unit_ready();
    const auto sense = block_device::sense_triple::of(word);
    if (info.GetSenseCode() != static_cast<std::uint32_t>(word))
        info.SetSenseCode(static_cast<std::uint32_t>(word));
    info.SetSupportsTAPE(true);
    char line[48];
    std::snprintf(line, sizeof line, "Key:%x Code:%x Qual:%x\n", sense.key, sense.asc, sense.ascq);
    platform::WriteDiagnostic(line);

    const device_state state = StateOf(sense);
    if (state != info.GetDeviceState()) {
        info.SetDeviceState(state);
        // What was known of the medium lapses when the drive becomes ready or a usable tape is no
        // longer at hand. A ready drive gets its new media state below.
        if (state == device_state::Identified || info.GetMediaState() == media_state::Usable)
            info.SetMediaState(media_state::None);
    }
    if (state != device_state::Identified) return;

    std::uint8_t page[kModePageLength] = {};
    tape_->mode_sense(0x02, page);
    info.SetMedia(block_device::targetMedia::Tape);
    // In the mode parameter header, byte 1 is the medium type and byte 2 holds the write-protect
    // bit; byte 4 is the density code of the block descriptor behind it. If both codes are zero,
    // the capacity is the default of 6'144'000'000.
    sink().SetCapacity(TapeCapacity(page[4], page[1]));
    const bool protected_tape = (page[2] & kWriteProtectBit) != 0;
    info.SetMediaState(protected_tape ? media_state::WriteProtected : media_state::Usable);
    info.SetIsBlank(false);
    info.SetIsErasable(!protected_tape);
}

// ---- Writing

void DDPTarget::prepare(const ImageSizes& sizes) {
    sector_size_ = static_cast<std::int32_t>(sizes.sector);
    // The test for zero comes first because the remainder divides by the sector size. With sectors
    // of 2048 a block is 32768 bytes: a ring of 1048576 holds 32 of them, while one of 1000000 is
    // refused.
    if (sizes.sector == 0 || ring_size_ % (kSectorsPerBlock * sizes.sector) != 0) ThrowInternal();
    RealTimeTarget::prepare(sizes);
    image_size_ = sizes.total;
    first_layer_size_ = sizes.first_layer;
    // A first layer of 0 means an image without a break, and the stream reads the position 0 in
    // the same way.
    tape_stream_->set_layer_break_position(static_cast<std::int64_t>(first_layer_size_));

    SetStatusMessage(msg::kWaitingForTape);
    wait_until_ready(msg::kTargetMediaNotReady);
    ThrowIfCancelling();
}

void DDPTarget::preroll(bool test_write, std::uint32_t speed) {
    RealTimeTarget::preroll(test_write, speed);
    // The order of these calls is the order on the tape. The image file comes last because its
    // header must stand directly before the blocks that the stream writes.
    write_volume_label();
    write_identifier_file();
    write_leadin_control_file();
    start_image_file();
}

void DDPTarget::write_volume_label() {
    for (;;) {
        SetStatusMessage(msg::kRewindingTape);
        tape_->rewind();
        tape_->set_compression(false);
        // layer_ keeps pointing to the descriptor that was current at construction. Copying the
        // current layer's descriptors into it makes the files of a second tape describe the second
        // layer.
        layer_->CopyDescriptors(package_->GetCurrentLayer());
        layer_->SetTimeStamp(platform::ToLocalCalendar(platform::Now()));
        // Each tape numbers its files from 1, and so does each new try.
        file_sequence_ = 1;
        try {
            labels_->WriteVolumeLabel();
            return;
        } catch (const QK_X& error) {
            // A failed label counts as an unsuitable tape: it is ejected, and the loop starts
            // again with the next one. Failures of the rewind or the compression setting lie
            // outside the try and go to the caller.
            const auto sense = block_device::sense_triple::of(error.GetValue());
            const bool write_protected = is(sense, block_device::sense_condition::kWriteProtected);
            SetStatusMessage(msg::kEjectingTape);
            tape_->unload();
            wait_until_ready(write_protected ? msg::kMediaWriteProtected : msg::kUnknownMediaError);
        }
    }
}

void DDPTarget::write_record(std::span<const std::uint8_t> record) { tape_->write(record, 0); }

void DDPTarget::write_identifier_file() {
    SetStatusMessage(msg::kWritingDDPID);
    const std::string name = high_level() ? "DDVID.DAT" : "DDPID";
    write_file_header(name, kRecordSize, kRecordSize);

    const auto identifier = layer_->Identifier().GetRecord();
    DumpHex("DDVID", identifier);
    write_record(identifier);
    std::uint32_t records = 1;
    if (!second_tape_of_opposite_set()) {
        const auto control = layer_->ControlEntry().GetRecord();
        DumpHex("CONTROL.DAT DDVMS", control);
        write_record(control);
        ++records;
    }
    // The name goes in before GetRecord, so that the record names the file that start_image_file
    // opens.
    layer_->MainEntry().SetIdentifier(main_file_name());
    const auto main = layer_->MainEntry().GetRecord();
    DumpHex("MAIN.DAT DDVMS", main);
    write_record(main);
    ++records;

    // The count is 3 with the lead-in control record and 2 without it.
    write_file_trailer(name, kRecordSize, kRecordSize, records);
    // Header and trailer of a file carry the same number, so it moves on only behind the trailer.
    // The image file is number 3, or 2 on a tape without a lead-in control file.
    ++file_sequence_;
}

void DDPTarget::write_leadin_control_file() {
    if (second_tape_of_opposite_set()) {
        SetStatusMessage(msg::kNoLeadinControl);
        return;
    }
    SetStatusMessage(msg::kWritingLeadinControl);
    const std::span<const std::uint8_t> data = layer_->LeadinControl().GetData();
    const std::uint32_t sector = layer_->ControlEntry().GetSectorSize();
    // The lead-in must fill exactly one block of 16 sectors, for instance 32768 bytes with sectors
    // of 2048, since it is written in one piece and the trailer counts one block.
    if (data.size() != kSectorsPerBlock * sector) ThrowInternal();

    write_file_header("CONTROL.DAT", kSectorsPerBlock * sector, sector);
    DumpHex("control.dat", data.first(std::min(data.size(), kControlDumpBytes)));
    write_record(data);
    write_file_trailer("CONTROL.DAT", kSectorsPerBlock * sector, sector, 1);
    ++file_sequence_;
}

void DDPTarget::start_image_file() {
    SetStatusMessage(msg::kStartingImageFile);
    const std::uint32_t sector = layer_->MainEntry().GetSectorSize();
    write_file_header(main_file_name(), kSectorsPerBlock * sector, sector);
    // Set only once the header is written: if that throws, unlock_and_unload has no file to end.
    image_file_open_ = true;
}

void DDPTarget::finish_image_file() {
    SetStatusMessage(msg::kFinishingImageFile);
    const std::uint32_t sector = layer_->MainEntry().GetSectorSize();
    const std::uint64_t block = std::uint64_t{kSectorsPerBlock} * sector;
    // With a layer break ahead, this tape ends at the first layer's size. After the break prepare
    // has set that to 0, and the rest of the image counts.
    const std::uint64_t bytes = first_layer_size_ != 0 ? first_layer_size_ : image_size_;
    // Cleared before the trailer, so that a trailer that fails is not begun again by a later
    // unload.
    image_file_open_ = false;
    write_file_trailer(main_file_name(), kSectorsPerBlock * sector, sector,
                       static_cast<std::uint32_t>((bytes + block - 1) / block));
    ++file_sequence_;
}

void DDPTarget::write_file_header(const std::string& name, std::uint32_t block_length,
                                  std::uint32_t record_length) {
    labels_->WriteHDR1(name, file_sequence_);
    labels_->WriteHDR2(block_length, record_length);
    tape_->write_filemarks(1);
    // The block length is set behind the labels and their filemark, so that it holds for the
    // file's data.
    tape_->set_block_length(block_length);
}

void DDPTarget::write_file_trailer(const std::string& name, std::uint32_t block_length,
                                   std::uint32_t record_length, std::uint32_t blocks) {
    // The first filemark ends the data and the second ends the trailer labels. Name, number and
    // lengths must be those given to write_file_header.
    tape_->write_filemarks(1);
    labels_->WriteEOF1(name, file_sequence_, blocks);
    labels_->WriteEOF2(block_length, record_length);
    tape_->write_filemarks(1);
}

void DDPTarget::unlock_and_unload() {
    // Only the end of a file that this target began goes on the tape; a host that only ejects writes nothing.
    if (image_file_open_) {
        finish_image_file();
        // With the filemark that ends the trailer this makes two in a row, the usual sign on a
        // labelled tape that no file follows.
        tape_->write_filemarks(1);
    }
    SetStatusMessage(msg::kRewindingTape);
    tape_->rewind();
    SetStatusMessage(msg::kEjectingTape);
    tape_->unload();
}

void DDPTarget::end_of_image() {
    // This goes first because the trailer must stand behind the last block of the image.
    RealTimeTarget::end_of_image();
    unlock_and_unload();
    // Takes back the setting that write_volume_label made for the tape.
    tape_->set_compression(true);
}

void DDPTarget::layer_break_notification() {
    if (first_layer_size_ == 0) ThrowInternal();
    const std::u16string saved = status() ? status()->GetStatusMessage() : std::u16string();
    unlock_and_unload();
    // The index changes before preroll, which copies the current layer's descriptors and asks
    // whether the tape needs a lead-in control file.
    package_->SetCurrentLayerIndex(1);

    SetStatusMessage(msg::kLoadingSecondTape);
    wait_until_ready(msg::kInsertSecondLayerMedia);
    SetStatusMessage(msg::kValidatingMedia);
    // The arguments are worked out before prepare overwrites both sizes. Of 8'000'000'000 bytes
    // with a first layer of 4'500'000'000, the second tape gets 3'500'000'000 and no further
    // break.
    prepare({.total = image_size_ - first_layer_size_,
             .first_layer = 0,
             .sector = layer_->MainEntry().GetSectorSize()});
    ThrowIfCancelling();
    SetStatusMessage(msg::kPreroll);
    preroll(false, 0);
    ThrowIfCancelling();
    if (status()) status()->SetStatusMessage(saved);
}
