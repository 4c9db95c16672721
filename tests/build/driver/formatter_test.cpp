#include <gmock/gmock.h>

#include "build/driver/dvd/dvd_formatter.h"
#include "build/plan/volume_plan.h"
#include "build/udf/image_fixture.h"
#include "core/errors/image_messages.h"
#include "project/root/zr_editor.h"
#include "storage/rtstream/binary_tree.h"
#include "storage/rtstream/rt_stream.h"
#include "streams/session/session_file_editor.h"

namespace {

using Formatter = test::ImageFixture;

TEST_F(Formatter, ASessionFileFillsExactlyItsSectors) {
    Image::DVDFormatter formatter(nullptr);
    const Image::DirEntry file = Append(Folder("Sources"), "clip.ses");
    EXPECT_EQ(formatter.open_stream(file, false, Image::Fork::Data), nullptr);

    file.GetSessionFile().Tree()->AddLeaf(StringRef("note"), std::string("kept"));
    EXPECT_QK_X(formatter.open_stream(file, false, Image::Fork::Data), msg::kInvalidStreamFile);

    file.SetSectors(3);
    const auto stream = formatter.open_stream(file, false, Image::Fork::Data);
    EXPECT_EQ(stream->read_space(), 3 * kSectorSize);
    EXPECT_TRUE(ReadBinary(*stream)->IsTree());
    EXPECT_EQ(formatter.open_stream(file, false, Image::Fork::Resource), nullptr);
}

TEST_F(Formatter, TakenNamesAreNumbered) {
    Append(root, "a.jpg");
    Append(root, "_a001.jpg");
    EXPECT_EQ(Image::Formatter::make_unique_entry_name("a.jpg", root.GetDirEntryArray()), "_a002.jpg");
    EXPECT_EQ(Image::Formatter::make_unique_entry_name("A.jpg", root.GetDirEntryArray()), "A.jpg");
}

TEST(MainUI, TheWholeBuildShowsInTheParentAndTheStepInTheStatus) {
    AVTreeHolder project;
    CVolumePlan plan(project.get());
    plan.AppendVTS("first").GetMenu().GetNavNode().AppendLUNode();
    plan.AppendVTS("second");

    DidedStatus whole;
    DidedStatus step(&whole);
    imageFeedBack feedback(step);
    CMainUI display;
    display.SetFeedback(feedback);

    display.SetPhase(BuildPhase::Planning, &plan);
    display.SetPhase(BuildPhase::PlanningVideo, nullptr);
    display.Progress(0.5);
    display.Progress(1.5);
    display.Advance();
    display.Advance();

    EXPECT_EQ(whole.GetStatusMessage(), u"Planning project...");
    EXPECT_EQ(whole.GetCurrentPosition(), 43);  // Two of three domains.
    EXPECT_EQ(step.GetStatusMessage(), u"Planning project: VIDEO");
    EXPECT_EQ(step.GetPortionRemaining(), 50);
}

}  // namespace
