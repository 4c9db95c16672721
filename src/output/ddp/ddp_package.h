#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/errors/dided_message.h"
#include "model/image/device_identity.h"
#include "output/ddp/ddp_data_streams.h"
#include "output/ddp/ddp_layer.h"

class DidedStatus;
class FileSpec;

namespace Image {
class ImageScript;
}

/// The drive that a master goes to, as far as the DDP records care.
struct MasterDevice {
    block_device::device_id id;
    block_device::inquiry_record inquiry;
};

/// The DDP description of a DVD master: the records of its one or two layers, and the VOB table and T5 text
/// that the layers share. The build fills it from the image script; the targets that write masters read it,
/// and move on its current layer as they go.
class DVD_DDPPackage {
public:
    /// `status` may be null; it receives the package's status messages.
    explicit DVD_DDPPackage(DidedStatus* status);
    DVD_DDPPackage(const DVD_DDPPackage&) = delete;
    DVD_DDPPackage& operator=(const DVD_DDPPackage&) = delete;
    virtual ~DVD_DDPPackage();

    virtual void SetStatusMessage(const DidedMessage& message);
    virtual void SetStatusMessage(const std::string& text);

    /// Fills the records from the script's options and the image's information. `device` is the sink's drive,
    /// or null when there is none or it cannot be opened. Stops at the first error; what was filled stays.
    void Setup(const Image::ImageScript& script, const MasterDevice* device);

    /// Writes a report of the master for people, in place of `file`. Does nothing for a file that is not
    /// valid. `device` may be null.
    void WriteReport(const FileSpec& file, const MasterDevice* device) const;

    DDP_DVD_TapeDescriptor& GetLayer(std::uint8_t index) { return index == 0 ? layer0_ : layer1_; }
    const DDP_DVD_TapeDescriptor& GetLayer(std::uint8_t index) const {
        return index == 0 ? layer0_ : layer1_;
    }
    DDP_DVD_TapeDescriptor& GetCurrentLayer() { return GetLayer(current_layer_); }
    std::uint8_t GetCurrentLayerIndex() const { return current_layer_; }
    void SetCurrentLayerIndex(std::uint8_t index) { current_layer_ = index; }

    const DVD_DDP_VOBTable& GetVobTable() const { return vob_table_; }
    const DVD_DDP_T5Text& GetT5Text() const { return t5_text_; }

    /// 1 for "DDP 2.00", 3 for "DDV 1.00".
    std::int32_t GetVersion() const { return version_; }
    std::uint8_t GetKeyDataMode() const { return key_data_mode_; }
    std::uint8_t GetLayerCount() const { return layer_count_; }
    bool IsOppositeTrackPath() const { return opposite_track_path_; }
    void SetOppositeTrackPath(bool opposite) { opposite_track_path_ = opposite; }
    /// Whether layer 0 is to be scrambled.
    bool IsScrambled() const { return layer0_.Identifier().IsProtected(); }

private:
    struct image_facts;

    void set_up_layer(std::uint8_t index, const Image::ImageScript& script, const image_facts& facts);

    DDP_DVD_TapeDescriptor layer0_{this};
    DDP_DVD_TapeDescriptor layer1_{this};
    DVD_DDP_VOBTable vob_table_;
    DVD_DDP_T5Text t5_text_;
    std::int32_t version_ = DDPID_DescriptorAcc::kDDP200;
    std::uint8_t key_data_mode_ = 0;
    bool opposite_track_path_ = false;
    std::uint8_t current_layer_ = 0;
    std::uint8_t layer_count_ = 1;
    DidedStatus* status_;
};

/// Writes `value` in decimal into `out`, with a terminating zero: nothing for a negative value. `out` holds
/// at least 20 characters.
void FormatDecimal64(std::int64_t value, char* out);
