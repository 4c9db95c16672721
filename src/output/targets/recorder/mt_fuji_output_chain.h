#pragma once

#include "devices/mmc/device.h"
#include "devices/recorder/mt_fuji_recorder.h"
#include "devices/stream/device_rt_stream.h"
#include "output/targets/recorder/mt_fuji_target.h"

/// The stages after the ring and the recorder they end in. The mover may still hold them when the target
/// goes, so they are shared with it.
struct MtFujiTarget::output_chain {
    output_chain(const block_device::device& drive, dvd_break_callback* callback)
        : recorder(drive.id(), drive.inquiry_data()), filter(recorder), break_stage(callback, &filter) {}

    block_device::mt_fuji_recorder recorder;
    dvdr_filter_rt_stream filter;
    dvd_break_rt_stream break_stage;
};
