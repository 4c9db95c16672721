#pragma once

#include "storage/rtstream/rt_stream.h"

// For serialisers, which can do nothing with part of a transfer. These throw a `QK_X` of the family
// `ErrorFamily::Dided` with the stream's status.

void throw_if_stream_failed(std::int32_t status);

void read_exactly(rt_stream& stream, rt_stream::buffer bytes);
void write_exactly(rt_stream& stream, rt_stream::const_buffer bytes);

// The same, answering the status: for a short count `kEndOfData` or `kDiskWriteError`.
std::int32_t try_read_exactly(rt_stream& stream, rt_stream::buffer bytes);
std::int32_t try_write_exactly(rt_stream& stream, rt_stream::const_buffer bytes);
std::int32_t try_write_zeros(rt_stream& stream, std::size_t count);
