#pragma once

#include "output/rtstream/ring_reader_threads.h"
#include "output/rtstream/thread_buffered_rt_stream.h"
#include "output/rtstream/thread_ring_rt_stream.h"
#include "output/targets/image_target.h"

/// Throws the image away at the pace of a recorder, and plays the part of one of five drives, chosen by the
/// sink's product name. With it a host can try every step of a build without hardware.
class DummyTarget : public ImageTarget {
public:
    /// The transport of the simulated drives.
    static constexpr std::uint32_t kTransport = 0;
    static constexpr std::size_t kRingSize = 40 * 1024;

    DummyTarget(const Image::ImageSink& sink, DidedStatus* status, std::size_t ring_size = kRingSize);

    /// The first call finds a usable medium, and so does every few calls after it.
    void update_target_info() override;

    void prepare(const ImageSizes&) override {}
    void preroll(bool, std::uint32_t) override { drain_thread_.Resume(); }
    rt_stream& get_stream() override { return writer_; }
    void end_of_image() override;

private:
    thread_ring_rt_stream ring_;
    thread_buffered_rt_stream writer_{ring_};
    data_to_nulldev_thread drain_thread_;
    std::uint32_t update_count_ = 0;
};
