#pragma once

#include <string>

#include "core/util/geometry.h"
#include "core/util/ref_ptr.h"

struct MediaInfo;
class WinPIPixmap;

/// A reader of the layers of a PSD file, which a host may replace with one of its own through
/// `CPsdParser_Impl_Set_Factory`.
class CPsdParser_Impl {
public:
    CPsdParser_Impl();
    CPsdParser_Impl(const CPsdParser_Impl&) = delete;
    CPsdParser_Impl& operator=(const CPsdParser_Impl&) = delete;
    virtual ~CPsdParser_Impl();

    virtual bool Open(std::string path) = 0;
    virtual void Close() = 0;
    /// Replaces the record's stills by one for each layer, in file order, and counts them as its images.
    /// When the layers cannot be read, the record's `layersUnread` says why, where the reader can tell.
    virtual bool GetMediaInfo(MediaInfo& record) = 0;
    /// Layer `layer`, counted from 1, as a 32-bit picture with alpha: at its own size, or where it lies on
    /// the canvas of all layers. `bounds`, when given, crops the picture, and an empty one first becomes
    /// the area where the layer is not transparent.
    virtual bool GetLayerPixmap(int layer, WinPIPixmap& pixmap, bool full_canvas, PiRect* bounds) = 0;
};

using PsdParserFactory = ref_ptr<CPsdParser_Impl> (*)(std::string path);

/// The engine's own reader.
ref_ptr<CPsdParser_Impl> MakePsdParser(std::string path);

/// Replaces the factory of every `CPsdParser` opened from now on; null restores the engine's own. Meant to
/// be set before any PSD file is read.
void CPsdParser_Impl_Set_Factory(PsdParserFactory factory);

/// Why a PSD file's layers are not read, when the file ends before what its sections declare.
inline constexpr char kPsdCutShort[] = "It is cut short";

/// The layers of one PSD file, read by whichever reader the factory makes, asked for once per parser.
class CPsdParser {
public:
    CPsdParser() = default;
    CPsdParser(const CPsdParser&) = delete;
    CPsdParser& operator=(const CPsdParser&) = delete;
    virtual ~CPsdParser();

    virtual bool Open(std::string path);
    // Each of these answers false, or does nothing, before a reader is open.
    virtual void Close();
    virtual bool GetMediaInfo(MediaInfo& record);
    virtual bool GetLayerPixmap(int layer, WinPIPixmap& pixmap, bool full_canvas, PiRect* bounds);

private:
    ref_ptr<CPsdParser_Impl> impl_;
};
