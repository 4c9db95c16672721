#pragma once

#include "core/util/ref_ptr.h"
#include "output/rtstream/thread_buffered_rt_stream.h"
#include "output/rtstream/thread_ring_rt_stream.h"
#include "output/targets/image_target.h"

class data_mover_thread;

/// A target whose output is written by a thread of its own, from a ring, while the build makes the next
/// bytes. The thread runs from `preroll` to `end_of_image` or `abort`.
class RealTimeTarget : public ImageTarget {
public:
    ~RealTimeTarget() override;

    void prepare(const ImageSizes& sizes) override;
    void preroll(bool test_write, std::uint32_t speed) override;
    rt_stream& get_stream() override { return writer_; }
    /// Throws the output's status in the family `ErrorFamily::Dided`.
    void end_of_image() override;
    /// Drops what is still in the ring.
    void abort() override;

protected:
    /// The output gets at most `transfer_size` bytes at a time.
    RealTimeTarget(const Image::ImageSink& sink, DidedStatus* status, std::size_t ring_size,
                   std::size_t transfer_size);

    /// To be called before `prepare`. The target keeps the stream for as long as its thread may write to it.
    void attach_output(ref_ptr<rt_stream> output);
    void set_transfer_size(std::size_t bytes);

private:
    void require_output() const;
    void start_mover();

    thread_ring_rt_stream ring_;
    thread_buffered_rt_stream writer_{ring_};
    std::size_t transfer_size_;
    ref_ptr<rt_stream> output_;
    std::unique_ptr<data_mover_thread> mover_;
};
