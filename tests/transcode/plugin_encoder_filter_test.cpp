/*
 * Drives the encoder filter from picture list to coded stream and header records, with two
 * plug-ins behind it. The first tests use the engine's MPEG video plug-in, whose single coding
 * unit is shared by every filter in the process: Prepare takes it, and Finish or the filter's
 * destruction gives it back, which most of these tests check at their end. The later ones use a
 * scripted plug-in that only reports amounts, to pin down how much the filter moves in each call.
 * Both follow the same order: callback, Initialize, connections, Prepare, Process until the input
 * is used up, Finish.
 */
#include "transcode/plugin_encoder/plugin_encoder_filter.h"

#include <numeric>
#include <string>
#include <tuple>
#include <vector>

#include <gmock/gmock.h>

#include "pixmap/win_pixmap.h"
#include "storage/rtstream/ring_rt_stream.h"
#include "support/errors.h"
#include "support/files.h"
#include "transcode/encoder_fixtures.h"
#include "transcode/plugin_encoder/mpeg_video_plugin.h"

namespace {

using DidedPipes::PluginEncoderFilter;
using Headers = DidedPipes::PluginEncoderFilterSync::Headers;

/// A picture of moving bars, bottom row first as a DIB stores it.
std::unique_ptr<PluginEncoderPUBitmap> MakePicture(std::uint32_t frame, int width = 720) {
    constexpr int kHeight = 480;
    // The rows carry no padding, which suits a 24-bit DIB only while a row's bytes divide by four.
    // Both widths used here do: 720 gives 2160 bytes and 352 gives 1056.
    std::vector<std::uint8_t> bits(static_cast<std::size_t>(width) * kHeight * 3);
    // Gives grey bars 16 pixels wide that move 8 pixels to the left with each frame. Pixel 24 is
    // 24 / 16 * 40 = 40 in frame 0 and 32 / 16 * 40 = 80 in frame 1; larger values wrap at 256.
    for (std::size_t i = 0; i < bits.size(); ++i)
        bits[i] = static_cast<std::uint8_t>((i / 3 + frame * 8) / 16 * 40);
    return std::make_unique<PluginEncoderPUBitmap>(std::make_unique<WinPIPixmap>(width, kHeight, 24, bits),
                                                   frame);
}

/// What tells one coded picture's record from another's.
auto FieldsOf(const msHdrInfoStruct& record) {
    return std::tuple(record.frame_number, record.picture_type, record.temporal_reference, record.starts_gop,
                      record.offset_low, record.offset_high, record.size);
}

/// The engine's plug-in, set up for DVD menus in NTSC, with all its pins connected.
class PluginMPVFilterTest : public testing::Test {
protected:
    PluginMPVFilterTest() { Connect(filter); }

    // Initialize needs the callback and succeeds only while the unit is free, but does not take
    // it: the fixture's filter and another one can both be initialised before either is prepared.
    void Connect(PluginMPVFilterSimple& encoder) {
        encoder.SetCallback(&mpeg_video_plugin::Callback);
        EXPECT_TRUE(encoder.Initialize());
        // The defaults come first, since they would overwrite the configuration.
        encoder.GetParams().ResetAllToDefaults();
        encoder.GetParams().LoadConfiguration(PluginMPVConfiguration::OtherNTSC, 6'000'000);
        encoder.GetPictureInput().SetConnection(&pictures);
        encoder.GetHeaderOutput().SetConnection(&headers);
        encoder.GetOutput().SetConnection(&output);
    }
    /// Codes 30 moving pictures, on the filter's own thread or on this one, handing in 7 at a time.
    std::vector<std::uint8_t> CodePictures(bool on_own_thread) {
        filter.SetEncodingThread(on_own_thread);
        filter.Prepare();
        for (std::uint32_t frame = 0; frame < 30; ++frame) pictures.push_back(MakePicture(100 + frame));
        // Process may take fewer pictures than it is offered, so the loop runs on the list and the
        // counts are added up. Taken in full, the 30 go as 7, 7, 7, 7 and 2.
        std::int64_t fed = 0;
        while (!pictures.empty()) fed += filter.Process({}, 7);
        filter.Finish();
        EXPECT_EQ(fed, 30);
        // Sized only after Finish, which still writes the end of the stream.
        std::vector<std::uint8_t> coded(static_cast<std::size_t>(output.read_space()));
        EXPECT_EQ(output.read(coded).count, coded.size());
        return coded;
    }

    // Gives true when the unit is free but throws -7, rather than giving false, when another
    // filter holds it.
    bool UnitIsFree() {
        PluginMPVFilterSimple other;
        other.SetCallback(&mpeg_video_plugin::Callback);
        return other.Initialize();
    }

    test::CapturedDiagnostics diagnostics;
    test::TempDir folder;
    PluginMPVFilterSimple filter;
    DidedPipes::Frames pictures;
    Headers headers;
    // Room for 16 MiB, as nothing reads the stream until the filter has finished.
    ring_rt_stream output{16 << 20};
};

TEST_F(PluginMPVFilterTest, EncodesEachPictureAndRecordsIt) {
    const std::vector<std::uint8_t> coded = CodePictures(false);
    const std::string path = folder / "menu.m2v";
    test::WriteFile(path, coded);
    EXPECT_EQ(test::Probe(path, "stream=codec_name,width,height,nb_read_frames -count_frames"),
              "mpeg2video\n720\n480\n30\n");

    ASSERT_EQ(headers.size(), 30u);
    EXPECT_EQ(headers.front().picture_type, 1u);
    EXPECT_EQ(headers.front().starts_gop, 1u);
    std::vector<std::uint32_t> frames;
    std::uint64_t offset = 0;
    for (const msHdrInfoStruct& record : headers) {
        frames.push_back(record.frame_number);
        // Each record has to start where the one before it ended, with the 64-bit offset joined
        // from its two halves. Together with the total below, this leaves no byte of the stream
        // outside a record.
        EXPECT_EQ(record.offset_low | std::uint64_t{record.offset_high} << 32, offset);
        offset += record.size;
    }
    EXPECT_EQ(offset, coded.size());
    // Records follow the order of coding, which may differ from that of showing, so only the set
    // of numbers, 100 to 129, is compared.
    std::sort(frames.begin(), frames.end());
    std::vector<std::uint32_t> expected(30);
    std::iota(expected.begin(), expected.end(), 100);
    EXPECT_EQ(frames, expected);
}

TEST_F(PluginMPVFilterTest, CodingOnItsOwnThreadMakesTheSameBytesAndRecords) {
    const std::vector<std::uint8_t> serial = CodePictures(false);
    // Copied because the second pass writes to the same list. The output needs no such care, as
    // CodePictures reads it empty.
    std::vector<msHdrInfoStruct> serial_headers(headers.begin(), headers.end());
    headers.clear();
    const std::vector<std::uint8_t> threaded = CodePictures(true);

    ASSERT_FALSE(serial.empty());
    EXPECT_TRUE(threaded == serial);
    // Has to stop the test on a mismatch, since the loop below steps through both lists by the
    // length of one.
    ASSERT_EQ(headers.size(), serial_headers.size());
    auto record = headers.begin();
    for (const msHdrInfoStruct& expected : serial_headers) EXPECT_EQ(FieldsOf(*record++), FieldsOf(expected));
    EXPECT_TRUE(UnitIsFree());
}

TEST_F(PluginMPVFilterTest, AFailureOnItsThreadIsThrownOnTheHostsAndTheUnitIsFreedAtTheEnd) {
    filter.SetEncodingThread(true);
    filter.Prepare();
    // The plug-in refuses the second picture, of another width; the ones behind it never reach it.
    for (std::uint32_t frame = 0; frame < 12; ++frame)
        pictures.push_back(MakePicture(frame, frame == 1 ? 352 : 720));
    const auto refused = static_cast<std::int32_t>(mpeg_video_plugin::kValueRefused);
    // The thread may refuse the picture some calls after it was handed in, or only once the list
    // is empty. The loop therefore accepts either ending and leaves it to Finish to prove the
    // failure.
    for (bool failed = false; !failed && !pictures.empty();) {
        try {
            filter.Process({}, 1);
        } catch (const QK_X& failure) {
            EXPECT_EQ(failure.GetValue(), refused);
            failed = true;
        }
    }
    // Finish reports the thread's failure even if Process has thrown it already, and still gives
    // up the unit.
    EXPECT_QK_X(filter.Finish(), mpeg_video_plugin::kValueRefused);
    EXPECT_TRUE(UnitIsFree());
}

TEST_F(PluginMPVFilterTest, APictureRefusedOnTheHostsThreadIsTheFiltersAndTheOnesBehindItStayTheCallers) {
    filter.SetEncodingThread(false);
    filter.Prepare();
    for (std::uint32_t frame = 0; frame < 3; ++frame)
        pictures.push_back(MakePicture(frame, frame == 1 ? 352 : 720));
    EXPECT_QK_X(filter.Process({}, 3), mpeg_video_plugin::kValueRefused);
    // The refused picture left the list once the plug-in had it, so that it has one owner.
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures.front()->GetFrameNumber(), 2u);
    // The host ends the filter after a refusal as after any failure, which frees the unit for the next.
    filter.Finish();
    EXPECT_TRUE(UnitIsFree());
}

TEST_F(PluginMPVFilterTest, AFilterThatFailsAndGoesUnfinishedFreesTheUnit) {
    for (const bool on_own_thread : {false, true}) {
        {
            // Lives in a block of its own so that its destructor runs, without Finish, before the
            // unit is looked at.
            PluginMPVFilterSimple failing;
            Connect(failing);
            failing.SetEncodingThread(on_own_thread);
            failing.Prepare();
            // The plug-in refuses the second picture, of another width; more than the thread queues follow,
            // so that the failure reaches the host's thread.
            for (std::uint32_t frame = 0; frame < 12; ++frame)
                pictures.push_back(MakePicture(frame, frame == 1 ? 352 : 720));
            const auto feed = [&] {
                while (!pictures.empty()) failing.Process({}, 1);
            };
            // Here Process itself has to throw; a loop that ran to its end would fail the test.
            EXPECT_QK_X(feed(), mpeg_video_plugin::kValueRefused);
        }
        EXPECT_TRUE(UnitIsFree()) << on_own_thread;
        // The lists and the stream are the fixture's, so what this round left would be taken for
        // the next one's.
        pictures.clear();
        headers.clear();
        std::vector<std::uint8_t> dropped(static_cast<std::size_t>(output.read_space()));
        EXPECT_EQ(output.read(dropped).count, dropped.size());
    }
    // The unit codes the next filter's pictures as if nothing had failed before.
    EXPECT_FALSE(CodePictures(false).empty());
    EXPECT_EQ(headers.size(), 30u);
}

TEST_F(PluginMPVFilterTest, AFilterThatCouldNotTakeTheUnitLeavesItsHolderCoding) {
    filter.Prepare();
    {
        PluginMPVFilterSimple second;
        second.SetCallback(&mpeg_video_plugin::Callback);
        DidedPipes::Frames others;
        second.GetPictureInput().SetConnection(&others);
        // Initialize is left out because it would throw -7 first; Prepare meets the held unit
        // itself and reports it with a code of its own. The block's end then destroys a filter
        // that never had the unit, which must not free it for the holder.
        EXPECT_QK_X(second.Prepare(), mpeg_video_plugin::kBusy);
    }
    EXPECT_QK_X(UnitIsFree(), -7);
    pictures.push_back(MakePicture(0));
    EXPECT_EQ(filter.Process({}, 1), 1);
    filter.Finish();
    EXPECT_EQ(headers.size(), 1u);
    EXPECT_TRUE(UnitIsFree());
}

TEST_F(PluginMPVFilterTest, StoppingItsThreadDropsThePicturesQueuedAndLeavesAWholeStream) {
    filter.SetEncodingThread(true);
    filter.Prepare();
    for (std::uint32_t frame = 0; frame < 12; ++frame) pictures.push_back(MakePicture(frame));
    // Counts the pictures taken over, not those coded.
    EXPECT_EQ(filter.Process({}, 12), 12);
    filter.StopEncoding();
    filter.Finish();

    std::vector<std::uint8_t> coded(static_cast<std::size_t>(output.read_space()));
    ASSERT_EQ(output.read(coded).count, coded.size());
    const std::string path = folder / "stopped.m2v";
    test::WriteFile(path, coded);
    const int frames = std::stoi(test::Probe(path, "stream=nb_read_frames -count_frames"));
    // How many pictures were coded before the stop depends on the threads' timing, so only the
    // bounds are fixed. The records must still agree with the stream exactly.
    EXPECT_GE(frames, 1);
    EXPECT_LE(frames, 12);
    EXPECT_EQ(headers.size(), static_cast<std::size_t>(frames));
    EXPECT_TRUE(UnitIsFree());
}

TEST_F(PluginMPVFilterTest, AUnitInUseIsNotAvailable) {
    filter.Prepare();
    PluginMPVFilterSimple second;
    second.SetCallback(&mpeg_video_plugin::Callback);
    EXPECT_QK_X(second.Initialize(), -7);
    // Parameters are locked as long as a prepared filter holds the unit, even for that filter.
    EXPECT_QK_X(filter.GetParams().Find(1)->Set(5'000'000), mpeg_video_plugin::kBusy);

    filter.Finish();
    // The same object succeeds now, so a refused Initialize can simply be tried again.
    EXPECT_TRUE(second.Initialize());
}

/// A plug-in whose streams hold what it is told, and which supports no parameter.
struct ScriptedStreams {
    // The room and the output are counted in bytes, the headers in records of 28 bytes.
    std::uint32_t dynamic_room = 0;
    std::uint32_t headers = 0;
    std::uint32_t output = 0;
    std::int32_t status = 0;

    // The callback is a plain function that is handed no object, so it finds its plug-in here.
    // This has to be set before a filter first calls it, and serves one plug-in at a time.
    static inline ScriptedStreams* current = nullptr;

    static std::uint32_t Callback(std::uint32_t, std::uint32_t operation, std::uint32_t,
                                  std::uintptr_t data) {
        using namespace plugin_encoder;
        ScriptedStreams& plugin = *current;
        const auto poll = [&](std::uint32_t available, std::uint32_t unit) {
            *reinterpret_cast<StreamState*>(data) = {
                .available = available, .unit = unit, .status = plugin.status};
        };
        // The same word points at a StreamState in a poll and at a Transfer in a transfer, so this
        // may be read only in the transfer cases.
        const auto* transfer = reinterpret_cast<const Transfer*>(data);
        switch (operation) {
            case kPollDynamicParams: poll(plugin.dynamic_room, 12); break;
            // Unsigned, as the output's count is: a filter that moved more than was offered would
            // wrap it to a huge amount.
            case kTransferDynamicParams: plugin.dynamic_room -= transfer->length; break;
            case kPollHeaders: poll(plugin.headers * 28, 28); break;
            // Drops one record whatever the length, so the counts hold only if the filter fetches
            // records one by one. Nothing is written to the record.
            case kTransferHeaders: --plugin.headers; break;
            case kPollOutput: poll(plugin.output, 2'048); break;
            case kTransferOutput:
                std::fill_n(transfer->bytes, transfer->length, 0xAB);
                plugin.output -= transfer->length;
                break;
            default: break;  // Everything else succeeds, and supports nothing.
        }
        return 0;
    }
};

class PluginEncoderFilterStreams : public testing::Test {
protected:
    PluginEncoderFilterStreams() {
        // Comes before the filter gets its callback. The plug-in is declared ahead of the filter,
        // so it also outlives it.
        ScriptedStreams::current = &plugin;
        filter.SetCallback(&ScriptedStreams::Callback);
        EXPECT_TRUE(filter.Initialize());
        filter.GetDynamicParamInput().SetConnection(&params);
        filter.GetHeaderOutput().SetConnection(&headers);
        filter.GetOutput().SetConnection(&output);
        filter.Prepare();
    }

    test::CapturedDiagnostics diagnostics;
    ScriptedStreams plugin;
    PluginMPVFilterSimple filter;
    std::list<HostDynamicParam> params = {{}, {}};
    Headers headers;
    ring_rt_stream output{1 << 16};
};

TEST_F(PluginEncoderFilterStreams, MovesWholeRecordsAndUnitsWhileEncodingAndTheRestAtTheEnd) {
    // While encoding, a unit moves only if more than that unit is there. Room for exactly 12 bytes
    // thus takes no parameter, and exactly 2,048 bytes of output stay where they are. The headers
    // stop at the limit for one call.
    plugin.dynamic_room = 12;
    plugin.headers = 1'500;
    plugin.output = 2'048;
    EXPECT_EQ(filter.Process({}, 10), 0);
    EXPECT_EQ(params.size(), 2u);
    EXPECT_EQ(headers.size(), DidedPipes::PluginEncoderFilterSync::kMostHeaders);
    EXPECT_EQ(output.read_space(), 0);

    // Now 40 bytes take both parameters, and 4,097 bytes give two units of 2,048 and keep 1 back.
    // The first call left 476 headers, of which 475 go and the last is held.
    plugin.dynamic_room = 40;
    plugin.output = 4'097;
    headers.clear();
    filter.Process({}, 10);
    EXPECT_TRUE(params.empty());
    EXPECT_EQ(output.read_space(), 4'096);
    EXPECT_EQ(headers.size(), 475u);

    filter.Finish();
    // Finish fetches what was held back: the odd byte and the last header.
    EXPECT_EQ(output.read_space(), 4'097);
    EXPECT_EQ(headers.size(), 476u);
}

TEST_F(PluginEncoderFilterStreams, AStreamThatIsNotWellStopsTheFilter) {
    // Every poll now answers with this status, which the filter turns into the -10 it throws.
    plugin.status = -2;
    EXPECT_QK_X(filter.Process({}, 1), -10);
}

TEST(PluginEncoderFilter, TranslatesStreamStatuses) {
    // Only -1 to -3 have codes of their own; other values than 0, positive ones too, become -8.
    const std::pair<std::int32_t, std::int32_t> cases[] = {{0, 0},    {-1, -12}, {-2, -10},
                                                           {-3, -11}, {4, -8},   {-9, -8}};
    for (const auto& [status, code] : cases)
        EXPECT_EQ(PluginEncoderFilter::TranslateStatus(status), code) << status;
}

}  // namespace
