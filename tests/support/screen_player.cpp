#include "support/screen_player.h"

#include <signal.h>

#include <chrono>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/locations.h"
#include "support/shell.h"

namespace test {
namespace {

using Clock = std::chrono::steady_clock;

/// Polls `done` until it answers true or `deadline` passes.
bool Poll(const std::function<bool()>& done, Clock::time_point deadline) {
    for (;;) {
        if (done()) return true;
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

bool Poll(const std::function<bool()>& done, int seconds) {
    return Poll(done, Clock::now() + std::chrono::seconds(seconds));
}

/// Ends a program that a shell started in the background, and waits until it has gone.
void End(int pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    if (!Poll([&] { return ::kill(pid, 0) != 0; }, 10)) ::kill(pid, SIGKILL);
    Poll([&] { return ::kill(pid, 0) != 0; }, 10);
}

int Started(const std::string& command) {
    const std::string pid = OutputOf(command + " & echo $!");
    return std::stoi(pid);
}

}  // namespace

ScreenPlayer::ScreenPlayer(const std::string& disc) {
    const std::string display = folder_ / "display";
    OutputOf(": >" + Quoted(display) + "; : >" + Quoted(folder_ / "account"));
    // The server picks a free display and writes its number once it listens.
    server_ = Started("Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>" + Quoted(display) +
                      " >/dev/null 2>" + Quoted(folder_ / "xvfb.err"));
    if (!Poll([&] { return ReadTextFile(display).find('\n') != std::string::npos; }, 60)) {
        End(server_);
        throw std::runtime_error("Xvfb did not start: " + ReadTextFile(folder_ / "xvfb.err"));
    }
    display_ = ":" + ReadTextFile(display).substr(0, ReadTextFile(display).find('\n'));

    const std::string home = folder_ / "home";
    const std::string runtime = folder_ / "runtime";
    OutputOf("mkdir -p " + Quoted(home) + " && mkdir -m 700 " + Quoted(runtime));
    player_ = Started("cd " + Quoted(home) + " && DISPLAY=" + display_ + " HOME=" + Quoted(home) +
                      " XDG_CONFIG_HOME= XDG_CACHE_HOME= XDG_DATA_HOME= XDG_RUNTIME_DIR=" + Quoted(runtime) +
                      " " + Quoted(BuildPath("bin/vlc_screen")) + " " + Quoted(disc) + " 3600 >" +
                      Quoted(folder_ / "account") + " 2>" + Quoted(folder_ / "vlc.err"));
}

ScreenPlayer::~ScreenPlayer() {
    End(player_);
    End(server_);
}

ShellResult ScreenPlayer::OnScreen(const std::string& command) const {
    return RunShell("DISPLAY=" + display_ + " " + command);
}

std::string ScreenPlayer::Window(Clock::time_point deadline, std::string& said) const {
    // A search reads the properties of every window on the screen, and fails with an X error when VLC
    // destroys one of them meanwhile; until the window is mapped and named it finds none. Either way the
    // screen is searched again.
    std::string window;
    const bool shown = Poll(
        [&] {
            const ShellResult found = OnScreen("xdotool search --onlyvisible --class '^vlc$'");
            said = found.err;
            if (found.status != 0 || found.out.empty()) return false;
            window = found.out.substr(0, found.out.find('\n'));
            const ShellResult named = OnScreen("xdotool getwindowname " + window);
            said = named.err;
            return named.status == 0 && named.out.find_first_not_of('\n') != std::string::npos;
        },
        deadline);
    if (!shown) throw std::runtime_error("VLC's window did not show; xdotool said:\n" + said + Account());
    return window;
}

void ScreenPlayer::Press(const std::string& key) {
    const int keys = Stand().keys;
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(60);
    std::string said;
    // VLC tells of each key that its window takes. A window that has gone takes no more, so a key that it
    // had not taken by then went nowhere, and goes to the window that VLC shows now; one that it took is
    // never sent again.
    for (;;) {
        const std::string window = Window(deadline, said);
        const ShellResult sent = OnScreen("xdotool key --window " + window + " " + key);
        if (sent.status != 0) said = sent.err;
        const bool settled = Poll(
            [&] { return Stand().keys > keys || OnScreen("xdotool getwindowname " + window).status != 0; },
            deadline);
        if (Stand().keys > keys) return;
        if (!settled) {
            throw std::runtime_error("VLC's window did not take the key " + key + "; xdotool said:\n" + said +
                                     Account());
        }
    }
}

bool ScreenPlayer::WaitFor(const std::function<bool(const ScreenStand&)>& ready, int seconds) const {
    return Poll([&] { return ready(Stand()); }, seconds);
}

ScreenStand ScreenPlayer::Stand() const {
    ScreenStand stand;
    std::istringstream lines(ReadTextFile(folder_ / "account"));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string what;
        words >> what;
        if (what == "key") ++stand.keys;
        if (what == "button") words >> stand.button;
        if (what == "domain") words >> stand.domain;
        if (what == "cell") ++stand.cells;
        if (what == "still") ++stand.stills;
        if (what == "stop" || what == "exit") stand.stopped = true;
    }
    return stand;
}

std::string ScreenPlayer::Account() const {
    return ReadTextFile(folder_ / "account") + ReadTextFile(folder_ / "vlc.err");
}

}  // namespace test
