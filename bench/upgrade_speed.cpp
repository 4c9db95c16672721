// Times the opening of old projects and sessions against what the same work costs in today's layout:
// - a version-4 project of 99 titles of 99 chapters and 2,000 commands, upgraded as it opens, against the
// same
//   project saved at version 12;
// - the version-5 session of the 1 GB program stream, converted as it is read, against `deduva add` of it.
// The first argument is the folder that inputs.py has filled.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "authoring/project.h"
#include "authoring/title_media.h"
#include "core/tree/av_tree.h"
#include "model/project/root/zr_editor.h"
#include "model/streams/session/session_file_editor.h"
#include "sessions/basic_session_file_mgr.h"
#include "sessions/dvd_session.h"
#include "sessions/session_file_mgr_cache.h"
#include "storage/rtstream/binary_tree_file.h"
#include "support/authored_project.h"
#include "support/errors.h"
#include "support/files.h"
#include "support/locations.h"
#include "support/old_sessions.h"
#include "support/shell.h"
#include "support/trees.h"
#include "upgrade/project_file.h"

namespace {

namespace fs = std::filesystem;
using namespace ZREditorMacros;

// With 99 titles of 99 chapters the project holds 9,801 chapters, all copied from one entry of the
// fixture.
constexpr int kTitles = 99;
constexpr int kChapters = 99;
constexpr int kCommands = 2000;
// Odd, so that the median is a time that was really measured: the third of five once sorted.
constexpr int kRounds = 5;

// Uses the steady clock, which a change of the system time cannot move. An exception from the work
// passes through, and no time is given.
double Seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Takes its own copy, as sorting reorders the values. The list must not be empty; of an even
// number of values it gives the upper of the middle two.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

/// The n-th of "A", "B", … "Z", "AA", "BA", as a project names its nodes: the first letter is the least
/// significant.
std::string Letters(int n) {
    std::string letters;
    // There is no digit for zero, hence the n - 1 in both places. 26 gives 'Z' and leaves 25 / 26
    // = 0, so "Z"; 28 gives 'B' and leaves 27 / 26 = 1, which gives 'A', so "BA". Zero gives an
    // empty string.
    for (; n > 0; n = (n - 1) / 26) letters += static_cast<char>('A' + (n - 1) % 26);
    return letters;
}

// Overwrites the field where the copied node has it and adds it as a leaf where it does not, so
// callers need not know which fields the fixture wrote.
void SetText(AVTree& node, const std::string& field, const std::string& value) {
    if (AVTreeRef present = node.Lookup(field)) return present.Set(AVTreeNode::Value(value));
    node.AddLeaf(field, AVTreeNode::Value(value));
}

// Works on a clone, so that one template can serve for any number of copies.
AVTreeBasePtr Renamed(const AVTreeBase& source, const std::string& name) {
    AVTreeBasePtr copy = source.Clone();
    copy->Rename(name);
    return copy;
}

/// The version-4 fixture with its first title copied until there are `kTitles`, each with `kChapters`
/// chapters, in place of its titles, and its first-play command copied until there are `kCommands`, in place
/// of its commands, spread over the titles' post-commands. Their destinations name titles, search pointers
/// and chapters by identifier in turn, as version 4 did.
AVTreeBasePtr GrownVersion4Project(const std::string& fixture) {
    AVTreeBasePtr project = test::ParseNode(fixture);
    AVTree& root = project->AsTree();
    AVTree& title_set = root.Lookup("VTS").AsArray().Lookup("Avts").AsTree();
    AVTreeArray& pointers = title_set.Lookup("VTS_PGCI_SRP").AsArray();
    AVTreeArray& titles = title_set.Lookup("VTSTT").AsArray();
    AVTreeArray& chains = root.Lookup("PGC").AsArray();
    // Each template is cloned before its array is emptied or pruned below, since afterwards the
    // original may be gone.
    const AVTreeBasePtr title = chains.Lookup("Apgc").Clone();
    // Emptied in the template itself, so that every title starts without post-commands and gets
    // only those dealt out at the end.
    title->AsTree().Lookup("PostCommand").AsArray().Clear();
    const AVTreeBasePtr pointer = pointers.At(0).Clone();
    AVTreeArray& first_commands = chains.Lookup("Bpgc").AsTree().Lookup("PreCommand").AsArray();
    const AVTreeBasePtr command = first_commands.Lookup("Acmd").Clone();
    first_commands.Clear();
    // Runs from the last index down, so that an erasure does not shift the chains still to be
    // looked at. A chain without an entryType stays, and so must Bpgc, because first_commands
    // still refers into it.
    for (std::size_t index = chains.Size(); index-- > 0;) {
        if (const ConstAVTreeRef entry = chains.At(index).AsTree().Lookup("entryType");
            entry && entry.GetBool())
            chains.Erase(index);
    }
    pointers.Clear();
    titles.Clear();

    AVTree& counts = root.Lookup("uniqueCounts").AsTree();
    const auto last = [&](const char* base) { return static_cast<int>(counts.Lookup(base).GetInt()); };
    std::vector<std::string> chain_names;
    // The numbering goes on from the fixture's own counts, so that new names do not repeat those
    // already counted. Commands start again from nothing: the first one added is Acmd.
    int chain_count = last("pgc"), entry_count = last("bp"), track_count = last("trk"),
        segment_count = last("strm"), command_count = 0;
    const auto add_command = [&](AVTreeArray& commands, const std::string& destination) {
        AVTree& added = commands.Add(Renamed(*command, Letters(++command_count) + "cmd")).AsTree();
        SetText(added.Lookup("components").AsTree(), "mainDestination", destination);
    };
    for (int t = 1; t <= kTitles; ++t) {
        // The first title keeps the name Apgc and draws no number; only the 98 others advance the
        // count.
        const std::string chain_name = t == 1 ? "Apgc" : Letters(++chain_count) + "pgc";
        const std::string srp = "srp" + std::to_string(t);
        // The pointer and its chain refer to each other: the pointer names the chain by its node
        // name, the chain names the pointer as "srp" and its number. Both must come from the same
        // t.
        AVTree& pointer_copy = pointers.Add(Renamed(*pointer, Letters(t) + "srp")).AsTree();
        SetText(pointer_copy, "bpIDReference", chain_name);
        chain_names.push_back(chain_name);
        titles.AddTree("tt" + std::to_string(t));

        AVTree& chain = chains.Add(Renamed(*title, chain_name)).AsTree();
        chain.Lookup("TitleOrderingNumber").Set(AVTreeNode::Value(std::uint32_t(t)));
        SetText(chain, "srpIDReference", srp);
        SetText(chain, "ttIDReference", "tt" + std::to_string(t));
        AVTreeArray& entries = chain.Lookup("entryPoint").AsArray();
        // The first entry is the pattern for all chapters, so it is cloned before the array is
        // cleared.
        const AVTreeBasePtr entry = entries.At(0).Clone();
        entries.Clear();
        for (int c = 1; c <= kChapters; ++c) {
            const std::string name = t == 1 && c == 1 ? "Abp" : Letters(++entry_count) + "bp";
            AVTree& added = entries.Add(Renamed(*entry, name)).AsTree();
            // Chapters are numbered through the whole project, not per title: chapter 1 of title 2
            // is 99 + 1 = ptt100, and the last is ptt9801. The destinations below count on this
            // range.
            SetText(added, "pttIDReference", "ptt" + std::to_string((t - 1) * kChapters + c));
        }
        // A copied title brings the track and segment names of the first one, so all but the first
        // title get fresh names from the running counts. The references rename the nodes in the
        // tree itself.
        for (AVTreeRef track : chain.Lookup("track").AsArray()) {
            if (t > 1) track.Rename(Letters(++track_count) + "trk");
            for (AVTreeRef segment : track.AsTree().Lookup("Stream").AsArray())
                if (t > 1) segment.Rename(Letters(++segment_count) + "strm");
        }
    }
    // Every title has as many commands; the first-play chain keeps the rest.
    const int each = kCommands / kTitles;
    // 2,000 / 99 gives 20 commands for each title. Commands 0 to 19 go to the first title, 1,960
    // to 1,979 to the last, and the remaining 20, from 1,980 on, to the first-play chain.
    for (int n = 0; n < kCommands; ++n) {
        const int target = n % kTitles + 1;
        // The three kinds take turns: command 0 goes to tt1, 1 to srp2, 2 to ptt3, 3 to tt4. As 99
        // is a multiple of 3, the tt destinations reach titles 1, 4, … 97 and the srp ones 2, 5, …
        // 98.
        const std::string destination = n % 3 == 0   ? "tt" + std::to_string(target)
                                        : n % 3 == 1 ? "srp" + std::to_string(target)
                                                     : "ptt" + std::to_string(n % (kTitles * kChapters) + 1);
        AVTreeArray& commands =
            n < each * kTitles ? chains.Lookup(chain_names[n / each]).AsTree().Lookup("PostCommand").AsArray()
                               : first_commands;
        add_command(commands, destination);
    }

    // Writes the counts back, so that the project's own counters cover the names handed out here.
    const auto count = [&](const char* base, int value) {
        counts.Lookup(base).Set(AVTreeNode::Value(std::uint32_t(value)));
    };
    count("pgc", chain_count);
    count("bp", entry_count);
    count("trk", track_count);
    count("strm", segment_count);
    count("cmd", command_count);
    count("srp", kTitles);
    count("tt", kTitles);
    return project;
}

/// The time that the project takes to open as a host opens it, into a tree that holds another.
double OpeningTime(const test::TempDir& folder, const std::string& file) {
    // Clears away the host project of the round before, so that each one is created anew.
    fs::remove(folder / "host.zr");
    AVTree tree;
    CreateZR(tree, FileSpec(folder / "host.zr"), {}, {}, {});
    // Creating the host stays outside the measured time, while replacing it in the tree falls
    // inside. The opened tree is freed only after the clock has stopped.
    return Seconds([&] { OpenZR(tree, FileSpec(folder / file), {}, {}, {}); });
}

// The limit itself still holds. A value that is not a number compares false and so is reported as
// over.
bool Report(const char* name, double value, double limit) {
    const bool holds = value <= limit;
    std::printf("%-52s%8.3f  %s %g\n", name, value, holds ? "within" : "OVER", limit);
    return holds;
}

// Upgrades the grown project once and checks the result before any timing, so that a fast but
// incomplete upgrade cannot pass. Only then are the version-4 file and its upgraded twin opened in
// turn.
bool TimeOldProjectOpening() {
    const test::TempDir folder;
    const std::string clip = test::MakeClip(
        folder, "clip.mpg", {.seconds = 4, .aspect = "16:9", .audio = "-c:a ac3 -b:a 448k -ac 2"});
    {
        // The scratch project itself is not read again. What counts is what the import leaves in
        // the folder, to which the fixture's @DIR@ is pointed below.
        const authoring::Project scratch(FileSpec(folder / "scratch.zr"),
                                         authoring::Project::IfMissing::Create);
        authoring::ImportTitleMedia(scratch.Root(), FileSpec(clip), {}, {});
    }
    std::string fixture = test::ReadTextFile(test::SourcePath("tests/upgrade/fixtures/v04.zr"));
    test::ReplaceAll(fixture, "@DIR@", folder.Path());
    // In the binary form, as projects are saved.
    WriteBinaryFile(GrownVersion4Project(fixture)->AsTree(), FileSpec(folder / "old.zr"));
    // The upgrade is saved over the copy, so old.zr stays at version 4 for the timed rounds.
    fs::copy_file(folder / "old.zr", folder / "now.zr");
    {
        AVTree tree;
        OpenZR(tree, FileSpec(folder / "now.zr"), {}, {}, {});
        const ZREditor project(&tree, {});
        // The 99 title chains and two others, 101 in all.
        if (project.GetPGCCount() != kTitles + 2) {
            std::fprintf(stderr, "The project has %u chains\n", project.GetPGCCount());
            return false;
        }
        SaveZR(project);
    }
    // Every destination was found.
    const std::string saved = test::TextOf(*ReadProject(FileSpec(folder / "now.zr")));
    int destinations = 0;
    for (std::size_t at = saved.find("mainDestination = \""); at != std::string::npos;
         at = saved.find("mainDestination = \"", at + 1))
        ++destinations;
    // More is accepted, since the search counts the field wherever it stands in the saved text.
    if (destinations < kCommands) {
        std::fprintf(stderr, "The upgraded project has %d destinations\n", destinations);
        return false;
    }
    // These match any field whose name ends in Destination and whose value still begins with a
    // version-4 identifier, so one hit means a reference that was not translated.
    for (const char* old : {"Destination = \"tt", "Destination = \"ptt", "Destination = \"srp"}) {
        if (saved.find(old) != std::string::npos) {
            std::fprintf(stderr, "The upgrade left a destination %s…\n", old);
            return false;
        }
    }

    std::vector<double> old_times, now_times;
    // The two files take turns within each round, so that a slow spell of the machine weighs on
    // both and not on one side of the ratio.
    for (int round = 0; round < kRounds; ++round) {
        old_times.push_back(OpeningTime(folder, "old.zr"));
        now_times.push_back(OpeningTime(folder, "now.zr"));
    }
    std::printf("Opening %d titles of %d chapters and %d commands: version 4 %.3f s, version 12 %.3f s\n",
                kTitles, kChapters, kCommands, Median(old_times), Median(now_times));
    return Report("version 4 / version 12", Median(old_times) / Median(now_times), 2.0);
}

/// The session of the 1 GB program stream, as `deduva add` makes it and as version 5 had it.
bool TimeOldSessionConversion(const fs::path& media) {
    const test::TempDir folder;
    // A link spares copying 1 GB, but it needs the temporary folder on the same file system as the
    // media; otherwise this throws.
    fs::create_hard_link(media / "film.mpg", folder / "film.mpg");
    // Reads the film through once, so that the first add does not pay for fetching it from the
    // disk while later ones find it cached.
    test::OutputOf("cat " + test::Quoted(folder / "film.mpg") + " >/dev/null");
    const std::string add = test::Quoted(test::BuildPath("bin/deduva")) + " add film.zr film.mpg >/dev/null";
    std::vector<double> add_times;
    for (int round = 0; round < kRounds; ++round) {
        // Each round has to import from nothing. The session and project of the last round stay,
        // and the conversion below works on them.
        fs::remove_all(folder / "film.mpg_ses");
        fs::remove(folder / "film.zr");
        add_times.push_back(
            Seconds([&] { test::OutputOf("cd " + test::Quoted(folder.Path()) + " && " + add); }));
    }

    const std::string session_file = folder / "film.mpg_ses/film.mpg.ses";
    const AVTreeBasePtr imported = ReadBinaryFile(FileSpec(session_file));
    std::string old_session =
        test::OldSessionOf(test::ReadTextFile(test::SourcePath("tests/upgrade/fixtures/clip_v5.ses.in")),
                           Stream::SessionFileEditor(EditorEmbryo::ForRoot(&imported->AsTree())));
    // The film is the NTSC one of the bench, at 6 Mbit/s with AC-3 at 192 kbit/s.
    for (const auto& [clip, film] : {std::pair{"../clip.mpg", "../film.mpg"},
                                     {"FrameRate = 25.0", "FrameRate = 29.97002997002997"},
                                     {"bottom = 576", "bottom = 480"},
                                     {"TVSystem = 1", "TVSystem = 0"},
                                     {"AspectRatio = 2", "AspectRatio = 1"},
                                     {"BitRate = 7000000", "BitRate = 6000000"},
                                     {"BitRate = 448000", "BitRate = 192000"}})
        test::ReplaceAll(old_session, clip, film);

    // Session files are kept in the binary form; the text form is the one that people write.
    const std::string binary_file = folder / "old.ses";
    // The replacements above work on text, so the binary form is made only after them, by parsing
    // the finished text.
    WriteBinaryFile(test::ParseNode(old_session)->AsTree(), FileSpec(binary_file));
    // Both forms are held in memory because every round overwrites the session file. The binary
    // form must come first, as the limit is applied to conversion[0].
    const test::Bytes old_forms[] = {test::ReadFile(binary_file),
                                     test::Bytes(old_session.begin(), old_session.end())};
    double conversion[2] = {};
    for (int form = 0; form < 2; ++form) {
        std::vector<double> times;
        for (int round = 0; round < kRounds; ++round) {
            // The round before has saved a converted session here, so the old form is put back
            // first. Any .v5 file left beside it goes too, and its absence in the first round is
            // no error.
            test::WriteFile(session_file, old_forms[form]);
            fs::remove(session_file + ".v5");
            const authoring::Project project(FileSpec(folder / "film.zr"),
                                             authoring::Project::IfMissing::Fail);
            // The time covers both getting the session and writing it out again, but not opening
            // the project above.
            times.push_back(Seconds([&] {
                const BasicSessionFileMgr media_of(project.Root(), "Asf", 0);
                media_of.GetSession().GetSessionFile();
                SaveAllSessionFiles(project.Root());
            }));
            // Read back from the disk once the clock has stopped, so the check covers what was
            // saved and not just what was in memory.
            const AVTreeBasePtr converted = ReadBinaryFile(FileSpec(session_file));
            if (Stream::SessionFileEditor(EditorEmbryo::ForRoot(&converted->AsTree())).GetCurrentVersion() !=
                Stream::SessionFileEditor::kCurrentVersion) {
                std::fprintf(stderr, "The session was not converted\n");
                return false;
            }
        }
        conversion[form] = Median(times);
    }
    std::printf(
        "The 1 GB title's session: add %.3f s; its version-5 form converted in %.3f s from the binary "
        "form (%zu bytes), %.3f s from the text form (%zu bytes)\n",
        Median(add_times), conversion[0], old_forms[0].size(), conversion[1], old_forms[1].size());
    // Only the binary form is held to the limit, a tenth of the time of an add; the text form's
    // time is just printed.
    return Report("conversion / add", conversion[0] / Median(add_times), 0.1);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: upgrade_speed MEDIA\n");
        return 2;
    }
    const test::CapturedDiagnostics quiet;
    bool all_hold = TimeOldProjectOpening();
    // &= does not short-circuit, so the sessions are timed even when the projects were over their
    // limit.
    all_hold &= TimeOldSessionConversion(argv[1]);
    return all_hold ? 0 : 1;
}
