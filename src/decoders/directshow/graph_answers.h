#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/errors/decoding_messages.h"
#include "decoders/graph/graph_error.h"

namespace DirectShow {
struct BitmapInfoHeader;
}

namespace DirectShowDecoding {

/// Runs one operation of the decoder and answers its status, or the status of the graph failure that it
/// threw. Engine errors pass, and so does a medium protected against copying: that is the caller's to
/// report, not the next decoder's to try.
template <class Operation>
std::int32_t AnswerGraphErrors(Operation&& operation) {
    try {
        return operation();
    } catch (const DirectShow::GraphError& error) {
        if (error.GetStatus() == DirectShow::kProtectedContent) QK_X::Throw(msg::kProtectedMedia);
        return error.GetStatus();
    }
}

/// The bytes of the header and of the rows of a picture in a packed DIB of this header.
std::size_t HeaderBytes(const DirectShow::BitmapInfoHeader& header);
std::size_t ImageBytes(const DirectShow::BitmapInfoHeader& header);

/// Whether a file's extension, without its dot, is `extension`, whatever the case.
bool HasExtension(std::string_view extension_of_file, std::string_view extension);

}  // namespace DirectShowDecoding
