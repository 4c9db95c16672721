#include "storage/rtstream/ios_rt_stream.h"

#include <istream>
#include <ostream>

rt_stream::transfer ios_rt_stream::read_at(std::int64_t pos, buffer bytes) {
    if (!input_) return {.status = kUnsupported};
    if (input_->tellg() != pos) {
        input_->clear();
        if (!input_->seekg(pos)) return {.status = kUnsupported};
    }

    input_->read(reinterpret_cast<char*>(bytes.data()), std::ssize(bytes));
    const bool failed = input_->bad() || (input_->fail() && !input_->eof());
    return {static_cast<std::size_t>(input_->gcount()), failed ? kUnsupported : 0};
}

rt_stream::transfer ios_rt_stream::write_at(std::int64_t pos, const_buffer bytes) {
    // A failed output stream has lost bytes, which a later write must not hide by clearing its state.
    if (!output_ || output_->fail()) return {.status = kUnsupported};
    if (output_->tellp() != pos) output_->seekp(pos);

    output_->write(reinterpret_cast<const char*>(bytes.data()), std::ssize(bytes));
    return output_->fail() ? transfer{.status = kUnsupported} : transfer{bytes.size()};
}

std::int32_t ios_rt_stream::flush() { return output_ && !output_->flush() ? kUnsupported : 0; }

file_rt_stream::file_size ios_rt_stream::get_file_size() {
    if (!input_) return {.status = kUnsupported};
    input_->clear();
    if (!input_->seekg(0, std::ios::end)) return {.status = kUnsupported};
    return {input_->tellg()};
}
