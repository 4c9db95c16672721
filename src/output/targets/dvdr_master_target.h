#pragma once

#include <cstdint>
#include <memory>

#include "core/util/sector.h"
#include "devices/stream/break_rt_stream.h"
#include "output/targets/recorder/mt_fuji_target.h"

class CuttingMasterInfo;
class DidedStatus;
class DVD_DDPPackage;

/// A target that records a master of two layers as two media, one a layer, and changes the medium when the
/// image reaches the end of the first layer. The package's current layer tells the records which layer is
/// being written.
class MasterTarget : public layer_break_callback {
public:
    /// The package must outlive the target; `status` may be null.
    MasterTarget(DVD_DDPPackage* package, DidedStatus* status);

    /// Finishes the first medium, asks for the second and makes it ready for the rest of the image.
    void layer_break(layer_brk_rt_stream& stage) override;

protected:
    virtual void show_second_disc_message() = 0;
    /// Runs before the first medium is let go: what is still on its way goes to it.
    virtual void finish_first_layer() {}
    /// The sectors of the image, which the second medium gets too.
    virtual std::uint32_t image_sector_size() const { return kSectorSize; }

    DVD_DDPPackage* package() const { return package_; }

private:
    DVD_DDPPackage* package_;
    DidedStatus* status_;
};

/// Records a two-layer image as a DVD-R master set, a disc for each layer, each with the cutting master
/// information of its layer, which the recorder's vendor command writes. The layer-break stage stands in
/// front of the ring, so the change of disc runs on the thread that writes the image.
class DVDRMasterTarget : public MtFujiTarget, public MasterTarget {
public:
    DVDRMasterTarget(const Image::ImageSink& sink, DVD_DDPPackage* package, const block_device::device& drive,
                     DidedStatus* status, std::size_t ring_size);
    ~DVDRMasterTarget() override;

    /// The first disc is made ready for the first layer; a second one, at the break, for the rest.
    void prepare(const ImageSizes& sizes) override;
    rt_stream& get_stream() override { return *layer_stage_; }
    void write_master_info() override;

protected:
    void show_second_disc_message() override;
    void finish_first_layer() override;
    std::uint32_t image_sector_size() const override { return static_cast<std::uint32_t>(sector_size_); }

private:
    std::unique_ptr<layer_brk_rt_stream> layer_stage_;
    std::unique_ptr<CuttingMasterInfo> master_info_;
    std::unique_ptr<block_device::mt_fuji_recorder> master_recorder_;
    bool second_disc_ = false;
};
