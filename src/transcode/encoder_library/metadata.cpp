/*
 * Keeps a stream's metadata in memory: custom items as raw bytes under their names, and a fixed
 * set of standard items as counted objects that a caller can hold and change. A text set through a
 * lent item is what GetStandardText later reads, because both reach the same object.
 */
#include "transcode/encoder_library/metadata.h"

#include <cstring>

#include "transcode/encoder_library/identifiers.h"
#include "transcode/encoder_library/status.h"

namespace Vidurer {

class CMetadata::Item : public IVProperty {
public:
    std::uint32_t SetText(const char16_t* text, std::uint32_t length) override {
        if (!text && length > 0) return kBadArgument;
        // A null text passes the check only with length 0, and then empties the item.
        text_.assign(text ? text : u"", length);
        return kOk;
    }
    std::uint32_t GetText(std::u16string& text) const override {
        text = text_;
        return kOk;
    }

private:
    std::u16string text_;
};

namespace {
constexpr std::uint32_t kTextItem = kUInt32;
}  // namespace

CMetadata::CMetadata() {
    // A new item starts with one reference, which the map keeps.
    for (std::uint32_t id : {metadata_item::kCreator, metadata_item::kProjectPath}) standard_[id] = new Item;
}

CMetadata::~CMetadata() {
    // Gives back the map's reference only; an item that a caller still holds lives on until its
    // own Release.
    for (auto& [id, item] : standard_) item->Release();
}

std::uint32_t CMetadata::AddCustomMetadata(const char16_t* name, std::uint32_t name_length, const void* data,
                                           std::uint32_t data_length) {
    if (!name || name_length == 0 || (!data && data_length > 0)) return kBadArgument;
    // `data_length` counts characters, so 5 of them take 10 bytes. A name given again replaces its
    // earlier data.
    std::vector<std::uint8_t> bytes(data_length * sizeof(char16_t));
    if (data_length > 0) std::memcpy(bytes.data(), data, bytes.size());
    custom_[std::u16string(name, name_length)] = std::move(bytes);
    return kOk;
}

std::uint32_t CMetadata::GetNthStandardMetadataInfoByID(std::uint32_t id, std::uint32_t& type,
                                                        IVProperty** property) {
    const auto found = standard_.find(id);
    if (found == standard_.end() || !property) return kNotFound;
    type = kTextItem;
    // This reference is the caller's, who must release it.
    found->second->AddRef();
    *property = found->second;
    return kOk;
}

std::uint32_t CMetadata::WriteInternalMetadata(std::uint32_t mask) {
    written_mask_ = mask;
    return kOk;
}

std::u16string CMetadata::GetCustomText(const std::u16string& name) const {
    const auto found = custom_.find(name);
    if (found == custom_.end()) return {};
    // Turns bytes back into characters: 10 bytes make a text of 5.
    std::u16string text(found->second.size() / sizeof(char16_t), u'\0');
    std::memcpy(text.data(), found->second.data(), text.size() * sizeof(char16_t));
    return text;
}

std::u16string CMetadata::GetStandardText(std::uint32_t id) const {
    std::u16string text;
    if (const auto found = standard_.find(id); found != standard_.end()) found->second->GetText(text);
    return text;
}

}  // namespace Vidurer
