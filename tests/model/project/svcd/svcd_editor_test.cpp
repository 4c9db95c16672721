/*
 * Fills the tracks, play lists and select lists of one disc and checks that a change to one kind
 * does not show in another.
 */
#include "model/project/svcd/svcd_editor.h"

#include <gtest/gtest.h>

#include "model/project/root/project_fixture.h"

namespace {

using SVCDEditorTest = RootTest;

TEST_F(SVCDEditorTest, KeepsItsListsAndTracksApart) {
    const SVCDEditor disc = root_.GetSVCD();
    disc.AddTrack().AddEP().SetSectorAddress(450);
    disc.AddPlayList().SetListID(7);
    // Inserting at 0 pushes the list with ID 7 to index 1.
    disc.InsertPlayList(0).AddPIN();
    disc.AddSelectList().AddSOF();
    disc.SetSearchSectors(3);

    EXPECT_EQ(disc.GetTrack(0).GetEP(0).GetSectorAddress(), 450u);
    // No number was set, so a new item starts with 1.
    EXPECT_EQ(disc.GetPlayList(0).GetPIN(0).GetPlayItemNo(), 1u);
    EXPECT_EQ(disc.GetPlayList(1).GetListID(), 7u);
    EXPECT_EQ(disc.GetSelectList(0).GetSOFCount(), 1u);
    EXPECT_EQ(disc.GetSearchSectors(), 3u);
    EXPECT_EQ(disc.GetTracksSectors(), 0u);

    // Both play lists must outlive this.
    disc.ClearSelectLists();
    EXPECT_EQ(disc.GetSelectListCount(), 0u);
    EXPECT_EQ(disc.GetPlayListCount(), 2u);
}

}  // namespace
