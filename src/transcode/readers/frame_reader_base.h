#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/util/geometry.h"
#include "pipes/filter.h"
#include "pipes/frames.h"
#include "pipes/metadata_pin.h"
#include "storage/files/file_spec.h"

class WinPIPixmap;
class rt_stream;

namespace DidedPipes {

/// A time in seconds.
using Seconds = double;

/// How a source's pictures are scanned: whole, or as two fields, of which one was shot first.
enum class FieldOrder : std::int32_t { Progressive, TopFirst, BottomFirst };

/// The source filter of a video pipe: it reads the pictures of a medium between an edit-in and an edit-out
/// time at a capture frame rate, perhaps scaled or cropped to an output size, and appends one carrier per
/// frame to its frame pin. `Process` counts frames. Readers of several kinds share this base.
class FrameReaderFilterSyncBase : public FilterSync {
public:
    FrameReaderFilterSyncBase();

    /// Readers of streams are not available; throws -19010.
    virtual void SetSource(rt_stream* source);
    virtual void SetSource(const FileSpec& source) = 0;
    /// Within [source start, source end); else throws -19004.
    virtual void SetEditStart(const Seconds& start);
    /// Within (source start, source end]; else throws -19004.
    virtual void SetEditEnd(const Seconds& end);
    virtual void SetLoopingEnabled(bool enabled) { looping_ = enabled; }
    virtual void IncrementCounter() { ++counter_; }
    virtual void ResetCounter() { counter_ = 0; }
    virtual void SetCaptureFrameRate(double rate) { capture_rate_ = rate; }
    /// The frames between the edit points at the capture rate.
    virtual std::uint32_t GetFramesInEdit() const;
    virtual Seconds GetSourceDuration() const { return source_end_ - source_start_; }
    virtual std::string GetReaderName() const { return reader_name_; }

    /// Opens the source and learns its duration and picture size.
    virtual void Setup() = 0;
    virtual void Shutdown() = 0;
    virtual void Abort() = 0;
    virtual void WaitForSourceEnd() = 0;
    virtual void HandleEvents() = 0;
    virtual void PauseSource() {}
    virtual void ResumeSource() {}
    /// The oldest waiting picture, which the caller then owns; null when none waits.
    virtual std::unique_ptr<WinPIPixmap> GetCurrentFrame() = 0;
    virtual std::int32_t GetFramesPending() = 0;
    virtual bool IsFinished() const { return finished_; }
    virtual void SetFinished(bool finished) { finished_ = finished; }

    /// Chooses how pictures of the source size become pictures of the output size: untouched when the
    /// sizes agree, by cropping an even number of rows when the output is less than 32 rows shorter and as
    /// wide, else by scaling.
    virtual void PrepareScaling();
    /// Whether pictures of `source_rows` become pictures of `output_rows` by cropping rather than scaling.
    static bool CropsRows(std::int32_t source_rows, std::int32_t output_rows);
    /// Draws `source` (the whole picture, or the rows kept by cropping) over all of `destination`.
    virtual void ScaleImage(const WinPIPixmap& source, WinPIPixmap& destination) const;

    OMetaDataPin<Frames>& GetOutput() { return output_; }

    void SetOutputSize(std::int32_t width, std::int32_t height) {
        output_width_ = width;
        output_height_ = height;
    }
    /// Shows pictures of `picture_aspect` (width over height, as shown) in an output shown at
    /// `output_aspect` in their own shape, banded in black where the shapes differ. Follows `SetOutputSize`.
    void KeepPictureShape(double picture_aspect, double output_aspect);
    std::int32_t GetOutputWidth() const { return output_width_; }
    std::int32_t GetOutputHeight() const { return output_height_; }
    std::int32_t GetSourceWidth() const { return source_width_; }
    std::int32_t GetSourceHeight() const { return source_height_; }
    Seconds GetEditStart() const { return edit_start_; }
    Seconds GetEditEnd() const { return edit_end_; }
    double GetCaptureFrameRate() const { return capture_rate_; }
    bool IsLoopingEnabled() const { return looping_; }
    std::uint32_t GetCounter() const { return counter_; }
    bool ScalesIdentically() const { return identity_; }
    bool Crops() const { return crop_; }
    std::int32_t GetCropFirstRow() const { return crop_first_row_; }
    std::int32_t GetCropEndRow() const { return crop_end_row_; }

protected:
    OMetaDataPin<Frames> output_;
    FileSpec source_;
    std::string source_path_;
    std::int32_t source_width_ = 0;
    std::int32_t source_height_ = 0;
    Seconds source_start_ = 0;
    Seconds source_end_ = 0;
    Seconds edit_start_ = 0;
    Seconds edit_end_ = 0;
    double capture_rate_ = 0;
    std::string reader_name_ = " ";
    std::int32_t output_height_ = 0;
    std::int32_t output_width_ = 0;
    bool identity_ = true;
    bool crop_ = false;
    /// Where in the output the picture lies, when it does not fill it.
    std::optional<PiRect> picture_area_;
    std::int32_t crop_first_row_ = 0;
    std::int32_t crop_end_row_ = 0;
    bool finished_ = false;
    bool looping_ = false;
    std::uint32_t counter_ = 0;
};

}  // namespace DidedPipes
