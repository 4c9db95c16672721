#pragma once

#include <list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "schema/stream/e_stream_file_type.h"
#include "sessions/estreams/au_info.h"
#include "sessions/estreams/stream_data.h"
#include "sessions/estreams/stream_types.h"

class DVDBaseSession;
class FileRef;
class PIPixmap;
class SourceList;
class multi_rt_stream;

namespace Stream {
class StreamInfoEditor;
}

/// One elementary stream of a session, with a current position in it. Times are seconds from its start.
///
/// This class serves as it is for media that only the platform decoders can read. Each kind that the engine
/// reads itself derives from it and has a row in stream_factory.cpp. An operation that a kind lacks throws
/// `msg::kUnimplemented`. A session and its streams belong to one thread at a time.
class DVDBaseStream {
public:
    DVDBaseStream(ref_ptr<DVDBaseSession> session, std::uint32_t stream_id,
                  const StreamDataMaker& maker = StreamDataMaker());
    DVDBaseStream& operator=(const DVDBaseStream&) = delete;
    virtual ~DVDBaseStream();

    /// Another object on the same stream, closed.
    virtual std::unique_ptr<DVDBaseStream> Clone() const;

    // The session.

    DVDBaseSession& GetSession() const { return *session_; }
    void EnsureSessionLoaded() const;
    virtual void SaveSession() const;
    virtual bool IsWriteLocked() const;
    virtual const FileSpec& GetSessionFileSpec() const;
    /// What the stream's file references are relative to.
    virtual const FileSpec& GetSessionFolderSpec() const;
    /// Null for a session without a file of its own.
    virtual const SourceList* GetSourceList() const;

    // The description.

    Stream::StreamFileEditor GetStreamFile() const;
    Stream::StreamInfoEditor GetStreamInfo() const;
    /// An editor of the kind's own parameters; null for a kind that has none to edit.
    virtual std::unique_ptr<EditorBase> GetParamEditor() const;
    virtual void CopyParamsTo(const Stream::StreamFileEditor& /*stream_file*/) const {}

    virtual std::uint32_t ID() const;
    std::string Name() const;
    void SetName(const std::string& name) const;
    /// The time stamp at which the stream begins in its medium.
    double StartTime() const;
    void SetStartTime(double time) const;
    virtual double Duration();
    virtual void SetDuration(double duration);
    /// Bits per second.
    virtual std::uint32_t BitRate();
    virtual std::uint64_t Size(bool with_overhead);
    virtual std::uint64_t Size(double from, double to, bool with_overhead);
    virtual void SetDataSize(std::uint32_t size);

    Stream::eStreamClassType GetStreamClassType() const;
    /// The generic class of the stream's family.
    Stream::eStreamClassType Type() const;
    /// The format behind a generic class, where that is known; else the class.
    Stream::eStreamClassType ExtraClassType() const;
    Stream::eStreamFileType FileType() const;
    std::uint32_t GetDecoderIDOffset() const;
    /// Motion video or a still.
    bool IsVideo() const;
    bool IsMotionVideo() const;
    bool IsAudio() const;
    bool IsHLI() const;
    bool IsSPU() const;

    /// Makes `media` the stream's file and reads its facts into the description.
    virtual void UpdateStreamInfo(const FileSpec& media);
    virtual void RefreshStreamInfo() {}
    /// Whether the media file has changed since it was described.
    virtual bool NeedsUpdate();
    /// Throws, naming the media file, when it has been written since the stream was described. Called where
    /// the media disagree with the session: else the session is what has changed.
    void ThrowIfMediaRewritten() const;
    virtual void SetupAudioFormat(const RawAudioFormat& format);
    /// Builds the index of a kind that needs one.
    virtual void ParseMedia(const StreamProgress& /*progress*/) {}

    // The media file. `resolve_options` are those of `FileRef`.

    virtual FileRef GetFileRef() const;
    virtual void SetFileRef(const FileRef& reference);
    virtual void SetFile(const FileSpec& media);
    /// Whether the description names a file at all.
    virtual bool HasMedia() const;
    /// Not valid when the file cannot be found.
    FileSpec GetMediaFileSpec(std::uint32_t resolve_options) const;
    /// The same with the default options.
    FileSpec GetMediaFileSpec() const;
    virtual bool FileIsAvailable(std::uint32_t resolve_options) const;
    // These two never ask the user for the file.
    virtual bool FileIsAvailable() const;
    virtual bool IsMissing() const;
    /// Where the file is or, when it is missing, where it was.
    virtual std::string GetFilePath() const;
    /// The file's date when it was first asked for; 0 without a file.
    virtual std::int32_t AssetModDate() const;
    virtual void AppendMediaFiles(std::list<std::string>& paths) const;
    /// The file of each part of the stream, in the parts' order; an invalid one for a part that cannot be
    /// found now. Never asks the user.
    std::vector<FileSpec> GetPartFiles() const;

    /// The file, beside the session file, for data that the stream produces itself.
    virtual std::string GetDataFilePath() const;
    virtual std::string GetDataFileExtension() const { return {}; }

    // Opening. The operations that need it open the stream themselves.

    virtual void Open();
    virtual void Close();
    /// Does nothing when navigation is open. Leaves the stream closed when it fails.
    virtual void OpenNavigation();
    virtual void CloseNavigation() { navigation_open_ = false; }
    virtual void OpenMedia();
    virtual void CloseMedia() {}

    // Navigation by access unit (AU) and by presentation entry (PE). Moves answer false at either end.
    // A record is the stream's own, and good until the next move.

    virtual bool IsNavigable() const { return false; }
    /// A hint that navigation near a time is to come.
    virtual void PrepareNavigation(double /*time*/) {}
    virtual bool LocateAU(double time);
    virtual bool IncrementAU();
    virtual bool DecrementAU();
    virtual const AUInfo* GetAU();
    /// `pe_time`, unless null, receives the time of the entry found.
    virtual bool LocatePE(double time, double* pe_time);
    virtual bool IncrementPE();
    virtual bool DecrementPE();
    virtual const AUInfo* GetPE();
    virtual std::uint64_t BytePositionAt(double /*time*/) { return 0; }
    /// Whether the media, read afresh, begin the current presentation entry with the start code that the
    /// session recorded of it; none for a stream that records none.
    virtual std::optional<bool> BeginsEntryAsRecorded() { return std::nullopt; }
    /// Whether the media, read afresh, begin their presentation entries as the session recorded them, of as
    /// many spread over the stream as tell a copy from other media; true for a stream that records nothing of
    /// them. Moves the stream to its start.
    virtual bool BeginsEveryEntryAsRecorded() { return true; }
    /// The time of the first access unit and the length of each, for audio.
    virtual double GetStartTime() { return 0.0; }
    virtual double GetAUDuration() { return 0.0; }

    // The times of chapter points are moved to presentation entries.
    std::optional<ChapterPointInfo> GetChapterPoint(double time);
    std::optional<ChapterPointInfo> GetNextChapterPoint(double after);

    // Reading.

    /// `position` counts from the start of the current access unit or presentation entry.
    virtual void Read(std::span<std::uint8_t> buffer, std::uint64_t position);
    /// Appends the stored bytes between two times, and answers the end time that was used.
    virtual double AppendToMultiStream(multi_rt_stream& target, double start, double end);
    virtual std::optional<Line21Files> GetLine21Files() const { return std::nullopt; }
    virtual void OpenLine21(bool first_field, bool second_field);

    // Subpictures.

    /// The picture must live until `EncodeSPU` has run. An extent of 0 reaches to its edge.
    virtual void SetSourceToPixmap(PIPixmap& pixmap, std::int32_t top, std::int32_t left, std::int32_t height,
                                   std::int32_t width);
    virtual void GetSourcePixmap(PIPixmap& pixmap);
    virtual void SetSourceTextData(const std::string& text);
    virtual std::string GetSourceTextData();
    virtual void EncodeSPU(const FileSpec& target, const StreamProgress& progress);

    // Encoder output and thumbnails.

    virtual bool CheckEncodeSpace();
    virtual bool AreThumbsEncoded();
    virtual void SetThumbFile(const FileSpec& file);
    virtual FileSpec GetThumbFile() const;
    virtual bool IsThumbFileEmpty() const;

    // The names under which the project cache keeps a decoded frame. Ask `HasFrameCacheRef` before getting.
    // Setting an empty name clears it, and a frame that keeps neither name loses its entry.
    bool HasFrameCacheRef(std::uint32_t frame) const;
    std::string GetFrameCacheID(std::uint32_t frame) const;
    void SetFrameCacheID(std::uint32_t frame, const std::string& id) const;
    std::string GetThumbCacheID(std::uint32_t frame) const;
    void SetThumbCacheID(std::uint32_t frame, const std::string& id) const;

protected:
    DVDBaseStream(const DVDBaseStream& other);

    const ref_ptr<DVDBaseStreamData>& GetDataRef() const { return data_; }
    /// The shared record, as the class that this kind's maker gives it.
    template <class Data>
    Data& DataAs() const {
        return dynamic_cast<Data&>(*data_);
    }

    template <class Kind>
    static std::unique_ptr<DVDBaseStream> CloneOf(const Kind& stream) {
        return std::make_unique<Kind>(stream);
    }

    /// The error names the file, if the stream has one.
    void ThrowIfMissing() const;

    bool IsNavigationOpen() const { return navigation_open_; }
    // The two stages of `OpenNavigation`. It already counts as open while they run.
    virtual void BuildNavigation() {}
    virtual void LoadNavigationData() {}

private:
    ref_ptr<DVDBaseSession> session_;
    ref_ptr<DVDBaseStreamData> data_;
    bool navigation_open_ = false;
};
