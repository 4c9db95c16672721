/*
 * Checks how a drive is classified and described from its inquiry data, and how an image sink
 * switches between a file and a device. No hardware is needed: MakeInquiry builds the answer and
 * FakeDevice supplies it together with the abilities that a test names.
 */
#include <algorithm>
#include <sstream>

#include <gtest/gtest.h>

#include "core/tree/av_tree.h"
#include "model/image/image_sink.h"

namespace Image {
namespace {

block_device::inquiry_record MakeInquiry(std::uint8_t type, std::string_view texts) {
    block_device::inquiry_record inquiry;
    // Blanks stand for unused text, as in a real inquiry answer. The vendor takes 8 characters
    // from byte 8, the product 16 from byte 16 and the revision 4 from byte 32, so callers pad
    // each text to its width.
    inquiry.bytes.fill(' ');
    inquiry.bytes[0] = type;
    std::ranges::copy(texts, inquiry.bytes.begin() + 8);
    return inquiry;
}

// The abilities are a view, not a copy, so the text must outlive the device; the tests pass
// literals. An ability counts as present when its word occurs anywhere in the text.
struct FakeDevice : DeviceQueries {
    FakeDevice(block_device::inquiry_record answer, std::string_view can) : inquiry(answer), abilities(can) {}

    block_device::inquiry_record Inquiry() const override { return inquiry; }
    bool IsFujiDevice() const override { return Can("fuji"); }
    bool IsWinDevice() const override { return Can("write"); }
    bool IsReadDevice() const override { return Can("read"); }
    bool Can(std::string_view what) const { return abilities.find(what) != std::string_view::npos; }

    block_device::inquiry_record inquiry;
    std::string_view abilities;
};

// The type is weighed before the abilities: type 0 with all three is still a CDRom, while 64 is a
// CDRecorder with none. "SDLT" shows that a product merely containing "DLT" is no tape.
TEST(DeviceKind, FollowsTheInquiryAndTheTransport) {
    using enum target_types;
    const struct {
        std::uint8_t type;
        const char* texts;
        const char* abilities;
        target_types kind;
    } cases[] = {
        {1, "MAKER   DLT7000", "", Tape},
        {1, "MAKER   SDLT", "read", Unsupported},
        {0x85, "", "fuji write read", MtFujiRecorder},
        {4, "", "write read", CDRecorder},
        {5, "", "read", CDRom},
        {5, "", "", Unsupported},
        {64, "", "", CDRecorder},
        {0, "", "fuji write read", CDRom},
    };
    for (const auto& [type, texts, abilities, kind] : cases) {
        // The plus sign prints the type as a number and not as a character.
        EXPECT_EQ(GetDeviceKind(FakeDevice(MakeInquiry(type, texts), abilities)), kind) << +type << abilities;
    }
}

TEST(DeviceKind, IsDescribedWithoutPadding) {
    std::ostringstream out;
    // The vendor is blank, so nothing stands before the bar. The blank inside "A WRITER" stays.
    DescribeInquiry(out, MakeInquiry(5, "        A WRITER        1.02"));
    EXPECT_EQ(out.str(), "description: (|A WRITER,1.02)");
}

TEST(ImageSink, IsEitherAFileOrADevice) {
    AVTree sink_tree, drive_tree;
    const ImageSink sink(EditorEmbryo::ForRoot(&sink_tree));
    const ImageTargets drive(EditorEmbryo::ForRoot(&drive_tree));
    const block_device::device_id id{5, 2, 3, 1};
    drive.SetIdentity(id, MakeInquiry(5, "MAKER   WRITER"));
    drive.SetSpeed(8);

    sink.SetFile(FileSpec("/out"));
    sink.SetIsFolder(true);
    sink.SetDevice(drive);
    // The sink is given its own device information, which must survive being source and target at
    // once.
    sink.SetDevice(sink.GetDeviceInfo());
    EXPECT_TRUE(sink.IsDevice());
    EXPECT_FALSE(sink.GetIsFolder());
    EXPECT_EQ(sink.GetDeviceID(), id);
    EXPECT_EQ(sink.GetDeviceInfo().Getproduct(), "WRITER");
    // The drive's speed of 8 is not taken over with its identity.
    EXPECT_EQ(sink.GetDeviceInfo().GetSpeed(), 0u);

    sink.SetFile(FileSpec("/out/disc.iso"));
    sink.SetEntry(0xDEADBEEF);
    EXPECT_FALSE(sink.IsDevice());
    EXPECT_EQ(sink.GetFile().FullPath(), "/out/disc.iso");
    // Choosing a file drops the device, and the ID falls back to this value.
    EXPECT_EQ(sink.GetDeviceID(), block_device::device_id{1});
}

}  // namespace
}  // namespace Image
