#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "decoders/still/psd_parser.h"
#include "platform/file_system.h"
#include "platform/media/status.h"

class file_rt_stream;
class rt_stream;

namespace platform::media {
struct HeaderFieldFault;
struct StillPixels;
}  // namespace platform::media

/// What the reader says of a file that does not begin as a PSD file.
inline constexpr char kNotAPsdFile[] = "It is not a PSD file";

/// One layer as its record in the file describes it.
struct PsdLayerRecord {
    struct Channel {
        std::int16_t id = 0;  ///< -1 alpha, 0 red, 1 green, 2 blue, -2 the user's mask, others unused here.
        std::uint32_t length = 0;  ///< Of its data in the file, the compression code included.
    };
    static constexpr std::size_t kMostChannels = 8;
    static constexpr std::int16_t kUserMaskChannel = -2;

    std::uint32_t index = 0;  ///< From 1, in file order.
    std::int32_t top = 0;
    std::int32_t left = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint32_t channelCount = 0;
    std::array<Channel, kMostChannels> channels{};
    std::string name;         ///< At most 31 bytes.
    std::u16string wideName;  ///< At most 127 characters; empty when the file gives none.
    std::uint8_t opacity =
        255;              ///< Of the layer as a whole, from 0, clear, to 255; its pixels have their own.
    bool hidden = false;  ///< Its eye is off in the editor that wrote it.
    /// Where the record opens or ends a group of layers, which are stored bottom first: the marker that ends
    /// a group comes first, then its layers, then the group's own record.
    enum class Section : std::uint8_t { None, OpenGroup, ClosedGroup, GroupEnd } section = Section::None;

    PiRect Rect() const { return {PiPoint{left, top}, PiSize{width, height}}; }
    std::int64_t DataLength() const;
    /// The channels that the record lists, in its order.
    std::span<const Channel> Channels() const { return std::span(channels).first(channelCount); }
    bool HasChannel(std::int16_t id) const;
};

/// The engine's reader of layered PSD files of version 1: RGB or greyscale at 8 or 16 bits a channel, or
/// indexed colour at 8, whose layers are raw, PackBits or ZIP. Every number of the format is big-endian.
/// Structural faults end a parse with false, a line of diagnostics and a reason that a user can act on.
class CPsdParser_Impl_PSDParse : public CPsdParser_Impl {
public:
    CPsdParser_Impl_PSDParse();
    ~CPsdParser_Impl_PSDParse() override;

    bool Open(std::string path) override;
    /// Reads bytes that are already open.
    bool OpenStream(ref_ptr<file_rt_stream> file);
    void Close() override;
    /// Parses the file from its start, whenever it is asked.
    bool GetMediaInfo(MediaInfo& record) override;
    bool GetLayerPixmap(int layer, WinPIPixmap& pixmap, bool full_canvas, PiRect* bounds) override;

    /// The merged picture that follows the layers, as the document's mode and depth give it, with the
    /// transparency of a channel beyond its colours. Damage and a file cut short are `InvalidData`, a mode or
    /// depth that is not read `Unsupported`.
    platform::media::MediaStatus ReadMergedPicture(platform::media::StillPixels& pixels);

    /// The layers, by their index from 1, that hold one colour channel where an RGB document holds three,
    /// and nothing in it but the darkest sixteen of its values: they show black, and some programs write a
    /// picture of a palette so, as the numbers of its colours, and leave the colours out. Asked after a
    /// parse that succeeded.
    std::vector<std::uint32_t> DarkLayersOfOneChannel();

    const std::vector<PsdLayerRecord>& Layers() const { return layers_; }
    /// The canvas, as the file's header gives it, after a parse.
    PiSize DocumentSize() const { return {width_, height_}; }
    /// Why the last parse failed, in a sentence of its own such as "It is cut short"; empty after success.
    const std::string& FailureReason() const { return failure_; }

private:
    bool Attach(ref_ptr<file_rt_stream> file);
    bool Parse(MediaInfo& record);
    /// Reads from the start of the file up to the layer and mask section, which it measures, in a mode
    /// whose layers are read, or with `merged` whose merged picture is.
    bool ReadSectionsBeforeLayers(bool merged = false);
    bool Refuse(const char* diagnostic, std::string reason);
    /// Refuses a file that ends within `part`, which names where that part begins.
    bool RefuseCut(const char* diagnostic, const std::string& part);
    /// Refuses a layer record, named by `record`, for a value of one of its fields.
    bool RefuseRecord(const char* diagnostic, const std::string& record,
                      const platform::media::HeaderFieldFault& fault);
    bool StartsAsPsd();
    bool CheckModeAndDepth(std::uint32_t mode, std::uint32_t depth, bool merged);
    bool ReadColourModeData(std::uint32_t length);
    bool ReadLayerRecord(std::uint32_t index, PsdLayerRecord& layer);
    /// Reads the rectangle and channels of the record at `at`.
    bool ReadLayerBounds(std::uint32_t index, std::int64_t at, PsdLayerRecord& layer);
    bool ReadAdditionalLayerInformation(std::int64_t end, PsdLayerRecord& layer);
    bool CheckChannelData();
    bool CheckSamples(const PsdLayerRecord& layer, std::int64_t position, std::uint32_t length);
    void MakePixels(std::span<const std::uint8_t> channels, bool alpha,
                    platform::media::StillPixels& pixels) const;
    PiSize CanvasSize() const;
    /// Blue, green, red and alpha, in the order of a pixel's bytes; a plane that the layer lacks is empty.
    using Planes = std::array<std::vector<std::uint8_t>, 4>;
    bool ReadPlanes(const PsdLayerRecord& layer, std::int64_t position, Planes& planes);
    void ColourFromFirstChannel(Planes& planes) const;
    static void Interleave(const PsdLayerRecord& layer, const Planes& planes, WinPIPixmap& pixmap,
                           bool on_canvas);

    std::string path_;                              ///< Of the file opened by its path.
    std::optional<platform::FileVersion> version_;  ///< Of that file, when it was opened.
    ref_ptr<file_rt_stream> file_;
    ref_ptr<rt_stream> reader_;
    std::int64_t file_size_ = 0;
    std::vector<PsdLayerRecord> layers_;
    std::int64_t dataOffset_ = 0;    ///< Where the channel data of the first layer begins.
    std::int64_t layerSection_ = 0;  ///< Where the layer and mask section begins, after its length.
    std::int64_t mergedOffset_ = 0;  ///< Where the merged picture begins, after the layer and mask section.
    std::uint32_t channels_ = 0;     ///< Of the merged picture.
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    bool unsupported_ = false;  ///< The mode or depth is one that is not read.
    std::uint32_t mode_ = 0;
    std::uint32_t sampleBytes_ = 1;
    std::vector<std::uint8_t> palette_;  ///< Of an indexed file.
    std::string failure_;
    /// The layer and mask section, where its length runs past the end of the file.
    std::string sectionCut_;
};
