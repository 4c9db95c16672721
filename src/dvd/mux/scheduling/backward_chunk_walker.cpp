/*
 * Steps through a stream's chunks from last to first, crossing at most once into the same stream
 * of the preceding VOB. The constructor takes the first step, so an event can be read at once.
 */
#include "dvd/mux/scheduling/backward_chunk_walker.h"

#include <utility>

#include "dvd/plan/vob_node.h"

BackwardChunkWalker::BackwardChunkWalker(const PackList& packs, const CVNode* preceding)
    : pack_(packs.End()) {
    if (preceding) {
        const auto found = preceding->GetPackLists().find(packs.GetKey());
        if (found != preceding->GetPackLists().end()) preceding_packs_ = &found->second;
    }
    StepBack();
}

// Rests only on chunks that count in the buffer.
void BackwardChunkWalker::StepBack() {
    const Chunk* chunk = nullptr;
    do {
        if (chunk_ == 0 && !StepBackOnePack()) {
            exhausted_ = true;
            return;
        }
        chunk = &pack_.Plan().GetChunks()[--chunk_];
    } while (!pack_.Plan().CountsInBuffer(*chunk));

    const Ticks time = chunk->dts + time_offset_;
    // Further chunks of the same unit share its time and must not push it into the following
    // event. The first unit found pushes out the initial event, whose size of 0 means that nothing
    // follows.
    if (chunk->kind == ChunkKind::AUData && time != current_.time) {
        following_ = std::exchange(current_, {time, chunk->au_size});
    }
}

bool BackwardChunkWalker::StepBackOnePack() {
    if (pack_.GetIndex() == 0 && preceding_packs_) {
        // The preceding VOB has its own clock, which ends where this one starts: with a play time
        // of 5000, a DTS of 4900 becomes -100.
        time_offset_ = -preceding_packs_->GetVOB().GetPlayTime();
        pack_ = std::exchange(preceding_packs_, nullptr)->End();
    }
    if (pack_.GetIndex() == 0) return false;

    pack_.Prev();
    chunk_ = pack_.Plan().GetChunks().size();
    return true;
}
