#include "decoders/riff/rts_impl.h"

#include <algorithm>
#include <new>

#include "core/util/byte_order.h"
#include "core/util/four_cc.h"
#include "storage/files/file_spec.h"
#include "storage/rtstream/buffered_rt_stream.h"
#include "storage/rtstream/universal_file_rt_stream.h"

namespace {

constexpr std::size_t kReadBufferSize = 65536;

// Where editing applications put what they know of a file's source.
constexpr std::uint32_t kTimecodeList = FourCC("Tdat");
constexpr std::uint32_t kOriginalTimecode = FourCC("tc_O");
constexpr std::uint32_t kAlternateTimecode = FourCC("tc_A");
constexpr std::uint32_t kHeaderList = FourCC("hdrl");
constexpr std::uint32_t kSMPTETimecode = FourCC("ISMT");
constexpr std::uint32_t kAVIForm = FourCC("AVI ");
constexpr std::uint32_t kWAVEForm = FourCC("WAVE");
constexpr std::uint32_t kCreator = FourCC("Cr8r");
constexpr std::uint32_t kPixelAspect = FourCC("KtwA");

// The pixel-aspect record, big-endian: a tag, a word not read, a version, a half word not read, then the
// numerator and the denominator.
constexpr std::uint32_t kPixelAspectTag = FourCC("PARf");
constexpr std::uint16_t kPixelAspectVersion = 1;
constexpr std::size_t kPixelAspectRecordSize = 20;
constexpr std::size_t kVersionOffset = 8;
constexpr std::size_t kNumeratorOffset = 12;
constexpr std::size_t kDenominatorOffset = 16;

// A zero-terminated text, or all of the bytes when there is no zero.
std::string TextUpToZero(const std::vector<std::uint8_t>& bytes) {
    const auto end = std::find(bytes.begin(), bytes.end(), std::uint8_t{0});
    return {bytes.begin(), end};
}

}  // namespace

std::unique_ptr<RIFFScanner> MakeRIFFScanner(const FileSpec& file) {
    try {
        return std::make_unique<RTSImpl>(file);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

RTSImpl::RTSImpl(const FileSpec& file)
    : RTSImpl(std::make_shared<universal_file_rt_stream>(file, universal_file_rt_stream::kRead)) {}

RTSImpl::RTSImpl(ref_ptr<file_rt_stream> file)
    : file_(std::move(file)), reader_(std::make_shared<buffered_rt_stream>(file_, kReadBufferSize, 0)) {}

RTSImpl::~RTSImpl() = default;

const RiffChunkIndex& RTSImpl::Index() {
    if (!index_) {
        const auto size = file_->get_file_size();
        index_ = RiffChunkIndex::Build(*reader_, size.status == 0 ? size.size : 0);
    }
    return *index_;
}

std::optional<std::vector<std::uint8_t>> RTSImpl::ReadChunk(std::uint32_t id, std::uint32_t container) {
    const RiffChunkIndex::Entry* chunk = Index().Find(id, container);
    if (!chunk) return std::nullopt;
    // The index holds only chunks that lie inside the file, so the size is one that the file has.
    std::vector<std::uint8_t> data(chunk->size);
    if (reader_->set_read_pos(chunk->DataPosition()) != 0 || !reader_->read(data).moved_all(data.size()))
        return std::nullopt;
    return data;
}

bool RTSImpl::GetFirstTimecode(std::string& text, double& offset) {
    offset = 0.0;
    text.clear();
    for (const auto& [id, container] :
         {std::pair{kOriginalTimecode, kTimecodeList}, std::pair{kAlternateTimecode, kTimecodeList},
          std::pair{kSMPTETimecode, kHeaderList}}) {
        if (!Index().Find(id, container)) continue;
        if (const auto data = ReadChunk(id, container)) text = TextUpToZero(*data);
        break;
    }
    return !text.empty();
}

// These files carry one timecode and no markers.
bool RTSImpl::GetNextTimecode(std::string&, double&) { return false; }

bool RTSImpl::GetFirstMarker(double&, std::string&) {
    Index();
    return false;
}

bool RTSImpl::GetNextMarker(double&, std::string&) { return false; }

bool RTSImpl::GetCreatorAtom(std::string& text) {
    text.clear();
    auto data = ReadChunk(kCreator, kAVIForm);
    if (!data) data = ReadChunk(kCreator, kWAVEForm);
    if (data) text.assign(data->begin(), data->end());
    return !text.empty();
}

bool RTSImpl::GetPixelAspectRatio(std::uint32_t& numerator, std::uint32_t& denominator) {
    const auto data = ReadChunk(kPixelAspect, kAVIForm);
    if (!data || data->size() < kPixelAspectRecordSize) return false;
    if (LoadBigEndian<std::uint32_t>(data->data()) != kPixelAspectTag ||
        LoadBigEndian<std::uint16_t>(data->data() + kVersionOffset) != kPixelAspectVersion)
        return false;
    const std::uint32_t down = LoadBigEndian<std::uint32_t>(data->data() + kDenominatorOffset);
    // A ratio with nothing below the line is no ratio, and whoever divides by it would fail.
    if (down == 0) return false;
    numerator = LoadBigEndian<std::uint32_t>(data->data() + kNumeratorOffset);
    denominator = down;
    return true;
}
