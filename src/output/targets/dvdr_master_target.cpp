#include "output/targets/dvdr_master_target.h"

#include "core/errors/build_messages.h"
#include "core/errors/ddp_messages.h"
#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "feedback/dided_status.h"
#include "output/ddp/cutting_master_info.h"
#include "output/ddp/ddp_package.h"

MasterTarget::MasterTarget(DVD_DDPPackage* package, DidedStatus* status)
    : package_(package), status_(status) {
    if (!package_) QK_X::ThrowQKErr(QK_X::kAssertionCode);
}

void MasterTarget::layer_break(layer_brk_rt_stream& stage) {
    if (stage.get_break_position() == 0) QK_X::Throw(msg::kInternalSoftwareError);
    auto* const target = dynamic_cast<ImageTarget*>(this);
    auto* const drive = dynamic_cast<DeviceTarget*>(this);
    if (!target || !drive) QK_X::Throw(msg::kInternalSoftwareError);
    const std::u16string saved = status_ ? status_->GetStatusMessage() : std::u16string();

    finish_first_layer();
    target->unlock_and_unload();
    package_->SetCurrentLayerIndex(static_cast<std::uint8_t>(package_->GetCurrentLayerIndex() + 1));
    show_second_disc_message();
    drive->wait_until_ready(msg::kInsertSecondLayerMedia);

    target->SetStatusMessage(msg::kValidatingMedia);
    target->prepare(
        {.total = static_cast<std::uint64_t>(stage.get_layer_break() - stage.get_break_position()),
         .first_layer = 0,
         .sector = image_sector_size()});
    target->ThrowIfCancelling();
    target->SetStatusMessage(msg::kPreroll);
    target->preroll(false, 0);
    target->ThrowIfCancelling();
    if (status_) status_->SetStatusMessage(saved);
}

DVDRMasterTarget::DVDRMasterTarget(const Image::ImageSink& sink, DVD_DDPPackage* package,
                                   const block_device::device& drive, DidedStatus* status,
                                   std::size_t ring_size)
    : MtFujiTarget(sink, drive, status, ring_size),
      MasterTarget(package, status),
      layer_stage_(std::make_unique<layer_brk_rt_stream>(this)),
      master_info_(std::make_unique<CuttingMasterInfo>(*package)),
      master_recorder_(std::make_unique<block_device::mt_fuji_recorder>(drive.id(), drive.inquiry_data())) {
    layer_stage_->set_inner(&MtFujiTarget::get_stream());
}

DVDRMasterTarget::~DVDRMasterTarget() = default;

void DVDRMasterTarget::prepare(const ImageSizes& sizes) {
    // The second disc counts its blocks from the break: the ring starts again at 0.
    if (second_disc_) RealTimeTarget::abort();
    const std::uint64_t first = sizes.first_layer;
    MtFujiTarget::prepare(
        {.total = first != 0 ? first : sizes.total, .first_layer = 0, .sector = sizes.sector});
    // A disc of sectors with headers puts a stage of its own in front of the ring.
    layer_stage_->set_inner(&MtFujiTarget::get_stream());
    layer_stage_->set_break_position(static_cast<std::int64_t>(first));
    layer_stage_->set_layer_break(static_cast<std::int64_t>(sizes.total));
}

void DVDRMasterTarget::finish_first_layer() {
    RealTimeTarget::end_of_image();
    second_disc_ = true;
}

void DVDRMasterTarget::show_second_disc_message() { SetStatusMessage(msg::kLoadingSecondDisc); }

void DVDRMasterTarget::write_master_info() {
    SetStatusMessage(msg::kWritingMasteringInformation);
    master_info_->Build();
    master_recorder_->vendor_write(master_info_->GetBuffer());
    master_recorder_->synchronize_cache(0, 0, true);
}
