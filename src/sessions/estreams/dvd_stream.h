/*
 * Wraps a stream in a value that owns it: copying clones the stream, moving hands it over. Most
 * calls go through `Base`, which rejects an empty handle, to the stream's virtual methods, so the
 * kind of stream decides what happens. Clones share the stream's record, so a new name or file
 * shows through all copies, while position and open state are separate. Methods are const even
 * where they move or write, because const covers the pointer and not the stream behind it.
 */
#pragma once

#include "core/errors/qk_x.h"
#include "sessions/estreams/dvd_base_stream.h"

/// A handle on an imported stream: a value, whose copies are positioned independently. `DVDBaseStream`
/// describes the operations. An empty handle throws `msg::kStreamWrapperNotInitialized`, except where noted.
class DVDStream {
public:
    DVDStream() = default;
    // Takes over the stream; a null pointer makes an empty handle. Being explicit, it keeps a
    // pointer from turning into a handle unnoticed.
    explicit DVDStream(std::unique_ptr<DVDBaseStream> stream) : stream_(std::move(stream)) {}
    DVDStream(const DVDStream& other);
    // The handle moved from is left empty, since a moved `unique_ptr` is null.
    DVDStream(DVDStream&&) = default;
    DVDStream& operator=(const DVDStream& other);
    DVDStream& operator=(DVDStream&&) = default;
    // Virtual because handles can be derived from, with their own `GetAU` and `LocatePE`.
    virtual ~DVDStream() = default;

    bool IsEmpty() const { return stream_ == nullptr; }

    // An empty handle answers these with an empty text, 0 and an invalid editor.
    std::string Name() const { return stream_ ? stream_->Name() : std::string(); }
    // Tests the pointer itself, as `Base` would throw.
    double StartTime() const { return stream_ ? stream_->StartTime() : 0.0; }
    Stream::StreamInfoEditor GetStreamInfo() const;

    // The session.
    void SaveSession() const { Base().SaveSession(); }
    bool IsWriteLocked() const { return Base().IsWriteLocked(); }
    // Returns a copy, so the answer outlives the handle, unlike the reference that the stream
    // gives.
    FileSpec GetSessionFileSpec() const { return Base().GetSessionFileSpec(); }

    // The description.
    std::uint32_t ID() const { return Base().ID(); }
    void SetName(const std::string& name) const { Base().SetName(name); }
    void SetStartTime(double time) const { Base().SetStartTime(time); }
    double Duration() const { return Base().Duration(); }
    std::uint64_t Size(bool with_overhead) const { return Base().Size(with_overhead); }
    std::uint64_t Size(double from, double to, bool with_overhead) const {
        return Base().Size(from, to, with_overhead);
    }
    void SetDataSize(std::uint32_t size) const { Base().SetDataSize(size); }
    Stream::eStreamClassType Type() const { return Base().Type(); }
    Stream::eStreamClassType ClassType() const { return Base().GetStreamClassType(); }
    Stream::eStreamClassType ExtraClassType() const { return Base().ExtraClassType(); }
    Stream::eStreamFileType FileType() const { return Base().FileType(); }
    std::uint32_t GetDecoderIDOffset() const { return Base().GetDecoderIDOffset(); }
    bool IsVideo() const { return Base().IsVideo(); }
    bool IsMotionVideo() const { return Base().IsMotionVideo(); }
    bool IsAudio() const { return Base().IsAudio(); }
    bool IsHLI() const { return Base().IsHLI(); }
    bool IsSPU() const { return Base().IsSPU(); }
    // Writes to the shared description, so other copies of the handle see the new file as well.
    void UpdateStreamInfo(const FileSpec& media) const { Base().UpdateStreamInfo(media); }
    void SetupAudioFormat(const RawAudioFormat& format) const { Base().SetupAudioFormat(format); }
    void ParseMedia(const StreamProgress& progress = {}) const { Base().ParseMedia(progress); }

    std::unique_ptr<EditorBase> GetParamEditor() const { return Base().GetParamEditor(); }
    /// Throws the assertion error when the stream's parameters are of another kind.
    template <class Editor>
    Editor ParamEditorAs() const {
        // Owns the editor only until the return, which is why the answer is a copy and not a
        // pointer into it.
        const std::unique_ptr<EditorBase> params = GetParamEditor();
        // A cast of null gives null, so a kind that has no parameters ends in the same assertion
        // error as one with parameters of another type.
        if (const auto* typed = dynamic_cast<const Editor*>(params.get())) return *typed;
        QK_X::ThrowQKErr(QK_X::kAssertionCode);
    }

    // The media file.
    bool HasMedia() const { return Base().HasMedia(); }
    // The options matter only until the file has been found; after that the kept one comes back,
    // whatever they say.
    FileSpec GetFile(std::uint32_t resolve_options) const { return Base().GetMediaFileSpec(resolve_options); }
    FileSpec GetFile() const { return Base().GetMediaFileSpec(); }
    bool FileIsAvailable(std::uint32_t resolve_options) const {
        return Base().FileIsAvailable(resolve_options);
    }
    bool FileIsAvailable() const { return Base().FileIsAvailable(); }
    bool IsMissing() const { return Base().IsMissing(); }
    std::string GetFilePath() const { return Base().GetFilePath(); }
    std::vector<FileSpec> GetPartFiles() const { return Base().GetPartFiles(); }
    std::int32_t AssetModDate() const { return Base().AssetModDate(); }

    // Navigation.
    bool IsNavigable() const { return Base().IsNavigable(); }
    void PrepareNavigation(double time) const { Base().PrepareNavigation(time); }
    bool LocateAU(double time) const { return Base().LocateAU(time); }
    bool IncrementAU() const { return Base().IncrementAU(); }
    // Virtual, unlike the moves beside it, so a derived handle can supply records of its own.
    virtual const AUInfo* GetAU() const { return Base().GetAU(); }
    // Leave `pe_time` out when only the move matters.
    virtual bool LocatePE(double time, double* pe_time = nullptr) const {
        return Base().LocatePE(time, pe_time);
    }
    bool IncrementPE() const { return Base().IncrementPE(); }
    bool DecrementPE() const { return Base().DecrementPE(); }
    const AUInfo* GetPE() const { return Base().GetPE(); }
    // Moves the stream when it has media, through the stream's own `LocatePE`. An override of
    // `LocatePE` in a derived handle is therefore not used here.
    std::optional<ChapterPointInfo> GetChapterPoint(double time) const {
        return Base().GetChapterPoint(time);
    }
    std::optional<ChapterPointInfo> GetNextChapterPoint(double after) const {
        return Base().GetNextChapterPoint(after);
    }

    // Reading.
    /// A medium that ends before what the session says it holds is said to have changed, once its file has
    /// been written since it was added.
    void Read(std::span<std::uint8_t> buffer, std::uint64_t position) const;
    double AppendToMultiStream(multi_rt_stream& target, double start, double end) const {
        return Base().AppendToMultiStream(target, start, end);
    }
    std::optional<Line21Files> GetLine21Files() const { return Base().GetLine21Files(); }
    void OpenLine21(bool first_field, bool second_field) const {
        Base().OpenLine21(first_field, second_field);
    }
    // Closes this handle's stream alone; copies that are open stay open.
    void Close() const { Base().Close(); }

    // Subpictures.
    void SetSourceToPixmap(PIPixmap& pixmap, std::int32_t top, std::int32_t left, std::int32_t height,
                           std::int32_t width) const {
        Base().SetSourceToPixmap(pixmap, top, left, height, width);
    }
    void GetSourcePixmap(PIPixmap& pixmap) const { Base().GetSourcePixmap(pixmap); }
    void SetSourceTextData(const std::string& text) const { Base().SetSourceTextData(text); }
    std::string GetSourceTextData() const { return Base().GetSourceTextData(); }
    void EncodeSPU(const FileSpec& target, const StreamProgress& progress = {}) const {
        Base().EncodeSPU(target, progress);
    }

    // The project cache.
    bool HasFrameCacheRef(std::uint32_t frame) const { return Base().HasFrameCacheRef(frame); }
    std::string GetFrameCacheID(std::uint32_t frame) const { return Base().GetFrameCacheID(frame); }
    void SetFrameCacheID(std::uint32_t frame, const std::string& id) const {
        Base().SetFrameCacheID(frame, id);
    }
    std::string GetThumbCacheID(std::uint32_t frame) const { return Base().GetThumbCacheID(frame); }
    void SetThumbCacheID(std::uint32_t frame, const std::string& id) const {
        Base().SetThumbCacheID(frame, id);
    }

    /// The stream itself, for the rarer operations that the handle does not repeat.
    DVDBaseStream& Base() const;

private:
    // Null is the one empty state. A `unique_ptr` cannot be copied, which is why the copy
    // operations are written out while the moves are defaulted.
    std::unique_ptr<DVDBaseStream> stream_;
};
