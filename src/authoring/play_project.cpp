#include "authoring/play_project.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <limits>
#include <string_view>
#include <system_error>
#include <utility>

#include "authoring/compile_menus.h"
#include "authoring/console.h"
#include "authoring/failure.h"
#include "authoring/input_files.h"
#include "authoring/menu_drawing.h"
#include "authoring/project.h"
#include "authoring/temporary_working_folder.h"
#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "core/media/frame_sizes.h"
#include "core/tree/av_tree.h"
#include "core/util/string_printf.h"
#include "pixmap/win_pixmap.h"
#include "platform/clock.h"
#include "platform/png_file.h"
#include "preview/dud_uvediru.h"
#include "preview/players/win_sim_player.h"
#include "preview/proof_prefs_editor.h"
#include "storage/files/file_spec.h"
#include "storage/files/provisional_files.h"
#include "surfaces/window_system.h"

namespace authoring {
namespace {

constexpr std::uint64_t kFieldMilliseconds = 20;
/// A key has settled this long after the cell start that follows it.
constexpr std::uint64_t kSettleAfterCellStart = 3 * kFieldMilliseconds;
/// Or after this much play without one.
constexpr std::uint64_t kSettleWithoutCellStart = 2'000;
constexpr std::int32_t kPictureWidth = frame_size::kFullWidth;
constexpr std::int32_t kNTSCLines = frame_size::kNTSCHeight;
constexpr std::int32_t kPALLines = frame_size::kPALHeight;
constexpr char kWindowName[] = "deduva play";

std::optional<std::uint8_t> NumberAfter(std::string_view text, std::string_view prefix, unsigned limit) {
    if (!text.starts_with(prefix)) return std::nullopt;
    text.remove_prefix(prefix.size());
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty() || value > limit)
        return std::nullopt;
    return static_cast<std::uint8_t>(value);
}

// The keys act as a player's remote does, each at once: the preview's own skip gathers keys pressed in quick
// succession, and restarts a chapter on the first Previous.

/// In a title, the next chapter, and past the last the title's end, which runs its post commands.
bool NextChapter(DudUvediru& preview) {
    const std::uint32_t chapter = preview.GetChapterNumber();
    if (chapter == 0 || chapter < preview.GetChapterCount()) return preview.Next();
    preview.LinkTailPGC();
    return true;
}

/// In a title, the chapter before; there is none before the first.
bool PreviousChapter(DudUvediru& preview) {
    const std::uint32_t chapter = preview.GetChapterNumber();
    if (chapter == 0) return preview.Previous();
    if (chapter == 1) return false;
    // The first restarts the chapter, the second within the skip's delay moves back one.
    return preview.Previous() && preview.Previous();
}

/// From a title its root menu; from a menu back to the title left, or the root menu where none was.
bool MenuKey(DudUvediru& preview) { return preview.Menu() || (preview.IsMenuDomain() && preview.RootMenu()); }

const char* DomainName(std::int32_t domain) {
    switch (domain) {
        case CPlayerState::kVMGM_DOM: return "manager-menu";
        case CPlayerState::kVTSM_DOM: return "title-set-menu";
        case CPlayerState::kTT_DOM: return "title";
        default: return "first-play";
    }
}

/// The lines that the command prints, numbered from 1, and the pictures that go with them, which are `made`'s
/// where they are new.
class PlayLog {
public:
    PlayLog(DudUvediru& preview, std::optional<std::filesystem::path> folder,
            WindowSystem::WindowHandle window, ProvisionalFiles& made,
            const std::function<void(const std::string&)>& print)
        : preview_(preview), folder_(std::move(folder)), window_(window), made_(made), print_(print) {}

    /// Where the disc stands, and the registers changed since the last such line.
    void Event(double seconds, bool picture) {
        const NavigationState state = preview_.GetNavigationState();
        const bool title = state.domain == CPlayerState::kTT_DOM;
        const bool manager = state.domain == CPlayerState::kFP_DOM || state.domain == CPlayerState::kVMGM_DOM;
        const bool menu = state.domain == CPlayerState::kVMGM_DOM || state.domain == CPlayerState::kVTSM_DOM;
        // A menu's program chain also by the name that `render` takes.
        const std::string name = menu ? " menu=" + preview_.GetCurrentPGCName() : std::string();
        std::string line = StringPrintf(
            "%.3f %s vts=%u title=%u pgc=%u%s chapter=%u program=%u cell=%u button=%u", seconds,
            DomainName(state.domain), manager ? 0u : state.title_set, title ? state.title : 0u,
            state.domain == CPlayerState::kFP_DOM ? 0u : state.pgc, name.c_str(),
            title ? preview_.GetChapterNumber() : 0u, state.program, state.cell, state.sprm[8] / 1024u);
        for (std::size_t n = 0; n < state.sprm.size(); ++n) {
            if (!last_ || last_->sprm[n] != state.sprm[n])
                line += StringPrintf(" sprm%zu=%u", n, state.sprm[n]);
        }
        for (std::size_t n = 0; n < state.gprm.size(); ++n) {
            if (!last_ || last_->gprm[n] != state.gprm[n])
                line += StringPrintf(" gprm%zu=%u", n, state.gprm[n]);
        }
        last_ = state;
        Write(line, picture);
    }

    void Key(double seconds, const std::string& name, bool refused) {
        Write(StringPrintf("%.3f key %s%s", seconds, name.c_str(), refused ? " refused" : ""), true);
    }

    void End(double seconds, const char* how) { Write(StringPrintf("%.3f %s", seconds, how), false); }

    /// Whether the disc stands elsewhere, or its registers differ, from the last event line.
    bool Changed() const {
        const NavigationState state = preview_.GetNavigationState();
        return !last_ || state.domain != last_->domain || state.title_set != last_->title_set ||
               state.title != last_->title || state.pgc != last_->pgc || state.program != last_->program ||
               state.cell != last_->cell || state.sprm != last_->sprm || state.gprm != last_->gprm;
    }

private:
    void Write(std::string line, bool picture) {
        ++number_;
        if (picture && folder_) {
            const std::string name = StringPrintf("%03u.png", number_);
            made_.AddIfMissing(FileSpec((*folder_ / name).string()));
            WritePicture(*folder_ / name);
            line += " png=" + name;
        }
        print_(line);
    }

    void WritePicture(const std::filesystem::path& path) const {
        preview_.GetPlayer().Refresh(true);
        const WinPIPixmap* pixmap = WindowSystem::GetClientPixmap(window_);
        if (!pixmap || pixmap->GetDepth() != 32)
            throw Failure(FileSpec(path.string()), "No picture to write");
        const PixLock lock(*pixmap);
        const std::int32_t width = pixmap->GetWidth();
        const std::int32_t height = pixmap->GetHeight();
        std::vector<std::uint8_t> rows(static_cast<std::size_t>(width) * 4 *
                                       static_cast<std::size_t>(height));
        for (std::int32_t y = 0; y < height; ++y) {
            std::copy_n(pixmap->GetConstScanLine(pixmap->RowOfLine(y)), static_cast<std::size_t>(width) * 4,
                        rows.begin() + static_cast<std::ptrdiff_t>(y) * width * 4);
        }
        if (const platform::Errno error =
                platform::WritePNGFile(path.string(), width, height, width * 4, rows))
            throw Failure(FileSpec(path.string()), TextOfSystemError(error));
    }

    DudUvediru& preview_;
    std::optional<std::filesystem::path> folder_;
    WindowSystem::WindowHandle window_;
    ProvisionalFiles& made_;
    const std::function<void(const std::string&)>& print_;
    std::optional<NavigationState> last_;
    unsigned number_ = 0;
};

/// The host's window, in memory, whose client pixmap the player paints.
WindowSystem::WindowHandle MakeWindow(std::int32_t lines) {
    return WindowSystem::NewWindow(
        {.name = kWindowName, .rect = PiRect(PiPoint(0, 0), PiSize(kPictureWidth, lines))});
}

/// Plays field by field, pressing each key once what the last one did has settled, until the keys are done
/// and the disc has stopped, or until `until_ms`.
void PressKeys(DudUvediru& preview, platform::ManualClock& clock, const std::vector<PlayKey>& keys,
               std::uint64_t until_ms, PlayLog& log) {
    std::uint64_t now = 0;
    const auto seconds = [&now] { return static_cast<double>(now) / 1000; };
    log.Event(seconds(), true);

    std::size_t next_key = 0;
    bool on = false;               // The last key plays on to the next cell start.
    std::uint64_t pressed_at = 0;  // When the last key, or the load, was pressed.
    // When what was pressed settles, once a cell has started; never, until one has. The load has started its
    // cell.
    constexpr std::uint64_t kNotYet = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t settles_at = now + kSettleAfterCellStart;
    for (;;) {
        if (Interrupted()) QK_X::Throw(msg::kUserCancel);
        const bool stopped = preview.IsStopped() || !preview.HasDiscLoaded();
        const bool settled = stopped || now >= settles_at ||
                             (!on && settles_at == kNotYet && now - pressed_at >= kSettleWithoutCellStart);
        if (settled) {
            if (!on && log.Changed()) log.Event(seconds(), true);
            if (next_key == keys.size()) {
                if (stopped) {
                    log.End(seconds(), "stopped");
                    return;
                }
            } else {
                const PlayKey& key = keys[next_key++];
                on = !key.press;
                const std::uint32_t starts = preview.GetNavigationState().cell_starts;
                const bool taken = on || key.press(preview);
                log.Key(seconds(), key.name, !taken);
                pressed_at = now;
                settles_at = kNotYet;
                // A key that resumes or restarts a cell may start it at once.
                if (preview.GetNavigationState().cell_starts != starts) {
                    log.Event(seconds(), true);
                    settles_at = now + kSettleAfterCellStart;
                }
                continue;
            }
        }
        if (now >= until_ms) {
            log.End(seconds(), "until");
            return;
        }
        const std::uint32_t starts = preview.GetNavigationState().cell_starts;
        clock.Advance(kFieldMilliseconds);
        now += kFieldMilliseconds;
        preview.Periodic();
        if (preview.GetNavigationState().cell_starts != starts) {
            log.Event(seconds(), true);
            if (settles_at == kNotYet) settles_at = now + (on ? 0 : kSettleAfterCellStart);
            if (on) on = false;
        }
    }
}

/// Whether nothing, not even a link, is at `path`; not where that cannot be told.
bool Missing(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::symlink_status(path, error).type() == std::filesystem::file_type::not_found;
}

/// The folder for the pictures, made where it is missing, with the folders above it that are; the outermost
/// of those, and so all of them, are `made`'s.
std::optional<std::filesystem::path> PictureFolder(const std::string& pictures, ProvisionalFiles& made) {
    if (pictures.empty()) return std::nullopt;
    const std::filesystem::path folder(pictures);
    std::filesystem::path outermost;
    for (std::filesystem::path at = folder; Missing(at) && at != at.parent_path(); at = at.parent_path())
        outermost = at;
    if (!outermost.empty()) made.Add(FileSpec(outermost.string()));
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) throw Failure(FileSpec(folder.string()), TextOfSystemError(error.value()));
    return folder;
}

}  // namespace

std::optional<PlayKey> PlayKeyNamed(const std::string& name) {
    using Press = std::function<bool(DudUvediru&)>;
    static const std::vector<std::pair<std::string_view, Press>> kKeys = {
        {"play", [](DudUvediru& p) { return p.Play(); }},
        {"pause", [](DudUvediru& p) { return p.Pause(); }},
        {"stop", [](DudUvediru& p) { return p.Stop(false); }},
        {"next", NextChapter},
        {"prev", PreviousChapter},
        {"menu", MenuKey},
        // A player's Title key calls the title menu in a menu too, where the preview's own would resume.
        {"title", [](DudUvediru& p) { return p.TitleMenu(); }},
        {"return", [](DudUvediru& p) { return p.Return(); }},
        {"up", [](DudUvediru& p) { return p.NavButtonUp(); }},
        {"down", [](DudUvediru& p) { return p.NavButtonDown(); }},
        {"left", [](DudUvediru& p) { return p.NavButtonLeft(); }},
        {"right", [](DudUvediru& p) { return p.NavButtonRight(); }},
        {"enter", [](DudUvediru& p) { return p.Enter(); }},
        {"audio", [](DudUvediru& p) { return p.AudioNextStream(); }},
        {"subtitle", [](DudUvediru& p) { return p.SubpictureNextStream(); }},
        {"subtitles",
         [](DudUvediru& p) {
             p.SubpictureOnOff();
             return true;
         }},
    };
    if (name == "on") return PlayKey{name, {}};
    for (const auto& [key, press] : kKeys) {
        if (key == name) return PlayKey{name, press};
    }
    if (const auto button = NumberAfter(name, "button=", 36))
        return PlayKey{name, [n = *button](DudUvediru& p) { return p.SelectButton(n); }};
    if (const auto stream = NumberAfter(name, "audio=", 7))
        return PlayKey{name, [n = *stream](DudUvediru& p) { return p.SetAudioStream(n); }};
    if (const auto stream = NumberAfter(name, "subtitle=", 31))
        return PlayKey{name, [n = *stream](DudUvediru& p) { return p.SetSubpictureStream(n); }};
    return std::nullopt;
}

void PlayProject(const FileSpec& file, const PlayRequest& request,
                 const std::function<void(const std::string&)>& print) {
    CatchInterrupts();
    const Project project(file, Project::IfMissing::Fail);
    project.RequirePlayableTitles();
    const MenuDrawing drawing;  // The preview draws the menus that it shows.
    // Play makes no menu of the project again, so it needs their pictures as they were made; only those that
    // another project in the folder has written over are made again for this play, as a build makes them.
    const std::unique_ptr<MenuDrafts> menus = CompileMenusForItself(project, {}, MenusAgain::WrittenOver);
    // Said as a build says it, before the preview finds the medium gone deep inside.
    RequireSources(project.Root(), MenuMedia::Required);
    // The project's folder is left as it was: several can play one project at once.
    const TemporaryWorkingFolder working_folder(project.Root());
    // A play that fails leaves no picture behind, nor a folder that it made for them.
    ProvisionalFiles made;
    const std::optional<std::filesystem::path> folder = PictureFolder(request.pictures, made);

    platform::ManualClock clock;
    AVTree prefs_tree;
    const ProofPrefsEditor prefs(&prefs_tree, {});
    const StandardProofPlayerFactory factory;
    DudUvediru preview(factory, prefs);
    WindowSystem::WindowHandle window = WindowSystem::kNoWindow;
    if (folder) {
        window = MakeWindow(kNTSCLines);
        preview.SetDisplayWindow(window, 0, 0, kNTSCLines, kPictureWidth, true);
    }
    if (!WorkingOn(project.File(), [&] { return preview.Load(project.Root(), {}, false, false, nullptr); }))
        throw Failure(project.File(), "The disc cannot be loaded");
    if (folder && static_cast<WinSimPlayer&>(preview.GetPlayer()).IsPAL()) {
        WindowSystem::Place(window, PiRect(PiPoint(0, 0), PiSize(kPictureWidth, kPALLines)));
        WindowSystem::Update(window);
        preview.SetDisplaySize(0, 0, kPALLines, kPictureWidth);
    }

    PlayLog log(preview, folder, window, made, print);
    WorkingOn(project.File(), [&] { PressKeys(preview, clock, request.keys, request.until_ms, log); });
    made.Keep();
}

}  // namespace authoring
