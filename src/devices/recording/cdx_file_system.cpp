/*
 * Builds the tree of a disc to be and makes the producers that lay it out, through factories that
 * other code installs in one slot for each kind of disc.
 */
#include "devices/recording/cdx_file_system.h"

#include "core/errors/qk_x.h"
#include "platform/handler_slot.h"

namespace block_device::recording {
namespace {

// Tags only: both slots hold the same factory type, and these keep them apart.
struct DataProducerService;
struct VideoCdProducerService;

template <typename Service>
std::unique_ptr<CdxProducer> Make(std::string_view what) {
    const auto factory = platform::HandlerSlot<CdxProducerFactory, Service>::Instance().Get();
    if (!factory) ThrowUnimplemented(what);
    auto producer = (*factory)();
    // An installed factory that yields null is an assertion error, unlike an empty slot, which is
    // "Unimplemented".
    if (!producer) QK_X::ThrowQKErr(QK_X::kAssertionCode);
    return producer;
}

}  // namespace

// The parent shares ownership, so the node must already be held by a `shared_ptr`.
void CdxFileSystemNode::attach(CdxFileSystemNode& parent, std::int32_t) {
    parent.children_.push_back(shared_from_this());
}

// Exact comparison; among equal names the first attached wins.
std::shared_ptr<CdxFileSystemNode> CdxFileSystemNode::child(std::u16string_view name) const {
    for (const auto& node : children_)
        if (node->name() == name) return node;
    return nullptr;
}

std::unique_ptr<CdxProducer> MakeDataProducer() {
    return Make<DataProducerService>("laying out a data disc");
}

std::unique_ptr<CdxProducer> MakeVideoCdProducer() {
    return Make<VideoCdProducerService>("laying out a Video CD");
}

CdxProducerFactory InstallDataProducer(CdxProducerFactory factory) {
    return platform::HandlerSlot<CdxProducerFactory, DataProducerService>::Instance().Exchange(
        std::move(factory));
}

CdxProducerFactory InstallVideoCdProducer(CdxProducerFactory factory) {
    return platform::HandlerSlot<CdxProducerFactory, VideoCdProducerService>::Instance().Exchange(
        std::move(factory));
}

}  // namespace block_device::recording
