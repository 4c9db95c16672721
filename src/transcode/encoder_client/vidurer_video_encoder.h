#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "transcode/encoder_client/vidurer_encoder.h"

namespace Vidurer {
class CMetadata;
}

/// The video side of the encoder client: describes the pictures to come and checks them against the
/// encoder, starts groups of pictures at chapters, applies the settings record's scan, field order, aspect,
/// frame rate, time codes and bit rates, and hands each picture to the encoder. A preset that also describes
/// audio gets neutral audio settings.
class VidurerVideoEncoder : public VidurerEncoder {
public:
    struct Chapter {
        double time = 0;  ///< Seconds.
        std::u16string name;
    };

    /// The pictures to come.
    class VEFVideoContext {
    public:
        virtual ~VEFVideoContext() = default;
        virtual std::uint16_t Height() const = 0;
        virtual std::uint16_t Width() const = 0;
        virtual bool TopFieldFirst() const = 0;
        virtual float FrameRate() const = 0;
        virtual std::uint32_t FrameCount() const = 0;
        virtual std::uint32_t ColorSpace() const = 0;  ///< 0x20 BGR 24, 0x80 BGRA 32.
        virtual std::uint32_t VideoType() const = 0;
        virtual const std::vector<Chapter>* Chapters() const = 0;  ///< May be null.
        virtual bool SnapFrameSize() const = 0;
    };

    class SimpleVEFVideoContext : public VEFVideoContext {
    public:
        std::uint16_t Height() const override { return height; }
        std::uint16_t Width() const override { return width; }
        bool TopFieldFirst() const override { return top_field_first; }
        float FrameRate() const override { return frame_rate; }
        std::uint32_t FrameCount() const override { return frame_count; }
        std::uint32_t ColorSpace() const override { return color_space; }
        std::uint32_t VideoType() const override { return video_type; }
        const std::vector<Chapter>* Chapters() const override { return chapters; }
        bool SnapFrameSize() const override { return snap_frame_size; }

        std::uint16_t width = 0;
        std::uint16_t height = 0;
        bool top_field_first = true;
        float frame_rate = 0;
        std::uint32_t frame_count = 0;
        std::uint32_t color_space = 0x20;
        std::uint32_t video_type = 1;
        const std::vector<Chapter>* chapters = nullptr;
        bool snap_frame_size = false;
    };

    VidurerVideoEncoder(const std::u16string& source_path, const std::u16string& destination,
                        const VidurerPreset& preset, VEFVideoContext& context);
    ~VidurerVideoEncoder() override;

    void Prepare() override;

    /// One picture: its top row, its size in bytes and the signed step from a row to the one below it.
    void WritePicture(const unsigned char* data, std::uint32_t size, std::int32_t stride,
                      std::uint32_t frame);
    /// One planar picture: the top row of each plane, the luma's, then the blue and red differences', with
    /// each plane's size in bytes and its step from a row to the one below it.
    void WritePlanes(const std::array<const unsigned char*, 3>& planes,
                     const std::array<std::uint32_t, 3>& sizes, const std::array<std::int32_t, 3>& strides,
                     std::uint32_t frame);

    /// The frame, after any snapping.
    std::uint32_t GetHeight() const { return height_; }
    std::uint32_t GetWidth() const { return width_; }
    std::uint32_t GetFrameCount() const { return frame_count_; }
    std::uint32_t GetPicturesWritten() const { return pictures_written_; }
    /// Whether the frame is coded 16:9, else 4:3.
    bool CodesWide() const;

protected:
    void CommitOutputs(const std::string& video_file, const std::string& audio_file) override;
    const char* WritingErrorText() const override { return "Error writing video samples"; }

private:
    void SetupCoding(const VEFVideoContext& context);
    void RequestGroups(const VEFVideoContext& context);
    void SetupTimecodes();
    void SetupBitRates();
    void SetupVideoInput(const VEFVideoContext& context);
    void SilenceAudio();
    void SetupMetadata(const std::u16string& source_path);

    std::unique_ptr<Vidurer::CMetadata> metadata_;
    std::uint32_t height_ = 0;
    std::uint32_t width_ = 0;
    std::uint32_t frame_count_ = 0;
    std::uint32_t pictures_written_ = 0;
};
