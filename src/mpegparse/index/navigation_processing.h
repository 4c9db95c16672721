#pragma once

#include <vector>

#include "mpegparse/index/header_containers.h"
#include "mpegparse/mpeg_file_parser.h"

class EncoderVideoParamsEditor;

/// Receives the headers of a video stream in their order. The walk ends with `OnSequenceEnd` or with
/// `Finish`.
class CNavigationProcessing {
public:
    virtual ~CNavigationProcessing() = default;

    virtual void OnSequenceHeader(const SequenceHeaderInfo& header) = 0;
    virtual void OnGOPHeader(const GOPHeaderInfo& header) = 0;
    virtual void OnPicture(const PictureInfo& picture) = 0;
    /// At the sequence end code.
    virtual void OnSequenceEnd(std::uint64_t offset) = 0;
    /// At the end of the data.
    virtual void Finish(std::uint64_t offset) = 0;
};

/// Fills an empty header index, which the caller then saves. Headers out of order throw. Without a sequence
/// end code the last GOP may be cut short, so it is left out.
class CAVTreeNavigationProcessing : public CNavigationProcessing {
public:
    /// `include_end_code` makes the sequence end code part of the indexed data.
    CAVTreeNavigationProcessing(EncoderVideoParamsEditor& index, bool include_end_code);

    void OnSequenceHeader(const SequenceHeaderInfo& header) override;
    void OnGOPHeader(const GOPHeaderInfo& header) override;
    void OnPicture(const PictureInfo& picture) override;
    void OnSequenceEnd(std::uint64_t offset) override;
    void Finish(std::uint64_t offset) override;

private:
    enum class State { Start, AfterSequenceHeader, AfterGOPHeader, AfterPicture, Finished };

    struct PendingPicture {
        std::uint64_t offset = 0;
        PictureHeader header;
    };

    void FlushPictures();
    void Complete(std::uint64_t end);

    SeqHeaderContainer& sequences_;
    GOPHeaderContainer& gops_;
    PicHeaderContainer& pictures_;
    bool include_end_code_;

    State state_ = State::Start;
    std::vector<PendingPicture> pending_;  ///< Of the current GOP, in coded order.
    std::uint32_t fields_ = 0;             ///< Of the pictures before those.
    std::uint64_t access_point_ = 0;       ///< Where the headers in front of the current GOP begin.
};
