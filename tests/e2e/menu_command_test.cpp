#include <gmock/gmock.h>

#include "cli/authoring/project.h"
#include "e2e/command.h"
#include "project/root/zr_editor.h"
#include "support/authored_project.h"
#include "support/psd_files.h"

namespace {

using namespace test;

// A template that lacks one of the layers that make a menu.
constexpr char kWithoutButtons[] = R"({"width": 720, "height": 480, "layers": [
    {"name": "background", "rect": [0, 0, 720, 480], "pixels": {"fill": [128, 128, 128]}}]})";
constexpr char kWithoutBackground[] = R"({"width": 720, "height": 480, "layers": [
    {"name": "chapter 1 J", "rect": [45, 80, 135, 90], "pixels": {"fill": [200, 0, 0]}}]})";

class MenuCommandTest : public CommandTest {
protected:
    void SetProjectType(eProjectType type) {
        cli::Project project(FileSpec(folder_ / "film.zr"), cli::Project::IfMissing::Fail);
        project.Root().SetProjectType(type);
        project.Save();
    }
};

TEST_F(MenuCommandTest, WhatCannotHaveMenusIsRefusedInOneLineAndLeftAsItWas) {
    WritePsd(folder_, "plain.psd", kWithoutButtons);
    WritePsd(folder_, "bare.psd", kWithoutBackground);
    {
        cli::Project empty(FileSpec(folder_ / "empty.zr"), cli::Project::IfMissing::Create);
        empty.Save();
    }
    MakeClip(folder_, "movie.mpg");
    Succeed("add film.zr movie.mpg");

    ExpectFailure("menu empty.zr", "/empty.zr: The project has no title yet");
    ExpectFailure("menu film.zr plain.psd", "/plain.psd: It has no layer \"chapter 1 J\"");
    ExpectFailure("menu film.zr bare.psd", "/bare.psd: No Background Image found to create Menu");
    ExpectFailure("menu film.zr gone.psd", "/gone.psd: File not found");
    SetProjectType(eProjectType::VCD);
    ExpectFailure("menu film.zr", "/film.zr: Menus are made for DVD-Video projects only");
}

}  // namespace
