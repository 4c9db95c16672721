#pragma once

#include <cstdint>
#include <string_view>

#include "decoders/graph/graph_error.h"

namespace DirectShowDecoding {

/// Runs one operation of the decoder and answers its status, or the status of the graph failure that it
/// threw. Engine errors pass.
template <class Operation>
std::int32_t AnswerGraphErrors(Operation&& operation) {
    try {
        return operation();
    } catch (const DirectShow::GraphError& error) {
        return error.GetStatus();
    }
}

/// Whether a file's extension, without its dot, is `extension`, whatever the case.
bool HasExtension(std::string_view extension_of_file, std::string_view extension);

}  // namespace DirectShowDecoding
