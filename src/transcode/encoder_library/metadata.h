#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "transcode/encoder_library/counted.h"

namespace Vidurer {

/// One standard metadata item, lent to the caller with one reference.
class IVProperty : public IVCounted {
public:
    virtual std::uint32_t SetText(const char16_t* text, std::uint32_t length) = 0;
    virtual std::uint32_t GetText(std::u16string& text) const = 0;
};

/// What the caller tells the encoder about a stream. Elementary streams have no place that a reader looks
/// for it, so the encoder keeps it and writes none of it.
class CMetadata {
public:
    CMetadata();
    ~CMetadata();

    std::uint32_t AddCustomMetadata(const char16_t* name, std::uint32_t name_length, const void* data,
                                    std::uint32_t data_length);
    /// Items 1011 (creator) and 1041 (project path) exist.
    std::uint32_t GetNthStandardMetadataInfoByID(std::uint32_t id, std::uint32_t& type,
                                                 IVProperty** property);
    /// Chooses the items that go into the output; `mask` selects them by group.
    std::uint32_t WriteInternalMetadata(std::uint32_t mask);

    /// The custom item `name`; empty when there is none. Its data are characters.
    std::u16string GetCustomText(const std::u16string& name) const;
    std::u16string GetStandardText(std::uint32_t id) const;
    std::uint32_t GetWrittenMask() const { return written_mask_; }

private:
    class Item;

    std::map<std::u16string, std::vector<std::uint8_t>> custom_;
    std::map<std::uint32_t, Item*> standard_;  ///< One reference each.
    std::uint32_t written_mask_ = 0;
};

}  // namespace Vidurer
