/*
 * Fixes a pool's block and chunk sizes when it is made.
 */
#include "engine/NodePool.h"

#include <algorithm>

namespace synthor {

namespace {

constexpr std::size_t kBlocksPerChunk = 1024;
constexpr std::size_t kAlign = std::max(alignof(std::max_align_t), alignof(void*));

// With kAlign at 16, a size of 20 becomes 32.
std::size_t roundedUp(std::size_t size) {
  return (std::max(size, sizeof(void*)) + kAlign - 1) / kAlign * kAlign;
}

Arena::Shape chunksOf(std::size_t blockSize) {
  const std::size_t chunk = blockSize * kBlocksPerChunk;
  return {chunk, chunk, chunk, kAlign};
}

}  // namespace

// blockSize_ is declared before memory_, so chunksOf() reads the rounded size, already set.
NodePool::NodePool(std::size_t blockSize)
    : blockSize_(roundedUp(blockSize)), memory_(chunksOf(blockSize_)) {}

}  // namespace synthor
