#include "model/image/file_references.h"

namespace Image {

FileSpec ResolveReference(const FileRef& reference, const FileSpec& base) {
    return base.Exists() ? reference.Resolve(base) : reference.Resolve();
}

}  // namespace Image
