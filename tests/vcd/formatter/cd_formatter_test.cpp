#include "vcd/formatter/cd_formatter.h"

#include <gmock/gmock.h>

#include "build/driver/formatter/cd_formatter_slot.h"
#include "core/errors/qk_x.h"
#include "image/device_identity.h"
#include "output/block_device/ostrem/ostrem_support.h"

namespace {

template <typename Base>
class Exposed : public Base {
public:
    Exposed() : Base(nullptr) {}
    using Base::disc_file_name;
    using Base::get_own_folder_names;
};

TEST(CDFormatters, NameTheFoldersOfTheirKindOfDisc) {
    const Exposed<Image::SVCDFormatter> svcd;
    EXPECT_EQ(svcd.disc_kind_name(), "SVCD");
    EXPECT_THAT(svcd.get_own_folder_names(),
                testing::UnorderedElementsAre("MPEG2", "SVCD", "SEGMENT", "EXT"));
    const Exposed<Image::VCDFormatter> vcd;
    EXPECT_EQ(vcd.disc_kind_name(), "VCD");
    EXPECT_THAT(vcd.get_own_folder_names(), testing::UnorderedElementsAre("MPEGAV", "VCD", "SEGMENT", "EXT"));
    // One string for the whole run.
    EXPECT_EQ(&vcd.segment_folder_name(), &svcd.segment_folder_name());
}

TEST(CDFormatters, AreWhatTheDriverMakesForVideoCDProjects) {
    const auto maker = Image::CDFormatterSlot::Instance().Get();
    ASSERT_TRUE(maker);
    EXPECT_EQ((*maker)(eProjectType::SVCD, nullptr)->disc_kind_name(), "SVCD");
    EXPECT_EQ((*maker)(eProjectType::VCD, nullptr)->disc_kind_name(), "VCD");
}

TEST(CDFormatters, NumberTheNextFileOfASeries) {
    const Exposed<Image::VCDFormatter> vcd;
    EXPECT_EQ(vcd.disc_file_name("ITEM0001.DAT"), "ITEM0002.DAT");
    EXPECT_EQ(vcd.disc_file_name("ITEM9999.DAT"), "ITEM10000.DAT");
}

TEST(CDFormatters, GiveNoArchiveOrModelBeforeTheDiscIsPlanned) {
    const Exposed<Image::VCDFormatter> vcd;
    EXPECT_THROW(vcd.GetVolumePlan(), QK_X);
}

TEST(OstremSupport, TheDriveIdentifierHoldsTheBusAndTheTarget) {
    EXPECT_EQ(block_device::MakeOstremDriveID({.transport = 6, .bus = 0x1234, .target = 0x56, .lun = 0x78}),
              0x34560000u);
    EXPECT_EQ(block_device::MakeOstremDriveID({.transport = 1, .bus = -1, .target = 0, .lun = 0}),
              0xFF000000u);
    EXPECT_EQ(block_device::GetOstremSDKHandle(), 0u);
}

}  // namespace
