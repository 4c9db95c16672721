/*
 * Derives the role of a menu artwork layer from its name, and gives access to a stream's frame
 * size and owner. The role tests build on three small matchers for a prefix, a strict prefix and a
 * last letter. Roles can overlap, since an overlay-and-highlight layer counts as both an overlay
 * layer and a highlight layer. Nothing is stored, so renaming a layer changes its role at once.
 */
#include "model/streams/session/stream_info_editor.h"

#include <algorithm>

#include "core/util/ascii.h"
#include "core/util/string_utils.h"
#include "model/streams/session/bare_array.h"
#include "model/streams/session/stream_file_editor.h"

namespace Stream {
namespace {

using StringUtils::EqualNoCase;

const EditorPrototypes<StreamInfoEditor, StreamInfoArray> kPrototypes;

constexpr std::string_view kChapter = "chapter";
// The page's heading, whose text names the disc or the title.
constexpr std::string_view kHeading = "title";
constexpr std::string_view kOverlay = "overlay";
// These must match the whole name, apart from case.
constexpr std::string_view kNavigationButtons[] = {"next j", "previous j", "root j", "goup j", "home j"};
// These need only begin the name, but the name must also end in the jump suffix: "index 2" alone
// is no button.
constexpr std::string_view kJumpButtonPrefixes[] = {"index", "folder"};

// A layer's name says what the layer is in any case, its last letter too: "chapter 1 j" is the button of
// "chapter 1 J", as "CHAPTER 1 T" is the text of "chapter 1 t".
constexpr char kJumpSuffix = 'j';
constexpr char kThumbnailSuffix = 't';
constexpr char kOverlayAndHighlightSuffix = 'j';

// A name shorter than `word` is compared whole and so fails: "chap" does not start with "chapter".
bool StartsWith(std::string_view name, std::string_view word) {
    return EqualNoCase(name.substr(0, word.size()), word);
}

// Something must follow the word: "button 1" extends "button", while "button" itself does not.
bool Extends(std::string_view name, std::string_view word) {
    return name.size() > word.size() && StartsWith(name, word);
}

bool EndsWith(std::string_view name, char letter) {
    return !name.empty() && ascii::ToLower(name.back()) == letter;
}

}  // namespace

// Meant for an info that belongs to a stream file. One in a StreamInfoArray has that array above
// it instead.
StreamFileEditor StreamInfoEditor::GetStreamFileEditor() const { return ParentAs<StreamFileEditor>(); }

// Without a frame rectangle the size is a default PiSize, and GetHSize and GetVSize report its
// members.
PiSize StreamInfoEditor::FrameSize() const {
    const RectEditor frame = FindFrameRect();
    return frame.IsValid() ? frame.GetRect().GetSize() : PiSize();
}

bool StreamInfoEditor::IsBackground() const { return EqualNoCase(GetName(), "background"); }

bool StreamInfoEditor::IsOverlay() const { return EqualNoCase(GetName(), kOverlay); }

bool StreamInfoEditor::IsButton() const {
    const std::string name = GetName();
    // Chapter names are settled here and never reach the button rules below. "chapter 3" is a
    // button because neither the thumbnail nor the overlay test claims it.
    if (StartsWith(name, kChapter)) return !IsChapterThumb() && !IsOverlayAndHighlight();

    const auto is_name = [&](std::string_view word) { return EqualNoCase(name, word); };
    const auto starts_name = [&](std::string_view word) { return StartsWith(name, word); };
    return Extends(name, "button") || std::ranges::any_of(kNavigationButtons, is_name) ||
           (EndsWith(name, kJumpSuffix) && std::ranges::any_of(kJumpButtonPrefixes, starts_name));
}

// "title" counts here but not in IsButton, so a title layer without the thumbnail suffix is
// neither.
bool StreamInfoEditor::IsChapterThumb() const {
    const std::string name = GetName();
    return (StartsWith(name, kChapter) || StartsWith(name, kHeading)) && EndsWith(name, kThumbnailSuffix);
}

bool StreamInfoEditor::IsOverlayAndHighlight() const {
    const std::string name = GetName();
    return Extends(name, "overlay and highlight") ||
           (StartsWith(name, kChapter) && EndsWith(name, kOverlayAndHighlightSuffix));
}

// The bare name "overlay" fails here and is left to IsOverlay; "overlay 2" passes.
bool StreamInfoEditor::IsOverlayLayer() const {
    return Extends(GetName(), kOverlay) || IsOverlayAndHighlight();
}

bool StreamInfoEditor::IsHighlightLayer() const {
    return Extends(GetName(), "highlight") || IsOverlayAndHighlight();
}

StreamInfoArray::StreamInfoArray(AVTreeArray* node, const AVUndo::AVUndoAccessor& undo)
    : EditorArray(BareArrayEmbryo<StreamInfoArray>(node, undo)) {}

// The ID is stored as given, with no check for another info that has it.
StreamInfoEditor StreamInfoArray::AddStreamInfo(std::uint32_t unique_id) const {
    const StreamInfoEditor info = Append();
    info.SetUniqueID(unique_id);
    return info;
}

}  // namespace Stream
