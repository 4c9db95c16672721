#include "storage/udf/field_codec.h"

#include <algorithm>
#include <cstring>

namespace udf {

void FieldCodec::Fail() {
    ok_ = false;
    source_ = {};
}

void FieldCodec::CodeBytes(std::span<std::uint8_t> bytes) {
    if (bytes.empty()) return;
    if (mode_ == Mode::Write) {
        destination_->insert(destination_->end(), bytes.data(), bytes.data() + bytes.size());
    } else if (mode_ == Mode::Read && bytes.size() <= source_.size()) {
        std::memcpy(bytes.data(), source_.data(), bytes.size());
        source_ = source_.subspan(bytes.size());
    } else {
        if (mode_ == Mode::Read) Fail();
        std::ranges::fill(bytes, 0);
    }
}

void FieldCodec::Code(ZeroBytes reserved) {
    if (mode_ == Mode::Write) destination_->resize(destination_->size() + reserved.count);
    if (mode_ != Mode::Read) return;
    if (reserved.count > source_.size()) return Fail();
    source_ = source_.subspan(reserved.count);
}

}  // namespace udf
