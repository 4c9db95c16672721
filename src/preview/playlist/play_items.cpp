/*
 * Builds the play item of a cell and handles ownership of the objects its pieces carry. An Add
 * call makes a StreamPiece for a time range, gives it its own copy of any compiler or session
 * passed in, and puts it at the end of the list for its kind. Copying a piece or a whole item
 * duplicates those objects too, so two items share no compiler or session through their pieces.
 * Pieces stay in call order, since nothing here sorts them.
 */
#include "preview/playlist/play_items.h"

#include "core/errors/qk_x.h"
#include "macros/menus/compiler/menu_compiler.h"
#include "model/project/pgc/pgc_editor.h"
#include "sessions/basic_session_file_mgr.h"

// Defined here because the header just forward-declares the menu compiler, and delete needs the
// complete type to run its destructor.
void MenuCompilerDeleter::operator()(Deduva::MenuCompiler* compiler) const { delete compiler; }

OwnedMenuCompiler CopyMenuCompiler(const Deduva::MenuCompiler& compiler) {
    return OwnedMenuCompiler(new Deduva::MenuCompiler(compiler));
}

namespace {

// Null stays null, so a copied piece has the same owners set as its source. Menu compilers go
// through CopyMenuCompiler instead, because make_unique would return a pointer with the default
// deleter.
template <typename T>
std::unique_ptr<T> CopyOf(const std::unique_ptr<T>& owned) {
    return owned ? std::make_unique<T>(*owned) : nullptr;
}

}  // namespace

namespace Compositor {

// Takes its own copy of the program chain, so later edits to the caller's editor don't reach the
// preview.
TimelinePreviewCompiler::TimelinePreviewCompiler(const PGCEditor& pgc, std::int32_t cell, double start,
                                                 double end)
    : pgc_(std::make_unique<PGCEditor>(pgc)), start_(start), end_(end), cell_(cell) {}

// pgc_ is dereferenced without a test: both constructors fill it, and the class has no move that
// could empty it.
TimelinePreviewCompiler::TimelinePreviewCompiler(const TimelinePreviewCompiler& other)
    : pgc_(std::make_unique<PGCEditor>(*other.pgc_)),
      start_(other.start_),
      end_(other.end_),
      cell_(other.cell_) {}

TimelinePreviewCompiler::~TimelinePreviewCompiler() = default;

}  // namespace Compositor

namespace PreviewCompiler {

SlideshowCompiler::SlideshowCompiler(const PGCEditor& pgc, std::int32_t cell, double start, double end,
                                     bool still_after_each_vobu)
    : pgc_(std::make_unique<PGCEditor>(pgc)),
      start_(start),
      end_(end),
      cell_(cell),
      still_after_each_vobu_(still_after_each_vobu) {}

SlideshowCompiler::SlideshowCompiler(const SlideshowCompiler& other)
    : pgc_(std::make_unique<PGCEditor>(*other.pgc_)),
      start_(other.start_),
      end_(other.end_),
      cell_(other.cell_),
      still_after_each_vobu_(other.still_after_each_vobu_) {}

// Out of line because destroying pgc_ needs the complete PGCEditor, which the header doesn't
// include.
SlideshowCompiler::~SlideshowCompiler() = default;

}  // namespace PreviewCompiler

StreamPiece::StreamPiece() = default;

// Leaves the compilers, session and data empty; the Add methods fill in the one that fits
// afterwards.
StreamPiece::StreamPiece(std::string path_, double start_, double end_, Stream::eStreamClassType class_type_,
                         std::int64_t byte_start_, std::int64_t byte_end_, bool loop_)
    : path(std::move(path_)),
      start(start_),
      end(end_),
      class_type(class_type_),
      byte_start(byte_start_),
      byte_end(byte_end_),
      loop(loop_) {}

// Written by hand because the unique_ptr members can't be copied. A new field must be added both
// here and in the assignment below, or copies silently lose it. The class declares no move
// constructor, so push_back(std::move(piece)) also lands here.
StreamPiece::StreamPiece(const StreamPiece& other)
    : path(other.path),
      start(other.start),
      end(other.end),
      class_type(other.class_type),
      byte_start(other.byte_start),
      byte_end(other.byte_end),
      data(other.data),
      menu_compiler(other.menu_compiler ? CopyMenuCompiler(*other.menu_compiler) : nullptr),
      menu_colours(other.menu_colours),
      menu_contrasts(other.menu_contrasts),
      slideshow_compiler(CopyOf(other.slideshow_compiler)),
      timeline_compiler(CopyOf(other.timeline_compiler)),
      session(CopyOf(other.session)),
      loop(other.loop) {}

StreamPiece& StreamPiece::operator=(const StreamPiece& other) {
    if (this != &other) {
        // All copying happens before this piece is touched, so an exception here leaves it as it
        // was. The moves below then release the old owned objects.
        StreamPiece copy(other);
        path = std::move(copy.path);
        start = copy.start;
        end = copy.end;
        class_type = copy.class_type;
        byte_start = copy.byte_start;
        byte_end = copy.byte_end;
        data = std::move(copy.data);
        menu_compiler = std::move(copy.menu_compiler);
        menu_colours = copy.menu_colours;
        menu_contrasts = copy.menu_contrasts;
        slideshow_compiler = std::move(copy.slideshow_compiler);
        timeline_compiler = std::move(copy.timeline_compiler);
        session = std::move(copy.session);
        loop = copy.loop;
    }
    return *this;
}

StreamPiece::~StreamPiece() = default;

SimCellPlayInfo::SimCellPlayInfo() = default;
SimCellPlayInfo::SimCellPlayInfo(const SimCellPlayInfo& other) = default;
SimCellPlayInfo& SimCellPlayInfo::operator=(const SimCellPlayInfo& other) = default;
SimCellPlayInfo::SimCellPlayInfo(SimCellPlayInfo&& other) noexcept = default;
SimCellPlayInfo& SimCellPlayInfo::operator=(SimCellPlayInfo&& other) noexcept = default;
SimCellPlayInfo::~SimCellPlayInfo() = default;

void SimCellPlayInfo::AddVideoPiece(const std::string& path, double start, double end,
                                    Stream::eStreamClassType class_type, const BasicSessionFileMgr* session,
                                    bool loop) {
    StreamPiece piece(path, start, end, class_type, 0, 0, loop);
    // A null session leaves the piece with its path alone.
    if (session) piece.session = std::make_unique<BasicSessionFileMgr>(*session);
    video_pieces.push_back(std::move(piece));
}

// Menu, slideshow and timeline pieces share the same class type and an empty path, so what tells
// them apart is which compiler pointer is set.
void SimCellPlayInfo::AddMenuVideoPiece(const Deduva::MenuCompiler& compiler, double start, double end) {
    StreamPiece piece({}, start, end, Stream::eStreamClassStillMPEG);
    piece.menu_compiler = CopyMenuCompiler(compiler);
    video_pieces.push_back(std::move(piece));
}

void SimCellPlayInfo::AddSlideshowPiece(const PreviewCompiler::SlideshowCompiler& compiler, double start,
                                        double end) {
    StreamPiece piece({}, start, end, Stream::eStreamClassStillMPEG);
    piece.slideshow_compiler = std::make_unique<PreviewCompiler::SlideshowCompiler>(compiler);
    video_pieces.push_back(std::move(piece));
}

void SimCellPlayInfo::AddTimelinePiece(const Compositor::TimelinePreviewCompiler& compiler, double start,
                                       double end) {
    StreamPiece piece({}, start, end, Stream::eStreamClassStillMPEG);
    piece.timeline_compiler = std::make_unique<Compositor::TimelinePreviewCompiler>(compiler);
    video_pieces.push_back(std::move(piece));
}

void SimCellPlayInfo::AddAudioPiece(const std::string& path, double start, double end,
                                    Stream::eStreamClassType class_type) {
    audio_pieces.emplace_back(path, start, end, class_type);
}

// The piece's menu_colours and menu_contrasts stay 0 here; a caller that has them must set them on
// the queued piece.
void SimCellPlayInfo::AddMenuSubpicturePiece(const Deduva::MenuCompiler& compiler, double start, double end) {
    StreamPiece piece({}, start, end, Stream::eStreamClassSPU);
    piece.menu_compiler = CopyMenuCompiler(compiler);
    subpicture_pieces.push_back(std::move(piece));
}

void SimCellPlayInfo::AddSubpicturePiece(const BasicSessionFileMgr& session, double start, double end) {
    StreamPiece piece({}, start, end, Stream::eStreamClassSPU);
    piece.session = std::make_unique<BasicSessionFileMgr>(session);
    subpicture_pieces.push_back(std::move(piece));
}

void SimCellPlayInfo::AddHighlightPiece(double start, double end, std::vector<std::uint8_t> record) {
    StreamPiece piece({}, start, end, Stream::eStreamClassHLI);
    piece.data = std::move(record);
    highlight_pieces.push_back(std::move(piece));
}

void SimCellPlayInfo::AppendVideoPieces(const StreamPieces& pieces) {
    // Copies the pieces, leaving the caller's list intact.
    video_pieces.insert(video_pieces.end(), pieces.begin(), pieces.end());
}

void SimCellPlayInfo::AppendAudioPieces(const StreamPieces& pieces) {
    audio_pieces.insert(audio_pieces.end(), pieces.begin(), pieces.end());
}

// The format belongs to the item, not to a piece: a second call adds its pieces but replaces the
// values. After calls with 2 and then 6 channels, audio_channels is 6 for both sets of pieces.
void SimCellPlayInfo::SetAudioFormat(std::uint32_t channels, std::uint32_t sample_size, double sample_rate,
                                     const StreamPieces& pieces) {
    audio_channels = channels;
    audio_sample_size = sample_size;
    audio_sample_rate = sample_rate;
    AppendAudioPieces(pieces);
}
