/*
 * Builds the smallest project a menu can be compiled in, and gives tests helpers for adding
 * buttons and reaching a track's first segment. The constructor creates the session's streams
 * first, because the segments then refer to them by number. Tests change the menu, the chain or
 * its entry point before they compile.
 */
#pragma once

#include <string>

#include <gmock/gmock.h>

#include "macros/menus/compiler/menu_compiler.h"
#include "model/menus/model/menu_editor.h"
#include "model/project/navigation/jump_commands.h"
#include "model/project/pgc/pgc_array.h"
#include "model/project/root/zr_editor.h"
#include "model/project/session_files/sf_editor.h"
#include "model/project/settings/zr_overview_editor.h"
#include "sessions/basic_session_file_mgr.h"
#include "sessions/dvd_session.h"
#include "support/edited_tree.h"
#include "support/errors.h"
#include "support/files.h"

/// A saved project with one menu program chain: a menu whose session holds still, subpicture and highlight
/// streams, and video, subpicture and highlight tracks whose segments play it for ten seconds from one
/// entry point that holds the picture.
class MenuCompilerFixture : public testing::Test {
protected:
    using Item = MenuCore::MenuItemEditor;

    MenuCompilerFixture() {
        // The script file is on disk before the project is given its path.
        test::WriteFile(folder_ / "film.zr", "");
        project_->UseStaticStorage(AVTreeNode::kRecursiveStorage);
        project_->SetAuthoringScriptSpec(FileSpec(folder_ / "film.zr"));
        entry_.SetSFType(SFType::Menu);
        menu_.Setup();

        const DVDSession& session = session_.GetSession();
        // The order sets the stream numbers: still 1, subpicture 2, highlight 3, as used for the
        // tracks below.
        session.NewStream(Stream::eStreamFileType::Elementary, Stream::eStreamClassStillMPEG);
        session.NewStream(Stream::eStreamFileType::Elementary, Stream::eStreamClassSPU);
        session.NewStream(Stream::eStreamFileType::Embedded, Stream::eStreamClassHLI);

        pgc_.SetPlayerDomain(PlayerDomain::TitleSetMenu);
        AddMenuTrack(ETrackType::Video, "MenuStill", Stream::eStreamClassStillMPEG, 1);
        AddMenuTrack(ETrackType::Subpicture, "MenuSPU", Stream::eStreamClassSPU, 2);
        AddMenuTrack(ETrackType::Highlight, "MenuHLI", Stream::eStreamClassHLI, 3);
        // The menu holds its picture without end; tests that need a finite duration set the still
        // time to 0.
        pgc_.InsertEntryPoint(0).SetStillTime(EntryPointEditor::kInfiniteStill);
    }

    /// A button over those pixels of the 720 x 480 frame, with a jump to an entry point of its name.
    Item AddButton(const std::string& name, double x, double y, double width, double height,
                   std::uint32_t number = MenuCore::kNoButtonNumber) const {
        const Item item = menu_.GetMenuItemArray().Append(name);
        // Bounds are stored as fractions of the frame: x = 180 becomes 0.25.
        item.GetBoundsEditor().SetRect({{x / 720, y / 480}, {width / 720, height / 480}});
        // The button's name serves as entry point name, so a test can tell whose command it reads.
        SetJumpAnywhere(item.GetHLILayer().GetHLICommandArray().Append(), {pgc_.Name(), name});
        // Without a number, buttons count up from 1; a number given by the caller does not advance
        // the count.
        item.GetHLILayer().SetButtonNumber(number == MenuCore::kNoButtonNumber ? ++last_number_ : number);
        return item;
    }

    SegmentEditor Segment(ETrackType type) const { return pgc_.GetFirstTrackOfType(type).GetFirstSegment(); }

    // Members are initialised in this order, and later ones use earlier ones. The folder comes
    // first and so outlives the project.
    test::TempDir folder_;
    test::EditedTree<ZREditor> project_;
    const SFEditor entry_ = project_->AddSF();
    const MenuCore::MenuEditor menu_ = entry_.GetMenuEditor();
    const PGCEditor pgc_ = project_->AddNewPGC();
    BasicSessionFileMgr session_{entry_, 0};

private:
    void AddMenuTrack(ETrackType type, const std::string& stream_name, Stream::eStreamClassType stream_class,
                      std::uint32_t stream_id) const {
        pgc_.AddTrack(type).InsertSegment(entry_.Name(), stream_id, stream_name, stream_class, 0.0, 10.0);
    }

    // Mutable because adding a button is const for the fixture.
    mutable std::uint32_t last_number_ = 0;
};
