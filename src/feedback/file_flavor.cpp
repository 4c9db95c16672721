/*
 * Maps each file type to the description, type code and patterns that a file dialog shows, with
 * the patterns separated by semicolons.
 */
#include "feedback/file_flavor.h"

#include "core/util/four_cc.h"

FileFlavor FileFlavor::Of(FileType type) {
    using enum FileType;
    // Without a default case, compilers can warn when a new type has no entry here. A value
    // outside the enumeration falls through to the empty flavor, whose empty pattern keeps it out
    // of a chooser's list.
    switch (type) {
        case AllVideo: return {"All Video Files", FourCC("ABCD"), "*.mpg;*.mpeg;*.m2v;*.avi;*.qt;*.mov"};
        case MPEG: return {"MPEG Files", FourCC("MPEG"), "*.mpg;*.mpeg;*.m1v;*.m2v"};
        case AVI: return {"AVI Files", FourCC("AVIF"), "*.avi"};
        case QuickTime: return {"Quicktime Files", FourCC("QTIM"), "*.mov;*.qt"};
        case MPEG1: return {"Mpeg 1 Files", FourCC("MPG1"), "*.mpg;*.mpeg;*.m1v"};
        case AllAudio: return {"Audio Files", FourCC("AUDI"), "*.wav;*.aiff;*.au"};
        case WAV: return {"WAV Files", FourCC("WAV "), "*.wav"};
        case AIFF: return {"AIFF Files", FourCC("AIFF"), "*.aiff"};
        case AU: return {"AU Files", FourCC("AUAF"), "*.au"};
        case AllImages:
            // The type code is the same as that of `PICT`, so only the description keeps the two
            // unequal under `operator==`, which ignores the pattern.
            return {"Image Files", FourCC("PICT"),
                    "*.gif;*.tif;*.tiff;*.tif;*.jpg;*.jpeg;*.bmp;*.pict;*.tga"};
        case GIF: return {"GIF Files", FourCC("GIFI"), "*.gif"};
        case JPEG: return {"JPEG Files", FourCC("JPEG"), "*.jpg;*.jpeg"};
        case BMP: return {"BMP Files", FourCC("BMP "), "*.bmp"};
        case PICT: return {"PICT Files", FourCC("PICT"), "*.pict"};
        case TIFF: return {"TIFF Files", FourCC("TIFF"), "*.tif;*.tiff"};
        case Targa: return {"Targa Files", FourCC("TGA "), "*.tga"};
        case AuthoringScript: return {"Authoring Scripts", FourCC("CAZR"), "*.zr"};
        case Asset: return {"Asset File", FourCC("ASST"), "*.asf"};
    }
    return {};
}
