/*
 * Answers questions about one stream of a session, writes changes to its description, finds its
 * media file and steers the opening of navigation. Objects on the same stream share one data
 * record, which the session keeps under the stream's number; it holds the editor of the
 * description, the media file once found and that file's date. The flag for open navigation
 * belongs to the single object. Setters of the name, times and file load the session before they
 * write. `Open` runs navigation before media, and `Close` takes them in the opposite order.
 */
#include "sessions/estreams/dvd_base_stream.h"

#include "core/errors/file_error.h"
#include "core/errors/qk_x.h"
#include "core/errors/session_messages.h"
#include "core/errors/stream_messages.h"
#include "core/tree/av_tree.h"
#include "core/util/fuzzy_time.h"
#include "core/util/path_strings.h"
#include "model/project/filerefs/file_ref.h"
#include "model/streams/session/frame_cache_ref_set.h"
#include "model/streams/session/session_file_editor.h"
#include "model/streams/session/stream_info_editor.h"
#include "schema/stream/chapter_point.h"
#include "sessions/dvd_base_session.h"

namespace {

// Caps the base name alone: `GetDataFilePath` adds the number and extension after the cut.
constexpr std::size_t kLongestDataFileStem = 248;  // bytes
constexpr double kChapterTolerance = 5e-6;         // seconds

// Takes the one asking bit out of the default options and keeps the rest, so that a mere check for
// the file puts no question to the user.
FileRef::Options WithoutAsking() { return FileRef::gDefaultResolveOptions & ~FileRef::kInteractive; }

// Copies the point into a plain record and, when the stream has media, puts the time of the
// presentation entry in place of the stored one. That search moves the stream's position. Without
// media the stored time stands, as there are no entries to look in.
std::optional<ChapterPointInfo> AtPresentationEntry(const Stream::ChapterPointEditor& point,
                                                    DVDBaseStream& stream) {
    if (!point.IsValid()) return std::nullopt;
    ChapterPointInfo info = {point.GetTime(), point.GetThumbnailOffset(), point.GetType()};
    // `info.time` is both the time sought and the place for the answer. The first is passed by
    // value, so writing the second cannot disturb the search. A time for which no entry is found
    // yields no chapter point.
    if (stream.HasMedia() && !stream.LocatePE(info.time, &info.time)) return std::nullopt;
    return info;
}

Stream::FrameCacheRefEditor ExistingFrameRef(const Stream::StreamFileEditor& stream_file,
                                             std::uint32_t frame) {
    // Looks the entry up without testing that it is there, unlike `SetCacheName`; hence the
    // callers' duty to ask `HasFrameCacheRef` first.
    return stream_file.GetFrameCacheRefs()[Stream::FrameCacheRefSet::MakeFrameCacheKey(frame)];
}

/// Gives the frame's entry `id` through `set`; an empty `id` clears that name, and the entry goes when it
/// keeps no name at all.
void SetCacheName(const Stream::StreamFileEditor& stream_file, std::uint32_t frame, const std::string& id,
                  void (Stream::FrameCacheRefEditor::*set)(const std::string&) const) {
    // The setter comes in as a pointer to member, so that one body keeps the same rule for both
    // names.
    const Stream::FrameCacheRefSet refs = stream_file.GetFrameCacheRefs();
    // Only a name that says something may create an entry.
    if (!id.empty()) return (refs.GetOrAddFrameRef(frame).*set)(id);
    // Plain lookup on purpose: adding here would create an entry just to clear a name it never
    // had.
    const Stream::FrameCacheRefEditor ref = refs.GetFrameRef(frame);
    if (!ref.IsValid()) return;
    (ref.*set)(id);
    // With frame name "a" and thumbnail name "b", clearing the first leaves "b" and the entry
    // stays; clearing the second as well leaves nothing, and the entry is deleted.
    if (ref.GetFrameCacheID().empty() && ref.GetThumbCacheID().empty()) refs.Delete(ref.Name());
}

}  // namespace

DVDBaseStream::DVDBaseStream(ref_ptr<DVDBaseSession> session, std::uint32_t stream_id,
                             const StreamDataMaker& maker)
    : session_(std::move(session)),
      data_(std::dynamic_pointer_cast<DVDBaseStreamData>(session_->GetStreamData(stream_id))) {
    // A record that is already there is used as it is and `maker` is not asked. The first object
    // on a stream thus settles the record's class, and `DataAs` throws for a kind that expects
    // another.
    if (data_) return;
    data_ = maker.MakeStreamData();
    // The editor is set before the session gets the record, so that the next object to find it
    // also finds its description.
    data_->SetEditor(session_->GetSessionFile().GetStreamByID(stream_id));
    session_->SetStreamData(stream_id, data_);
}

// Shares the record but leaves `navigation_open_` at its default, so the copy starts closed even
// when `other` is open.
DVDBaseStream::DVDBaseStream(const DVDBaseStream& other) : session_(other.session_), data_(other.data_) {}

DVDBaseStream::~DVDBaseStream() = default;

std::unique_ptr<DVDBaseStream> DVDBaseStream::Clone() const {
    // `make_unique` cannot reach the protected copy constructor, hence the plain `new`. A derived
    // kind has to override this, for instance through `CloneOf`, or its clone would be a bare base
    // object.
    return std::unique_ptr<DVDBaseStream>(new DVDBaseStream(*this));
}

// The session.

void DVDBaseStream::EnsureSessionLoaded() const { session_->Load(); }
void DVDBaseStream::SaveSession() const { session_->Save(); }
bool DVDBaseStream::IsWriteLocked() const { return session_->IsWriteLocked(); }
const FileSpec& DVDBaseStream::GetSessionFileSpec() const { return session_->GetSessionFileSpec(); }
const FileSpec& DVDBaseStream::GetSessionFolderSpec() const { return session_->GetFolder(); }

const SourceList* DVDBaseStream::GetSourceList() const {
    EnsureSessionLoaded();
    return session_->GetSourceList();
}

// The description.

Stream::StreamFileEditor DVDBaseStream::GetStreamFile() const { return data_->GetStreamFile(); }
Stream::StreamInfoEditor DVDBaseStream::GetStreamInfo() const { return GetStreamFile().GetStreamInfo(); }

std::uint32_t DVDBaseStream::ID() const { return GetStreamInfo().GetUniqueID(); }
std::string DVDBaseStream::Name() const { return GetStreamInfo().GetName(); }
double DVDBaseStream::StartTime() const { return GetStreamInfo().GetStartTime(); }
double DVDBaseStream::Duration() { return GetStreamInfo().GetDuration(); }
// The recorded size, whether or not overhead is asked for.
std::uint64_t DVDBaseStream::Size(bool) { return GetStreamInfo().GetSize(); }

// Can be const because it writes to the shared description and not to this object; clones of the
// stream see the new name too.
void DVDBaseStream::SetName(const std::string& name) const {
    EnsureSessionLoaded();
    GetStreamInfo().SetName(name);
}

void DVDBaseStream::SetStartTime(double time) const {
    EnsureSessionLoaded();
    GetStreamInfo().SetStartTime(time);
}

void DVDBaseStream::SetDuration(double duration) {
    EnsureSessionLoaded();
    GetStreamInfo().SetDuration(duration);
}

Stream::eStreamClassType DVDBaseStream::GetStreamClassType() const {
    return GetStreamInfo().GetStreamClassType();
}

Stream::eStreamClassType DVDBaseStream::Type() const { return Stream::StreamFamily(GetStreamClassType()); }

Stream::eStreamClassType DVDBaseStream::ExtraClassType() const {
    const Stream::eStreamClassType own = GetStreamClassType();
    const Stream::eStreamClassType extra = GetStreamInfo().GetExtraClassType();
    // The extra class counts only for video or audio whose own class is merely that of its family.
    // A class that already names a format wins over it, and so does the generic one while the
    // extra class is unknown.
    const bool generic = own == Type() && (IsVideo() || IsAudio());
    return generic && extra != Stream::eStreamClassUnknown ? extra : own;
}

Stream::eStreamFileType DVDBaseStream::FileType() const { return GetStreamInfo().GetFileType(); }
std::uint32_t DVDBaseStream::GetDecoderIDOffset() const { return GetStreamInfo().GetDecoderIDOffset(); }
bool DVDBaseStream::IsVideo() const { return IsMotionVideo() || GetStreamFile().IsStillVideo(); }
bool DVDBaseStream::IsMotionVideo() const { return GetStreamFile().IsMotionVideo(); }
bool DVDBaseStream::IsAudio() const { return GetStreamFile().IsAudio(); }
bool DVDBaseStream::IsHLI() const { return GetStreamFile().IsHLI(); }
bool DVDBaseStream::IsSPU() const { return GetStreamFile().IsSPU(); }

void DVDBaseStream::UpdateStreamInfo(const FileSpec& media) {
    // Must come first: it drops the date kept for the previous file, so that the next line records
    // the date of the new one.
    SetFile(media);
    GetStreamInfo().SetAssetModDate(static_cast<std::uint32_t>(AssetModDate()));
    // For a file that does not exist, the size recorded earlier stays.
    if (media.Exists()) GetStreamInfo().SetSize(static_cast<std::uint64_t>(media.FileSize()));
}

// A write-locked session answers false, whatever the file's date. Any difference counts, an older
// date too. The date compared is the kept one, so a file written after it was first asked for goes
// unnoticed until `SetFile` or `SetFileRef` drops that date.
bool DVDBaseStream::NeedsUpdate() {
    if (!GetStreamFile().IsValid()) QK_X::Throw(msg::kStreamNotInitialized, "no stream data available");
    if (!HasMedia() || IsWriteLocked()) return false;
    return static_cast<std::uint32_t>(AssetModDate()) != GetStreamInfo().GetAssetModDate();
}

// Returns quietly unless the date differs and the file is still long enough. Say the recorded date
// is 1000, the date now 2000 and the data end at byte 5000: a file of 6000 bytes throws, one of
// 4000 does not.
void DVDBaseStream::ThrowIfMediaRewritten() const {
    // Another date alone says nothing, since a copy has one too; with media that do not hold what they held,
    // it tells which of the two changed. The files that the engine writes itself, such as those of
    // subpictures, are no media that were added.
    const std::uint32_t recorded = GetStreamInfo().GetAssetModDate();
    // A recorded date of 0 gives nothing to compare with.
    if ((!IsMotionVideo() && !IsAudio()) || !HasMedia() || recorded == 0) return;
    // The date of now, not the one that the stream keeps from when it was first asked for.
    const FileSpec media = GetMediaFileSpec(WithoutAsking());
    if (!media.Valid() || !media.Exists() || static_cast<std::uint32_t>(media.ModifiedDate()) == recorded)
        return;
    // A file cut short is said to be so by the read that reaches its end.
    const auto parts = GetStreamFile().FindSystemStreamParts();
    // Where the stream's data end in this file: the end of the first part, which is the part that
    // `GetPartFiles` takes from the media file. Without parts, or with an end of 0, the recorded
    // size stands in.
    const std::uint64_t end =
        !parts.Empty() && parts.Front().GetTo() != 0 ? parts.Front().GetTo() : GetStreamInfo().GetSize();
    if (static_cast<std::uint64_t>(media.FileSize()) < end) return;
    // Joins the code of one message with the text of another.
    FileError error(msg::kAssetDateChanged.code, msg::kChangedSinceAdded, media);
    error.SetFamily(ErrorFamily::DVD);
    error.SetUseInternalMessage(true);
    throw error;
}

// The media file.

FileRef DVDBaseStream::GetFileRef() const { return GetStreamFile().GetFileRef(); }

void DVDBaseStream::SetFileRef(const FileRef& reference) {
    EnsureSessionLoaded();
    GetStreamFile().SetFileRef(reference);
    // The file found and its date belonged to the old reference. With both dropped, the next
    // `GetMediaFileSpec` resolves the new one.
    data_->media_file_ = FileSpec();
    data_->asset_mod_date_.reset();
}

void DVDBaseStream::SetFile(const FileSpec& media) {
    EnsureSessionLoaded();
    AVTree scratch;
    // Built against the session folder, since the stream's references are relative to it. The
    // scratch tree holds the reference for the length of this call.
    const FileRef reference(&scratch, media, GetSessionFolderSpec());
    GetStreamFile().SetFileRef(reference);
    // The file is known here, so it is kept at once and later calls need no search.
    data_->media_file_ = media;
    data_->asset_mod_date_.reset();
}

bool DVDBaseStream::HasMedia() const { return !GetFileRef().Empty(); }

FileSpec DVDBaseStream::GetMediaFileSpec(std::uint32_t resolve_options) const {
    // Only a success is kept, for all objects on the stream; a miss is searched for again on the
    // next call, so a file that turns up later is found. Once a file is kept, `resolve_options`
    // have no effect and nobody checks that it still exists, which is why callers that read its
    // date or size ask `Exists` themselves.
    if (!data_->media_file_.Valid()) {
        const FileRef reference = GetFileRef();
        if (!reference.Empty() && reference.Exists(GetSessionFolderSpec(), resolve_options)) {
            data_->media_file_ = reference.Resolve(resolve_options);
        }
    }
    return data_->media_file_;
}

FileSpec DVDBaseStream::GetMediaFileSpec() const { return GetMediaFileSpec(FileRef::gDefaultResolveOptions); }

bool DVDBaseStream::FileIsAvailable(std::uint32_t resolve_options) const {
    return GetMediaFileSpec(resolve_options).Valid();
}

// Goes through the virtual overload, so a kind that overrides that one changes this answer as
// well.
bool DVDBaseStream::FileIsAvailable() const { return FileIsAvailable(WithoutAsking()); }

// The planners ask this for every access unit, so a file that has been found is not copied.
bool DVDBaseStream::IsMissing() const {
    return !data_->media_file_.Valid() && !GetMediaFileSpec(WithoutAsking()).Valid();
}

std::string DVDBaseStream::GetFilePath() const {
    // `IsMissing` has found and kept the file by now, so the default options lead to no further
    // search.
    if (!IsMissing()) return GetMediaFileSpec().FullPath();
    const FileRef reference = GetFileRef();
    // A stream that names no file has no last known place to report either.
    if (reference.Empty()) QK_X::Throw(msg::kFileCannotBeLocated);
    return reference.GetFullPathName();
}

std::int32_t DVDBaseStream::AssetModDate() const {
    if (!data_->asset_mod_date_) {
        // This 0 is not kept, so a stream that is given a file later gets a real date. The 0 of a
        // file that cannot be found is kept, until `SetFile` or `SetFileRef` drops it.
        if (!HasMedia()) return 0;
        const FileSpec media = GetMediaFileSpec();
        data_->asset_mod_date_ = media.Exists() ? media.ModifiedDate() : 0;
    }
    return *data_->asset_mod_date_;
}

std::vector<FileSpec> DVDBaseStream::GetPartFiles() const {
    std::vector<FileSpec> files;
    const FileSpec& folder = GetSessionFolderSpec();
    for (const Stream::SystemStreamPartEditor& part : GetStreamFile().FindSystemStreamParts()) {
        // True for the first part alone, as each turn adds one entry. That part lies in the
        // stream's own media file, which may be kept already; the others are looked up on each
        // call. Entry 2 of the answer is therefore part 2, found or not.
        if (files.empty()) {
            files.push_back(GetMediaFileSpec(WithoutAsking()));
        } else {
            const FileRef reference = part.GetFile();
            const bool found = !reference.Empty() && reference.Exists(folder, WithoutAsking());
            files.push_back(found ? reference.Resolve(folder, WithoutAsking()) : FileSpec());
        }
    }
    return files;
}

void DVDBaseStream::AppendMediaFiles(std::list<std::string>& paths) const {
    paths.push_back("stream type not implemented stream=(" + GetSessionFolderSpec().FullPath() + Name() +
                    ".str)");
    ThrowUnimplemented();
}

std::string DVDBaseStream::GetDataFilePath() const {
    // The stream's number keeps two streams of the same name from sharing a file.
    const std::string suffix = "_" + std::to_string(ID()) + "." + GetDataFileExtension();
    // Leaves space for the whole suffix. Were `kLongestFileName` 255, a suffix of 4 bytes would
    // leave the cap of 248, and one of 10 bytes would leave 245.
    const std::size_t room = std::min(kLongestDataFileStem, kLongestFileName - suffix.size());
    return AddPathComponent(GetSessionFileSpec().RootPath(), GetBaseName(Name()).substr(0, room) + suffix);
}

// Opening.

void DVDBaseStream::Open() {
    // Comes first because it checks that the file is there and loads the session.
    OpenNavigation();
    OpenMedia();
}

// Closes navigation even when closing the media fails, and then passes the error on. It may be
// called on a stream that is not open or only half open, as `OpenNavigation` does.
void DVDBaseStream::Close() {
    try {
        CloseMedia();
    } catch (...) {
        CloseNavigation();
        throw;
    }
    CloseNavigation();
}

void DVDBaseStream::ThrowIfMissing() const {
    // `GetFilePath` would throw an error of its own for a stream that names no file, so `HasMedia`
    // is asked first.
    if (IsMissing()) QK_X::Throw(msg::kProxyStream, HasMedia() ? GetFilePath() : std::string());
}

void DVDBaseStream::OpenNavigation() {
    if (navigation_open_) return;
    ThrowIfMissing();
    // In this class both tests rest on the same lookup; this one matters where a kind overrides
    // `FileIsAvailable`.
    if (!FileIsAvailable()) QK_X::Throw(msg::kStreamNotEncoded, "Navigation services are not available");
    EnsureSessionLoaded();

    // Set before the stages run, so that operations they call, which open navigation themselves,
    // return at once instead of starting over.
    navigation_open_ = true;
    try {
        data_->StartTimer();
        BuildNavigation();
        LoadNavigationData();
        data_->StopTimer();
    } catch (...) {
        // `Close` is virtual, so a kind can let go of what the stages had built before the
        // failure. The error of the failed stage then goes on to the caller.
        navigation_open_ = false;
        Close();
        throw;
    }
}

// Chapter points.

std::optional<ChapterPointInfo> DVDBaseStream::GetChapterPoint(double time) {
    // The search goes by the stored time, while the answer carries the time of the entry, so the
    // two can differ.
    return AtPresentationEntry(GetStreamFile().GetChapterPointAtOrAfter({time, kChapterTolerance}), *this);
}

std::optional<ChapterPointInfo> DVDBaseStream::GetNextChapterPoint(double after) {
    return AtPresentationEntry(GetStreamFile().GetChapterPointAfter({after, kChapterTolerance}), *this);
}

// Thumbnails and cached frames.

void DVDBaseStream::SetThumbFile(const FileSpec& file) {
    EnsureSessionLoaded();
    GetStreamFile().SetThumbFileSpec(file);
}

FileSpec DVDBaseStream::GetThumbFile() const { return GetStreamFile().GetThumbFileSpec(); }
bool DVDBaseStream::IsThumbFileEmpty() const { return GetStreamFile().IsThumbFileEmpty(); }

bool DVDBaseStream::HasFrameCacheRef(std::uint32_t frame) const {
    return GetStreamFile().FindFrameCacheRefs().HasFrameRef(frame);
}

std::string DVDBaseStream::GetFrameCacheID(std::uint32_t frame) const {
    return ExistingFrameRef(GetStreamFile(), frame).GetFrameCacheID();
}

// The thumbnail name of the same frame stays as it is.
void DVDBaseStream::SetFrameCacheID(std::uint32_t frame, const std::string& id) const {
    SetCacheName(GetStreamFile(), frame, id, &Stream::FrameCacheRefEditor::SetFrameCacheID);
}

std::string DVDBaseStream::GetThumbCacheID(std::uint32_t frame) const {
    return ExistingFrameRef(GetStreamFile(), frame).GetThumbCacheID();
}

void DVDBaseStream::SetThumbCacheID(std::uint32_t frame, const std::string& id) const {
    SetCacheName(GetStreamFile(), frame, id, &Stream::FrameCacheRefEditor::SetThumbCacheID);
}

// What only some kinds of stream can do.

std::unique_ptr<EditorBase> DVDBaseStream::GetParamEditor() const { ThrowUnimplemented(); }
std::uint32_t DVDBaseStream::BitRate() { ThrowUnimplemented(); }
std::uint64_t DVDBaseStream::Size(double, double, bool) { ThrowUnimplemented(); }
void DVDBaseStream::SetDataSize(std::uint32_t) { ThrowUnimplemented(); }
void DVDBaseStream::SetupAudioFormat(const RawAudioFormat&) { ThrowUnimplemented(); }
// A kind must override this before its `Open` can succeed.
void DVDBaseStream::OpenMedia() { ThrowUnimplemented(); }
bool DVDBaseStream::LocateAU(double) { ThrowUnimplemented(); }
bool DVDBaseStream::IncrementAU() { ThrowUnimplemented(); }
bool DVDBaseStream::DecrementAU() { ThrowUnimplemented(); }
const AUInfo* DVDBaseStream::GetAU() { ThrowUnimplemented(); }
// Chapter points depend on this: for a stream with media, a kind that lacks it throws from
// `GetChapterPoint` as soon as a point is found.
bool DVDBaseStream::LocatePE(double, double*) { ThrowUnimplemented(); }
bool DVDBaseStream::IncrementPE() { ThrowUnimplemented(); }
bool DVDBaseStream::DecrementPE() { ThrowUnimplemented(); }
const AUInfo* DVDBaseStream::GetPE() { ThrowUnimplemented(); }
void DVDBaseStream::Read(std::span<std::uint8_t>, std::uint64_t) { ThrowUnimplemented(); }
double DVDBaseStream::AppendToMultiStream(multi_rt_stream&, double, double) { ThrowUnimplemented(); }
// Has a message of its own, so a caller can tell missing captions from an operation that the kind
// lacks.
void DVDBaseStream::OpenLine21(bool, bool) { QK_X::Throw(msg::kLine21NotAvailable); }
void DVDBaseStream::SetSourceToPixmap(PIPixmap&, std::int32_t, std::int32_t, std::int32_t, std::int32_t) {
    ThrowUnimplemented();
}
void DVDBaseStream::GetSourcePixmap(PIPixmap&) { ThrowUnimplemented(); }
void DVDBaseStream::SetSourceTextData(const std::string&) { ThrowUnimplemented(); }
std::string DVDBaseStream::GetSourceTextData() { ThrowUnimplemented(); }
void DVDBaseStream::EncodeSPU(const FileSpec&, const StreamProgress&) { ThrowUnimplemented(); }
bool DVDBaseStream::CheckEncodeSpace() { ThrowUnimplemented(); }
bool DVDBaseStream::AreThumbsEncoded() { ThrowUnimplemented(); }
