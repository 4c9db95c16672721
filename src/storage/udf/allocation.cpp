#include "storage/udf/allocation.h"

namespace udf {

void ExtentLength::Fields(FieldCodec& codec) {
    std::uint32_t word = static_cast<std::uint32_t>(type) << kBits | (bytes & kLongest);
    codec(word);
    bytes = word & kLongest;
    type = static_cast<Type>(word >> kBits);
}

std::size_t ADSize(ADType type) {
    switch (type) {
        case ADType::Short: return 8;
        case ADType::Long: return 16;
        case ADType::Extended: return 20;
        case ADType::Embedded: return 1;
    }
    return 0;
}

std::size_t ADCount(std::size_t bytes, ADType type) {
    const std::size_t size = ADSize(type);
    return size == 0 ? 0 : bytes / size;
}

void ADTable::Resize(std::size_t count, ADType new_type) {
    type = new_type;
    bytes.assign(count * ADSize(type), 0);
}

}  // namespace udf
