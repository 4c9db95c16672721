#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <dvdnav/dvdnav.h>

// A disc as libdvdnav plays it, with the keys of a remote control, and a verdict on where they lead. It knows
// nothing of how the disc was made: it reads an image, or a folder that holds VIDEO_TS.
namespace dvdnav_judge {

enum class Key {
    TitleMenu,
    RootMenu,
    ChapterMenu,
    AudioMenu,
    SubpictureMenu,
    AngleMenu,
    NextChapter,
    PreviousChapter,
    TopChapter,
    GoUp,
    PlayLastTitle,
    SearchOtherChapter,  ///< A time search to half a second into the next chapter, or the first from the
                         ///< last.
};

inline constexpr Key kAllKeys[] = {Key::TitleMenu,   Key::RootMenu,        Key::ChapterMenu,
                                   Key::AudioMenu,   Key::SubpictureMenu,  Key::AngleMenu,
                                   Key::NextChapter, Key::PreviousChapter, Key::TopChapter,
                                   Key::GoUp,        Key::PlayLastTitle,   Key::SearchOtherChapter};

std::string_view NameOf(Key key);

/// Where a player stands, and the system registers that libdvdnav tells of through its queries: the audio
/// stream (SPRM1), the angle (SPRM3), the title (SPRM4), the title's program chain (SPRM6) and its chapter
/// (SPRM7). libdvdnav has no call that reads a register, and while a title plays it runs no command that it
/// is handed, so no command can read one either.
struct Sample {
    std::string domain;  ///< "first-play", "manager-menu", "title-set-menu" or "title".
    int vts = 0;         ///< 0 in the video manager's domains.
    int title = 0;       ///< 0 outside titles, as are `pgc` and `chapter`.
    int pgc = 0;
    int chapter = 0;
    int program = 0;
    int cell = 0;
    int button = 0;   ///< SPRM8 / 1024.
    int buttons = 0;  ///< How many the highlight shows.
    int audio = 0;    ///< SPRM1.
    int subpicture =
        0;          ///< In a title, the subpicture stream that shows (SPRM2 with its display flag), or -1.
    int angle = 0;  ///< SPRM3.

    bool operator==(const Sample&) const = default;
    /// "title vts=1 title=1 pgc=1 chapter=1 program=1 cell=1 button=1 buttons=0 audio=0 subpicture=0 angle=1"
    std::string Describe() const;
};

/// libdvdnav as players set it up: times count from the start of the title. Pauses are skipped, except in a
/// menu that waits for a button.
class Player {
public:
    /// Throws `std::runtime_error` when libdvdnav cannot open the disc.
    explicit Player(const std::string& disc);

    /// Plays up to the next cell, and answers "title.chapter" or "menu"; "waits" in a menu that shows buttons
    /// and waits for one; "stop" when the disc has ended.
    std::string NextCell();
    /// As `NextCell`, and on to the cell's first NAV pack, which holds its buttons.
    std::string NextCellAndNavPack();
    /// Answers false when the player refuses the key.
    bool Press(Key key);
    /// Activates one of the buttons that the menu shows, from 1.
    bool PressButton(int button);
    /// A key of the preview's command line: "up", "down", "left", "right", "enter", "menu" (the root menu
    /// from a title; from a menu back to the title, or the root menu when none was left), "title", "return",
    /// "next", "prev", "button=N" (selects it, from 1), "audio=N" and "subtitle=N" (N from 0); and "chapter",
    /// the chapter menu, which the preview has not. False when the player refuses it. Throws
    /// `std::invalid_argument` for any other.
    bool PressNamed(std::string_view key);
    /// Plays on past a key: to its first NAV pack, or to a still that waits or the stop, and answers as
    /// `NextCell` would for a new cell, or "same".
    std::string Settle();

    int TitleCount() const;
    dvdnav_t* Get() const { return player_.get(); }

    Sample TakeSample();

private:
    bool SearchOtherChapter();
    bool WaitsForButton();
    /// Reads the next block, noting a change of title set or cell, and answers its event.
    std::int32_t ReadBlock(std::uint8_t* block);
    /// "title.chapter" in a title, else "menu".
    std::string CellName() const;
    /// Hands one command word to libdvdnav as a button's command.
    bool RunCommand(const std::uint8_t (&word)[8]);

    std::unique_ptr<dvdnav_t, decltype(&dvdnav_close)> player_{nullptr, dvdnav_close};
    int last_cell_ = 0;  ///< Of the last cell change.
    int last_vts_ = 0;   ///< Of the last change of title set.
    bool waiting_ = false;
};

enum class Ending {
    Stop,   ///< The disc ended by itself.
    Waits,  ///< In a menu that waits for the viewer.
    Loops,  ///< Still playing after the limit.
};

/// Where a key sent at one cell led.
struct Run {
    std::vector<std::string> before;  ///< The cells that played before the key, the last where it was sent.
    bool refused = false;
    std::vector<std::string> after;  ///< The cells that played after it, without the ending.
    Ending ending = Ending::Stop;

    /// "1.1 1.2 [Root menu: taken] 2.1 2.2 stop"
    std::string Describe(Key key) const;
};

struct Route {
    std::size_t cell = 1;  ///< The key goes at the start of this cell, counted from 1 from First Play.
    int button = 1;        ///< What the viewer chooses in a menu that waits, before the key.
};

/// Plays the disc from First Play, sends the key and plays on, for at most `limit` cells.
Run Judge(const std::string& disc, const Route& route, Key key, std::size_t limit = 100);

/// True when the disc ended by itself, and only once its last title had played to its last chapter.
bool EndsAfterLastTitle(const std::string& disc, const Run& run);

}  // namespace dvdnav_judge
