// Bytes read through the front of the platform decoders, as import, frame retrieval and the audio
// transcoders read them: the facts of the file, frames at three times and the first second of its sound. The
// first byte of the input chooses the file's extension, which decides the roads that are tried.

#include <array>
#include <cstdint>
#include <set>

#include "core/tree/av_tree.h"
#include "core/util/tickler.h"
#include "decoders/win_decoders.h"
#include "fuzz/harness.h"
#include "model/streams/session/stream_info_editor.h"
#include "pipes/data_pin.h"
#include "pipes/filter.h"
#include "pixmap/win_pixmap.h"
#include "storage/files/file_spec.h"
#include "storage/rtstream/rt_stream.h"
#include "support/files.h"

namespace {

constexpr std::array kExtensions = {"avi", "mkv", "mp4", "mov", "wmv",    "mp3", "wav", "mpg",
                                    "png", "jpg", "tga", "psd", "dvr-ms", "xtl", "pct", "bin"};

/// Takes and drops what its input holds, as the sink of an audio pipe does.
class DroppingSink : public DidedPipes::FilterSync {
public:
    std::int64_t Process(DidedPipes::OpenTickler, std::int64_t) override {
        std::array<std::uint8_t, 4096> piece;
        std::int64_t taken = 0;
        rt_stream::transfer read;
        do {
            read = input.GetConnection()->read(piece);
            taken += static_cast<std::int64_t>(read.count);
        } while (read.count > 0);
        return taken;
    }

    DidedPipes::IDataPin input{this};
};

void Describe(CWinDecoders& front, const FileSpec& file) {
    AVTreeArray node;
    const Stream::StreamInfoArray infos(&node, {});
    if (!front.GetFileInfo(file, infos)) return;
    // Import tells the streams of a file apart by their numbers.
    std::set<std::uint32_t> numbers;
    for (std::uint32_t i = 0; i < infos.Size(); ++i) {
        const std::uint32_t number = infos[i].GetUniqueID();
        fuzz::Require(number >= 1 && numbers.insert(number).second, "each stream has a number of its own");
    }
}

void TakeFrames(CWinDecoders& front, const FileSpec& file) {
    front.Load(file, FileSpec(), false, true, 0.0);
    const double duration = front.GetDuration().value_or(1.0);
    for (const double time : {0.0, duration / 2, duration + 0.5}) {
        WinPIPixmap frame;
        if (front.GetFrame(frame, time, nullptr, PiSize{16, 12}))
            fuzz::Require(frame.GetWidth() == 16 && frame.GetHeight() == 12,
                          "a frame comes at the size asked");
    }
}

void DecodeSound(CWinDecoders& front, const FileSpec& file) {
    front.OpenAudio(file);
    DroppingSink sink;
    front.DecodeAudio(sink, sink.input, {.channels = 2, .sample_rate = 48'000, .bits_per_sample = 16}, 0.0,
                      1.0, {});
}

}  // namespace

void fuzz::Run(Input input) {
    static const bool registered = [] {
        CWinDecoders::Register();
        return true;
    }();
    static_cast<void>(registered);
    if (input.empty()) return;

    const test::TempDir folder;
    const std::string path = folder / "medium." + kExtensions[input.front() % kExtensions.size()];
    test::WriteFile(path, input.subspan(1));
    const FileSpec file(path);
    CWinDecoders front;
    Attempt([&] { Describe(front, file); });
    Attempt([&] { TakeFrames(front, file); });
    Attempt([&] { DecodeSound(front, file); });
}
