#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/util/geometry.h"
#include "pixmap/win_pixmap_utils.h"
#include "schema/deduva/segment.h"
#include "schema/e_track_type.h"

class BasicSessionFileMgr;
class DVDStream;
class PGCEditor;
class PIPixmap;
class SegmentEditor;
class WinPIPixmap;

namespace MenuCore {
class CollectedButtons;
class MenuEditor;
}  // namespace MenuCore

namespace Stream {
class HLIEditor;
}

namespace Deduva {

/// Turns one menu program chain into what a DVD (or Video CD) menu plays, and records it in the streams of
/// the menu's own session: the background as an MPEG still (stream 1), the buttons' overlay as a four-colour
/// subpicture (stream 2, and for a 16:9 menu its letterbox twin, stream 4), and the highlight information
/// (stream 3), which says where the buttons are, how they look when selected or activated, where the arrow
/// keys lead and for how long the highlights hold, with the commands that its highlight segment runs for each
/// button. Their files go into the project's menus folder.
///
/// Times are seconds of the program chain. It draws with the process-wide compiler compositor, and the button
/// routing that it applies is process-wide too, so two menus are not drawn at the same time: only their
/// pictures are encoded beside the drawing of the next, between `Start` and `Finish`.
class MenuCompiler {
public:
    /// How the buttons are placed for the display.
    enum class DisplayMode : std::uint32_t {
        Frame = 0,      ///< One group in frame rows: a 4:3 menu.
        Letterbox = 1,  ///< One group in letterbox rows, as a preview shows a 16:9 menu.
        Both = 2,       ///< Group 1 in frame rows, group 2 in letterbox rows: a 16:9 menu.
        Choose = 3,     ///< For a preview: `Letterbox` for a 16:9 menu, otherwise `Frame`.
    };
    /// How a menu's persistence time sets the highlights' times.
    enum class TimingMode : std::uint32_t {
        MoveSegments = 1,  ///< Moves the highlight and subpicture segments, and leaves the times unset.
        SetTimes = 2,      ///< Sets the times of the highlights.
    };

    static constexpr std::uint32_t kMaxButtons = 36;
    static constexpr std::uint32_t kMaxButtonsInTwoGroups = 18;
    static constexpr std::uint32_t kHighlightStreamID = 3;
    /// The colours that `GetSubpictureColorList` knows: those of the subpicture's four pixel kinds.
    static constexpr std::uint32_t kSubpictureColorList = 0;

    MenuCompiler();
    /// Opens the menu's session.
    MenuCompiler(const PGCEditor& pgc, const MenuCore::MenuEditor& menu);
    MenuCompiler(const MenuCompiler& other);
    MenuCompiler& operator=(const MenuCompiler& other);
    virtual ~MenuCompiler();

    struct StillEncoding;
    struct SubpictureEncoding;
    using Subpictures = std::vector<std::shared_ptr<SubpictureEncoding>>;
    /// A compile that `Start` began and `Finish` ends, whose still is encoded, and whose subpictures are
    /// reduced to their four colours, meanwhile on threads of their own. Let go unfinished, it waits for
    /// them, and the menu stays half compiled.
    class Started {
    public:
        Started();
        Started(Started&& other) noexcept;
        Started& operator=(Started&& other) noexcept;
        ~Started();

    private:
        friend class MenuCompiler;
        Started(std::unique_ptr<StillEncoding> still, Subpictures subpictures);

        std::unique_ptr<StillEncoding> still_;
        Subpictures subpictures_;
    };

    /// Compiles the still, the subpicture and the highlight, and a Video CD menu's second still, then saves
    /// the menu's session. A program chain without a video, subpicture or highlight track, or a process
    /// without a compositor manager, throws -19001 "Not Initialized" before anything is written.
    void Compile() const;
    /// `Compile` in two: `Start` draws the still and the subpictures and starts their encodings; `Finish`
    /// waits for them, stores them, compiles the rest and saves the session. Between the two other menus
    /// may be started and finished, for each draws on the calling thread and the encodings read only their
    /// own pictures. An error of the still comes first, from whichever of the two meets it.
    Started Start() const;
    void Finish(Started& started) const;

    /// Draws the menu's video layer at 720 pixels by the project's lines into `destination`, allocated at
    /// `depth`; with `top_row_first` a plain pixmap stores its top row first.
    void RenderBackground(PIPixmap& destination, bool top_row_first, short depth) const;
    /// Encodes the background into stream 1, finest quality first, until its file is under the disc's limit
    /// for a still; a compiled motion menu keeps the video it has. Returns the stream.
    DVDStream CompileStill() const;
    /// The full-resolution still of a Video CD menu, stream 4.
    DVDStream CompileSecondStill() const;

    /// Encodes the subpicture layer into stream 2, and for a 16:9 menu its letterbox twin into stream 4 on a
    /// subpicture track of its own. Returns stream 2.
    /// The template's own colours go with it: before it draws, the colours of the shapes that its layers
    /// draw, reduced to three, become the palette's colours of the pattern and emphasis pixels, for the
    /// subpicture and for its highlights, and the contrasts of the highlights follow their opacity.
    DVDStream CompileSubpicture() const;
    /// Draws the menu's subpicture layer into `destination` as pixel values 0 to 3; with `letterbox`,
    /// squeezed into the middle three quarters of its rows as a 4:3 screen shows a 16:9 picture.
    void RenderSubpicture(WinPIPixmap& destination, bool letterbox) const;
    /// Maps a 32-bit drawing onto the four subpicture colours; what is less than half opaque becomes white,
    /// the background's colour.
    void ReduceSubpictureColors(PIPixmap& source, PIPixmap& destination) const;
    /// Replaces `list` with the colours of `kind`: for `kSubpictureColorList` white, then the palette colours
    /// of the subpicture's pattern and emphasis pixels. Another kind throws QK_X code 1.
    void GetSubpictureColorList(std::uint32_t kind, PaletteList& list) const;
    /// How long the subpicture holds, as `GetHighlightDuration` tells; 0.0 without a subpicture segment.
    double GetSubpictureDuration() const;

    /// The segment of the first track of that type that plays the menu; invalid when none does. Throws
    /// -19001 "Not Initialized" when the program chain has no track of the type.
    SegmentEditor FindMenuSegment(ETrackType type) const;

    /// Builds the highlight information into stream 3, its parameters and its file, and the highlight
    /// segment's button actions. A menu without buttons leaves an existing stream 3 without any, and its
    /// segment without actions.
    void CompileHighlight() const;

    /// Fills `highlight`, and with `rebuild_actions` the highlight segment's button actions, which `actions`
    /// receives when it is given. True when it set the times of the highlights. With `use_persistence` the
    /// menu's persistence time decides how long the highlights hold.
    bool BuildHighlight(const Stream::HLIEditor& highlight, bool rebuild_actions, ButtonActionArray* actions,
                        DisplayMode mode, bool use_persistence, TimingMode timing) const;
    /// Appends a button for each of the menu's buttons, at most 36, or 18 in two groups.
    void BuildButtons(const Stream::HLIEditor& highlight, bool ntsc, DisplayMode mode) const;
    void SetButtonColors(const Stream::HLIEditor& highlight) const;
    /// Appends an action for each button: its item's name and a copy of its commands.
    void BuildButtonActions(const ButtonActionArray& actions) const;

    /// The number that the named item has among the menu's buttons; 0 for an empty name, and for an item
    /// that is no button.
    static std::uint32_t GetButtonNumber(const MenuCore::MenuEditor& menu, const std::string& item_name);
    /// The segment's play time, or -1.0 when it lasts to the end of a program whose cell holds its picture
    /// for a while: the menu waits there.
    static double GetHighlightDuration(const SegmentEditor& segment);
    /// Stream `stream_id` of the manager's session, made when the session lacks it, and named for the menu.
    static DVDStream GetHighlightStream(BasicSessionFileMgr& session, std::uint32_t stream_id,
                                        const PGCEditor& pgc, const MenuCore::MenuEditor& menu);

    /// Fills `highlight` for a preview, without rebuilding the button actions.
    static bool MakeHighlight(const PGCEditor& pgc, const MenuCore::MenuEditor& menu,
                              const Stream::HLIEditor& highlight, ButtonActionArray* actions,
                              DisplayMode mode, bool use_persistence, TimingMode timing);

private:
    struct DrawnSubpicture;
    /// Draws the background and starts scaling and encoding it on a thread of its own; none for a compiled
    /// motion menu, which keeps its video.
    std::unique_ptr<StillEncoding> StartStill() const;
    /// Waits for the still's file, which the stream then takes. An error of the encoding is thrown here.
    DVDStream FinishStill(StillEncoding& still) const;
    /// How `picture` is encoded for the stream, and the narrower picture that a Video CD encodes.
    std::unique_ptr<StillEncoding> PrepareStill(const DVDStream& stream, PiSize picture, bool second) const;
    DVDStream EncodeStill(const DVDStream& stream, PIPixmap& picture, bool second) const;
    void EncodeSubpicture(const DVDStream& stream, WinPIPixmap& picture) const;
    /// Draws the subpicture, and a 16:9 menu's letterbox twin, and starts reducing them to four colours.
    Subpictures StartSubpictures() const;
    /// Waits for each subpicture in turn and encodes it into its stream.
    void FinishSubpictures(const Subpictures& started) const;
    /// The subpicture layer drawn at the size of `destination`, with the colours it is reduced to.
    DrawnSubpicture DrawSubpicture(const WinPIPixmap& destination) const;
    void ColorsToReduceTo(PaletteList& mapped_onto, PaletteList& shown) const;
    void TakeTemplateColors() const;
    void AddLetterboxTrack() const;
    void MoveSubpicturesToLoopPoint() const;
    void CompileVideoCDSecondStill() const;
    void BuildButtons(const Stream::HLIEditor& highlight, bool ntsc, DisplayMode mode,
                      const MenuCore::CollectedButtons& buttons) const;
    bool SetHighlightTimes(const Stream::HLIEditor& highlight, const SegmentEditor& segment,
                           bool use_persistence, TimingMode timing) const;
    double GetPersistenceTime(double highlight_duration) const;
    void ClearHighlight(const Stream::HLIEditor& highlight) const;
    void StoreHighlight(const DVDStream& stream, const Stream::HLIEditor& highlight) const;

    std::unique_ptr<PGCEditor> pgc_;
    std::unique_ptr<MenuCore::MenuEditor> menu_;
    std::unique_ptr<BasicSessionFileMgr> session_;
};

/// Replaces the button actions of one menu's highlight segment without building highlight information.
void UpdateMenuButtonActions(const PGCEditor& pgc, const MenuCore::MenuEditor& menu,
                             const ButtonActionArray& actions);

}  // namespace Deduva
