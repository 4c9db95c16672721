// A menu's subpicture as its session stores it: the unit of run-length coded pixels and display control
// sequences that the multiplexer packs by the stream's parameters, which say how many bytes of pixels the
// unit holds, where its two fields start in them, and what its sequences are.

#include <cstdint>
#include <optional>
#include <string>

#include "core/media/spu_format.h"
#include "core/media/stream_class.h"
#include "core/tree/av_tree.h"
#include "model/project/root/project_check.h"
#include "model/project/root/project_check_values.h"
#include "model/streams/session/session_file_editor.h"

namespace project_check {
namespace {

// The keys of the project's text that the check reads.
constexpr char kPixelBytes[] = "PXD_Size";
constexpr char kTopField[] = "PXD_TopFieldOffset";
constexpr char kBottomField[] = "PXD_BottomFieldOffset";

// The most bytes of pixels that a unit holds after its header.
constexpr double kMostPixelBytes = static_cast<double>(kLargestSPU - kSPUHeaderSize);

/// The subpicture of a stream, as the refusals name it.
struct Subpicture {
    const AVTree& stream;
    const AVTree& info;
    /// "the subpicture \"SPU_Cpgc_Csf.spu\" ".
    std::string owner;

    std::string Field(const char* key) const { return "field " + FieldPathOf(stream) + "/" + key; }
    std::string ParamField(const char* key) const { return Field(kSubpictureParams) + "/" + key; }
};

/// The parameters, with the track of display control sequences that the unit's table is made of; each unit
/// has one that starts its display.
const AVTree& RequireParams(const Subpicture& subpicture) {
    const AVTree* const params = SubtreeOf(subpicture.stream.Lookup(kSubpictureParams));
    if (!params) {
        Refuse(subpicture.Field(kSubpictureParams) + ": " + subpicture.owner +
               "has no parameters, by which its unit is packed");
    }
    const AVTree* const tracks = SubtreeOf(params->Lookup(kSubpictureTracks));
    const AVTreeArray* const sequences = tracks ? ArrayOf(tracks->Lookup(kSequences)) : nullptr;
    if (!sequences || sequences->Size() == 0) {
        Refuse(subpicture.ParamField(kSubpictureTracks) + "/" + kSequences + ": " + subpicture.owner +
               "has no display control sequence, where one that starts its display belongs");
    }
    return *params;
}

/// The bytes of pixels that the parameters give, within what a unit holds.
double RequirePixelBytes(const Subpicture& subpicture, const AVTree& params) {
    const double bytes = NumberIn(params.Lookup(kPixelBytes)).value_or(0);
    if (IsWhole(bytes, 0, kMostPixelBytes)) return bytes;
    Refuse(subpicture.ParamField(kPixelBytes) + ": " + subpicture.owner + "holds " + NumberText(bytes) +
           " bytes of pixels, where a whole number of at most " + NumberText(kMostPixelBytes) +
           " belongs, as a unit of at most " + std::to_string(kLargestSPU) + " bytes holds them after its " +
           std::to_string(kSPUHeaderSize) + " bytes of header");
}

/// The stored unit is its header, the pixels and the table of its display control sequences: pixels that
/// fill it to its end leave no room for a table.
void RequireStoredUnit(const Subpicture& subpicture, double pixel_bytes) {
    const double stored = NumberIn(subpicture.info.Lookup(kUnitSize)).value_or(0);
    if (static_cast<double>(kSPUHeaderSize) + pixel_bytes < stored) return;
    Refuse(subpicture.ParamField(kPixelBytes) + ": " + subpicture.owner + "holds " + NumberText(pixel_bytes) +
           " bytes of pixels, which with its " + std::to_string(kSPUHeaderSize) +
           " bytes of header leave no room for its display control in its stored unit of " +
           NumberText(stored) + " bytes (" + subpicture.Field(kStreamInfo) + "/" + kUnitSize + ")");
}

/// Each field's lines start within the pixels, the bottom field's after the top field's where there are lines
/// of both.
void RequireFieldsWithin(const Subpicture& subpicture, const AVTree& params, double pixel_bytes) {
    struct Field {
        const char* key;
        const char* name;
        double offset;
    };
    const double top = NumberIn(params.Lookup(kTopField)).value_or(0);
    const double bottom = NumberIn(params.Lookup(kBottomField)).value_or(0);
    const double lines = NumberIn(params.Lookup(kPictureHeight)).value_or(0);
    for (const Field& field : {Field{kTopField, "top", top}, Field{kBottomField, "bottom", bottom}}) {
        if (field.offset == 0 || IsWhole(field.offset, 1, pixel_bytes - 1)) continue;
        Refuse(subpicture.ParamField(field.key) + ": " + subpicture.owner + "starts its " + field.name +
               " field at byte " + NumberText(field.offset) + " of its pixels, where one within the " +
               NumberText(pixel_bytes) + " bytes that it holds belongs");
    }
    if (lines < 2 || bottom > top) return;
    Refuse(subpicture.ParamField(kBottomField) + ": " + subpicture.owner +
           "starts its bottom field at byte " + NumberText(bottom) +
           " of its pixels, where one after its top field's first line at byte " + NumberText(top) +
           " belongs, as it has " + NumberText(lines) + " lines");
}

void CheckSubpicture(const Subpicture& subpicture) {
    // A unit that is not encoded yet is made, with its parameters, of the menu's picture when the disc is.
    const std::optional<double> stored = NumberIn(subpicture.info.Lookup(kUnitSize));
    if (!stored || *stored == 0) return;
    const AVTree& params = RequireParams(subpicture);
    const double pixel_bytes = RequirePixelBytes(subpicture, params);
    RequireStoredUnit(subpicture, pixel_bytes);
    RequireFieldsWithin(subpicture, params, pixel_bytes);
}

}  // namespace

void RequireSubpictureUnits(const AVTree& root) {
    ForEachSession(root, [](const ConstAVTreeRef&, const AVTree&, const AVTree& session) {
        // A session of an older version is converted, with its parameters, before its streams are read.
        if (NumberIn(session.Lookup(kSessionVersionField)) != Stream::SessionFileEditor::kCurrentVersion)
            return;
        const AVTreeArray* const streams = ArrayOf(session.Lookup(kStreams));
        if (!streams) return;
        ForEachSessionStream(
            *streams, [](const ConstAVTreeRef& entry, const AVTree& stream, const AVTree& info) {
                if (NumberIn(info.Lookup(kStreamClass)) != double(Stream::eStreamClassSPU)) return;
                CheckSubpicture({stream, info, "the subpicture " + Described(entry, &info) + " "});
            });
    });
}

}  // namespace project_check
