/*
 * Defines the editor prototypes for image information and VOB table rows.
 */
#include "model/image/image_info.h"

#include "core/editors/editor_prototype.h"

const EditorPrototypes<Image::ImageInfo, Image::VobTable> kPrototypes;
