/*
 * Parses the slices of one picture and passes every macroblock, read or skipped, to a handler.
 * `ReadSlices` makes a new `SliceReader` for each slice, so no prediction crosses from one to the
 * next. Within a slice a single `Macroblock` is refilled over and over, and a skipped one takes
 * its directions from what the previous one left there. A `SliceFault`, from parsing or from the
 * handler, gives up the slice, and reading goes on at the next start code.
 */
#include "codecs/video_decoder/slice_reader.h"

#include "codecs/video_decoder/code_lookup.h"
#include "codecs/video_decoder/motion_reader.h"
#include "core/errors/trace.h"

namespace MpegVideo {
namespace {

/// In taller pictures the start codes are too few to number the rows.
constexpr int kTallestPlainPicture = 2800;
constexpr int kBlocksInPatternCode = 6;
constexpr int kZerosBeforeStartCode = 23;

// Each table has its own instance, and so its own static lookup, built on first use.
template <const auto& kTypes>
std::optional<int> ReadFlags(BitReader& bits) {
    static const CodeLookup lookup(kTypes, &MacroblockTypeCode::code);
    const std::optional<int> row = lookup.Read(bits);
    return row ? std::optional(kTypes[*row].flags) : std::nullopt;
}

std::optional<int> ReadMacroblockFlags(BitReader& bits, PictureType type) {
    switch (type) {
        case PictureType::I: return ReadFlags<kIMacroblockTypes>(bits);
        case PictureType::P: return ReadFlags<kPMacroblockTypes>(bits);
        case PictureType::B: return ReadFlags<kBMacroblockTypes>(bits);
        case PictureType::D: return ReadFlags<kDMacroblockTypes>(bits);
    }
    return std::nullopt;
}

// Row 0 stands for an increment of 1. Every escape adds the length of the table and stuffing adds
// nothing, so one escape followed by row 4 gives that length plus 5. The 64-bit total leaves room
// for long runs of escapes in damaged data.
std::optional<std::int64_t> ReadAddressIncrement(BitReader& bits) {
    static const CodeLookup increments(kAddressIncrementCodes);
    std::int64_t escaped = 0;
    while (true) {
        if (const std::optional<int> row = increments.Read(bits)) return escaped + *row + 1;
        if (bits.Accept(kMacroblockEscape))
            escaped += std::ssize(kAddressIncrementCodes);
        else if (!bits.Accept(kMacroblockStuffing))
            break;
    }
    DebugPrintf("Invalid macroblock_address_increment code\n");
    return std::nullopt;
}

/// Reads one slice, which starts with all predictions afresh.
class SliceReader {
public:
    SliceReader(BitReader& bits, const Headers& headers, Detail detail, const MacroblockHandler& handle)
        : bits_(bits),
          headers_(headers),
          picture_(headers.picture),
          geometry_(headers.sequence.Geometry()),
          macroblock_count_(geometry_.macroblocks_across *
                            (geometry_.macroblocks_down >> picture_.IsField())),
          handle_(handle),
          blocks_(bits, headers, detail),
          motion_(bits, headers) {}

    /// Whether the slice reached the end of the picture.
    bool Read() {
        const int row = ReadSliceHeader();
        const auto first = ReadAddressIncrement(bits_);
        if (!first) SliceFault::Raise("start_of_slice(): MBAinc unsuccessful\n");

        // The increment counts from just before the row: with 45 macroblocks across, row 2 and an
        // increment of 3 give address 92, which is column 2.
        address_ = row * geometry_.macroblocks_across + *first - 1;
        while (!AtEndOfPicture()) {
            HandleNext(&SliceReader::ReadMacroblock);
            // No increment follows when a run of zeros announces the next start code.
            if (AtEndOfPicture() || bits_.ShowBits(kZerosBeforeStartCode) == 0) break;

            const auto increment = ReadAddressIncrement(bits_);
            if (!increment) break;
            // An increment of 4 skips three macroblocks, and the fourth is read in the next round.
            // The second condition keeps a damaged increment from sending the handler addresses
            // beyond the picture.
            for (std::int64_t i = 1; i < *increment && !AtEndOfPicture(); ++i)
                HandleNext(&SliceReader::SkipMacroblock);
        }
        return AtEndOfPicture();
    }

private:
    bool AtEndOfPicture() const { return address_ >= macroblock_count_; }

    /// Returns the row of macroblocks in which the slice starts.
    int ReadSliceHeader() {
        // The start code is still unread here. Its last byte, after 24 bits of prefix, numbers the
        // row.
        bits_.FlushBits(24);
        int row = bits_.GetInt(8) - start_code::kFirstSlice;
        // The three extra bits go above the seven of the start code: 1 with row 5 gives row 133.
        if (headers_.IsMpeg2() && headers_.sequence.height > kTallestPlainPicture)
            row += bits_.GetInt(3) << 7;
        blocks_.ReadQuantiserScale();
        bits_.SkipExtraInformation();
        return row;
    }

    void HandleNext(void (SliceReader::*fill)()) {
        macroblock_.column = static_cast<int>(address_ % geometry_.macroblocks_across);
        macroblock_.row = static_cast<int>(address_ / geometry_.macroblocks_across);
        // Only these marks are cleared. The flags have to survive for `SkipMacroblock`, and old
        // coefficients do no harm while unmarked.
        macroblock_.coded = {};
        (this->*fill)();
        handle_(macroblock_);
        ++address_;
    }

    /// In a B picture, a skipped macroblock moves as the one before it did.
    void SkipMacroblock() {
        blocks_.ResetDcPredictors();
        // Dropping the other flags keeps intra or pattern bits of the previous macroblock from
        // applying to this one.
        macroblock_.flags &= kMotionForward | kMotionBackward;
        if (picture_.type == PictureType::P)
            PredictWithoutMotion();
        else
            motion_.RepeatVectors(macroblock_);
    }

    // Resetting first makes `RepeatVectors` hand out a zero vector, which copies the same place of
    // the reference. The flag is needed because reconstruction predicts nothing without it.
    void PredictWithoutMotion() {
        macroblock_.flags |= kMotionForward;
        motion_.ResetPredictors();
        motion_.RepeatVectors(macroblock_);
    }

    // The calls follow the order of the bit stream and cannot be rearranged.
    void ReadMacroblock() {
        ReadModes();
        if (macroblock_.Has(kQuant)) blocks_.ReadQuantiserScale();
        if (macroblock_.Has(kIntra)) {
            ReadConcealmentVector();
            ReadIntraBlocks();
        } else {
            ReadMotion();
            ReadNonIntraBlocks();
        }
        if (picture_.type == PictureType::D) bits_.FlushBits(1);  // end_of_macroblock
    }

    void ReadModes() {
        const std::optional<int> flags = ReadMacroblockFlags(bits_, picture_.type);
        if (!flags) SliceFault::Raise("Invalid macroblock_type code\n");
        macroblock_.flags = *flags;
        // The flags have to be stored by now, as they decide whether a motion type is coded.
        // Without motion flags the type covers the whole macroblock, so a concealment vector is
        // read as a single one.
        macroblock_.motion_type = motion_.ReadMotionType(macroblock_);
        const bool has_dct_type =
            !picture_.IsField() && !picture_.frame_pred_frame_dct && macroblock_.Has(kIntra | kPattern);
        // The bit is consumed only where the stream has it.
        macroblock_.field_dct = has_dct_type && bits_.GetFlag();
    }

    /// It conceals nothing here, but the next vector is coded against it.
    void ReadConcealmentVector() {
        // An intra macroblock without a vector breaks the chain, so the next vector is coded
        // against zero.
        if (!picture_.concealment_motion_vectors) return motion_.ResetPredictors();
        motion_.ReadVectors(macroblock_, kForward);
        bits_.FlushBits(1);  // marker
    }

    // A P macroblock without a forward vector still predicts, from the same place. In a B picture,
    // a direction without a vector keeps its predictors.
    void ReadMotion() {
        if (macroblock_.Has(kMotionForward))
            motion_.ReadVectors(macroblock_, kForward);
        else if (picture_.type == PictureType::P)
            PredictWithoutMotion();
        if (macroblock_.Has(kMotionBackward)) motion_.ReadVectors(macroblock_, kBackward);
    }

    void ReadIntraBlocks() {
        for (int i = 0; i < geometry_.BlocksPerMacroblock(); ++i) {
            // Intra macroblocks carry no pattern, as all their blocks are present.
            macroblock_.coded[i] = true;
            macroblock_.coefficients[i] = blocks_.ReadIntraBlock(kBlockPlaces[i].component);
        }
    }

    void ReadNonIntraBlocks() {
        static const CodeLookup patterns(kBlockPatternCodes);
        // This has to precede the early return, since a macroblock without coded blocks ends the
        // run of DC predictions too.
        blocks_.ResetDcPredictors();
        if (!macroblock_.Has(kPattern)) return;

        const std::optional<int> code = patterns.Read(bits_);
        if (!code) SliceFault::Raise("Invalid coded_block_pattern code\n");
        const int count = geometry_.BlocksPerMacroblock();
        // The code covers six blocks, and further chroma blocks add one bit each below it. With
        // eight blocks, code 32 and extra bits 01 give 10000001: the first block is the highest
        // bit, so blocks 0 and 7 are coded.
        const int pattern =
            *code << (count - kBlocksInPatternCode) | bits_.GetInt(count - kBlocksInPatternCode);
        for (int i = 0; i < count; ++i) {
            macroblock_.coded[i] = (pattern >> (count - 1 - i) & 1) != 0;
            if (macroblock_.coded[i])
                macroblock_.coefficients[i] = blocks_.ReadNonIntraBlock(kBlockPlaces[i].component);
        }
    }

    BitReader& bits_;
    const Headers& headers_;
    const PictureHeader& picture_;
    FrameGeometry geometry_;
    // Computed from `picture_` and `geometry_`, so it has to be declared after them.
    int macroblock_count_;
    // Held by reference, so the handler has to outlive the reader.
    const MacroblockHandler& handle_;
    BlockReader blocks_;
    MotionReader motion_;
    std::int64_t address_ = 0;
    Macroblock macroblock_;
};

}  // namespace

// Returns as soon as a slice reaches the last macroblock. Rows lost to damaged slices before that
// are not reported here.
void ReadSlices(BitReader& bits, const Headers& headers, Detail detail, const MacroblockHandler& handle) {
    while (start_code::IsSlice(bits.NextStartCode())) {
        try {
            if (SliceReader(bits, headers, detail, handle).Read()) return;
        } catch (const SliceFault&) {
            // Macroblocks already handed over stay as they are. The next slice states its own row,
            // so the position is regained without knowing how much was lost.
            continue;
        }
    }
    // Reached when a start code other than a slice's comes first. The caller gets only this
    // message, not an exception.
    DebugPrintf("start_of_slice(): Premature end of picture\n");
}

}  // namespace MpegVideo
