// A timeline file, read into a timeline whose cuts name two small media beside it, "clip.y4m" (pictures)
// and "clip.wav" (sound); what reads is turned into a graph, and the start of each group is played.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "decoders/filters/null_renderer.h"
#include "decoders/graph/filter_catalog.h"
#include "decoders/graph/filter_graph.h"
#include "decoders/graph/format_block.h"
#include "decoders/graph/pin.h"
#include "decoders/timeline/render_engine.h"
#include "decoders/timeline/timeline.h"
#include "decoders/timeline/xml_timeline_reader.h"
#include "fuzz/harness.h"
#include "platform/file_system.h"
#include "support/files.h"

namespace {

using namespace DirectShow;

// The header in Pictures spells this size out as W16 H16, so the two have to change together.
constexpr int kSide = 16;
constexpr int kPictures = 5;
constexpr int kSoundFrames = 4800;
/// The most of each group that is played, and the most picture bytes that may take.
constexpr double kPlayedSeconds = 0.2;
// 64 << 20 is 67,108,864 bytes, summed over the played pictures of one group.
constexpr double kMostPictureBytes = 64 << 20;

// RIFF numbers are little-endian, so the low byte goes first: 0x1234 becomes 34 12.
void Put16(std::string& out, std::uint16_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>(value >> 8));
}

void Put32(std::string& out, std::uint32_t value) {
    Put16(out, static_cast<std::uint16_t>(value & 0xFFFF));
    Put16(out, static_cast<std::uint16_t>(value >> 16));
}

// Five 16×16 grey pictures of rising brightness, 25 a second.
std::string Pictures() {
    std::string y4m = "YUV4MPEG2 W16 H16 F25:1 Ip A1:1 C420jpeg\n";
    for (int n = 0; n < kPictures; ++n) {
        y4m += "FRAME\n";
        // The luma plane, 256 bytes of one value: 0, 40, 80, 120 and 160 over the five pictures.
        y4m.append(kSide * kSide, static_cast<char>(40 * n));
        // Both chroma planes at once, 8×8 each and so 128 bytes together. The value 128 is
        // neutral, which makes the picture grey.
        y4m.append(kSide * kSide / 2, static_cast<char>(128));
    }
    return y4m;
}

// A tenth of a second of a rising ramp, 48 kHz stereo.
std::string Sound() {
    // A frame is two channels of 16 bits, 4 bytes, so the samples take 4800 * 4 = 19,200 bytes.
    constexpr std::uint32_t kBytes = kSoundFrames * 4;
    std::string wav = "RIFF";
    // The RIFF size leaves out its own 8-byte header: 4 bytes for "WAVE", 24 for the format chunk
    // and 8 for the data chunk's header make 36, before the samples.
    Put32(wav, 36 + kBytes);
    wav += "WAVEfmt ";
    Put32(wav, 16);
    // Format 1 is plain PCM. The fields after it have to agree with each other: channels, rate,
    // bytes a second, bytes a frame, bits a sample.
    Put16(wav, 1);
    Put16(wav, 2);
    Put32(wav, 48000);
    Put32(wav, 48000 * 4);
    Put16(wav, 4);
    Put16(wav, 16);
    wav += "data";
    Put32(wav, kBytes);
    // Left and right samples alternate. The last value, 9599 * 7 = 67,193, is past 16 bits, so the
    // ramp wraps; read as signed samples, it also jumps to negative halfway.
    for (int i = 0; i < kSoundFrames * 2; ++i) Put16(wav, static_cast<std::uint16_t>(i * 7));
    return wav;
}

const std::string& MediaFolder() {
    // The static initialiser writes the files once in a process, and later runs reuse them.
    static const std::string folder = [] {
        std::string path = platform::TemporaryFolder() + "/xtl-fuzz-media";
        test::WriteFile(path + "/clip.y4m", Pictures());
        test::WriteFile(path + "/clip.wav", Sound());
        return path;
    }();
    return folder;
}

/// Whether playing the start of the group costs little enough to be tried in every run.
bool CheapToPlay(IAMTimelineGroup& group) {
    MediaType type;
    double rate = 0.0;
    // A group that cannot state its type or rate has no known cost, and counts as too dear.
    if (Failed(group.GetMediaType(type)) || Failed(group.GetOutputFPS(rate))) return false;
    const auto header = FindBitmapHeader(type);
    if (!header) return true;
    // Four bytes a pixel are assumed. At 25 pictures a second, 0.2 seconds of 1920×1080 take
    // 41,472,000 bytes and pass, while 4096×2160 takes 176,947,200 and does not. The product is
    // taken in doubles, since claimed sizes could overflow an integer.
    return rate * kPlayedSeconds * double(header->width) * double(header->height) * 4 <= kMostPictureBytes;
}

void Play(IAMTimeline& timeline) {
    std::int32_t count = 0;
    fuzz::Require(Succeeded(timeline.GetGroupCount(count)) && count > 0, "a timeline read has groups");
    for (std::int32_t index = 0; index < count; ++index) {
        std::shared_ptr<IAMTimelineObj> group;
        fuzz::Require(Succeeded(timeline.GetGroup(group, index)) && AsGroup(group.get()),
                      "each group is one");
        // The groups play together in one graph, so a single dear one leaves the whole timeline
        // unplayed.
        if (!CheapToPlay(*AsGroup(group.get()))) return;
    }

    FilterCatalog catalog;
    const std::shared_ptr<IRenderEngine> engine = CreateRenderEngine(&catalog);
    // Run owns the timeline, so this pointer has an empty deleter. The engine is local to this
    // function and is gone before the timeline is.
    engine->SetTimelineObject(std::shared_ptr<IAMTimeline>(&timeline, [](IAMTimeline*) {}));
    // A timeline may read well and still not connect, which is no error. Once it has connected,
    // the requirements below must hold.
    if (Failed(engine->ConnectFrontEnd())) return;
    std::shared_ptr<FilterGraph> graph;
    fuzz::Require(Succeeded(engine->GetFilterGraph(graph)) && graph, "a connected engine has its graph");
    for (std::int32_t index = 0; index < count; ++index) {
        Pin* pin = nullptr;
        fuzz::Require(Succeeded(engine->GetGroupOutputPin(index, pin)) && pin, "each group has its pin");
        auto renderer = std::make_shared<NullRenderer>();
        graph->AddFilter(renderer, u"Null Renderer");
        fuzz::Require(Succeeded(graph->ConnectDirect(*pin, *renderer->Pins().front())),
                      "a group pin connects to a renderer that takes anything");
    }
    // Without a clock the graph does not wait for presentation times, and runs as fast as it can.
    graph->SetSyncSource(nullptr);
    double duration = 0.0;
    timeline.GetDuration2(duration);
    graph->SetStopTime(std::min(duration, kPlayedSeconds));
    graph->Run();
    std::int32_t code = 0;
    // The wait is limited to ten seconds, and the graph is stopped whether or not it completed by
    // then.
    graph->WaitForCompletion(10'000, code);
    graph->Stop();
    engine->ScrapIt();
}

}  // namespace

void fuzz::Run(Input input) {
    const std::shared_ptr<IAMTimeline> timeline = CreateTimeline();
    if (Failed(CreateXmlTimelineReader()->ReadXML(*timeline, AsText(input), MediaFolder()))) {
        // The count starts at -1, so the check below also fails if the call leaves it unset.
        std::int32_t count = -1;
        timeline->GetGroupCount(count);
        Require(count == 0, "a refused timeline gains no group");
        return;
    }
    Play(*timeline);
}
