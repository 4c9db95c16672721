#include "macros/menus/compiler/menu_sources.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <span>
#include <sstream>
#include <string_view>
#include <utility>
#include <vector>

#include "core/errors/qk_x.h"
#include "core/tree/av_tree.h"
#include "core/util/string_printf.h"
#include "model/menus/model/jump_source.h"
#include "model/menus/model/menu_core_macros.h"
#include "model/menus/model/menu_editor.h"
#include "model/menus/model/menu_item_array.h"
#include "model/menus/model/menu_item_editor.h"
#include "model/project/pgc/pgc_array.h"
#include "model/project/pgc/pgc_editor.h"
#include "model/project/root/zr_editor.h"
#include "model/project/session_files/sf_editor.h"
#include "model/project/settings/zr_overview_editor.h"
#include "model/project/tracks/segment_editor.h"
#include "model/project/tracks/track_array.h"
#include "model/project/tracks/track_editor.h"
#include "schema/deduva/stream_ref.h"
#include "sessions/basic_session_file_mgr.h"
#include "sessions/dvd_session.h"
#include "sessions/estreams/dvd_stream.h"
#include "storage/files/file_spec.h"

namespace Deduva {
namespace {

// What compiling writes of its own, which tells nothing of what the menu is made of.
constexpr std::array<std::string_view, 2> kMenuOwnFields = {"compiled", "compiledFrom"};
// The commands of a program chain, its segments' and its entry points', which a build compiles into the
// project and the menu's pictures do not show; a menu's buttons are compiled from its items.
constexpr std::array<std::string_view, 8> kChainCommands = {
    "PreCommand",       "PostCommand",   "NextCommand", "PreviousCommand",
    "GlobalRCOverride", "RemoteCommand", "buttons",     "CellCommand"};

using Names = std::span<const std::string_view>;

bool IsOneOf(std::string_view name, Names names) { return std::ranges::find(names, name) != names.end(); }

std::string ValueText(const ConstAVTreeRef& leaf) {
    switch (leaf.GetType()) {
        case AVTreeNode::Type::SpecialName: {
            const char* word = leaf.GetData().special_name;
            return word ? word : "";
        }
        case AVTreeNode::Type::Bool: return leaf.GetBool() ? "true" : "false";
        case AVTreeNode::Type::Int: return std::to_string(leaf.GetInt());
        case AVTreeNode::Type::Int64: return std::to_string(leaf.GetInt64()) + "ULL";
        case AVTreeNode::Type::Double: return StringPrintf("%.17g", leaf.GetDouble());
        case AVTreeNode::Type::String: {
            const std::string& text = leaf.GetString();
            return std::to_string(text.size()) + ":" + text;
        }
        default: return {};
    }
}

/// What the text form says of a node, without the fields of `skipped` (below it too when `deep`): values at
/// their defaults say nothing, and nor does an empty tree or array, which reading a child makes.
std::string Contents(const ConstAVTreeRef& node, Names skipped, bool deep) {
    if (!node.IsMultiNode()) return ValueText(node);
    const AVTreeMultiNode& container = node.AsMultiNode();
    const Names inner = deep ? skipped : Names();
    std::string text;
    if (container.IsArray()) {
        for (const ConstAVTreeRef element : container) text += "[" + Contents(element, inner, deep) + "]";
        return text.empty() ? text : "(" + text + ")";
    }
    for (const ConstAVTreeRef child : container) {
        if (child.IsDefault() || IsOneOf(child.Name(), skipped)) continue;
        if (child.IsMultiNode() && !child.ExistingNode()) continue;
        const std::string contents = Contents(child, inner, deep);
        if (contents.empty() && child.IsMultiNode()) continue;
        text += child.Name() + "=" + contents + ";";
    }
    return text.empty() ? text : "{" + text + "}";
}

/// 64 bits of FNV-1a, which tell one text from another and need not keep a secret.
std::string HashText(const std::string& text) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    return StringPrintf("%016llx", static_cast<unsigned long long>(hash));
}

/// Everything that the pictures of a menu are drawn from, as text, in a fixed order.
class SourceDigest {
public:
    SourceDigest(ZREditor project, MenuSourceFiles& files) : project_(std::move(project)), files_(files) {}

    void AddMenu(const MenuCore::MenuEditor& menu) {
        if (!menu.IsValid() || !visited_.insert(menu.Node()).second) return;
        text_ << "menu " << Contents(*menu.Node(), kMenuOwnFields, false) << '\n';
        for (const std::string& name : menu.CollectReferencedSessions()) AddSession(name);
        for (const MenuCore::MenuItemEditor& item : menu.GetMenuItemArray()) AddThumbnail(item);
    }

    void AddChain(const PGCEditor& pgc) {
        text_ << "chain " << pgc.Name() << ' ' << Contents(*pgc.Node(), kChainCommands, true) << '\n';
        for (const TrackEditor& track : pgc.GetTrackArray())
            for (const SegmentEditor& segment : track.GetSegmentArray())
                AddSession(segment.GetSegmentStreamRef().GetSFRef());
    }

    void AddDisc() {
        text_ << "disc " << project_.GetZROverview().GetIsNTSC() << ' '
              << static_cast<int>(project_.GetProjectType()) << '\n';
    }

    bool Complete() const { return complete_; }

    std::string Digest() const { return HashText(text_.str()); }

private:
    // The frame that a thumbnail leads to, or the menu that it shows in miniature.
    void AddThumbnail(const MenuCore::MenuItemEditor& item) {
        if (item.GetDisabled() || !item.IsThumbLayerOn()) return;
        std::string sf_name;
        std::uint32_t stream_id = 0;
        double time = 0;
        ResolveJumpSource(project_, item.GetHLILayer().GetHLICommandArray(), 0, sf_name, stream_id, time);
        text_ << "frame " << sf_name << ' ' << stream_id << ' ' << StringPrintf("%.6f", time) << '\n';
        AddSession(sf_name);

        std::string pgc_name;
        std::string sub_destination;
        if (item.GetButtonDestination(pgc_name, sub_destination) != 0) return;
        for (const PGCEditor& pgc : project_.GetPGCArray()) {
            if (pgc.Name() != pgc_name) continue;
            if (pgc.IsMenuPGC()) AddMenu(MenuCoreMacros::GetMenuForPGC(pgc));
            break;
        }
    }

    // A menu's own entry holds what compiling it made.
    void AddSession(const std::string& name) {
        if (name.empty() || !sessions_.insert(name).second) return;
        if (project_.HasSF(name) && project_.GetSF(name).GetIsMenu()) return;
        const std::optional<std::string>& files = files_.Of(project_, name);
        if (files) {
            text_ << *files;
        } else {
            complete_ = false;
        }
    }

    const ZREditor project_;
    MenuSourceFiles& files_;
    std::ostringstream text_;
    std::set<const AVTreeMultiNode*> visited_;
    std::set<std::string> sessions_;
    bool complete_ = true;
};

SourceDigest CollectSources(const PGCEditor& pgc, const MenuCore::MenuEditor& menu, MenuSourceFiles& files) {
    SourceDigest sources(pgc.GetZREditor(), files);
    sources.AddDisc();
    sources.AddChain(pgc);
    sources.AddMenu(menu);
    return sources;
}

bool HasAllItsFiles(const MenuCore::MenuEditor& menu) {
    const BasicSessionFileMgr session(menu.GetParent(), 0);
    const DVDSession& streams = session.GetSession();
    for (const std::uint32_t id : streams)
        if (streams.GetStream(id).IsMissing()) return false;
    return true;
}

// How finely a file's time is told: to the second for media, which a user replaces now and then; to the
// nanosecond for a menu's own files, which another project in the same folder may write again at once.
enum class FileTime { Seconds, Exact };

// A file by name, time and size; none when it is not there.
std::optional<std::string> FileOf(const std::string& entry, std::uint32_t id, const DVDStream& stream,
                                  FileTime precision) {
    if (stream.IsMissing()) return std::nullopt;
    const FileSpec file(stream.GetFilePath());
    if (!file.Exists()) return std::nullopt;
    std::string time = std::to_string(file.ModifiedDate());
    if (precision == FileTime::Exact) {
        std::error_code error;
        const auto written = std::filesystem::last_write_time(file.FullPath(), error);
        if (error) return std::nullopt;
        time = std::to_string(
            std::chrono::duration_cast<std::chrono::nanoseconds>(written.time_since_epoch()).count());
    }
    return "file " + entry + ' ' + std::to_string(id) + ' ' + file.LeafName() + ' ' + time + ' ' +
           std::to_string(file.FileSize()) + '\n';
}

std::optional<std::string> FilesOf(const ZREditor& project, const std::string& entry,
                                   FileTime precision = FileTime::Seconds) {
    if (!project.HasSF(entry)) return std::nullopt;
    try {
        const BasicSessionFileMgr manager(project, entry, 0);
        const DVDSession& session = manager.GetSession();
        std::string files;
        for (const std::uint32_t id : session) {
            const std::optional<std::string> file = FileOf(entry, id, session.GetStream(id), precision);
            if (!file) return std::nullopt;
            files += *file;
        }
        return files;
    } catch (const QK_X&) {
        // What cannot be read now is named by the build, which reads it too.
        return std::nullopt;
    }
}

// The menu's compiled files are named after its program chain and entry, so a project in the same folder
// with the same names writes the same files. Which of them a compile wrote is kept beside the digest of what
// it was compiled from, after this mark; a digest kept without it tells nothing of the files.
constexpr char kCompiledFilesMark = '/';

std::string CompiledFilesDigest(const PGCEditor& pgc, const MenuCore::MenuEditor& menu) {
    return HashText(FilesOf(pgc.GetZREditor(), menu.GetParent().Name(), FileTime::Exact).value_or(""));
}

/// Whether the files that the compile recorded in `recorded` are no longer there as it wrote them.
bool WrittenSince(const std::string& recorded, std::string::size_type mark, const PGCEditor& pgc,
                  const MenuCore::MenuEditor& menu) {
    return recorded.substr(mark + 1) != CompiledFilesDigest(pgc, menu);
}

}  // namespace

const std::optional<std::string>& MenuSourceFiles::Of(const ZREditor& project, const std::string& entry) {
    auto found = files_.find(entry);
    if (found == files_.end()) found = files_.emplace(entry, FilesOf(project, entry)).first;
    return found->second;
}

bool IsMenuCurrent(const PGCEditor& pgc, const MenuCore::MenuEditor& menu, UnrecordedMenus unrecorded,
                   MenuSourceFiles& files) {
    if (!HasAllItsFiles(menu)) return false;
    const std::string recorded = menu.GetCompiledFrom();
    if (recorded.empty()) return unrecorded == UnrecordedMenus::Current;
    const std::string::size_type mark = recorded.find(kCompiledFilesMark);
    // A menu whose sources cannot all be read stays as it was compiled, and the build says what is missing.
    const SourceDigest sources = CollectSources(pgc, menu, files);
    if (sources.Complete() && sources.Digest() != recorded.substr(0, mark)) return false;
    if (mark == std::string::npos) return !sources.Complete() || unrecorded == UnrecordedMenus::Current;
    // Files written since, by another project, are not this menu's.
    return !WrittenSince(recorded, mark, pgc, menu);
}

bool HasFilesWrittenSince(const PGCEditor& pgc, const MenuCore::MenuEditor& menu) {
    if (!HasAllItsFiles(menu)) return false;
    const std::string recorded = menu.GetCompiledFrom();
    const std::string::size_type mark = recorded.find(kCompiledFilesMark);
    return mark != std::string::npos && WrittenSince(recorded, mark, pgc, menu);
}

void NoteMenuCompiled(const PGCEditor& pgc, const MenuCore::MenuEditor& menu, MenuSourceFiles& files) {
    const SourceDigest sources = CollectSources(pgc, menu, files);
    // Without all its sources, nothing says later what it was made from.
    menu.SetCompiledFrom(sources.Complete()
                             ? sources.Digest() + kCompiledFilesMark + CompiledFilesDigest(pgc, menu)
                             : std::string());
}

}  // namespace Deduva
