#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/shell.h"

// VLC playing a disc on a virtual screen of its own, driven by keys that the screen sends its window.
namespace test {

/// Where VLC says that the disc stands, from the lines that `vlc_screen` prints.
struct ScreenStand {
    int domain = 0;  ///< As VLC numbers them: 2 in a title, 4 or 8 in a menu.
    int button = 0;  ///< The highlighted button, as last told.
    int cells = 0;   ///< How many cells have started.
    int stills = 0;  ///< How many cells have been read to their end and held, as a menu's is.
    int keys = 0;    ///< How many keys the window took.
    bool stopped = false;

    bool InTitle() const { return domain == 2; }
};

class ScreenPlayer {
public:
    /// Starts a screen, with `Xvfb`, and VLC on it, with a home of its own. Throws when either cannot start.
    explicit ScreenPlayer(const std::string& disc);
    ~ScreenPlayer();
    ScreenPlayer(const ScreenPlayer&) = delete;
    ScreenPlayer& operator=(const ScreenPlayer&) = delete;

    /// Sends one key to VLC's window, as xdotool names it ("Down", "Return", "shift+m").
    void Press(const std::string& key);

    /// Waits until VLC's account satisfies `ready`, or `seconds` pass; answers whether it did.
    bool WaitFor(const std::function<bool(const ScreenStand&)>& ready, int seconds = 60) const;

    ScreenStand Stand() const;
    /// All that VLC told, for a failure's message.
    std::string Account() const;

private:
    ShellResult OnScreen(const std::string& command) const;
    /// The first of VLC's windows that is mapped and named, searched until `deadline`; `said` keeps what
    /// xdotool last printed.
    std::string Window(std::chrono::steady_clock::time_point deadline, std::string& said) const;

    TempDir folder_;
    std::string display_;
    int server_ = 0;
    int player_ = 0;
};

}  // namespace test
