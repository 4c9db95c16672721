#pragma once

#include <string>
#include <vector>

#include "core/util/ref_ptr.h"
#include "storage/rtstream/file_rt_stream.h"

/// One stream made of pieces, each a byte range of another stream or of a file. It either reads across them
/// or spreads writes over them; the operations of the other direction are unsupported. Every transfer that
/// comes up short answers `kEndOfData`, and the `_at` forms move the position.
class multi_rt_stream : public rt_stream {
public:
    enum class direction { read, write };

    /// The outcome of `append_file`: where in the file the piece ends.
    struct appended_file {
        std::int64_t end = 0;
        std::int32_t status = 0;
    };

    explicit multi_rt_stream(direction mode = direction::read) : mode_(mode) {}

    // A piece runs from `start` up to, but not including, `end`. A `start` beyond `end` is refused with -1.

    /// For reading, opens the file and cuts `end` to its size; 0 stands for that size. A file that cannot be
    /// opened adds no piece and answers its status. For writing, the file is opened when the writing reaches
    /// it, and a failure to open it ends that transfer with its status.
    appended_file append_file(const std::string& path, std::int64_t start, std::int64_t end = 0);
    std::int32_t append(rt_stream* stream, std::int64_t start, std::int64_t end);
    /// Keeps `stream` alive for as long as it has the piece; `name` says which file it reads, where it reads
    /// one.
    std::int32_t append(ref_ptr<rt_stream> stream, std::int64_t start, std::int64_t end,
                        const std::string& name = {});
    /// Without a `stream`, `name` is the path of the file to open when the piece is reached.
    std::int32_t add_piece(rt_stream* stream, std::int64_t start, std::int64_t end, const std::string& name);
    /// Appends what lies between two positions of `other`, sharing the files that it opened.
    std::int32_t append_range(const multi_rt_stream& other, std::int64_t from, std::int64_t to);
    void clear();

    std::int64_t total_length() const { return total_; }

    /// A piece as it was appended: the path of its file, empty for a stream given, and its byte range.
    struct part {
        std::string name;
        std::int64_t start = 0;
        std::int64_t end = 0;
    };
    std::vector<part> parts() const;
    /// For reading, the bytes left in the current piece; for writing, the position within its stream.
    std::int64_t piece_remainder();
    std::int32_t seek(std::int64_t pos);
    std::int32_t advance(std::int64_t delta);
    /// Leaves the current piece for the start of the next. A file being written is extended to the piece's
    /// end.
    std::int32_t next_piece();

    /// The outcome of the last operation, once: after that it is 0.
    std::int32_t get_status() override;
    void reset() override;

    std::int64_t get_read_pos() override { return position_; }
    std::int32_t set_read_pos(std::int64_t pos) override;
    std::int32_t advance_read_pos(std::int64_t delta) override;
    std::int64_t read_space() override { return writing() ? position_ : total_ - position_; }
    transfer read(buffer bytes) override;
    transfer read_at(std::int64_t pos, buffer bytes) override;
    transfer copy_to(rt_stream& destination, std::size_t count) override;

    std::int64_t get_write_pos() override { return writing() ? position_ : 0; }
    std::int32_t set_write_pos(std::int64_t pos) override;
    std::int32_t advance_write_pos(std::int64_t delta) override;
    std::int64_t write_space() override { return writing() ? total_ - position_ : 0; }
    transfer write(const_buffer bytes) override;
    transfer write_at(std::int64_t pos, const_buffer bytes) override;
    transfer write_zeros(std::size_t count) override;
    transfer copy_from(rt_stream& source, std::size_t count) override;

private:
    struct piece {
        rt_stream* stream = nullptr;
        ref_ptr<file_rt_stream> file;  ///< `stream`, when it is a file that a multi stream opened.
        std::string name;
        std::int64_t start = 0;
        std::int64_t end = 0;
        std::int64_t offset = 0;      ///< Where the piece begins in the combined stream.
        ref_ptr<rt_stream> shared{};  ///< `stream`, when it was given to keep.

        std::int64_t combined_end() const { return offset + end - start; }
    };

    bool writing() const { return mode_ == direction::write; }
    bool past_last_piece() const { return current_ >= pieces_.size(); }
    std::int32_t keep(std::int32_t status) { return status_ = status; }

    std::int32_t add(piece next);
    std::int32_t place_stream();
    std::int32_t finish_written_piece();
    void release_read_piece();
    transfer across_pieces(direction needed, std::size_t count, auto step);

    direction mode_;
    std::vector<piece> pieces_;
    std::size_t current_ = 0;
    std::int64_t total_ = 0;
    std::int64_t position_ = 0;
    std::int32_t status_ = 0;
};
