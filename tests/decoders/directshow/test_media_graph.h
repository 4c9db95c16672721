#pragma once

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "decoders/filters/engine_filters.h"
#include "decoders/graph/filter_catalog.h"
#include "decoders/graph/source_facets.h"
#include "decoders/graph/test_filters.h"
#include "platform/media/stream_facts.h"

namespace DirectShow::testing {

/// A file source of the test media: the test source's pictures on its first output, then one output of
/// silence for each sound stream, which ends at once.
class TestFileSource : public TestSource, public IFileSourceFilter {
public:
    TestFileSource(std::int64_t frames, int sound_streams) : TestSource(CodedVideoType(), frames) {
        for (int stream = 0; stream < sound_streams; ++stream)
            AddPin(std::make_unique<FixedTypeOutputPin>(*this, SoundType(stream)));
    }

    /// Sound as a program stream's private stream 1 carries it: sub-streams 0x80, 0x81, ...
    static MediaType SoundType(int stream) {
        auto type = MakePCMAudioType(2, 48'000, 16);
        auto facts = std::make_shared<platform::media::StreamFacts>();
        facts->kind = platform::media::StreamKind::Audio;
        facts->stream_id = 0xBD;
        facts->sub_stream_id = 0x80 + stream;
        type.facts = std::move(facts);
        return type;
    }

    /// A sound file: its sound first, in blocks of the pictures' times, then a stream of pictures that
    /// ends at once.
    struct SoundFile {};
    TestFileSource(SoundFile, std::int64_t blocks) : TestSource(MakePCMAudioType(2, 48'000, 16), blocks) {
        AddPin(std::make_unique<FixedTypeOutputPin>(*this, CodedVideoType()));
    }

    Status Load(const std::string& path, const MediaType*) override {
        path_ = path;
        return kOk;
    }
    Status GetCurFile(std::string& path, MediaType*) override {
        path = path_;
        return path_.empty() ? kFalse : kOk;
    }

protected:
    // A paused renderer holds the thread that delivers to it, so each stream has a thread of its own.
    void Stream(std::stop_token stop) override {
        std::jthread sound([this] {
            for (Pin* pin : Pins())
                if (pin != &Output() && pin->IsConnected()) pin->DeliverEndOfStream();
        });
        TestSource::Stream(stop);
    }

private:
    std::string path_;
};

/// While it lives, files open as test media of `frames` pictures at 25 a second and `sound_streams`
/// streams of sound, which the test decoder and the engine's renderers take; with `then_sound_files`,
/// every file after the first opens as a sound file.
class TestMediaCatalogue {
public:
    explicit TestMediaCatalogue(std::int64_t frames = 100, int sound_streams = 1,
                                bool then_sound_files = false)
        : source_(FilterCatalog::Instance(),
                  {Classes::kAsyncReader, u"File Source (Async.)", FilterCategory::ByClassOnly,
                   [=, opened = std::make_shared<int>(0)]() -> std::shared_ptr<Filter> {
                       if (then_sound_files && (*opened)++ > 0)
                           return std::make_shared<TestFileSource>(TestFileSource::SoundFile{}, frames);
                       return std::make_shared<TestFileSource>(frames, sound_streams);
                   }}),
          decoder_(FilterCatalog::Instance(), {kTestDecoder, u"Test Decoder", FilterCategory::Decoder,
                                               [] { return std::make_shared<TestDecoder>(); }}) {
        RegisterEngineFilters(FilterCatalog::Instance());
    }

private:
    FilterCatalog::Registration source_;
    FilterCatalog::Registration decoder_;
};

}  // namespace DirectShow::testing
