#pragma once

#include <array>
#include <cstdint>
#include <vector>

// The registers of the one navigation machine that is current, and its resume point. They belong to the
// process, as a player's registers belong to the player: one preview runs at a time.

/// The system parameters SPRM0 to SPRM23. SPRM24 to SPRM31 read as 0 and are never written.
class CSystemParameters {
public:
    static constexpr std::uint32_t kCount = 24;

    /// The registers by the number that commands give them.
    enum Number : std::uint32_t {
        kMenuLanguage = 0,
        kAudioStream = 1,
        kSubpictureStream = 2,  ///< With 64 set while the subpicture shows.
        kAngle = 3,
        kTitle = 4,
        kTitleSetTitle = 5,
        kTitlePgc = 6,
        kPartOfTitle = 7,
        kHighlightedButton = 8,  ///< The button's number times 1024.
        kNavigationTimer = 9,
        kTimerPgc = 10,
        kKaraokeMix = 11,
        kParentalCountry = 12,
        kParentalLevel = 13,
        kPlayerVideo = 14,
        kPlayerAudio = 15,
        kAudioLanguage = 16,
        kAudioLanguageExtension = 17,
        kSubpictureLanguage = 18,
        kSubpictureLanguageExtension = 19,
        kRegion = 20,
    };

    /// What the stream registers hold for no audio stream, for no subpicture stream or the forced one, and
    /// the flag of SPRM2 that is set while the subpicture shows.
    static constexpr std::uint16_t kNoAudio = 15;
    static constexpr std::uint16_t kNoSubpicture = 62;
    static constexpr std::uint16_t kForcedSubpicture = 63;
    static constexpr std::uint16_t kSubpictureShown = 64;

    static CSystemParameters& Instance();

    std::uint16_t Get(std::uint32_t n) const { return n < kCount ? registers_[n].value : 0; }

    // The registers by name.
    std::uint16_t MenuLanguage() const { return Get(kMenuLanguage); }
    /// The audio stream that plays, from 0; 15 for none.
    std::uint16_t AudioStream() const { return Get(kAudioStream); }
    /// The subpicture stream that is chosen, with its display flag.
    std::uint16_t SubpictureSelection() const { return Get(kSubpictureStream); }
    /// The subpicture stream that is chosen, from 0; 62 for none.
    std::uint16_t SubpictureStream() const { return Get(kSubpictureStream) & 63; }
    std::uint16_t Angle() const { return Get(kAngle); }
    std::uint16_t Title() const { return Get(kTitle); }
    std::uint16_t TitleSetTitle() const { return Get(kTitleSetTitle); }
    std::uint16_t TitlePgc() const { return Get(kTitlePgc); }
    std::uint16_t PartOfTitle() const { return Get(kPartOfTitle); }
    /// The button that is highlighted, from 1.
    std::uint16_t HighlightedButton() const { return Get(kHighlightedButton) >> 10; }
    std::uint16_t NavigationTimer() const { return Get(kNavigationTimer); }
    std::uint16_t ParentalCountry() const { return Get(kParentalCountry); }
    std::uint16_t ParentalLevel() const { return Get(kParentalLevel); }
    /// The display's aspect in bits 10 and 11, and the display mode in bits 8 and 9.
    std::uint16_t PlayerVideo() const { return Get(kPlayerVideo); }
    /// How the player shows a wide picture on a 4:3 display: 0 as it is, 1 pan-scan, 2 letterboxed.
    std::uint16_t DisplayMode() const { return (Get(kPlayerVideo) >> 8) & 3; }

    /// SPRM8 moves the highlight when `notify` is set; SPRM9 starts the navigation timer, or stops it at 0.
    void Set(std::uint32_t n, std::uint16_t value, bool notify);
    /// The values that the current machine's preferences give a player that has just been switched on.
    void Reset();
    /// Counts down the navigation timer, then has the machine follow what any write has changed.
    void Periodic(bool second_passed);

    bool IsTimerRunning() const { return timer_running_; }
    void SetTimerRunning(bool running) { timer_running_ = running; }
    /// SetTmpPML has changed the parental level since the reset.
    void MarkTemporaryParentalLevel() { temporary_parental_level_ = true; }
    bool HasTemporaryParentalLevel() const { return temporary_parental_level_; }
    std::uint32_t GetChangeCounter() const { return change_counter_; }

private:
    struct Register {
        std::uint16_t value = 0;
        bool changed = false;
    };

    void Flush();

    bool any_changed_ = false;
    bool temporary_parental_level_ = false;
    bool timer_running_ = false;
    std::array<Register, kCount> registers_{};
    std::uint32_t change_counter_ = 0;
};

/// The general parameters GPRM0 to GPRM15, each a plain register or a counter of seconds.
class CGeneralParameters {
public:
    static constexpr std::uint32_t kCount = 16;

    static CGeneralParameters& Instance();

    /// Both throw `DVDCommand_error` "Illegal GPRM Index" beyond GPRM15.
    std::uint16_t Get(std::uint32_t n) const;
    void Set(std::uint32_t n, std::uint16_t value);
    void SetCounterMode(std::uint32_t n, bool counter);
    bool IsCounter(std::uint32_t n) const;
    /// All 0, all in register mode.
    void Reset();
    void AllToRegisterMode();
    /// Each counter rises by one.
    void OneSecond();
    void ClearChangeFlags();
    std::uint32_t GetChangeCounter() const { return change_counter_; }

private:
    struct Register {
        std::uint16_t value = 0;
        bool counter = false;
        bool changed = false;
    };

    std::uint32_t Checked(std::uint32_t n) const;

    std::array<Register, kCount> registers_{};
    bool any_changed_ = false;
    std::uint32_t change_counter_ = 0;
};

/// Where a title resumes once the menu that a call reached is done.
struct ResumePoint {
    std::uint32_t cell = 0;
    std::array<std::uint32_t, 4> play_position{};  ///< Within that cell; 0 when saved for a given cell.
    std::uint16_t program_play_mode = 0;
    std::uint16_t programs_to_play = 0;
    std::vector<std::uint8_t> planned_programs;
    std::uint8_t vtsn = 0;
    std::uint8_t ttn = 0;
    std::uint8_t vts_ttn = 0;
    std::uint16_t tt_pgcn = 0;
    std::uint16_t pttn = 0;
    std::uint32_t button = 0;  ///< SPRM8's value.
};

class CResumeInfo {
public:
    static CResumeInfo& Instance();

    bool IsValid() const { return valid_; }
    /// With cell 0, at the current cell and position of the current machine; else at the start of `cell`.
    void Save(std::uint32_t cell);
    void Clear();
    /// Copies the point out, and clears it with `clear`.
    void Take(ResumePoint& out, bool clear);

private:
    bool valid_ = false;
    ResumePoint point_;
};

/// The code of DVD-Video for a row of the language table of the preferences; "--" beyond the table.
std::uint16_t LanguageCodeOfIndex(std::uint32_t index);
