#include <gmock/gmock.h>

#include "vcd/info/described_disc.h"
#include "vcd/info/psd_writer.h"
#include "vcd/tracks/nav_writer_rt_stream.h"
#include "vcd/volume/info_file_set.h"

namespace {

test::Bytes ReadAll(rt_stream& stream) {
    test::Bytes bytes(70'000);
    std::size_t done = 0;
    for (;;) {
        const rt_stream::transfer moved = stream.read(std::span(bytes).subspan(done, 3000));
        if (!moved.ok() || moved.count == 0) break;
        done += moved.count;
    }
    bytes.resize(done);
    return bytes;
}

class NavWriterStream : public test::DescribedDisc {
protected:
    explicit NavWriterStream(eProjectType type = eProjectType::VCD) : DescribedDisc(type) {
        DescribeDisc();
        BuildInfoFiles(plan_, {});
    }

    SVCDVolumePlan plan_{root_};
};

class SuperNavWriterStream : public NavWriterStream {
protected:
    SuperNavWriterStream() : NavWriterStream(eProjectType::SVCD) {}
};

TEST_F(NavWriterStream, ServesEachFileInWholeSectorsPaddedWithZeros) {
    const test::Bytes psd = Written(plan_.GetPSDWriter());
    ASSERT_EQ(psd.size(), 88u);
    SVCD_nav_writer_rt_stream stream(plan_, "PSD.VCD");
    const test::Bytes served = ReadAll(stream);
    ASSERT_EQ(served.size(), 2048u);
    EXPECT_EQ(test::Bytes(served.begin(), served.begin() + 88), psd);
    EXPECT_TRUE(std::all_of(served.begin() + 88, served.end(), [](std::uint8_t b) { return b == 0; }));

    // A file of whole sectors gets no padding.
    SVCD_nav_writer_rt_stream lot(plan_, "LOT.VCD");
    EXPECT_EQ(ReadAll(lot).size(), 65'536u);
    SVCD_nav_writer_rt_stream extended(plan_, "LOT_X.VCD");
    EXPECT_TRUE(extended.HasFile());
}

TEST_F(NavWriterStream, KnowsOnlyTheFilesOfItsKindOfDisc) {
    for (const char* name : {"TRACKS.SVD", "SEARCH.DAT", "AVSEQ01.DAT", "LOT_X", "info.vcd"}) {
        SVCD_nav_writer_rt_stream stream(plan_, name);
        EXPECT_FALSE(stream.HasFile()) << name;
    }
    // By the name without its extension.
    SVCD_nav_writer_rt_stream info(plan_, "INFO.SVD");
    EXPECT_TRUE(info.HasFile());
}

TEST_F(SuperNavWriterStream, KnowsOnlyTheFilesOfItsKindOfDisc) {
    for (const char* name : {"PSD_X.VCD", "LOT_X.VCD"}) {
        SVCD_nav_writer_rt_stream stream(plan_, name);
        EXPECT_FALSE(stream.HasFile()) << name;
    }
    SVCD_nav_writer_rt_stream tracks(plan_, "TRACKS.SVD");
    EXPECT_EQ(ReadAll(tracks).size(), 2048u);
}

}  // namespace
