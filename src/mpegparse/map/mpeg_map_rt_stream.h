#pragma once

#include <string>
#include <vector>

#include "core/util/ref_ptr.h"
#include "mpegparse/map/mpeg_map_builder.h"
#include "storage/rtstream/filter_rt_stream.h"

/// Passes MPEG data through unchanged, and maps it into a session on the way. It is either read or written,
/// in order: what would skip bytes or go round the stage answers the code of `msg::kUnimplemented`. Malformed
/// data throws from the transfer that brings it.
class MPEG_map_rt_stream : public filter_rt_stream {
public:
    /// The data is, or will be, the first `piece_ends[i]` bytes of each of the files at `piece_paths`, which
    /// may be relative to the session file's folder. A `modified_date` of 0 stands for that of the first file
    /// when the map is finished.
    MPEG_map_rt_stream(rt_stream* inner, const Stream::SessionFileEditor& session_file,
                       std::vector<std::string> piece_paths, std::vector<std::uint64_t> piece_ends,
                       std::uint32_t modified_date = 0);
    MPEG_map_rt_stream(ref_ptr<rt_stream> inner, const Stream::SessionFileEditor& session_file,
                       std::vector<std::string> piece_paths, std::vector<std::uint64_t> piece_ends,
                       std::uint32_t modified_date = 0);
    /// Finishes if that is still to do, but cannot report a failure.
    ~MPEG_map_rt_stream() override;

    void set_piece_ends(std::vector<std::uint64_t> piece_ends) { piece_ends_ = std::move(piece_ends); }

    /// Completes the maps and attaches the pieces, or throws and leaves the session without new streams. Only
    /// the first call has an effect.
    void finish();

    access_kind get_access_kind() override { return access_kind::other; }

    transfer read(buffer bytes) override;
    transfer read_at(std::int64_t, buffer) override;
    std::int32_t advance_read_pos(std::int64_t) override;
    transfer copy_to(rt_stream&, std::size_t) override;

    transfer write(const_buffer bytes) override;
    transfer write_at(std::int64_t, const_buffer) override;
    transfer copy_from(rt_stream&, std::size_t) override;
    /// What the caller puts there is written by `advance_write_pos`.
    region get_write_buffer(std::size_t count) override;
    std::int32_t advance_write_pos(std::int64_t delta) override;
    std::int32_t flush() override { return inner().flush(); }

private:
    ref_ptr<rt_stream> inner_owner_;
    MPEGMapBuilder builder_;
    std::vector<std::string> piece_paths_;
    std::vector<std::uint64_t> piece_ends_;
    std::uint32_t modified_date_;
    std::vector<std::uint8_t> lent_;
    bool finished_ = false;
};
