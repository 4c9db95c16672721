/*
 * Fills in a newly inserted point; the caller must choose the index that keeps the times in
 * ascending order.
 */
#include "model/streams/legacy/tlparam_array.h"

#include "core/editors/editor_prototype.h"

namespace OldStreams {

const EditorPrototypes<TLPARAMArray> kPrototypes;

void TLPARAMArray::InsertPoint(std::uint32_t index, double time, std::uint32_t value) const {
    const TLPARAMEditor point = Insert(index);
    point.SetTIME(time);
    point.SetVAL(value);
}

}  // namespace OldStreams
