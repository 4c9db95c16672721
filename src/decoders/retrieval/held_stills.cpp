/*
 * Lends out decoder sets and keeps fitted pictures, in two lists under one mutex, both with the
 * most lately used in front. `Borrow` takes a set out of its list and `GiveBack` puts it in again,
 * so a set is found later only if it was given back. `HoldFitted` files a picture with its file's
 * version, which `CopyFitted` compares with the present one before it copies the picture out.
 */
#include "decoders/retrieval/held_stills.h"

#include <algorithm>
#include <iterator>
#include <optional>

#include "decoders/av_decoders.h"
#include "decoders/decoders_maker.h"
#include "decoders/front/stream_frames.h"
#include "decoders/retrieval/held_frames.h"
#include "pixmap/win_pixmap.h"
#include "platform/file_system.h"
#include "sessions/estreams/dvd_stream.h"

namespace ZREditorMacros {

struct HeldStills::Fitted {
    std::string path;
    platform::FileVersion stamp;
    double time = 0;
    Fit fit;
    WinPIPixmap picture;

    // The stamp is left out, so that a picture of an older version is still found, and then
    // replaced or dropped. Times must be exactly equal, even within one frame.
    bool Fits(const std::string& other, double at, Fit how) const {
        return path == other && time == at && fit == how;
    }
};

// Defined here, where `Fitted` is complete, as destroying the list of them requires.
HeldStills::HeldStills() = default;
HeldStills::~HeldStills() = default;

bool HeldStills::Holds(const DVDStream& stream) {
    return stream.IsVideo() && !stream.IsMotionVideo() && !AVDecoderUtilities::DecodesInSoftware(stream);
}

std::unique_ptr<CAVDecoders> HeldStills::Borrow(const DVDStream& stream) {
    if (Holds(stream)) {
        const std::lock_guard hold(lock_);
        const auto found =
            std::ranges::find(held_, stream.GetFilePath(), [](const auto& set) { return set.first; });
        if (found != held_.end()) {
            std::unique_ptr<CAVDecoders> lent = std::move(found->second);
            held_.erase(found);
            return lent;
        }
    }
    return MakeDecoders();
}

void HeldStills::GiveBack(const DVDStream& stream, std::unique_ptr<CAVDecoders> decoders) {
    if (!decoders || !Holds(stream)) return;
    // Declared before the lock and so destroyed after its release: destroying a set does not hold
    // up other threads.
    std::unique_ptr<CAVDecoders> dropped;
    const std::lock_guard hold(lock_);
    const std::string& path = stream.GetFilePath();
    // A set made while another was lent for the same file is one too many.
    if (std::ranges::any_of(held_, [&](const auto& set) { return set.first == path; })) return;
    held_.emplace_front(path, std::move(decoders));
    // With the sets of files A, B, C and D given back in that order, E makes five and A goes.
    if (held_.size() > kMostFiles) {
        dropped = std::move(held_.back().second);
        held_.pop_back();
    }
}

void HeldStills::HoldFitted(const DVDStream& stream, double time, Fit fit, const PIPixmap& fitted) {
    const std::string& path = stream.GetFilePath();
    const std::optional<platform::FileVersion> stamp = platform::GetFileVersion(path);
    if (!stamp) return;
    // Filled in a list of its own, so that a node is moved under the lock and no pixels are copied
    // there.
    std::list<Fitted> made(1);
    Fitted& copy = made.front();
    copy.path = path;
    copy.stamp = *stamp;
    copy.time = time;
    copy.fit = fit;
    if (!DuplicatePicture(fitted, copy.picture)) return;
    std::list<Fitted> dropped;
    const std::lock_guard hold(lock_);
    for (auto held = fitted_.begin(); held != fitted_.end(); ++held) {
        if (held->Fits(path, time, fit)) {
            dropped.splice(dropped.end(), fitted_, held);
            // The splice has moved `held` into `dropped`, so the loop must not step on from it. No
            // second match exists, as each hold removes the one before.
            break;
        }
    }
    fitted_.splice(fitted_.begin(), made);
    if (fitted_.size() > kMostFiles) dropped.splice(dropped.end(), fitted_, std::prev(fitted_.end()));
}

bool HeldStills::CopyFitted(const DVDStream& stream, double time, Fit fit, PIPixmap& into) {
    const std::string& path = stream.GetFilePath();
    const std::optional<platform::FileVersion> stamp = platform::GetFileVersion(path);
    std::list<Fitted> dropped;
    const std::lock_guard hold(lock_);
    const auto found =
        std::ranges::find_if(fitted_, [&](const Fitted& held) { return held.Fits(path, time, fit); });
    if (found == fitted_.end()) return false;
    // A file whose version cannot be read counts as changed.
    if (!stamp || found->stamp != *stamp) {
        dropped.splice(dropped.end(), fitted_, found);
        return false;
    }
    fitted_.splice(fitted_.begin(), fitted_, found);
    return DuplicatePicture(found->picture, into);
}

std::size_t HeldStills::CountFitted() const {
    const std::lock_guard hold(lock_);
    return fitted_.size();
}

void HeldStills::Clear() {
    // Sets on loan are not in the list, so they outlast this and can be held again when given
    // back.
    std::list<std::pair<std::string, std::unique_ptr<CAVDecoders>>> dropped;
    std::list<Fitted> dropped_fitted;
    const std::lock_guard hold(lock_);
    dropped.swap(held_);
    dropped_fitted.swap(fitted_);
}

std::size_t HeldStills::Count() const {
    const std::lock_guard hold(lock_);
    return held_.size();
}

}  // namespace ZREditorMacros
