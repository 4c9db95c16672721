#include "storage/rtstream/filter_rt_stream.h"

rt_stream::transfer filter_rt_stream::copy_to(rt_stream& destination, std::size_t count) {
    return inner().copy_to(destination, count);
}

rt_stream::transfer filter_rt_stream::copy_from(rt_stream& source, std::size_t count) {
    return inner().copy_from(source, count);
}
