#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>

#include "authoring/project.h"
#include "core/errors/authoring_messages.h"
#include "e2e/command.h"
#include "macros/menus/chapters/chapter_thumbnails.h"
#include "macros/menus/chapters/page_chain.h"
#include "macros/pgc/pgc_pruning.h"
#include "model/project/dvdstructures/vts_editor.h"
#include "model/project/pgc/pgc_editor.h"
#include "model/project/root/zr_editor.h"
#include "model/streams/mpeg/mpeg_map_editor.h"
#include "model/streams/session/session_file_editor.h"
#include "storage/rtstream/binary_tree_file.h"
#include "support/authored_project.h"
#include "support/dvd_readers.h"
#include "support/errors.h"
#include "support/media.h"
#include "support/old_sessions.h"
#include "support/trees.h"
#include "upgrade/project_file.h"

namespace {

using namespace test;
using testing::HasSubstr;
using testing::Not;

/// The hand-written old projects of the upgrade's tests, beside their clip and session file.
class OldProjectCommandTest : public CommandTest {
protected:
    void SetUp() override {
        MakeClip(folder_, "clip.mpg", {.seconds = 4, .aspect = "16:9", .audio = "-c:a ac3 -b:a 448k -ac 2"});
        Succeed("add scratch.zr clip.mpg");
        // Where the versions that wrote the fixtures put the clip's session.
        Shell("cp -r clip.mpg_ses clip_ses && mv clip_ses/clip.mpg.ses clip_ses/clip.ses");
        WriteFile(folder_ / "v08.zr", Fixture("v08"));
    }

    std::string Fixture(const std::string& version) const {
        std::string text = ReadTextFile(SourcePath("tests/upgrade/fixtures/" + version + ".zr"));
        for (std::size_t at = text.find("@DIR@"); at != std::string::npos; at = text.find("@DIR@", at))
            text.replace(at, 5, folder_.Path());
        return text;
    }
};

/// Replaces the text from `from` up to and with the next `to` after it; `from` alone without a `to`.
std::string Edited(std::string text, const std::string& from, const std::string& to, const std::string& by) {
    const std::size_t start = text.find(from);
    const std::size_t end = to.empty() ? start + from.size() : text.find(to, start + from.size()) + to.size();
    if (start == std::string::npos || end < start) throw std::runtime_error("no " + from);
    return text.replace(start, end - start, by);
}

/// Gives the first field `key` after `anchor` the value `value`, or leaves it out for none.
std::string FieldAfter(std::string text, const std::string& anchor, const std::string& key,
                       const std::string& value) {
    const std::size_t start = text.find(key + " = ", text.find(anchor));
    if (text.find(anchor) == std::string::npos || start == std::string::npos)
        throw std::runtime_error("no " + key + " after " + anchor);
    const std::size_t end = text.find(';', start) + 1;
    return text.replace(start, end - start, value.empty() ? "" : key + " = " + value + ";");
}

/// Where the tree `name` lies in the text, as "/*0*/\t\t\tAsrp = " or "\t\tAsf = " begins it: from the start
/// of its line to its closing brace, and where its name is.
struct TreeAt {
    TreeAt(const std::string& text, const std::string& name) : name_at(text.find("\t" + name + " = \n") + 1) {
        if (name_at == 0) throw std::runtime_error("no tree " + name);
        begin = text.rfind('\n', name_at) + 1;
        const std::size_t brace = text.find('\n', name_at) + 1;
        const std::string indent = text.substr(brace, text.find('{', brace) - brace);
        end = text.find("\n" + indent + "}", brace) + indent.size() + 2;
    }
    std::size_t name_at;
    std::size_t begin = 0;
    std::size_t end = 0;
};

/// Gives the element `name` of an array again after itself, under the name `again` where one is given.
std::string Doubled(std::string text, const std::string& name, const std::string& again = "") {
    const TreeAt tree(text, name);
    std::string copy = text.substr(tree.begin, tree.end - tree.begin);
    copy.erase(0, copy.find("*/") + 2);
    if (!again.empty()) copy.replace(copy.find(name), name.size(), again);
    return text.insert(tree.end, ",\n" + copy);
}

/// Gives a member `name` of a tree, which is a tree of fields, the number 7 in their place.
std::string ANumberFor(std::string text, const std::string& name) {
    const TreeAt tree(text, name);
    return text.replace(tree.name_at, tree.end - tree.name_at, name + " = 7");
}

// A project of today's version is opened as it stands: saved again it is the same file, no session file is
// written, nothing is said, and a version that this build does not know leaves the open project alone.
TEST_F(OldProjectCommandTest, AProjectOfTodayIsLeftAsItWas) {
    const std::string saved = Succeed("dump scratch.zr");
    ASSERT_THAT(saved, HasSubstr("VersionNumber = 12;"));
    ASSERT_THAT(Shell("find . -name '*.ses'"), HasSubstr("clip.mpg_ses/clip.mpg.ses"));
    const std::string unknown[] = {"0", "13"};
    for (const std::string& version : unknown)
        WriteFile(folder_ / ("v" + version + ".zr"),
                  Edited(saved, "VersionNumber = 12;", "", "VersionNumber = " + version + ";"));

    // The dates of every file but the project's, which a save writes again. They are set into the past, so
    // that a rewrite shows however coarse the file system's clock.
    Shell("find . -type f ! -name scratch.zr -exec touch -d '2001-02-03 04:05:06' {} +");
    const auto dates = [&] { return Shell("find . -type f ! -name scratch.zr -printf '%p %T@\\n' | sort"); };
    const std::string files = Snapshot();
    const std::string dated = dates();
    const std::string checksums = Shell("find . -type f -exec md5sum {} + | sort");
    TempDir elsewhere;
    Shell("cp scratch.zr " + Quoted(elsewhere / "kept.zr"));

    // Over another project, which has an undo stack.
    AVTree undo_store;
    AVTree tree;
    const AVUndo::AVUndoAccessor undo(&undo_store);
    const ZREditor project(&tree, undo);
    const CapturedDiagnostics diagnostics;
    ZREditorMacros::CreateZR(tree, FileSpec(elsewhere / "other.zr"), {}, {}, undo);
    project.AddVTS();

    ZREditorMacros::OpenZR(tree, FileSpec(folder_ / "scratch.zr"), {}, {}, undo);
    EXPECT_EQ(project.GetVersionNumber(), ZREditor::kCurrentVersion);
    ZREditorMacros::SaveZR(project);
    EXPECT_EQ(Shell("cmp scratch.zr " + Quoted(elsewhere / "kept.zr") + " 2>&1; echo $?"), "0\n");
    EXPECT_EQ(Shell("find . -type f -exec md5sum {} + | sort"), checksums);
    EXPECT_EQ(dates(), dated);
    EXPECT_EQ(Snapshot(), files);
    EXPECT_EQ(Shell("find . -name '*.v[0-9]*'"), "");
    EXPECT_EQ(diagnostics.Text(), "");

    project.AddVTS();
    const std::string tree_before = TextOf(tree);
    const std::string undo_before = TextOf(undo_store);
    ASSERT_NE(undo_before, TextOf(AVTree()));
    for (const std::string& version : unknown) {
        SCOPED_TRACE(version);
        try {
            ZREditorMacros::OpenZR(tree, FileSpec(folder_ / ("v" + version + ".zr")), {}, {}, undo);
            ADD_FAILURE() << "opened";
        } catch (const QK_X& error) {
            EXPECT_EQ(error.GetValue(), msg::kUnknownVersion.code);
            EXPECT_EQ(error.GetAdditionalEnglishText(), "Unrecognized Tavlen version");
        }
        EXPECT_EQ(TextOf(tree), tree_before);
        EXPECT_EQ(TextOf(undo_store), undo_before);
        ExpectFailure(
            "build v" + version + ".zr -o out.iso",
            "v" + version +
                ".zr: Invalid project file: its field VersionNumber names a version that this deduva "
                "does not know, which reads 1 to 12");
    }
    EXPECT_EQ(Shell("find . -type f -exec md5sum {} + | sort"), checksums);
}

/// The line, counted from 1, that holds the character at `at`.
std::string LineAt(const std::string& text, std::size_t at) {
    return std::to_string(1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

/// Fields in fields, `depth` deep.
std::string Nested(int depth) {
    std::string text;
    for (int level = 0; level < depth; ++level) text += "{ a = ";
    return text + "1;" + std::string(static_cast<std::size_t>(depth), '}');
}

// Counts that no disc can carry are refused as the file is read, before they make tracks or streams. A
// hang would end in the kill of the launcher.
TEST_F(OldProjectCommandTest, ADamagedOneIsRefusedInOneLineAndNothingChanges) {
    struct Row {
        const char* version;
        std::string text;
        std::string error;
        const char* arguments = "build damaged.zr -o out.iso";
    };
    const std::string today = Succeed("dump scratch.zr");
    Shell("cp scratch.zr menus.zr");
    Succeed("menu menus.zr");
    const std::string with_menus = Succeed("dump menus.zr");
    const std::string title_audio =
        "TitleStreamAttributes = \n\t\t\t{\n\t\t\t\tAudio = \n\t\t\t\t{\n\t\t\t\t\t";
    const std::string menu_audio = "MenuStreamAttributes = { Audio = { streamCount = 1;";
    const std::string palette = "Cb = 90;";
    const std::string cut = today.substr(0, today.find("Luminance = 81;"));
    const std::string binary = ReadTextFile(folder_ / "scratch.zr");
    const std::string overview = "overview = \n\t\t\t{";
    const std::vector<Row> rows = {
        // Text that the reader cannot take apart, by its line and the field that it was reading.
        {"v12", cut,
         "damaged.zr: Invalid project file: line " + LineAt(cut, cut.size()) +
             ", field PGC/Apgc/PGC_PLT/Bcp: the file ends inside it"},
        {"v12", Edited(today, overview, "", "overview = \n\t\t\t"),
         "damaged.zr: Invalid project file: line " + LineAt(today, today.find("userName = \"Movie 1\"")) +
             ", field PGC/Apgc/overview: its value is missing"},
        {"v12", Edited(today, palette, "", "Cb = 1e5;"),
         "damaged.zr: Invalid project file: line " + LineAt(today, today.find(palette)) +
             ", field PGC/Apgc/PGC_PLT/Bcp/Cb: the number 1e5 has an exponent without a point, which no "
             "project file holds"},
        {"v12", Edited(today, palette, "", "Cb = +;"),
         "damaged.zr: Invalid project file: line " + LineAt(today, today.find(palette)) +
             ", field PGC/Apgc/PGC_PLT/Bcp/Cb: the number + has no digits, which no project file holds"},
        {"v12", Edited(today, overview, "", "overview = " + Nested(300)),
         "damaged.zr: Invalid project file: line " + LineAt(today, today.find(overview)) +
             ", field PGC/Apgc/overview/a/.../a/a: it nests more than 256 fields deep",
         "add damaged.zr clip.mpg"},
        {"v12", Edited(today, palette, "", palette + " Cb = 91;"),
         "field PGC/Apgc/PGC_PLT/Bcp/Cb: the field is given twice", "menu damaged.zr"},
        // A menu's subpicture whose pixels the build reads as fewer than its stored unit holds.
        {"v12", Edited(with_menus, "PXD_Size = ", ";", "PXD_Size = 3000;"),
         "damaged.zr: Invalid project file: field sessionFiles/Csf/session/StreamFileArray/AAS/SPUParams/"
         "PXD_Size: the subpicture in " +
             (folder_ / "Sources/Menus/SPU_Cpgc_Csf.spu") +
             " holds 3000 bytes of pixels, where its stored unit holds 3926"},
        // A project in the binary form cut short, in its code table or in its last field.
        {"v12", binary.substr(0, 100),
         "damaged.zr: Invalid project file: byte 100, its code table: the file ends inside it",
         "dump damaged.zr"},
        // Its records are coded, so the last byte may end a title's record or the title set's own: the
        // field named is the one or the other, with the byte where the file ends.
        {"v12", binary.substr(0, binary.size() - 1),
         "damaged.zr: Invalid project file: byte " + std::to_string(binary.size() - 1) + ", field VTS/Avts"},
        {"v12", "\x01\x02 no project",
         "damaged.zr: Invalid project file: it is neither the binary form of a project nor its text form",
         "dump damaged.zr"},
        {"v03", Edited(Fixture("v03"), "\tPGC = [", "", "\tChains = ["),
         "Named item (PGC) not found in container"},
        // A project of today that gives an older version, or one that is no whole number.
        {"v12", Edited(today, "VersionNumber = 12;", "", "VersionNumber = 1;"),
         "damaged.zr: Upgrading a version 1 project, as its field VersionNumber says: Named item (VTSM) not "
         "found in container"},
        {"v12", Edited(today, "VersionNumber = 12;", "", "VersionNumber = 7;"),
         "damaged.zr: Upgrading a version 7 project, as its field VersionNumber says: Stream requested does "
         "not exist: its session holds no stream 2"},
        {"v12", Edited(today, "VersionNumber = 12;", "", "VersionNumber = 12.5;"),
         "damaged.zr: Invalid project file: its field VersionNumber names a version that this deduva does "
         "not know, which reads 1 to 12"},
        {"v12", Edited(today, "VersionNumber = 12;", "", "VersionNumber = \"12\";"),
         "damaged.zr: Invalid project file: its field VersionNumber names a version that this deduva does "
         "not know, which reads 1 to 12"},
        {"v04", Edited(Fixture("v04"), "mainDestination = \"tt1\";", "", "mainDestination = { a = 1; };"),
         "damaged.zr: Upgrading a version 4 project, as its field VersionNumber says: one of its fields "
         "holds a value of another kind"},
        {"v05", Edited(Fixture("v05"), "\tsessionFiles = {", "", "\tsessionFiles = { Bad = 1;"),
         "damaged.zr: Upgrading a version 5 project, as its field VersionNumber says: one of its fields "
         "holds a value of another kind"},
        {"v03", Edited(Fixture("v03"), "CellCommand = [", "];", "CellCommand = { a = 1; };"),
         "damaged.zr: Upgrading a version 3 project, as its field VersionNumber says: one of its fields "
         "holds a value of another kind"},
        {"v08", Edited(Fixture("v08"), "Path = \"clip_ses/clip.ses\"", "", "Path = \"gone_ses/clip.ses\""),
         "Session file does not exist"},
        {"v12", Edited(today, title_audio + "streamCount = 1;", "", title_audio + "streamCount = 65536;"),
         "Invalid project file: the titles of title set 1 have 65536 audio streams, and a disc allows at "
         "most 8 (field VTS/Avts/TitleStreamAttributes/Audio/streamCount)",
         "add damaged.zr clip.mpg"},
        // A count that disagrees with the list of the streams, below it or above it.
        {"v12", Edited(today, title_audio + "streamCount = 1;", "", title_audio + "streamCount = 0;"),
         "damaged.zr: Invalid project file: the titles of title set 1 have 0 audio streams, yet 1 in their "
         "list (field VTS/Avts/TitleStreamAttributes/Audio/streamCount)"},
        {"v12", Edited(today, title_audio + "streamCount = 1;", "", title_audio + "streamCount = 2;"),
         "the titles of title set 1 have 2 audio streams, yet 1 in their list (field "
         "VTS/Avts/TitleStreamAttributes/Audio/streamCount)",
         "add damaged.zr clip.mpg"},
        {"v12",
         Edited(with_menus, "Subpicture = \n\t\t\t\t{\n\t\t\t\t\tstreamCount = 1;", "",
                "Subpicture = { streamCount = 0;"),
         "the menus of title set 1 have 0 subpicture streams, yet 1 in their list (field "
         "VTS/Avts/MenuStreamAttributes/Subpicture/streamCount)",
         "menu damaged.zr"},
        {"v12", Edited(today, "\t\t\t\tSubpicture = {};", "", "\t\t\t\tSubpicture = { streamCount = 33; };"),
         "the titles of title set 1 have 33 subpicture streams, and a disc allows at most 32 (field "
         "VTS/Avts/TitleStreamAttributes/Subpicture/streamCount)"},
        // The subpicture stream of a menu, as the menus that a build compiles read it.
        {"v12", Edited(with_menus, "StreamClassType = 131081;", "", "StreamClassType = 7;"),
         "StreamInfo/StreamClassType: a stream of the session is of the type 7, which is none that a session "
         "holds"},
        // A title's program chain that starts no title, and a jump of no known kind.
        {"v12", Edited(today, "entryType = true;", "", "entryType = false;"),
         "damaged.zr: Invalid project file: program chain Apgc (\"Movie 1\") of title set Avts comes first "
         "among its titles' program chains, yet starts no title (field entryType)"},
        {"v12", Edited(with_menus, "specificCommand = 2147483647;", "", "specificCommand = 4;"),
         "damaged.zr: Invalid project file: a command of program chain Apgc (\"Movie 1\") has the operation "
         "4, "
         "which is none of its kind (field specificCommand)"},
        // A destination that names nothing, and one too long to echo whole.
        {"v12", Edited(with_menus, "mainDestination = \"", "\";", "mainDestination = \"Zpgc\";"),
         "goes to \"Zpgc\", which the project does not hold (field mainDestination)"},
        {"v12",
         Edited(with_menus, "mainDestination = \"", "\";",
                "mainDestination = \"" + std::string(100'000, 'Z') + "\";"),
         "damaged.zr: Invalid project file: a command of program chain "},
        {"v10",
         Edited(Fixture("v10_vmg"), menu_audio, "", "MenuStreamAttributes = { Audio = { streamCount = 2;"),
         "the video manager's menus have 2 audio streams, and a disc allows at most 1 (field "
         "VMG/MenuStreamAttributes/Audio/streamCount)",
         "add damaged.zr clip.mpg"},
        {"v10",
         Edited(Fixture("v10_vmg"), "VTSTT = [ Att = {}", "", "VTSTT = [ Att = { AGL_Ns = 4294967295; }"),
         "title 1 of title set 1 has 4294967295 angles, and a disc allows at most 9 (field "
         "VTS/Avts/VTSTT/Att/AGL_Ns)",
         "add damaged.zr clip.mpg"},
        {"v10",
         Edited(Fixture("v10_vmg"), "Subpicture = { streamCount = 1;", "",
                "Subpicture = { streamCount = -1.5;"),
         "the video manager's menus have -1.5 subpicture streams, and a disc allows at most 3 (field "
         "VMG/MenuStreamAttributes/Subpicture/streamCount)",
         "menu damaged.zr"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.version);
        WriteFile(folder_ / "damaged.zr", row.text);
        ExpectFailure(row.arguments, row.error, "timeout -s KILL 60");
    }
}

/// The values of the first `first` and the first `second` after it swapped: "a = 1; b = 2;" for a and b
/// gives "a = 2; b = 1;".
std::string Swapped(std::string text, const std::string& first, const std::string& second) {
    const auto value_at = [&](const std::string& key, std::size_t from) {
        const std::size_t start = text.find(key + " = ", from) + key.size() + 3;
        return std::pair(start, text.find(';', start));
    };
    const auto [one, one_end] = value_at(first, 0);
    const auto [two, two_end] = value_at(second, one_end);
    const std::string one_value = text.substr(one, one_end - one);
    const std::string two_value = text.substr(two, two_end - two);
    text.replace(two, two_end - two, one_value);
    return text.replace(one, one_end - one, two_value);
}

// What a disc cannot be made of is found as the project is read, so that the commands that change it refuse
// it as the build does, in the same words, and leave it as it was.
TEST_F(OldProjectCommandTest, ADamagedOneIsRefusedAlikeByEveryCommandAndLeftAsItWas) {
    struct Row {
        std::string text;
        std::string error;
        /// Run by each command that opens a project, not only by one of those that read it.
        bool by_every_command = false;
        /// Done to the sessions of one.mpg and two.mpg for the row, which are as they were after it. The
        /// commands that save the project or read its media refuse it, in the words of the session's own
        /// refusal.
        std::string sessions;
        /// Shown by `dump`, so that it can be mended by hand, and refused by the commands that save it or
        /// make its disc, in the same words: those of the whole line.
        bool shown = false;
    };
    // Two films of other lengths, and another one.mpg of the length of the first, elsewhere.
    MakeClip(folder_, "one.mpg", {.seconds = 2, .aspect = "16:9", .audio = "-c:a ac3 -b:a 448k -ac 2"});
    MakeClip(folder_, "two.mpg", {.seconds = 1, .aspect = "16:9", .audio = "-c:a ac3 -b:a 448k -ac 2"});
    Shell("mkdir elsewhere && cp clip.mpg elsewhere/one.mpg");
    Succeed("add pair.zr one.mpg");
    Succeed("add pair.zr two.mpg");
    Succeed("add elsewhere/one.zr elsewhere/one.mpg");
    const std::string pair = Succeed("dump pair.zr");
    const std::string one = folder_ / "one.mpg";
    const std::string damaged_one = "/one.mpg_ses/one.mpg.ses: The session of " + one + " is damaged; add " +
                                    one + " again to make it anew";
    const auto later = [](const std::string& film) {
        const std::string session = film + ".mpg_ses/" + film + ".mpg.ses";
        return "touch -r " + session + " -d '+1 min' " + session;
    };
    const std::string today = Succeed("dump scratch.zr");
    Shell("cp scratch.zr menus.zr");
    Succeed("menu menus.zr");
    const std::string with_menus = Succeed("dump menus.zr");
    Succeed("add chapters.zr clip.mpg --chapters 0:01,0:02");
    const std::string with_chapters = Succeed("dump chapters.zr");
    MakeClip(folder_, "ntsc.mpg", {.pal = false, .seconds = 1});
    Succeed("add ntsc.zr ntsc.mpg");
    Succeed("menu ntsc.zr");
    const std::string ntsc_menus = Succeed("dump ntsc.zr");
    Succeed("add --type vcd video_cd.zr two.mpg");
    const std::string video_cd = Succeed("dump video_cd.zr");
    CopyOfMedia(folder_, "still.png", "-f lavfi -i color=s=352x288 -frames:v 1");
    Succeed("add --type vcd stills.zr still.png");
    const std::string stills = Succeed("dump stills.zr");
    // The fields of the subpicture of each project's menu.
    const std::string menu_session = "sessionFiles/Csf/session/StreamFileArray/";
    const auto subpicture = [&](const std::string& stream) { return menu_session + stream + "/SPUParams/"; };
    const auto display_area = [&](const std::string& stream) {
        return subpicture(stream) + "SPUTracks/SP_DCMetaCmds/AData/DisplayArea";
    };
    const std::string movie = "program chain Apgc (\"Movie 1\")";
    // The first of the operations that the menu's chain forbids or allows, as true or false.
    const auto first_operation = [&](const std::string& value) {
        const std::string list = "UOP = \n\t\t\t[\n/*0*/\t\t\t";
        return Edited(with_menus, list + "false,", "", list + value + ",");
    };
    // The still picture of each project's menu.
    const std::string still = "ZS = \n";
    const std::string still_info = menu_session + "ZS/StreamInfo/";
    const auto still_lasting = [&](const std::string& seconds) {
        return "field " + still_info + "Duration: the still picture \"Video_Cpgc_Csf.mpg\" of a menu lasts " +
               seconds +
               " seconds, where one picture shows for 0 to 0.0625625 seconds, its three fields at "
               "23.976 frames a second";
    };
    // A menu's declared shape and that of its still, the stream `stream` of the menu's session.
    const auto menu_shape = [&](const std::string& shape,
                                const std::string& still_shape = "16:9, of the shape 2",
                                const std::string& stream = "ZS") {
        return "field sessionFiles/Csf/menu/Vorodo_AspectRatio: the menu is of the shape " + shape +
               ", where its still picture \"Video_Cpgc_Csf.mpg\" is " + still_shape + " (field " +
               menu_session + stream + "/StreamInfo/AspectRatio)";
    };
    const std::string title_audio = "TitleStreamAttributes = \n\t\t\t{\n\t\t\t\tAudio = \n";
    const std::string program_entry = "bPointType = \"PGENTRY\";";
    const std::string second_entry = "/*1*/\t\t\tBbp = \n\t\t\t\t{\n\t\t\t\t\t" + program_entry;
    const std::string chapter_time = "pgcRelativeTime = ";
    const std::string audio_play = "Bstrm = \n\t\t\t\t\t\t{\n\t\t\t\t\t\t\tpgcRelativePlayTime = ";
    const auto playing = [&](const std::string& seconds) {
        return Edited(today, audio_play, ";", audio_play + seconds + ";");
    };
    const std::string audio = "stream Bstrm of track Ctrk of " + movie;
    // The film's pictures again in its track, from `start`.
    const auto pictures_again = [&](const std::string& start) {
        const std::size_t begin = today.find("/*0*/\t\t\t\t\tAstrm = ");
        const std::size_t end = today.find("\n\t\t\t\t\t\t}", begin) + 8;
        const std::string twin = Edited(
            Edited(today.substr(begin, end - begin), "/*0*/", "Astrm", "/*1*/\t\t\t\t\tZstrm"),
            "pgcRelativePlayTime = ", ";", "pgcRelativePlayTime = 4; pgcRelativeStartTime = " + start + ";");
        return std::string(today).insert(end, ",\n" + twin);
    };
    const auto overlapping = [&](const std::string& start) {
        return "stream Zstrm of track Atrk of " + movie + " begins at " + start +
               " seconds, before stream Astrm, which comes before it in the track, ends at 4 seconds (field "
               "pgcRelativeStartTime)";
    };
    const std::string too_short = ", less than a frame of its sound (field pgcRelativePlayTime)";
    const std::string text_layer = "sessionFiles/Csf/menu/MenuItems/BMenuItem/TextLayer/";
    const std::string too_long =
        ", past the end of the title's pictures at 4 seconds (field pgcRelativePlayTime)";
    const std::vector<Row> rows = {
        {Edited(today, "/*0*/\t\t\tAbp = \n", "", ""),
         "entry point 1 of " + movie +
             " has no name, by which the project finds it (field PGC/Apgc/entryPoint)"},
        {Edited(with_menus, "/*1*/\tCpgc = ", "", "/*1*/\tApgc = "),
         "program chain 2 of the project has the name Apgc of another, by which the project finds that one "
         "(field PGC)"},
        // A track, or a stream of one, given twice under one name.
        {Doubled(today, "Atrk"),
         "track 2 of " + movie +
             " has the name Atrk of another, by which the project finds that one (field PGC/Apgc/track)"},
        {Doubled(today, "Bstrm"),
         "stream 2 of track Ctrk of " + movie +
             " has the name Bstrm of another, by which the project finds that one (field "
             "PGC/Apgc/track/Ctrk/Stream)"},
        {Edited(with_menus, "subDestination = \"", "\";", "subDestination = \"Zbp\";"),
         "a command of program chain Cpgc (\"Menu 1\") goes to \"Zbp\", which the project does not hold "
         "(field subDestination)"},
        {Edited(with_menus, "specificCommand = 2147483647;", "", "specificCommand = 4294967295;"),
         "a command of " + movie +
             " has the operation 4294967295, which is none of its kind (field "
             "specificCommand)"},
        {Edited(today, "logicalSequence = 1;", "", "logicalSequence = -0.5;"),
         "track Atrk of " + movie + " is stream -0.5 of its kind, of which it has 1 (field logicalSequence)"},
        {Edited(today, "SFRef = \"Asf\";", "", "SFRef = \"\xFF\xFE\";"),
         "stream Astrm of track Atrk of " + movie +
             " lies in the session \"\xFF\xFE\", which the project does not hold (field SFRef)"},
        {Edited(with_menus, "mainDestination = \"", "\";", "mainDestination = \"\x01\xFF\";"),
         "a command of " + movie +
             " goes to \"\x01\xFF\", which the project does not hold (field "
             "mainDestination)"},
        {Edited(today, "CurrentVersion = 6;", "", "CurrentVersion = 11111111111111111111111;"),
         "the session Asf (\"clip.mpg_ses/clip.mpg.ses\") is of version "},
        // A menu's session, which names no file, of a version that only a file converts, or of none.
        {FieldAfter(with_menus, "\tCsf = ", "CurrentVersion", "0"),
         "the session Csf names no file and is of version 0, where this deduva reads such a session of "
         "version 6 alone (field sessionFiles/Csf/session/CurrentVersion)"},
        {FieldAfter(with_menus, "\tCsf = ", "CurrentVersion", ""),
         "the session Csf names no file and gives no version, where this deduva reads such a session of "
         "version 6 alone (field sessionFiles/Csf/session/CurrentVersion)"},
        {FieldAfter(with_menus, "\tCsf = ", "CurrentVersion", "5"),
         "the session Csf names no file and is of version 5, where this deduva reads such a session of "
         "version 6 alone (field sessionFiles/Csf/session/CurrentVersion)"},
        {Edited(today, "SFRef = \"Asf\";", "", "SFRef = \"\";"),
         movie + ", field track/Atrk/Stream/Astrm/streamRef/SFRef: a stream of a track names no session that "
                 "holds it"},
        {Edited(today, "streamRef = ", "};", ""),
         movie +
             ", field track/Atrk/Stream/Astrm/streamRef: a stream of a track names no session that holds it"},
        {Swapped(today, "SFRef", "StreamID"),
         "stream Astrm of track Atrk of " + movie + " holds no text in its field SFRef"},
        {Swapped(today, "streamClassType", "streamDuration"),
         "stream Astrm of track Atrk of " + movie +
             " is of the type 4, which no disc holds (field streamClassType)"},
        // Of no form, and of the older forms that no project of today holds.
        {Edited(today, "version = 2;", "", "version = 4294967295;"),
         "the reference to the file \"Cache/\" is of version 4294967295, where this deduva finds the files "
         "of "
         "version 2 alone (field Cache/CacheDirectory/version)"},
        {Edited(today, "version = 2;", "", "version = 0;"),
         "the reference to the file \"Cache/\" is of version 0, where this deduva finds the files of version "
         "2 alone (field Cache/CacheDirectory/version)"},
        {Edited(today, "version = 2;", "", ""),
         "the reference to the file \"Cache/\" gives no version, where this deduva finds the files of "
         "version "
         "2 alone (field Cache/CacheDirectory/version)"},
        {Edited(today, "Path = \"clip.mpg_ses/clip.mpg.ses\";", "version = 2;",
                "Path = \"clip.mpg_ses/clip.mpg.ses\"; version = 1;"),
         "the reference to the file \"clip.mpg_ses/clip.mpg.ses\" is of version 1, where this deduva finds "
         "the files of version 2 alone (field sessionFiles/Asf/session/SessionFileRef/version)"},
        {Edited(today, "Path = \"clip.mpg_ses/clip.mpg.ses\";", "version = 2;",
                "Path = \"clip.mpg_ses/clip.mpg.ses\";"),
         "the reference to the file \"clip.mpg_ses/clip.mpg.ses\" gives no version, where this deduva finds "
         "the files of version 2 alone (field sessionFiles/Asf/session/SessionFileRef/version)"},
        {Edited(today, "Path = \"clip.mpg_ses/clip.mpg.ses\";", "version = 2;",
                "Path = \"clip.mpg_ses/clip.mpg.ses\"; version = \"Zzzq\";"),
         "the reference to the file \"clip.mpg_ses/clip.mpg.ses\" is of version \"Zzzq\", where this deduva "
         "finds the files of version 2 alone (field sessionFiles/Asf/session/SessionFileRef/version)"},
        {Edited(today, "Path = \"clip.mpg_ses/clip.mpg.ses\";", "", "Path = \"\";"),
         "field sessionFiles/Asf/session/SessionFileRef/Path: a session read from a file gives no path to "
         "it"},
        {Edited(today, "Path = \"clip.mpg_ses/clip.mpg.ses\";", "", ""),
         "field sessionFiles/Asf/session/SessionFileRef/Path: a session read from a file gives no path to "
         "it"},
        {Edited(today, "\t\ttt = 1;", "", "\t\ttt = -0.5;"),
         "its counter of the names of new parts tt is -0.5"},
        {Edited(today, "bpIDFirstPlayReference = \"", "\";", "bpIDFirstPlayReference = \"Zpgc\";"),
         "the disc starts with \"Zpgc\", which the project does not hold"},
        {Edited(today, "domain = \"VTS\";", "", "domain = \"Zzz\";"),
         movie + " lies in the domain \"Zzz\", which a disc does not have (field domain)"},
        {Edited(today, "trackType = \"VIDEO\";", "", "trackType = \"VIDEOS\";"),
         "track Atrk of " + movie +
             " is of the kind \"VIDEOS\", which a disc does not have (field trackType)"},
        {Edited(today, "bPointType = \"PGENTRY\";", "", "bPointType = \"Zzz\";"),
         "entry point Abp of " + movie + " is of the kind \"Zzz\""},
        // A field's name changed, as a damaged name record of the binary form changes it.
        {Edited(today, "\tuniqueCounts = ", "", "\tuniqueCmunts = "),
         "field uniqueCmunts: the project has no field of that name where it lies"},
        {Edited(with_menus, "StreamClassType = ", "", "StreamClassTupe = "),
         "field sessionFiles/Asf/session/StreamFileArray/BS/StreamInfo/StreamClassTupe: the project has no "
         "field of that name where it lies"},
        {Edited(with_menus, "\t\t\t\t\t\t\t\tRight = 0.8", ";", "\t\t\t\t\t\t\t\tRight = 253327479039590.4;"),
         "field sessionFiles/Csf/menu/MenuItems/AMenuItem/SubpictureLayer/SubRect/Right: the edge of a "
         "rectangle of a menu lies at 253327479039590.4 of its frame, where one from -6 to 7 belongs"},
        // Numbers that the commands take as they stand: a menu's rectangle written as a whole number, a
        // rectangle in pixels past 32 bits, more buttons than a highlight has room for, a disc of no kind,
        // and a menu's layer that shows a stream that its session does not hold, or by no number.
        {Edited(with_menus, "\t\t\t\t\t\t\t\tRight = 0.8", ";", "\t\t\t\t\t\t\t\tRight = 1000000000;"),
         "field sessionFiles/Csf/menu/MenuItems/AMenuItem/SubpictureLayer/SubRect/Right: the edge of a "
         "rectangle of a menu lies at 1000000000 of its frame, where one from -6 to 7 belongs"},
        {FieldAfter(today, "FrameRect = ", "Right", "2147483648"),
         "field sessionFiles/Asf/session/StreamFileArray/BS/StreamInfo/FrameRect/Right: the rectangle in "
         "pixels ends at 2147483648, which its 32 bits hold as -2147483648, before it starts at 0 (field "
         "Left)"},

        {FieldAfter(with_menus, "HLIParams = ", "buttonCount", "19"),
         "field sessionFiles/Csf/session/StreamFileArray/BAS/HLIParams/HLITracks/HL_Info/Ahli_info/data/"
         "buttonCount: A highlight has more than 36 buttons in all of its groups together. It has 19 in "
         "each of its 2 groups, where at most 18 belong"},
        // A count of buttons beyond those that a group lists, where the build said that a part was missing.
        {FieldAfter(with_menus, "HLIParams = ", "buttonCount", "7"),
         "field sessionFiles/Csf/session/StreamFileArray/BAS/HLIParams/HLITracks/HL_Info/Ahli_info/data/"
         "buttonCount: the highlight has 7 buttons in each of its groups, where its group 1 lists 1 (field "
         "buttons1)"},
        // And fewer, which a menu compiled before its sources were recorded puts on the disc without buttons.
        {FieldAfter(with_menus, "HLIParams = ", "buttonCount", "0"),
         "field sessionFiles/Csf/session/StreamFileArray/BAS/HLIParams/HLITracks/HL_Info/Ahli_info/data/"
         "buttonCount: the highlight has 0 buttons in each of its groups, where its group 1 lists 1 (field "
         "buttons1)"},
        // Groups that the table has no room for, or none, which holds no button; buttons chosen by a number
        // that none has.
        {FieldAfter(with_menus, "HLIParams = ", "nButtonGroups", "4"),
         "field sessionFiles/Csf/session/StreamFileArray/BAS/HL ... /HLITracks/HL_Info/Ahli_info/data/"
         "nButtonGroups: A highlight has more than 3 button groups. It has 4, where 1 to 3 belong"},
        {FieldAfter(with_menus, "HLIParams = ", "nButtonGroups", "0"),
         "field sessionFiles/Csf/session/StreamFileArray/BAS/HL ... /HLITracks/HL_Info/Ahli_info/data/"
         "nButtonGroups: the highlight has 0 groups of buttons, where 1 to 3 belong"},
        {FieldAfter(with_menus, "HLIParams = ", "nNumericalSelectButtons", "2147483647"),
         "field sessionFiles/Csf/session/StreamFileArray/BAS/HL ... /HL_Info/Ahli_info/data/"
         "nNumericalSelectButtons: the highlight lets 2147483647 of its buttons be chosen by their number, "
         "where it has 1 (field buttonCount)"},
        // A still held past what the disc's byte says, which it would read as a shorter wait.
        {Edited(with_menus, "stillTime = 255;", "", "stillTime = 256;"),
         "program chain Cpgc (\"Menu 1\"), field entryPoint/Cbp/stillTime: the still after its cell is held "
         "for 256 seconds, where 0 to 254 seconds, or 255 for ever, belongs"},
        {Edited(today, "\t\t\ttimeInterval = 1;", "",
                "\t\t\ttimeInterval = 1; PGC_NV_CTL = { stillTime = 2147483647; };"),
         movie + ", field PGC_NV_CTL/stillTime: the still after its program chain is held for "
                 "2147483647 seconds, where 0 to 254 seconds, or 255 for ever, belongs"},
        {Edited(today, "\tvolInfo = \n\t{", "", "\tvolInfo = \n\t{\n\t\tprojectType = 3;"),
         "field volInfo/projectType: the project makes a disc of the kind 3, where 0 (a DVD), 1 (a Super "
         "Video CD) or 2 (a Video CD) belongs"},
        // A Video CD's project taken for a DVD's, whose sound a DVD would not carry.
        {FieldAfter(video_cd, "volInfo = ", "projectType", ""),
         "field volInfo/projectType: the project makes a disc of the kind 0 (a DVD), as it gives none, yet "
         "stream Bstrm of track Ctrk of " +
             movie +
             " is MPEG or AC-3 sound at 44100 Hz, which a DVD carries "
             "at 48000 Hz alone (field sessionFiles/Bsf/session/StreamFileArray/DS/StreamInfo/SampleRate)"},
        {FieldAfter(video_cd, "volInfo = ", "projectType", "0"),
         "field volInfo/projectType: the project makes a disc of the kind 0 (a DVD), yet stream Bstrm of "
         "track Ctrk of " +
             movie +
             " is MPEG or AC-3 sound at 44100 Hz, which a DVD carries at 48000 Hz "
             "alone (field sessionFiles/Bsf/session/StreamFileArray/DS/StreamInfo/SampleRate)"},
        // A Video CD's still taken for a film, as a number where true or false belongs is read as false.
        {FieldAfter(stills, "slideshow = ", "isSlideshow", "7"),
         "program chain Apgc (\"Movie 1\"), field slideshow/isSlideshow: the field holds 7, where true or "
         "false belongs"},
        {FieldAfter(with_menus, "ImageLayer = \n", "StreamID", "4294967295"),
         "field sessionFiles/Csf/menu/MenuItems/AMenuItem/ImageLayer/Stream/StreamID: a stream is looked "
         "for as the stream 4294967295 of the session Bsf, which holds no stream of that number"},
        {FieldAfter(with_menus, "SubpictureLayer = \n", "StreamID", ""),
         "field sessionFiles/Csf/menu/MenuItems/AMenuItem/SubpictureLayer/Stream/StreamID: a stream of the "
         "session Bsf is looked for by no number"},
        // A title without its pictures.
        {Edited(today, "Stream = \n", "];", "Stream = [];"),
         movie + ", field track/Atrk/Stream: the video track of a title's program chain holds no stream of "
                 "pictures to play"},
        // A film that plays for no time, written so or left out.
        {FieldAfter(today, "Astrm = ", "pgcRelativePlayTime", "0"),
         "stream Astrm of track Atrk of " + movie +
             " plays for 0 seconds from 0, where pictures play for a time above 0 (field "
             "pgcRelativePlayTime)",
         false, "", true},
        {FieldAfter(today, "Astrm = ", "pgcRelativePlayTime", "-1"),
         "stream Astrm of track Atrk of " + movie +
             " plays for -1 seconds from 0, where pictures play for a time above 0 (field "
             "pgcRelativePlayTime)",
         false, "", true},
        {FieldAfter(today, "Astrm = ", "pgcRelativePlayTime", ""),
         "stream Astrm of track Atrk of " + movie +
             " plays for 0 seconds from 0, where pictures play for a time above 0 (field "
             "pgcRelativePlayTime)",
         false, "", true},
        {FieldAfter(today, "Astrm = ", "pgcRelativePlayTime", "86400"),
         "stream Astrm of track Atrk of " + movie +
             " plays for 86400 seconds from 0 in its film, which lasts 4 seconds (field "
             "pgcRelativePlayTime)"},
        // A menu's still held, or its subpicture shown, for longer than a disc can say or for less than no
        // time, and a program chain held so.
        {FieldAfter(with_menus, "Cstrm = ", "pgcRelativePlayTime", "4294967295"),
         "stream Cstrm of track Dtrk of program chain Cpgc (\"Menu 1\") plays for 4294967295 seconds from 0, "
         "past the 360000 seconds (100 hours) that a disc's playback time holds (field pgcRelativePlayTime)",
         false, "", true},
        {FieldAfter(with_menus, "Cstrm = ", "pgcRelativePlayTime", "360000"),
         "stream Cstrm of track Dtrk of program chain Cpgc (\"Menu 1\") plays for 360000 seconds from 0, "
         "past the 360000 seconds (100 hours) that a disc's playback time holds (field pgcRelativePlayTime)",
         false, "", true},
        {Edited(with_menus, "streamName = \"MenuStill\";", "", "pgcRelativeStartTime = 2147483648;"),
         "stream Cstrm of track Dtrk of program chain Cpgc (\"Menu 1\") plays for 0.04 seconds from "
         "2147483648, past the 360000 seconds (100 hours) that a disc's playback time holds (field "
         "pgcRelativeStartTime)",
         false, "", true},
        // The length of the whole stream that a track's stream plays from, which no stream has below 0.
        {FieldAfter(today, "Astrm = ", "streamDuration", "-0.0025"),
         "stream Astrm of track Atrk of " + movie +
             " plays from a stream that lasts -0.0025 seconds, where a length of 0 or more belongs (field "
             "streamDuration)",
         false, "", true},
        {FieldAfter(video_cd, "Bstrm = ", "streamDuration", "-1"),
         audio + " plays from a stream that lasts -1 seconds, where a length of 0 or more belongs (field "
                 "streamDuration)",
         false, "", true},
        {FieldAfter(with_menus, "Dstrm = ", "pgcRelativePlayTime", "-1"),
         "stream Dstrm of track Etrk of program chain Cpgc (\"Menu 1\") plays for -1 seconds from 0, where a "
         "time of 0 or more belongs (field pgcRelativePlayTime)",
         false, "", true},
        {Edited(with_menus, "srpIDReference = \"Bsrp\";", "",
                "srpIDReference = \"Bsrp\"; userPlayTime = 2147483648;"),
         "program chain Cpgc (\"Menu 1\") plays for 2147483648 seconds, where a time from 0 to before the "
         "360000 seconds (100 hours) that a disc's playback time holds belongs (field userPlayTime)",
         false, "", true},
        // A stream that its session does not hold, one numbered beyond the session's numbers, a colour off
        // the palette.
        {Edited(today, "SFRef = \"Asf\";\n\t\t\t\t\t\t\t\tStreamID = 2;", "",
                "SFRef = \"Asf\";\n\t\t\t\t\t\t\t\tStreamID = 7;"),
         "stream Astrm of track Atrk of " + movie +
             " is the stream 7 of the session Asf, which holds no stream of that number (field StreamID)"},
        // A stream of a kind that its track does not play: the session's sound as pictures, and back.
        {Edited(today, "SFRef = \"Asf\";\n\t\t\t\t\t\t\t\tStreamID = 2;", "",
                "SFRef = \"Asf\";\n\t\t\t\t\t\t\t\tStreamID = 3;"),
         "stream Astrm of track Atrk of " + movie +
             " is of the type 65539, yet is the stream 3 of the session Asf, which is of the type 196617 "
             "(field "
             "StreamID)"},
        {Edited(today, "SFRef = \"Asf\";\n\t\t\t\t\t\t\t\tStreamID = 3;", "",
                "SFRef = \"Asf\";\n\t\t\t\t\t\t\t\tStreamID = 2;"),
         audio + " is of the type 196617, yet is the stream 2 of the session Asf, which is of the type 65539 "
                 "(field StreamID)"},
        // Sound of another coding than its session's stream, which the disc's packs are made by.
        {Edited(today, "streamClassType = 196617;", "", "streamClassType = 196609;"),
         audio +
             " is of the type 196609, yet is the stream 3 of the session Asf, sound of another coding, of "
             "the type 196617 (fields streamClassType and sessionFiles/Asf/session/StreamFileArray/CS/"
             "StreamInfo/StreamClassType)"},
        {Edited(today, "StreamClassType = 196617;", "", "StreamClassType = 196611;"),
         audio +
             " is of the type 196617, yet is the stream 3 of the session Asf, sound of another coding, of "
             "the type 196611 (fields streamClassType and sessionFiles/Asf/session/StreamFileArray/CS/"
             "StreamInfo/StreamClassType)"},
        {Edited(with_menus, "UniqueID = 1;", "", "UniqueID = 4294967295;"),
         "field sessionFiles/Bsf/session/StreamFileArray/DS/StreamInfo/UniqueID: a stream of the session has "
         "the "
         "number 4294967295, where one that no other stream has, from 1 to the session's LastUniqueID 22, "
         "belongs"},
        // A text where a number belongs, and a number where a tree of fields does, which the schema reads as
        // the field's default and as an empty tree.
        {Edited(with_menus, "SPUColors = \n\t\t\t\t\t{\n\t\t\t\t\t\te1 = 2;", "",
                "SPUColors = \n\t\t\t\t\t{\n\t\t\t\t\t\te1 = \"Zzzq\";"),
         "field sessionFiles/Csf/menu/ColorInfo/SPUColors/e1: the field holds \"Zzzq\", where a whole number "
         "belongs"},
        // A real number where a whole number belongs, which the schema reads as the field's default: a
        // fraction in a DVD's palette and a negative one in a Video CD's stream, and whole numbers written
        // with a point or a minus sign.
        {Edited(with_menus, "Cb = 90;", "", "Cb = 3.5;"),
         movie + ", field PGC_PLT/Bcp/Cb: the field holds 3.5, where a whole number belongs"},
        {Edited(video_cd, "AspectRatio = 7;", "", "AspectRatio = -2.5;"),
         "field sessionFiles/Bsf/session/StreamFileArray/CS/StreamInfo/AspectRatio: the field holds -2.5, "
         "where a whole number belongs"},
        {FieldAfter(ntsc_menus, "FrameRect = ", "Size", "2.0e5"),
         "field sessionFiles/Asf/session/StreamFileArray/BS/StreamInfo/Size: the field holds 200000, where a "
         "whole number of 0 or more, written without a point, belongs"},
        {Edited(video_cd, "timeInterval = 1;", "", "timeInterval = -1;"),
         movie + ", field timeInterval: the field holds -1, where a whole number of 0 or more, written "
                 "without a point, belongs"},
        // True or false where a number belongs, which the schema reads as the field's default, and members of
        // a list of values that are not of its kind, as a number in a list of true or false, read as true.
        // A colour of a chain's palette past the byte that the disc holds it in, which it would cut short.
        {Edited(with_menus, "Cb = 90;", "", "Cb = 2147483647;"),
         movie + ", field PGC_PLT/Bcp/Cb: a colour of the program chain's palette is 2147483647, where one "
                 "from 0 to 255 belongs"},
        {Edited(today, "Luminance = 81;", "", "Luminance = 256;"),
         movie + ", field PGC_PLT/Bcp/Luminance: a colour of the program chain's palette is 256, where one "
                 "from 0 to 255 belongs"},
        {Edited(with_menus, "Cb = 90;", "", "Cb = true;"),
         movie + ", field PGC_PLT/Bcp/Cb: the field holds true, where a whole number belongs"},
        {Edited(video_cd, "timeInterval = 1;", "", "timeInterval = false;"),
         movie + ", field timeInterval: the field holds false, where a whole number belongs"},
        {Edited(video_cd, "Saturation = 1.0000000000000000000;", "", "Saturation = true;"),
         "field GlobalPalette/QCP/Saturation: the field holds true, where a number belongs"},
        {first_operation("7"),
         "program chain Cpgc (\"Menu 1\"), field UOP/0: the field holds 7, where true or false belongs"},
        {first_operation("\"Zzzq\""),
         "program chain Cpgc (\"Menu 1\"), field UOP/0: the field holds \"Zzzq\", where true or false "
         "belongs"},
        {Edited(video_cd, "userName = \"Movie 1\";", "",
                "receivedLinks = [ 1, 0.5 ]; userName = \"Movie 1\";"),
         movie + ", field overview/receivedLinks/1: the field holds 0.5, where a whole number belongs"},
        {Edited(today, "streamRef = ", "};", "streamRef = 7;"),
         movie +
             ", field track/Atrk/Stream/Astrm/streamRef: the field holds 7, where a tree of fields belongs"},
        // A member of a set of parts, a session or a picture of a film's session, that is a number.
        {ANumberFor(today, "Asf"),
         "field sessionFiles/Asf: the field holds 7, where a tree of fields belongs"},
        {ANumberFor(with_menus, "FRAME_0"),
         "field sessionFiles/Bsf/session/StreamFileArray/DS/FrameCacheRefs/FRAME_0: the field holds 7, "
         "where a tree of fields belongs"},
        {Edited(with_menus, "SPUColors = \n\t\t\t\t\t{\n\t\t\t\t\t\te1 = 2;", "",
                "SPUColors = \n\t\t\t\t\t{\n\t\t\t\t\t\te1 = 4294967295;"),
         "field sessionFiles/Csf/menu/ColorInfo/SPUColors/e1: a colour of a subpicture is 4294967295, where "
         "a "
         "palette index or a contrast from 0 to 15 belongs"},
        // Commands of a family that no player knows, which the disc held as another.
        {Edited(with_menus, "commandType = 3;", "", "commandType = 2147483647;"),
         "a command of " + movie +
             " is of the family 2147483647, which no player knows, where one from 0 to 8 belongs (field "
             "commandType)"},
        {FieldAfter(with_menus, "HLILayer = \n", "commandType", "9"),
         "field sessionFiles/Csf/menu/MenuItems/CMenuItem/HLILayer/Commands/Bcmd/components/commandType: a "
         "command of a button of a menu is of the family 9, which no player knows, where one from 0 to 8 "
         "belongs"},
        // Commands that set a general parameter by an operation that no player knows.
        {Edited(with_menus, "commandType = 3;", "", "commandType = 4;"),
         "a command of " + movie +
             " has the operation 2147483647, which is none of its kind (field "
             "specificCommand)"},
        {FieldAfter(ntsc_menus, "buttons = ", "commandType", "7"),
         "a command of program chain Cpgc (\"Menu 1\") has the operation 2147483647, which is none of its "
         "kind (field specificCommand)"},
        {FieldAfter(with_menus, "HLILayer = \n", "commandType", "6"),
         "field sessionFiles/Csf/menu/MenuItems/CMenuItem/HLILayer/Commands/Bcmd/components/specificCommand: "
         "a "
         "command of a button of a menu has the operation 2147483647, which is none of its kind"},
        // A menu's still and subpicture of the session that the project holds, which the build packs as they
        // are: a still with no picture before its end code, a subpicture shown beyond its picture's lines or
        // columns, or from an odd line.
        {Edited(with_menus, "AUInfoSize = ", ";", "AUInfoSize = 3;"),
         "field " + menu_session +
             "ZS/StreamInfo/AUInfoSize: the still picture \"Video_Cpgc_Csf.mpg\" is 3 bytes, where one of "
             "more than the 4 bytes of its sequence end code belongs"},
        // A menu's still whose kind or length is none that a menu's picture has.
        {FieldAfter(with_menus, still, "StreamClassType", "131077"),
         "field " + still_info +
             "StreamClassType: the still picture \"Video_Cpgc_Csf.mpg\" of a menu is of the type 131077, a "
             "picture not encoded for a disc, where a menu's still is one encoded to MPEG, of the type "
             "131081"},
        {FieldAfter(with_menus, still, "StreamClassType", ""),
         "field " + still_info +
             "StreamClassType: the stream \"Video_Cpgc_Csf.mpg\" of a menu's session gives no type, where "
             "the "
             "number of its kind belongs"},
        // A stream of a session that the project holds whole, the template's pictures, is made by its type.
        {FieldAfter(with_menus, "Name = \"background\";", "StreamClassType", ""),
         "field sessionFiles/Bsf/session/StreamFileArray/DS/StreamInfo/StreamClassType: the stream "
         "\"background\" of the session Bsf gives no type, where the number of its kind belongs"},
        {FieldAfter(with_menus, "Name = \"root j\";", "StreamClassType", "\"Zzzq\""),
         "field sessionFiles/Bsf/session/StreamFileArray/XS/StreamInfo/StreamClassType: the field holds "
         "\"Zzzq\", where a whole number belongs"},
        // A DVD's menu is declared in the shape of its still, which is encoded in the menu's shape.
        {FieldAfter(with_menus, "\tmenu = ", "Vorodo_AspectRatio", "0"), menu_shape("0")},
        {FieldAfter(with_menus, "\tmenu = ", "Vorodo_AspectRatio", ""), menu_shape("none")},
        {Edited(ntsc_menus, "\tmenu = \n\t\t\t{\n", "",
                "\tmenu = \n\t\t\t{\n\t\t\t\tVorodo_AspectRatio = 2;\n"),
         menu_shape("2", "4:3, of the shape 0 or 1", "VS")},
        {FieldAfter(with_menus, still, "Duration", "1"), still_lasting("1")},
        {FieldAfter(with_menus, still, "Duration", "-0.04"), still_lasting("-0.04")},
        {Edited(with_menus, "PXD_Height = ", ";", "PXD_Height = 7;"),
         "field " + subpicture("AAS") +
             "PXD_Height: the subpicture \"SPU_Cpgc_Csf.spu\" is 7 lines high, shorter than its display area "
             "from line 2 to 574 (field " +
             display_area("AAS") + ")"},
        // A subpicture whose unit the parameters do not describe: more pixels than a unit holds, pixels of
        // another size than its stored unit, a field that starts past them, no parameters or no sequence.
        {Edited(with_menus, "PXD_Size = ", ";", "PXD_Size = 1000000000;"),
         "field " + subpicture("AAS") +
             "PXD_Size: the subpicture \"SPU_Cpgc_Csf.spu\" holds 1000000000 bytes of pixels, where a whole "
             "number of at most 53216 belongs, as a unit of at most 53220 bytes holds them after its 4 bytes "
             "of header"},
        {Edited(ntsc_menus, "PXD_Size = ", ";", "PXD_Size = 3294;"),
         "field " + subpicture("WS") +
             "PXD_Size: the subpicture \"SPU_Cpgc_Csf.spu\" holds 3294 bytes of pixels, which with its 4 "
             "bytes "
             "of header leave no room for its display control in its stored unit of 3298 bytes (field " +
             menu_session + "WS/StreamInfo/AUInfoSize)"},
        {Edited(ntsc_menus, "PXD_Size = ", ";", "PXD_Size = 0;"),
         "field " + subpicture("WS") +
             "PXD_BottomFieldOffset: the subpicture \"SPU_Cpgc_Csf.spu\" starts its bottom field at byte "
             "1635 "
             "of its pixels, where one within the 0 bytes that it holds belongs"},
        {Edited(with_menus, "PXD_BottomFieldOffset = ", ";", "PXD_BottomFieldOffset = 4294967295;"),
         "field " + subpicture("AAS") +
             "PXD_BottomFieldOffset: the subpicture \"SPU_Cpgc_Csf.spu\" starts its bottom field at byte "
             "4294967295 of its pixels, where one within the 3926 bytes that it holds belongs"},
        {Edited(with_menus, "\t\t\t\t\t\tSPUParams = ", "\n\t\t\t\t\t\t};", ""),
         "field " + menu_session +
             "AAS/SPUParams: the subpicture \"SPU_Cpgc_Csf.spu\" has no parameters, by which its unit is "
             "packed"},
        {Edited(ntsc_menus, "SP_DCMetaCmds = ", "\n\t\t\t\t\t\t\t\t];", "SP_DCMetaCmds = [];"),
         "field " + subpicture("WS") +
             "SPUTracks/SP_DCMetaCmds: the subpicture \"SPU_Cpgc_Csf.spu\" has no display control sequence, "
             "where one that starts its display belongs"},
        {Edited(ntsc_menus, "right = 719;", "", "right = 720;"),
         "field " + subpicture("WS") +
             "PXD_Width: the subpicture \"SPU_Cpgc_Csf.spu\" is 720 pixels wide, narrower than its display "
             "area from column 0 to 720 (field " +
             display_area("WS") + ")"},
        {Edited(with_menus, "right = 719;", "top = 2;", "right = 719; top = 3;"),
         "field " + display_area("AAS") +
             ": the subpicture \"SPU_Cpgc_Csf.spu\" is shown from line 3, where an "
             "even one belongs, as each of its fields holds every other line"},
        {Edited(ntsc_menus, "bottom = 479;", "", "bottom = 1;"),
         "field " + display_area("WS") +
             ": the subpicture \"SPU_Cpgc_Csf.spu\" is shown on lines 2 to 1 and "
             "columns 0 to 719, where whole numbers that each end at or after where they start belong"},
        // A menu's subpicture as a Super Video CD's overlay, which has none of the parameters that a DVD
        // packs it by.
        {Edited(with_menus, "StreamClassType = 262144;", "", "StreamClassType = 262146;"),
         "stream Dstrm of track Etrk of program chain Cpgc (\"Menu 1\") is the stream 2 of the session Csf, "
         "an overlay of a Super Video CD of the type 262146, which a DVD does not carry (field " +
             menu_session + "AAS/StreamInfo/StreamClassType)"},
        {Edited(ntsc_menus, "StreamClassType = 262144;", "", "StreamClassType = 262147;"),
         "stream Dstrm of track Etrk of program chain Cpgc (\"Menu 1\") is the stream 2 of the session Csf, "
         "an overlay of a Super Video CD of the type 262147, which a DVD does not carry (field " +
             menu_session + "WS/StreamInfo/StreamClassType)"},
        // A title's program chain after that of another title, where its own title starts.
        {FieldAfter(pair, "userName = \"two\"", "entryType", "false"),
         "program chain Cpgc (\"Movie 2\") of title set Avts belongs to the title \"Btt\", yet follows "
         "program chain Apgc (\"Movie 1\"), which starts the title \"Att\", and starts none (field "
         "entryType)"},
        {FieldAfter(today, "Apgc = ", "entryType", "7"),
         movie + ", field entryType: the field holds 7, where true or false belongs"},
        // What a program chain belongs to, and what lists it.
        {Edited(today, "\t\t\tVTS_PGCI_SRP = \n", "];", ""),
         movie +
             " starts the title \"Att\", yet its title set Avts holds no search pointers, by which a disc "
             "numbers its titles (field VTS/Avts/VTS_PGCI_SRP)",
         true},
        {Edited(today, "\t\t\tVTS_PGCI_SRP = \n", "];", "\t\t\tVTS_PGCI_SRP = [];"),
         movie + " starts the title \"Att\", yet none of the search pointers of its title set Avts lists it, "
                 "by which a disc numbers its titles (field VTS/Avts/VTS_PGCI_SRP)"},
        {Edited(today, "vtsIDReference = \"Avts\";", "", "vtsIDReference = \"Zvts\";"),
         movie +
             " belongs to the title set \"Zvts\", which the project does not hold (field vtsIDReference)"},
        {Edited(today, "ttIDReference = \"Att\";", "", "ttIDReference = \"Ztt\";"),
         movie +
             " belongs to the title \"Ztt\", which its title set Avts does not hold (field ttIDReference)"},
        {FieldAfter(today, "Apgc = ", "ttIDReference", "\"\""),
         movie +
             ", field ttIDReference: a program chain of a title set's titles names no title that it plays"},
        {Edited(with_menus, "srpIDReference = \"Bsrp\";", "", "srpIDReference = \"Zsrp\";"),
         "program chain Cpgc (\"Menu 1\") is listed by the search pointer \"Zsrp\", which no menus of the "
         "project hold (field srpIDReference)"},
        {Edited(with_menus, "bpIDReference = \"Cpgc\";", "", "bpIDReference = \"Zpgc\";"),
         "the search pointer Bsrp lists the program chain \"Zpgc\", which the project does not hold (field "
         "VTS/Avts/VTSM/VTSM_LU/Alu/LU_PGCI_SRP/Bsrp/bpIDReference)"},
        {Edited(with_menus, "bpIDReference = \"Cpgc\";", "", "bpIDReference = \"\";"),
         "field VTS/Avts/VTSM/VTSM_LU/Alu/LU_PGCI_SRP/Bsrp/bpIDReference: a search pointer lists no program "
         "chain"},
        // A menu of no kind that a player finds for a key, which the disc would hold as another.
        {FieldAfter(with_menus, "Bsrp = ", "MenuID", "2147483647"),
         "field VTS/Avts/VTSM/VTSM_LU/Alu/LU_PGCI_SRP/Bsrp/MenuID: the search pointer lists a menu of the "
         "kind "
         "2147483647, where 0 (none) or one from 2 (the title menu) to 7 (a chapter menu) belongs"},
        {FieldAfter(with_menus, "Bsrp = ", "MenuID", "1"),
         "field VTS/Avts/VTSM/VTSM_LU/Alu/LU_PGCI_SRP/Bsrp/MenuID: the search pointer lists a menu of the "
         "kind "
         "1, where 0 (none) or one from 2 (the title menu) to 7 (a chapter menu) belongs"},
        // A search pointer given twice, which the project finds by its name, and one under another name.
        {Doubled(today, "Asrp"),
         "search pointer 2 of the titles of title set Avts has the name Asrp of another, by which the "
         "project finds that one (field VTS/Avts/VTS_PGCI_SRP)"},
        {Doubled(today, "Asrp", "Zsrp"),
         "the search pointer Zsrp lists the program chain \"Apgc\", which the search pointer Asrp before it "
         "lists, where a title set holds each of its titles' program chains once (field "
         "VTS/Avts/VTS_PGCI_SRP/Zsrp/bpIDReference)"},
        {Doubled(with_menus, "Bsrp"),
         "search pointer 2 of the menus of title set Avts has the name Bsrp of another, by which the "
         "project finds that one (field VTS/Avts/VTSM/VTSM_LU/Alu/LU_PGCI_SRP)"},
        {Doubled(with_menus, "Bsrp", "Zsrp"),
         "the search pointer Zsrp lists the program chain \"Cpgc\", which the search pointer Bsrp before it "
         "lists, where a language unit of the menus of title set Avts lists each of its program chains once "
         "(field VTS/Avts/VTSM/VTSM_LU/Alu/LU_PGCI_SRP/Zsrp/bpIDReference)"},
        // The project's source of the image given twice, where those behind it are folders of the host.
        {Doubled(today, "Afiledescriptor"),
         "source 2 of the disc's image has the name Afiledescriptor of another, by which the project finds "
         "that one (field volInfo/imageScript/source/folders)"},
        {Doubled(video_cd, "Afiledescriptor", "Zfiledescriptor"),
         "source 2 of the disc's image is the project, which the first of its sources alone is (field "
         "volInfo/imageScript/source/folders/Zfiledescriptor/is_authoring_script)"},
        // A track given again under another name: one stream in two tracks, or an angle that the title lacks.
        {Doubled(today, "Atrk", "Ztrk"),
         "track Ztrk of " + movie +
             " is stream 1 of its kind, as track Atrk before it is, where each of its kind is another stream "
             "(field logicalSequence)",
         false, "", true},
        {Doubled(today, "Ctrk", "Ztrk"),
         "track Ztrk of " + movie +
             " is stream 1 of its kind, as track Ctrk before it is, where each of its kind is another stream "
             "(field logicalSequence)",
         false, "", true},
        {Edited(Doubled(today, "Atrk", "Ztrk"), "logicalSequence = 1;", "", "logicalSequence = 2;"),
         movie + " holds 2 video tracks, where its title Att has 1 angle, each of one video track (field "
                 "VTS/Avts/VTSTT/Att/AGL_Ns)",
         false, "", true},
        // A disc made of these would lose the sound or the pictures that its files hold.
        // A part of a stream that names no file to read it from.
        {Edited(today, "SystemStreamPart = \n\t\t\t\t\t\t\t{\n\t\t\t\t\t\t\t\tFile = ", "};",
                "SystemStreamPart = {"),
         "part 1 of the stream \"", true},
        {Edited(today, title_audio, "};", "TitleStreamAttributes = {\n\t\t\t\tAudio = {};"),
         "the titles of title set 1 have 0 audio streams, yet " + movie +
             " carries 1, which the disc would not play (field VTS/Avts/TitleStreamAttributes/Audio)",
         true},
        {Edited(today, title_audio, "};", "TitleStreamAttributes = {\n\t\t\t\tAudio = 0;"),
         "the titles of title set 1 have no audio streams, yet " + movie + " carries 1", true},
        {Edited(with_menus, "Subpicture = \n\t\t\t\t{\n\t\t\t\t\tstreamCount = 1;", "\n\t\t\t\t};",
                "Subpicture = {};"),
         "the menus of title set 1 have 0 subpicture streams, yet program chain Cpgc (\"Menu 1\") carries 1"},
        {Edited(today, program_entry, "", "bPointType = 7;"),
         "entry point Abp of " + movie +
             " begins no program, and none begins before it, so that its pictures would be left off the disc "
             "(field bPointType)",
         true},
        {Edited(today, program_entry, "", "bPointType = \"JUMPPT\";"),
         "entry point Abp of " + movie + " begins no program, and none begins before it"},
        {Edited(with_chapters, second_entry, "", "/*1*/\tBbp = {\n\t\t\t\t\tbPointType = 7;"),
         "entry point Bbp of " + movie +
             " is a chapter, yet begins no program, where a chapter starts (field bPointType)",
         true},
        // Chapters and sound that a disc would not play as the project says, or would leave off.
        {Edited(with_chapters, chapter_time, ";", chapter_time + "3.0;"),
         "entry point Cbp of " + movie +
             " begins at 1.72 seconds, before entry point Bbp at 3 seconds, which comes before it in the "
             "list "
             "(field pgcRelativeTime)",
         false, "", true},
        {Edited(with_chapters, chapter_time, ";", chapter_time + "-1.0;"),
         "entry point Bbp of " + movie +
             " begins at -1 seconds, where a time from 0 to before the title's 4 seconds belongs (field "
             "pgcRelativeTime)",
         false, "", true},
        {Edited(with_chapters, chapter_time, ";", chapter_time + "60.0;"),
         "entry point Bbp of " + movie +
             " begins at 60 seconds, where a time from 0 to before the title's 4 seconds belongs (field "
             "pgcRelativeTime)",
         false, "", true},
        // A chapter at the time of the program before it, written so or left out, which would begin a part
        // with no pictures.
        {Edited(with_chapters, chapter_time, ";", chapter_time + "0.0;"),
         "entry point Bbp of " + movie +
             " begins at 0 seconds, as entry point Abp before it does, so that the part that one begins "
             "would "
             "have no pictures (field pgcRelativeTime)",
         false, "", true},
        {FieldAfter(with_chapters, second_entry, "pgcRelativeTime", ""),
         "entry point Bbp of " + movie +
             " begins at 0 seconds, as entry point Abp before it does, so that the part that one begins "
             "would "
             "have no pictures (field pgcRelativeTime)",
         false, "", true},
        {Edited(with_chapters, chapter_time, ";", chapter_time + "1.72;"),
         "entry point Cbp of " + movie +
             " begins at 1.72 seconds, as entry point Bbp before it does, so that the part that one begins "
             "would have no pictures (field pgcRelativeTime)",
         false, "", true},
        {Edited(today, "\t\t\tentryPoint = \n\t\t\t[", "];", "\t\t\tentryPoint = [];"),
         movie + " has no entry point, where the first chapter of its title begins (field entryPoint)", false,
         "", true},
        {Edited(today, "streamClassType = 196617;", "", "streamClassType = 65539;"),
         audio + " is of the type 65539, video, which a track of the kind \"AUDIO\" does not play (field "
                 "streamClassType)",
         false, "", true},
        {Edited(today, "trackType = \"AUDIO\";", "", "trackType = \"VIDEO\";"),
         audio + " is of the type 196617, sound, which a track of the kind \"VIDEO\" does not play (field "
                 "streamClassType)",
         false, "", true},
        {playing("0"), audio + " plays for 0 seconds from 0" + too_short, false, "", true},
        {playing("-1"), audio + " plays for -1 seconds from 0" + too_short, false, "", true},
        {playing("0.001"), audio + " plays for 0.001 seconds from 0" + too_short, false, "", true},
        {playing("11"), audio + " plays for 11 seconds from 0" + too_long, false, "", true},
        {playing("86400000"), audio + " plays for 86400000 seconds from 0" + too_long, false, "", true},
        {pictures_again("2"), overlapping("2"), false, "", true},
        {pictures_again("3.99"), overlapping("3.99"), false, "", true},
        {pictures_again("0"), overlapping("0"), false, "", true},
        // Colours of the palette past a turn or beyond white, a font that would draw nothing or that no
        // text can be laid out in, and enumerated fields that hold none of their values.
        {Edited(with_menus, "Hue = ", ";", "Hue = 5;"),
         "field GlobalPalette/SCP/Hue: the field holds 5, where a number from 0 to 1 belongs", true},
        {Edited(with_menus, "Lightness = ", ";", "Lightness = -0.25;"),
         "field GlobalPalette/RCP/Lightness: the field holds -0.25, where a number from 0 to 1 belongs"},
        {Edited(with_menus, "Size = 24;", "", "Size = 0;"),
         "field " + text_layer + "Font/Size: the font is of 0 points, where 1 to 3072 belong", true},
        {Edited(with_menus, "Size = 24;", "", "Size = 2147483647;"),
         "field " + text_layer + "Font/Size: the font is of 2147483647 points, where 1 to 3072 belong"},
        {Edited(with_menus, "TextAlignment = 1;", "", "TextAlignment = 3;"),
         "field " + text_layer +
             "TextAlignment: the text is aligned as 3, where 0 (near), 1 (centred) or 2 (far) belongs",
         true},
        {Edited(with_menus, "Source = 4;", "", "Source = 2;"),
         "field sessionFiles/Csf/menu/MenuItems/AMenuItem/SubpictureLayer/Source: the subpicture layer is "
         "drawn from 2, where 0 (the whole rectangle), 1 (the whole rectangle, as 0) or 4 (its subpicture "
         "stream) belongs"},
        {Edited(with_menus, "SFType = 1;", "", "SFType = 4;"),
         "field sessionFiles/Csf/SFType: the session-file entry is of the kind 4, where 0 (media), 1 (a "
         "menu), "
         "2 (media of an old project) or 3 (an archived slideshow) belongs",
         true},
        // The session files of two films swapped, and that of another film of the name, each then of a date
        // that the project did not record of it: one that it did is taken as the file that it describes.
        {pair, damaged_one, false,
         "mv one.mpg_ses/one.mpg.ses swap && mv two.mpg_ses/two.mpg.ses one.mpg_ses/one.mpg.ses && "
         "mv swap two.mpg_ses/two.mpg.ses && " +
             later("one") + " && " + later("two")},
        {pair, damaged_one, false,
         "cp -p elsewhere/one.mpg_ses/one.mpg.ses one.mpg_ses/one.mpg.ses && " + later("one")},
    };
    // The commands that change a project, and in turn those that read it.
    const std::vector<std::string> readers = {"build damaged.zr -o out.iso", "play damaged.zr --png out.png",
                                              "dump damaged.zr", "render damaged.zr \"Menu 1\" -o out.bmp"};
    for (std::size_t row = 0; row < rows.size(); ++row) {
        SCOPED_TRACE(rows[row].error);
        WriteFile(folder_ / "damaged.zr", rows[row].text);
        const bool sessions = !rows[row].sessions.empty();
        if (sessions)
            Shell("cp -a one.mpg_ses one.kept && cp -a two.mpg_ses two.kept && " + rows[row].sessions);
        std::vector<std::string> commands = {"add damaged.zr clip.mpg", "menu damaged.zr"};
        if (rows[row].shown) {
            for (const std::string& arguments : {commands[0], commands[1], readers[0], readers[1]}) {
                ExpectFailure(arguments, "deduva: " + (folder_ / "damaged.zr") +
                                             ": Invalid project file: " + rows[row].error + "\n");
            }
            Succeed("dump damaged.zr");
            continue;
        }
        if (rows[row].by_every_command) {
            commands.insert(commands.end(), readers.begin(), readers.end());
        } else if (sessions) {
            commands.insert(commands.end(), readers.begin(), readers.begin() + 2);
        } else {
            commands.push_back(readers[row % readers.size()]);
        }
        for (const std::string& arguments : commands)
            ExpectFailure(arguments, sessions ? rows[row].error
                                              : "/damaged.zr: Invalid project file: " + rows[row].error);
        if (sessions)
            Shell("rm -r one.mpg_ses two.mpg_ses && mv one.kept one.mpg_ses && mv two.kept two.mpg_ses");
    }
    // A value that a disc is made of as it stands: a colour of no lightness.
    const std::string accepted = Edited(with_menus, "Lightness = ", ";", "Lightness = {};");
    WriteFile(folder_ / "accepted.zr", accepted);
    Succeed("build accepted.zr -o accepted.iso");
    // A Video CD is made without the order of its titles' program chains, whichever of them starts a title.
    Succeed("add --type vcd cd.zr two.mpg");
    WriteFile(folder_ / "cd.zr",
              Edited(Succeed("dump cd.zr"), "entryType = true;", "", "entryType = false;"));
    Succeed("build cd.zr -o cd.cue");
    // Sound for a whole number of seconds within the title, as a hand would write it, plays for them.
    WriteFile(folder_ / "whole.zr", playing("3"));
    Succeed("build whole.zr -o whole");
    const std::string sound = Shell(
        "ffprobe -v error -select_streams a -show_entries stream=duration -of csv=p=0 "
        "$(find whole -name VTS_01_1.VOB)");
    EXPECT_NEAR(std::stod(sound.empty() ? "0" : sound), 3, 0.05) << sound;
}

// A menu's still that its session describes otherwise than the file that it was encoded to is packed as the
// session says: a size that leaves the disc's picture cut short, facts that the disc's menus are said to
// have. Each command that reads the menu as it was compiled refuses it, by its field, and leaves it as it
// was; the menu made again describes its new still as it is.
TEST_F(OldProjectCommandTest, AMenuStillUnlikeItsFileIsRefusedByWhatReadsIt) {
    Shell("cp scratch.zr menus.zr");
    Succeed("menu menus.zr");
    const std::string with_menus = Succeed("dump menus.zr");
    const std::string still = "ZS = \n";
    const std::string field = "field sessionFiles/Csf/session/StreamFileArray/ZS/StreamInfo/";
    const std::string name = "the still picture \"Video_Cpgc_Csf.mpg\" of a menu ";
    const std::string file = folder_ / "Sources/Menus/Video_Cpgc_Csf.mpg";
    const std::int64_t size = std::stoll(Shell("stat -c %s " + Quoted(file)));
    const auto cut = [&](const std::string& given) {
        return field + "AUInfoSize: " + name + "is said to be " + given + " bytes, where its file \"" + file +
               "\" holds " + std::to_string(size);
    };
    const std::pair<std::string, std::string> rows[] = {
        {FieldAfter(with_menus, still, "AUInfoSize", std::to_string(size - 1)),
         cut(std::to_string(size - 1))},
        {FieldAfter(with_menus, still, "AUInfoSize", "4294967295"), cut("4294967295")},
        {FieldAfter(with_menus, still, "AUInfoSize", ""), cut("0")},
        {FieldAfter(with_menus, still, "AspectRatio", "0"),
         field + "AspectRatio: " + name +
             "is said to have the aspect ratio 0, where the picture in its file has 2"},
        {FieldAfter(with_menus, still, "Compression", "0"),
         field + "Compression: " + name +
             "is said to have the compression 0, where the picture in its file has 1"},
        {FieldAfter(with_menus, still, "Bottom", "480"),
         field + "FrameRect: " + name +
             "is said to be 720 x 480 pixels, where the picture in its file is 720 x 576"},
    };
    for (const auto& [text, error] : rows) {
        SCOPED_TRACE(error);
        WriteFile(folder_ / "damaged.zr", text);
        for (const char* command : {"build damaged.zr -o out.iso", "play damaged.zr --png out.png",
                                    "render damaged.zr Cpgc -o out.bmp"})
            ExpectFailure(command, "/damaged.zr: Invalid project file: " + error);
        EXPECT_EQ(ReadTextFile(folder_ / "damaged.zr"), text);
    }
    // Given the size that its file holds, as the refusal says, the still is whole on the disc.
    WriteFile(folder_ / "damaged.zr", FieldAfter(with_menus, still, "AUInfoSize", std::to_string(size)));
    Succeed("build damaged.zr -o out.iso");
}

// A menu that an earlier build made over a small picture was saved with the template's overlay measured in
// that picture's pixels, far outside the frame, and no command opened it. Each opens it now, with the overlay
// where the template draws it, and the disc is the one of the menu that is made today.
TEST_F(OldProjectCommandTest, AMenuSavedWithItsOverlayFarOutsideTheFrameOpensWithTheOverlayFitted) {
    MakeClip(folder_, "flat.mpg", {.seconds = 4});
    Shell("ffmpeg -v error -f lavfi -i color=c=blue:s=400x40 -frames:v 1 banner.png");
    Succeed("add today.zr flat.mpg --chapters 0:02");
    Succeed("menu today.zr --background banner.png");
    const std::string today = Succeed("dump today.zr");
    // The shipped template's overlay, from 80 to 640 across and 423 to 428 down its canvas of 720 by 480,
    // in fractions of that canvas, and as the earlier build saved it, in those of the banner.
    const auto edges = [](const char* bottom, const char* left, const char* right, const char* top) {
        const std::string next = ";\n" + std::string(8, '\t');
        return std::string("Bottom = ") + bottom + next + "Left = " + left + next + "Right = " + right +
               next + "Top = " + top + ";";
    };
    const std::string on_canvas = edges("0.89166666666666671848", "0.11111111111111110494",
                                        "0.88888888888888883955", "0.88124999999999997780");
    const std::string in_banner = edges("10.7", "0.2", "1.6", "10.575");
    std::string saved = today;
    int menus = 0;
    for (std::size_t at = saved.find(on_canvas); at != std::string::npos; at = saved.find(on_canvas, at)) {
        saved.replace(at, on_canvas.size(), in_banner);
        ++menus;
    }
    ASSERT_EQ(menus, 2) << "the title menu and the chapter page";
    WriteFile(folder_ / "old.zr", saved);
    Shell("cp old.zr kept.zr");

    for (const char* arguments : {"dump old.zr", "build old.zr -o old", "play old.zr --keys enter --until 2",
                                  "render old.zr Cpgc -o old.bmp"})
        Succeed(arguments);
    EXPECT_EQ(Shell("cmp old.zr kept.zr && echo as it was"), "as it was\n");
    Succeed("build today.zr -o today");
    EXPECT_EQ(Shell("diff -r today/VIDEO_TS old/VIDEO_TS && echo same"), "same\n");
    EXPECT_THAT(Shell("lsdvd old 2>/dev/null"), HasSubstr("Title: 01, Length: 00:00:04.000 Chapters: 02"));
    ExpectFailure("menu old.zr", "/old.zr: The project has menus already");
    // Saved again, it holds the overlay where today's menu has it.
    Succeed("add old.zr flat.mpg");
    EXPECT_EQ(Succeed("dump old.zr").find(in_banner), std::string::npos);
    EXPECT_NE(Succeed("dump old.zr").find(on_canvas), std::string::npos);
}

// A project that no disc can be made of is refused as it is read, in the same words by every command.
TEST_F(OldProjectCommandTest, ACountThatDisagreesWithItsListIsRefusedAlikeByEveryCommand) {
    const std::string title_audio =
        "TitleStreamAttributes = \n\t\t\t{\n\t\t\t\tAudio = \n\t\t\t\t{\n\t\t\t\t\t";
    WriteFile(folder_ / "damaged.zr", Edited(Succeed("dump scratch.zr"), title_audio + "streamCount = 1;", "",
                                             title_audio + "streamCount = 0;"));
    for (const char* arguments : {"add damaged.zr clip.mpg", "menu damaged.zr", "build damaged.zr -o out.iso",
                                  "play damaged.zr --png out.png", "dump damaged.zr"}) {
        ExpectFailure(
            arguments,
            "/damaged.zr: Invalid project file: the titles of title set 1 have 0 audio streams, yet 1 "
            "in their list");
    }
}

// A project file with a bit flipped on the disk. A flip that breaks it fails the run in one line that names
// the project, not the clip being added, and says what is wrong with the file.
TEST_F(OldProjectCommandTest, AFlippedBitIsRefusedForWhatItBreaksAndNothingChanges) {
    const Bytes intact = ReadFile(folder_ / "scratch.zr");
    std::mt19937 random(7);
    int refused = 0;
    for (int run = 0; run < 40; ++run) {
        Bytes damaged = intact;
        const std::size_t at = random() % damaged.size();
        damaged[at] ^= static_cast<std::uint8_t>(1U << (random() % 8));
        SCOPED_TRACE("bit flipped in byte " + std::to_string(at));
        WriteFile(folder_ / "damaged.zr", damaged);
        const std::string before = Snapshot();
        const ShellResult result = RunDeduva(folder_, "add damaged.zr clip.mpg", "timeout -s KILL 60");
        if (result.status == 0) continue;
        ++refused;
        EXPECT_EQ(result.status, 1);
        EXPECT_THAT(result.err, testing::MatchesRegex("deduva: /[^\n]*/damaged.zr: [^\n]+\n"));
        EXPECT_THAT(result.err, Not(testing::EndsWith("Invalid project file\n")));
        EXPECT_EQ(Snapshot(), before);
    }
    EXPECT_GE(refused, 20);
}

/// The session's text with the time stamps of GOPs of its video moved: each GOP by its index, -1 for the
/// last, by the ticks of 90 kHz given.
std::string Restamped(std::string session, const std::vector<std::pair<int, std::int64_t>>& moves) {
    for (const auto& [gop, ticks] : moves) {
        // Only the video's entries have a start of presentation beside their stamp.
        std::vector<std::size_t> stamps;
        for (std::size_t at = session.find("\tSPTM = "); at != std::string::npos;
             at = session.find("\tSPTM = ", at + 1))
            stamps.push_back(session.rfind("PTS = ", at));
        const std::size_t at = stamps.at(gop < 0 ? stamps.size() - 1 : static_cast<std::size_t>(gop));
        for (const std::string field : {"PTS = ", "SPTM = "}) {
            const std::size_t value = session.find(field, at) + field.size();
            const std::size_t end = session.find(';', value);
            const std::int64_t stamp = std::stoll(session.substr(value, end - value)) + ticks;
            session.replace(value, end - value, std::to_string(stamp));
        }
    }
    return session;
}

/// Where the entry of the session's video map at `index` begins in its text: the entries of the map are the
/// elements four deep, and the video's map comes first.
std::size_t VideoEntryAt(const std::string& session, int index) {
    const std::string mark = "/*" + std::to_string(index) + "*/\t\t\t\t";
    std::size_t at = session.find(mark);
    while (at != std::string::npos && session[at + mark.size()] == '\t') at = session.find(mark, at + 1);
    return at;
}

/// How many entries the session's video map has: only they have a start of presentation.
int GOPCount(const std::string& session) {
    int count = 0;
    for (std::size_t at = session.find("\tSPTM = "); at != std::string::npos;
         at = session.find("\tSPTM = ", at + 1))
        ++count;
    return count;
}

/// The session's text with the entry of its video's map at `index`, which is not the last, given twice.
std::string WithGOPTwice(const std::string& session, int index) {
    const std::size_t start = VideoEntryAt(session, index);
    const std::string gop = session.substr(start, VideoEntryAt(session, index + 1) - start);
    return session.substr(0, start) + gop + session.substr(start);
}

/// The session's text without the entry of its video's map at `index`, or without its last entry.
std::string WithoutGOP(std::string session, std::optional<int> index = std::nullopt) {
    const std::size_t close = session.find("\n\t\t\t\t]", VideoEntryAt(session, 0));
    int last = 0;
    while (VideoEntryAt(session, last + 1) < close) ++last;
    const int gone = index.value_or(last);
    const std::size_t start = VideoEntryAt(session, gone);
    if (gone < last) return session.erase(start, VideoEntryAt(session, gone + 1) - start);
    // The last entry goes with the comma that parts it from the one before.
    const std::size_t comma = session.rfind(',', start);
    return session.erase(comma, close - comma);
}

// The session of another clip, as two swapped session files give, is refused by each command that reads it,
// and adding the clip again makes it anew. A play that fails leaves no folder for its pictures that it made,
// and one that was there as it was.
TEST_F(OldProjectCommandTest, TheSessionOfAnotherClipIsRefusedAsDamaged) {
    MakeClip(folder_, "other.mpg", {.seconds = 2, .aspect = "16:9", .audio = "-c:a ac3 -b:a 448k -ac 2"});
    Succeed("add scratch.zr other.mpg");
    Shell(
        "mv clip.mpg_ses/clip.mpg.ses swap && mv other.mpg_ses/other.mpg.ses clip.mpg_ses/clip.mpg.ses && "
        "mv swap other.mpg_ses/other.mpg.ses && mkdir kept && echo mine > kept/001.png");
    const std::string clip = folder_ / "clip.mpg";
    for (const char* arguments :
         {"menu scratch.zr", "build scratch.zr -o out.iso", "play scratch.zr --until 1",
          "play scratch.zr --until 1 --png shots", "play scratch.zr --until 1 --png new/shots",
          "play scratch.zr --until 1 --png kept"}) {
        ExpectFailure(arguments, "/clip.mpg_ses/clip.mpg.ses: The session of " + clip + " is damaged; add " +
                                     clip + " again to make it anew");
    }
    Succeed("add scratch.zr clip.mpg");
    Succeed("add scratch.zr other.mpg");
    Succeed("build scratch.zr -o out.iso");
}

// A damaged index of a clip, or a stream of no kind that a disc carries, fails the build by what is wrong,
// not by the check inside the engine that it trips.
TEST_F(OldProjectCommandTest, ADamagedIndexIsRefusedForWhatIsWrongWithIt) {
    const std::string session_file = folder_ / "clip.mpg_ses/clip.mpg.ses";
    const std::string session = Succeed("dump clip.mpg_ses/clip.mpg.ses");
    const std::string binary_session = ReadTextFile(session_file);
    const std::string project = ReadTextFile(folder_ / "scratch.zr");
    const std::string starts = "PictureStart = \n\t\t\t\t\t\t[";
    struct Row {
        std::string session;
        std::string project;
        std::string error;
    };
    std::string flipped = binary_session;
    for (std::size_t at = flipped.size() / 2; at < flipped.size(); ++at) flipped[at] = '\xff';
    const std::string damaged = session_file + ": The session of " + (folder_ / "clip.mpg") +
                                " is damaged; add " + (folder_ / "clip.mpg") + " again to make it anew";
    const std::string cut = binary_session.substr(0, binary_session.size() * 2 / 3);
    const std::vector<Row> rows = {
        {flipped, project, damaged},
        {cut, project, damaged},
        {"session = { a = ", project, damaged},
        // The offsets and headers of a GOP's pictures, which the build reads where it reaches them.
        {Edited(session, starts, "", starts + " 0, 0,"), project, damaged},
        {Edited(session, "HeaderData = \"", "\";", "HeaderData = \"x\";"), project, damaged},
        // A GOP left out, after which the film is read from where the GOPs before it would end; the first
        // or the last, which leave the others where they are, but the stream longer than its map.
        {WithoutGOP(session, 2), project, damaged},
        {WithoutGOP(session, 0), project, damaged},
        {WithoutGOP(session), project, damaged},
        // The one before the last, of which nothing after it tells.
        {WithoutGOP(session, GOPCount(session) - 2), project, damaged},
        {binary_session,
         Edited(Succeed("dump scratch.zr"), "streamClassType = 65539;", "", "streamClassType = 7;"),
         "/scratch.zr: Invalid project file: stream Astrm of track Atrk of program chain Apgc (\"Movie 1\") "
         "is "
         "of the type 7, which no disc holds (field streamClassType)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.error);
        WriteFile(session_file, row.session);
        WriteFile(folder_ / "scratch.zr", row.project);
        ExpectFailure("build scratch.zr -o out.iso", row.error, "timeout -s KILL 60");
    }

    // The time stamps of the GOPs, which lay the film out: a title made from stamps that disagree would lose
    // the pictures beyond where they end, or fail where two overlap, so every command that reads the session
    // refuses it.
    constexpr std::int64_t kSecond = kMapTicksPerSecond;
    const std::vector<std::string> stamps = {
        Restamped(session, {{-1, 10 * kSecond}}),
        Restamped(session, {{2, kSecond}, {3, kSecond}, {-1, kSecond}}),
        Restamped(session, {{0, kSecond / 3}}),
        Restamped(session, {{1, -kSecond / 5}}),
        Restamped(session, {{1, kSecond / 2}, {2, -kSecond / 2}}),
        WithGOPTwice(session, 2),
    };
    const char* const readers[] = {"build scratch.zr -o out.iso", "menu scratch.zr",
                                   "play scratch.zr --until 1", "dump clip.mpg_ses/clip.mpg.ses"};
    WriteFile(folder_ / "scratch.zr", project);
    for (std::size_t row = 0; row < stamps.size(); ++row) {
        SCOPED_TRACE("stamps " + std::to_string(row));
        WriteFile(session_file, stamps[row]);
        for (std::size_t reader = row; reader < row + 2; ++reader)
            ExpectFailure(readers[reader % std::size(readers)], damaged, "timeout -s KILL 60");
    }
    // Numbers that no import writes: a version past 32 bits, and a reference to a file in a form that none
    // has, whether to the session itself or to its media. A session of either is refused as damaged by
    // every command that reads it, not by the check that it would trip; so is one of a version that this
    // build does not read, for what it is.
    const std::size_t media_reference = session.rfind("version = 2;");
    const auto unread = [&](const char* version) {
        return session_file + ": The session of " + (folder_ / "clip.mpg") + " is of version " + version +
               ", which this deduva does not read, as it reads 5 to 6; add " + (folder_ / "clip.mpg") +
               " again to make it anew";
    };
    const std::vector<std::pair<std::string, std::string>> numbers = {
        {Edited(session, "CurrentVersion = 6;", "", "CurrentVersion = 4294967296ULL;"), damaged},
        {Edited(session, "version = 2;", "", "version = 4294967296ULL;"), damaged},
        {session.substr(0, media_reference) + "version = 4294967296ULL;" +
             session.substr(media_reference + 12),
         damaged},
        {session.substr(0, media_reference) + "version = 3;" + session.substr(media_reference + 12), damaged},
        // An older form, which no import writes either.
        {session.substr(0, media_reference) + "version = 1;" + session.substr(media_reference + 12), damaged},
        {Edited(session, "CurrentVersion = 6;", "", "CurrentVersion = 3;"), unread("3")},
        {Edited(session, "CurrentVersion = 6;", "", "CurrentVersion = 7;"), unread("7")},
    };
    for (std::size_t row = 0; row < numbers.size(); ++row) {
        SCOPED_TRACE("numbers " + std::to_string(row));
        WriteFile(session_file, numbers[row].first);
        // A dump shows a whole file of any version as it is.
        const bool is_whole = numbers[row].second != damaged;
        for (const char* arguments : readers) {
            if (!is_whole || !std::string_view(arguments).starts_with("dump"))
                ExpectFailure(arguments, numbers[row].second, "timeout -s KILL 60");
        }
    }

    // As the refusal says, adding the clip again makes its session anew, for this project or another.
    WriteFile(folder_ / "scratch.zr", project);
    for (const char* arguments : {"add scratch.zr clip.mpg", "add other.zr clip.mpg"}) {
        SCOPED_TRACE(arguments);
        WriteFile(session_file, cut);
        ExpectFailure("play scratch.zr --until 1", damaged);
        Succeed(arguments);
        Succeed("build scratch.zr -o out.iso --force");
    }

    // Whatever byte of the index is damaged, the engine's own checks are not what the user reads.
    WriteFile(folder_ / "scratch.zr", project);
    for (std::size_t at = 0; at < binary_session.size(); at += binary_session.size() / 40 + 1) {
        std::string damaged = binary_session;
        damaged[at] = static_cast<char>(damaged[at] ^ 0x10);
        WriteFile(session_file, damaged);
        const ShellResult result =
            RunDeduva(folder_, "build scratch.zr -o out.iso --force", "timeout -s KILL 60");
        SCOPED_TRACE(std::to_string(at) + ": " + result.err);
        EXPECT_THAT(result.status, testing::AnyOf(0, 1));
        for (const char* inner : {"error state", "already exists in tree", "_M_", "Internal", "empty chunk"})
            EXPECT_THAT(result.err, Not(HasSubstr(inner)));
    }
}

// A GOP lost from the index of a multiplex fails the build as the damage of its session, whatever the system
// or the container and wherever the GOP was; a film that has lost the start code of a GOP since its import
// fails it as the film's.
TEST_F(OldProjectCommandTest, AGOPLostFromAnIndexIsRefusedForTheSessionAndOneLostFromAFilmForTheFilm) {
    struct Form {
        std::string name;
        Clip clip;
        std::string chapters;
    };
    // With chapters, a GOP may be lost where a cell begins, or where one ends, which its reading stops at.
    const Form forms[] = {
        {"ntsc.mpg", {.pal = false, .seconds = 4}, ""},
        {"pal.vob", {.seconds = 4, .format = "vob"}, ""},
        {"wide.mpg", {.pal = false, .seconds = 4, .aspect = "16:9"}, " --chapters 1,2,3"},
        {"cells.vob", {.seconds = 4, .format = "vob", .closed_groups = true}, " --chapters 1,2.5"}};
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        MakeClip(folder_, form.name, form.clip);
        const std::string project = form.name + ".zr";
        Succeed("add " + project + " " + form.name + form.chapters);
        const std::string session = form.name + "_ses/" + form.name + ".ses";
        const std::string whole = ReadTextFile(folder_ / session);
        const std::string text = Succeed("dump " + session);
        const std::string media = folder_ / form.name;
        for (int gop = 0; gop < GOPCount(text); ++gop) {
            SCOPED_TRACE(gop);
            WriteFile(folder_ / session,
                      WithoutGOP(text, gop + 1 < GOPCount(text) ? std::optional(gop) : std::nullopt));
            ExpectFailure("build " + project + " -o out.iso --force",
                          (folder_ / session) + ": The session of " + media + " is damaged; add " + media +
                              " again to make it anew",
                          "timeout -s KILL 60");
        }
        WriteFile(folder_ / session, whole);
        Succeed("build " + project + " -o out.iso");
        Shell("rm out.iso");
    }

    // A film at a rate that no disc carries is transcoded, but its own session stays, for `dump` and the
    // next `add` of the film to read; its map counts in the fields of a television system, not in time.
    for (const char* rate : {"24", "30", "50", "60000/1001"}) {
        SCOPED_TRACE(rate);
        const std::string media = CopyOfMedia(
            folder_, "rate.mpg",
            std::string("-f lavfi -i testsrc=s=720x480:d=3:r=") + rate +
                " -f lavfi -i sine=r=48000:d=3 -c:v mpeg2video -g 15 -bf 2 -c:a ac3 -ac 2 -f dvd");
        Shell("rm -rf rate.mpg_ses");
        Succeed("add rate.zr rate.mpg");
        const std::string session = "rate.mpg_ses/rate.mpg.ses";
        const std::string text = Succeed("dump " + session);
        for (const std::optional<int> gop :
             {std::optional<int>(0), std::optional<int>(2), std::optional<int>()}) {
            SCOPED_TRACE(gop ? std::to_string(*gop) : "last");
            WriteFile(folder_ / session, WithoutGOP(text, gop));
            ExpectFailure("dump " + session, (folder_ / session) + ": The session of " + media +
                                                 " is damaged; add " + media + " again to make it anew");
            // Which the next import makes anew, with every GOP.
            Succeed("add rate.zr rate.mpg");
            EXPECT_EQ(GOPCount(Succeed("dump " + session)), GOPCount(text));
        }
    }

    // The start code of a sequence header in the middle of the clip, overwritten without a change of date.
    const std::string clip = folder_ / "clip.mpg";
    std::string film = ReadTextFile(clip);
    const std::size_t header = film.find(std::string("\0\0\1\xb3", 4), film.size() / 3);
    ASSERT_NE(header, std::string::npos);
    film.replace(header, 4, "UUUU");
    Shell("touch -r clip.mpg clip.date");
    WriteFile(clip, film);
    Shell("touch -r clip.date clip.mpg");
    ExpectFailure("build scratch.zr -o out.iso",
                  clip + ": Failed to find a sequence start code at the start of a GOP",
                  "timeout -s KILL 60");
}

// The sessions that an upgrade converts are written only once the command has succeeded: a failure, in the
// upgrade or after it, leaves them, and the copies of their old versions, unmade.
TEST_F(OldProjectCommandTest, AFailureLeavesTheOldSessionsAsTheyWere) {
    Shell("mkdir menu_ses && cp " + Quoted(SourcePath("tests/upgrade/fixtures/menu_v5.ses")) +
          " menu_ses/menu.ses");
    WriteFile(folder_ / "notes.txt", "Not a film.\n");
    WriteFile(folder_ / "v03.zr", Edited(Fixture("v03"), "sfReference = \"Hsf\"; streamID = 1;", "",
                                         "sfReference = \"Hsf\"; streamID = 18446744073709551615;"));
    ExpectFailure("build v03.zr -o out.iso", "Stream requested does not exist");
    for (const char* version : {"v02", "v11"}) {
        SCOPED_TRACE(version);
        WriteFile(folder_ / (std::string(version) + ".zr"), Fixture(version));
        ExpectFailure("add " + std::string(version) + ".zr notes.txt", "notes.txt");
    }
    EXPECT_EQ(Shell("find . -name '*.v[0-9]*' -o -name '*draft*'"), "");
}

/// The names that the dump of a project gives more than one program chain, entry point, track or stream,
/// each of which the project finds by its name. Commands are not among them: a menu's button and the
/// highlights drawn from it hold copies of one command.
std::vector<std::string> NamesGivenTwice(const std::string& dump) {
    std::map<std::string, int> seen;
    std::istringstream lines(dump);
    for (std::string line; std::getline(lines, line);) {
        // An element of an array is written as "/*0*/\tApgc = ".
        if (!line.starts_with("/*")) continue;
        const std::size_t start = line.find_first_not_of('\t', line.find("*/") + 2);
        ++seen[line.substr(start, line.find(' ', start) - start)];
    }
    std::vector<std::string> twice;
    for (const auto& [name, count] : seen) {
        const bool counted =
            std::ranges::any_of(std::vector<std::string>{"pgc", "bp", "trk", "strm"},
                                [&](const std::string& base) { return name.ends_with(base); });
        if (counted && count > 1) twice.push_back(name);
    }
    return twice;
}

/// The counter of the names from `base` set to `count`.
std::string CounterSet(const std::string& text, const std::string& base, const std::string& count) {
    const std::size_t counters = text.find("uniqueCounts = ");
    const std::size_t at = text.find("\t\t" + base + " = ", counters);
    if (counters == std::string::npos || at == std::string::npos)
        throw std::runtime_error("no counter " + base);
    return text.substr(0, at) +
           Edited(text.substr(at), "\t\t" + base + " = ", ";", "\t\t" + base + " = " + count + ";");
}

// A counter behind the names that the project has given, as a damaged file or the upgrade of an older one
// leaves it, does not give a new part the name of one that is there.
TEST_F(OldProjectCommandTest, ACounterBehindItsNamesGivesNewNamesAllTheSame) {
    struct Row {
        std::string text;
        std::string arguments;
    };
    Succeed("add scratch.zr clip.mpg");
    const std::string two_titles = Succeed("dump scratch.zr");
    MakeClip(folder_, "more.mpg", {.seconds = 2, .aspect = "16:9"});
    const std::vector<Row> rows = {
        {CounterSet(two_titles, "pgc", "1"), "add damaged.zr more.mpg"},
        {CounterSet(two_titles, "pgc", "1"), "menu damaged.zr"},
        {CounterSet(CounterSet(two_titles, "cmd", "0"), "bp", "0"), "menu damaged.zr"},
        {CounterSet(CounterSet(two_titles, "trk", "1"), "strm", "0"), "add damaged.zr more.mpg"},
        {Edited(two_titles, "\tuniqueCounts = ", "\n\t};", "\tuniqueCounts = {};"),
         "add damaged.zr more.mpg"},
        {Edited(two_titles, "\tuniqueCounts = ", "\n\t};", "\tuniqueCounts = {};"), "menu damaged.zr"},
        // The upgrade leaves its counter of commands behind the names that its menu gave them, which is
        // no damage.
        {Fixture("v08"), "add damaged.zr more.mpg"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.arguments + " over\n" + row.text.substr(0, 600));
        WriteFile(folder_ / "damaged.zr", row.text);
        Succeed(row.arguments);
        EXPECT_THAT(NamesGivenTwice(Succeed("dump damaged.zr")), testing::IsEmpty());
        Shell("rm -f out.iso");
        Succeed("build damaged.zr -o out.iso");
        EXPECT_THAT(Shell("lsdvd out.iso 2>&1 || true"), HasSubstr("Title: 0"));
    }
}

TEST_F(OldProjectCommandTest, IsBuiltWithItsCopyAndWrittenAtTheVersionOfTodayWhenNextSaved) {
    // The clip's session as version 5 wrote it.
    const std::string session = folder_ / "clip_ses/clip.ses";
    const AVTreeBasePtr imported = ReadBinaryFile(FileSpec(session));
    const std::string old_session =
        OldSessionOf(ReadTextFile(SourcePath("tests/upgrade/fixtures/clip_v5.ses.in")),
                     Stream::SessionFileEditor(EditorEmbryo::ForRoot(&imported->AsTree())));
    WriteFile(session, old_session);
    const std::string updating = "Updating session " + session + " from version 5 to version 6";
    const auto traced = [&](const std::string& arguments) {
        const ShellResult result = RunDeduva(folder_, "-v " + arguments);
        EXPECT_EQ(result.status, 0) << arguments << "\n" << result.err;
        return result.err;
    };
    const auto times = [](const std::string& text, const std::string& line) {
        int count = 0;
        for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++count;
        return count;
    };

    // A build converts the session for itself, and changes nothing beside the project.
    const std::string before = Shell("md5sum v08.zr clip_ses/clip.ses");
    EXPECT_EQ(times(traced("build v08.zr -o a.iso --archive"), updating), 1);
    EXPECT_EQ(Shell("md5sum v08.zr clip_ses/clip.ses"), before);
    EXPECT_EQ(Shell("find . -name '*.v[0-9]*' -o -name '*draft*'"), "");

    Shell("7z x -tudf -oM a.iso && chmod -R a-w M");
    const auto copy = [&] { return Shell("find M | sort; find M -type f -exec md5sum {} + | sort"); };
    const std::string extracted = copy();
    EXPECT_THAT(traced("build M/Brisol/v08.dvd -o b.iso"), Not(HasSubstr("Updating session")));
    EXPECT_EQ(copy(), extracted);
    Shell("7z x -tudf -oN b.iso && chmod -R u+w M N");
    EXPECT_THAT(Shell("ls M/VIDEO_TS"), HasSubstr("VTS_01_1.VOB"));
    EXPECT_EQ(Shell("diff -r M/VIDEO_TS N/VIDEO_TS; echo $?"), "0\n");
    const std::string report = Shell("lsdvd a.iso 2>/dev/null");
    EXPECT_THAT(report, HasSubstr("Title: 01"));
    EXPECT_EQ(Shell("lsdvd b.iso 2>/dev/null"), report);
    EXPECT_THAT(Succeed("dump v08.zr"), HasSubstr("VersionNumber = 8;"));

    MakeClip(folder_, "more.mpg", {.seconds = 2, .aspect = "16:9"});
    Succeed("add v08.zr more.mpg");
    EXPECT_THAT(Succeed("dump v08.zr"), HasSubstr("VersionNumber = 12;"));
    EXPECT_EQ(ReadTextFile(session + ".v5"), old_session);
    EXPECT_THAT(Succeed("dump clip_ses/clip.ses"), HasSubstr("CurrentVersion = 6;"));
    EXPECT_THAT(traced("build v08.zr -o c.iso"), Not(HasSubstr("Updating session")));
    EXPECT_EQ(ReadTextFile(session + ".v5"), old_session);
    EXPECT_EQ(Shell("find . -name '*.v[0-9]*' ! -path './M/*' ! -path './N/*'"), "./clip_ses/clip.ses.v5\n");
    EXPECT_THAT(Shell("lsdvd c.iso 2>/dev/null"), HasSubstr("Title: 02"));
}

// Before version 11, a title menu's button led to its movie even when the movie had chapters; the upgrade
// gives such a movie its chapter menu, which the button then leads to.
TEST_F(OldProjectCommandTest, AVersion10TitleMenuLeadsToTheChapterMenuThatTheUpgradeMakes) {
    MakeClip(folder_, "film.mpg", {.seconds = 10, .aspect = "16:9"});
    Succeed("add old.zr film.mpg --chapters 0:03,0:06");
    Succeed("add old.zr clip.mpg");
    Succeed("menu old.zr");
    {
        const CapturedDiagnostics quiet;
        authoring::Project project(FileSpec(folder_ / "old.zr"), authoring::Project::IfMissing::Fail);
        const ZREditor& root = project.Root();
        const PGCEditor title_menu = Deduva::GetTitleKeyDestination(root);
        const PGCEditor film =
            Deduva::GetChapterButtonTarget(Deduva::GetChapterButtonTarget(title_menu, 1, true).pgc, 1, true)
                .pgc;
        ASSERT_TRUE(film.IsMoviePGC());
        Deduva::SetButtonLink(film, film.GetEntryPoint(0), title_menu, 1, true);
        Deduva::SetReturnLinks(title_menu, {}, film);
        Deduva::RemoveUnreachablePGCs(root, {.menus = true, .sessions = true});
        project.Save();
    }
    std::string text = Succeed("dump old.zr");
    text = Edited(text, "VersionNumber = 12;", "",
                  "History = { LastEdit = { application = 1; }; EditHistory = [ e = {} ]; };\n"
                  "\tVersionNumber = 10;");
    WriteFile(folder_ / "v10.zr", text);
    const std::string before = Shell("md5sum v10.zr; find Sources -print -type f -exec md5sum {} + | sort");

    // The build draws the chapter menu that the upgrade makes, in its own copy, for itself alone: the file
    // and the project's menus stay as they were.
    Succeed("build v10.zr -o v10.iso");
    EXPECT_EQ(Shell("md5sum v10.zr; find Sources -print -type f -exec md5sum {} + | sort"), before);
    DVDReader reader(folder_ / "v10.iso");
    const int title_sets = reader.Open(0).vmgi_mat->vmg_nr_of_title_sets;
    for (int title_set = 1; title_set <= title_sets; ++title_set) reader.Open(title_set);
    EXPECT_EQ(reader.Complaints(), "");
    DVDPlayer player(folder_ / "v10.iso");
    EXPECT_EQ(player.NextCell(), "menu");
    player.PressButton(1);
    EXPECT_EQ(player.NextCell(), "menu");
    player.PressButton(3);
    EXPECT_EQ(player.NextCell(), "1.3");
    player.PressMenu(DVD_MENU_Title);
    EXPECT_EQ(player.NextCell(), "menu");
    player.PressButton(2);
    EXPECT_EQ(player.NextCell(), "2.1");
}

}  // namespace
