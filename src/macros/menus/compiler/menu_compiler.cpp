/*
 * Holds what a compile works on: the compiler's own copies of the program chain and menu editors,
 * and a session opened from that menu copy. Construction, copying, assignment and destruction keep
 * the session from outliving the menu it reads. The remaining functions find the segment that
 * plays the menu and supply the stream for its highlights.
 */
#include "macros/menus/compiler/menu_compiler.h"

#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "core/util/path_strings.h"
#include "model/menus/model/menu_editor.h"
#include "model/project/pgc/pgc_editor.h"
#include "model/project/session_files/sf_editor.h"
#include "sessions/basic_session_file_mgr.h"
#include "sessions/dvd_session.h"

namespace Deduva {
namespace {

// Null stays null, so a default-constructed compiler can be copied too.
template <class T>
std::unique_ptr<T> CopyOf(const std::unique_ptr<T>& source) {
    return source ? std::make_unique<T>(*source) : nullptr;
}

std::unique_ptr<BasicSessionFileMgr> OpenMenuSession(const std::unique_ptr<MenuCore::MenuEditor>& menu) {
    return menu ? std::make_unique<BasicSessionFileMgr>(menu->GetParent(), 0) : nullptr;
}

}  // namespace

MenuCompiler::MenuCompiler() = default;

// The session is opened from the member copy, not the argument, which relies on menu_ being
// declared before session_.
MenuCompiler::MenuCompiler(const PGCEditor& pgc, const MenuCore::MenuEditor& menu)
    : pgc_(std::make_unique<PGCEditor>(pgc)),
      menu_(std::make_unique<MenuCore::MenuEditor>(menu)),
      session_(OpenMenuSession(menu_)) {}

MenuCompiler::MenuCompiler(const MenuCompiler& other)
    : pgc_(CopyOf(other.pgc_)), menu_(CopyOf(other.menu_)), session_(OpenMenuSession(menu_)) {}

MenuCompiler& MenuCompiler::operator=(const MenuCompiler& other) {
    if (this == &other) return *this;
    // Everything that can throw, such as opening the session, happens in this copy, so a failure
    // leaves the target unchanged.
    MenuCompiler copy(other);
    // The old session is replaced while its menu still exists. Moving the pointers leaves the new
    // menu at its address, so the new session still reads a live one.
    session_ = std::move(copy.session_);
    menu_ = std::move(copy.menu_);
    pgc_ = std::move(copy.pgc_);
    return *this;
}

// The session goes first: it reads the menu.
MenuCompiler::~MenuCompiler() {
    session_.reset();
    menu_.reset();
    pgc_.reset();
}

SegmentEditor MenuCompiler::FindMenuSegment(ETrackType type) const {
    if (!pgc_ || !menu_) QK_X::Throw(msg::kNotInitialized, "no menu to compile");
    const TrackEditor track = pgc_->GetFirstTrackOfType(type);
    if (!track.IsValid()) QK_X::Throw(msg::kNotInitialized, "the menu's program chain lacks a track");

    // Segments refer to a menu by the name of its session-file entry, so that is what is compared;
    // the first match wins.
    const std::string entry = menu_->GetParent().Name();
    for (const SegmentEditor& segment : track.GetSegmentArray()) {
        if (segment.GetSegmentStreamRef().GetSFRef() == entry) return segment;
    }
    return {};
}

DVDStream MenuCompiler::GetHighlightStream(BasicSessionFileMgr& session, std::uint32_t stream_id,
                                           const PGCEditor& pgc, const MenuCore::MenuEditor& menu) {
    const DVDSession& contents = session.GetSession();
    DVDStream stream;
    if (contents.HasStream(stream_id)) {
        // This leaves the caller's manager set to the stream; the other branch does not change its
        // selection.
        session.SetStream(stream_id);
        stream = session.GetStream();
    } else {
        stream = contents.NewStream(Stream::eStreamFileType::Embedded, Stream::eStreamClassHLI);
    }
    // The names come from the project file; made safe, they cannot lead the file out of the menus folder.
    stream.SetName("HLI_" + MakeSafeFileName(pgc.Name()) + "_" + MakeSafeFileName(menu.GetParent().Name()) +
                   "1.hli");
    return stream;
}

}  // namespace Deduva
