/*
 * Turns an image script into the records of a one- or two-layer DVD master. `Setup` first works
 * out the facts that the layers share and fills the VOB table and T5 text, then sets up the layers
 * in order, and last builds the lead-in control data, which needs the end sectors of both. Layer 0
 * has to come first, because on an opposite track path layer 1 gets its sector numbers from layer
 * 0's end. An error is thrown at the point where it is found and leaves the earlier records
 * filled.
 */
#include "output/ddp/ddp_package.h"

#include <cstring>

#include "core/errors/ddp_messages.h"
#include "core/errors/qk_x.h"
#include "core/errors/trace.h"
#include "core/util/sector.h"
#include "feedback/dided_status.h"
#include "model/image/image_additions.h"
#include "model/image/image_info.h"
#include "model/image/image_options.h"
#include "model/image/image_script.h"
#include "model/image/image_sink.h"

namespace {

constexpr std::uint32_t kDataZoneStart = 0x30000;
// Sector numbers have 24 bits, so a complement taken in 32 bits has to be cut back to them.
constexpr std::uint32_t kSectorNumberMask = 0xFFFFFF;
constexpr std::uint8_t kPeripheralTypeMask = 0x7F;

// The key data modes: video only, audio only, video and audio.
constexpr std::uint8_t kVideoKeys = 0;
constexpr std::uint8_t kAudioKeys = 1;
constexpr std::uint8_t kVideoAndAudioKeys = 2;

}  // namespace

/// What every layer's records depend on.
struct DVD_DDPPackage::image_facts {
    // True when the sink is a file, when no drive is known, or when the drive reports itself as a
    // sequential-access device.
    bool file_or_tape = true;
    // Whether the target gets the headers. It differs from `any_sector_headers` when an image with
    // headers goes to a recorder that is not a tape: the image has them, but the records describe
    // plain sectors.
    bool sector_headers = false;
    bool any_sector_headers = false;
    std::uint32_t image_sector_size = kSectorSize;
};

DVD_DDPPackage::DVD_DDPPackage(DidedStatus* status) : status_(status) {}

DVD_DDPPackage::~DVD_DDPPackage() = default;

void DVD_DDPPackage::SetStatusMessage(const DidedMessage& message) {
    if (status_) status_->SetStatusMessage(message);
}

void DVD_DDPPackage::SetStatusMessage(const std::string& text) {
    if (status_) status_->SetStatusMessage(text);
}

void DVD_DDPPackage::Setup(const Image::ImageScript& script, const MasterDevice* device) {
    const Image::MasterOptions master = script.GetImageOptions().GetMasterOptions();
    const std::uint32_t layers = master.GetLayerCount();
    // Checked before any member changes, so a refused layer count leaves the package as it was.
    if (layers == 0 || layers > 2) QK_X::Throw(msg::kInvalidLayerCount);
    layer_count_ = static_cast<std::uint8_t>(layers);

    const Image::ImageAdditions additions = script.GetImageAdditions();
    image_facts facts;
    // Only a tape takes the image as it is; a recorder of masters is given plain sectors.
    facts.file_or_tape = !script.GetImageSink().IsDevice() || !device ||
                         (device->inquiry.bytes[0] & kPeripheralTypeMask) ==
                             static_cast<std::uint8_t>(block_device::peripheral_type::SequentialAccess);
    facts.any_sector_headers = additions.HasSectorHeaders();
    facts.sector_headers = facts.file_or_tape && facts.any_sector_headers;
    facts.image_sector_size = facts.sector_headers ? kSectorSizeWithHeader : kSectorSize;

    // Both must be filled before the layers, since `set_up_layer` copies their byte lengths into
    // each layer's map entries.
    vob_table_.Fill(script.GetImageInfo().GetVobTableArray());
    t5_text_.Fill(master.FindT5Text());

    for (std::uint8_t i = 0; i < layer_count_; ++i) set_up_layer(i, script, facts);
    // A separate loop, because layer 0's control data also takes layer 1's end sector, which is
    // known only once the first loop is done.
    for (std::uint8_t i = 0; i < layer_count_; ++i)
        GetLayer(i).BuildLeadinControl(opposite_track_path_, layer0_.GetEndSector(), layer1_.GetEndSector());
}

// Fills the identifier first and the map entries after it, since the entries check their sizes and
// starts against the identifier.
void DVD_DDPPackage::set_up_layer(std::uint8_t index, const Image::ImageScript& script,
                                  const image_facts& facts) {
    const Image::MasterOptions master = script.GetImageOptions().GetMasterOptions();
    const Image::ImageAdditions additions = script.GetImageAdditions();
    const Image::ImageInfo info = script.GetImageInfo();
    DDP_DVD_TapeDescriptor& layer = GetLayer(index);
    DDPID_DescriptorAcc& id = layer.Identifier();

    layer.SetTimeStamp(platform::ToLocalCalendar(platform::Now()));
    // The version is only ever raised here, and as a member it carries over from layer 0 to layer
    // 1.
    if (version_ < DDPID_DescriptorAcc::kDDV100 && (additions.HasCssType2Files() || !facts.file_or_tape))
        version_ = DDPID_DescriptorAcc::kDDV100;

    id.SetVersion(version_);
    id.SetLayerCount(layer_count_);
    id.SetSideCount(static_cast<std::int32_t>(master.GetSideCount()));
    id.SetSide(master.GetDiscSide() == DDPMasterDefs::eDiscSide::First ? 0 : 1);
    id.SetLayer(index);
    id.SetDiscSize(static_cast<std::int32_t>(master.GetDiscDiameter()));

    // A single layer is not an opposite track path, whatever the option says. The sector numbers
    // at the end of this method depend on the result.
    opposite_track_path_ = layer_count_ > 1 && master.GetLayerOptions().GetIsOppositeTrackPath();
    if (opposite_track_path_) {
        id.SetOuterToInner();
    } else {
        id.SetInnerToOuter();
    }

    const bool protected_files = additions.HasCssFiles();
    // No type 2 files gives video keys, even when there are no CSS files at all; type 2 together
    // with type 1 gives both, and type 2 alone gives audio.
    key_data_mode_ = !additions.HasCssType2Files()  ? kVideoKeys
                     : additions.HasCssType1Files() ? kVideoAndAudioKeys
                                                    : kAudioKeys;
    id.SetProtectionSystemType(protected_files ? 1 : 0);
    id.SetScramblingStatus(protected_files, facts.sector_headers);
    id.SetKeyDataMode(key_data_mode_);
    // Only the low 8 bits are kept, one per region. A set bit bars its region: the report lists
    // those whose bit is clear.
    const auto regions = static_cast<std::uint8_t>(master.GetPlayableRegions() & 0xFF);
    id.SetRegionControl(regions);

    layer.MainEntry().SetSectorSize(facts.image_sector_size, false);
    // With any region barred, the control data gets sectors with headers even if the image has
    // plain ones.
    layer.ControlEntry().SetSectorSize(regions != 0 ? kSectorSizeWithHeader : facts.image_sector_size, false);
    if (vob_table_.IsFilled()) {
        layer.VobTableEntry().SetSectorSize(0, false);
        // `SetByteLength` throws unless the entry already has its type, so the layer must have
        // given its entries their types by now.
        layer.VobTableEntry().SetByteLength(vob_table_.GetByteLength());
    }
    if (t5_text_.IsFilled()) {
        layer.TextEntry().SetSectorSize(0, false);
        layer.TextEntry().SetByteLength(t5_text_.GetByteLength());
    }

    const std::uint64_t total = info.GetTransferByteCount();
    // The multiplication is done in 64 bits, as the byte count of a layer can exceed 32.
    const std::uint64_t first = std::uint64_t{info.GetSectorSize()} * info.GetFirstLayerSectorCount();
    // If layer 0 takes up the whole image, layer 1 gets 0 bytes. That passes the remainder check
    // below but is refused by `SetSectorCount`.
    const std::uint64_t bytes = layer_count_ == 1 ? total
                                : index == 0      ? first
                                : total > first   ? total - first
                                                  : 0;
    // Divides by the size of the image's own sectors, headers included, even when the target is
    // given plain ones.
    const std::uint32_t divisor = facts.any_sector_headers ? kSectorSizeWithHeader : kSectorSize;
    // With 2,048-byte sectors, 5,000 bytes would leave a rest of 904 and stop the setup.
    if (const std::uint64_t rest = bytes % divisor; rest != 0) {
        DebugPrintf(msg::kLayerNotWholeSectorsNote, index, divisor, static_cast<int>(rest));
        QK_X::Throw(msg::kLayerNotWholeSectors);
    }
    const std::uint64_t sectors = bytes / divisor;
    // The cap keeps the conversion from turning a huge count negative; `SetSectorCount` then
    // refuses it as too large. Past this line `sectors` is within the layer maximum, so the 32-bit
    // conversions below lose nothing.
    layer.MainEntry().SetSectorCount(static_cast<std::int32_t>(std::min<std::uint64_t>(sectors, INT32_MAX)));

    if (index == 1 && opposite_track_path_) {
        // Layer 1 starts at the complement of layer 0's last sector and counts on from there. If
        // layer 0 ends at 0x3FFFF and layer 1 has 0x8000 sectors, it starts at 0xFC0000 and ends
        // at the complement of 0x38000, 0xFC7FFF.
        const std::uint32_t layer0_end = layer0_.GetEndSector();
        layer.SetStartSector(~layer0_end & kSectorNumberMask);
        layer.SetEndSector(~(layer0_end - static_cast<std::uint32_t>(sectors) + 1) & kSectorNumberMask);
    } else {
        layer.SetStartSector(kDataZoneStart);
        // The end is the last sector itself, hence the - 1: 0x1000 sectors end at 0x30FFF. It uses
        // the exact count, not the one that the main entry rounds up to whole ECC blocks.
        layer.SetEndSector(static_cast<std::uint32_t>(sectors) + kDataZoneStart - 1);
    }
    id.SetMasterId(master.GetMasterId());
    // Set last, after every step that can throw; the report stops at a layer that lacks this mark.
    layer.SetHasIdentifier(true);
}

void FormatDecimal64(std::int64_t value, char* out) {
    if (value < 0) {
        *out = '\0';
        return;
    }
    // The largest value has 19 digits, which with the terminating zero makes the 20 characters
    // that `out` must hold.
    char digits[20];
    std::size_t count = 0;
    // The digits come out lowest first, 305 as 5, 0, 3, and are turned round below. The loop runs
    // at least once, so 0 gives "0".
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    for (std::size_t i = 0; i < count; ++i) out[i] = digits[count - 1 - i];
    out[count] = '\0';
}
