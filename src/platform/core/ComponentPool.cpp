// Pooled storage for components.
//
// A frame calls the hooks of every started behaviour; with each behaviour in its own heap block
// between its object's name and component list, every call is a cache miss. Components are
// instead carved from 64 KiB chunks by size class (multiples of 64 bytes up to 512), and freed
// blocks are reused by the next component of their class. Larger components use the heap.
// Chunks are kept for the process's life. Sanitizer builds use the plain heap, so that a use
// after free of a component is still caught.
#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

#include "platform/core/Component.h"

#if defined(__SANITIZE_ADDRESS__)
#define HAULWAY_POOL_COMPONENTS 0
#else
#define HAULWAY_POOL_COMPONENTS 1
#endif

namespace hw {
namespace {

#if HAULWAY_POOL_COMPONENTS
constexpr std::size_t kGranule = 64;
constexpr std::size_t kClasses = 8;  // 64 .. 512 bytes
constexpr std::size_t kChunkBytes = 64 * 1024;

struct FreeBlock {
    FreeBlock* next;
};

struct Pools {
    std::mutex mutex;  // components are made on the main thread; the lock only keeps misuse safe
    FreeBlock* free[kClasses] = {};
    char* cursor[kClasses] = {};
    char* end[kClasses] = {};
    std::vector<void*> chunks;
};

Pools& ThePools() {
    static Pools* pools = new Pools;  // never destroyed: components may outlive static teardown
    return *pools;
}

std::size_t ClassOf(std::size_t size) { return (size + kGranule - 1) / kGranule - 1; }
#endif

}  // namespace

void* Component::operator new(std::size_t size) {
#if HAULWAY_POOL_COMPONENTS
    const std::size_t c = ClassOf(size);
    if (c < kClasses) {
        Pools& p = ThePools();
        std::lock_guard lock(p.mutex);
        if (FreeBlock* b = p.free[c]) {
            p.free[c] = b->next;
            return b;
        }
        const std::size_t block = (c + 1) * kGranule;
        if (p.cursor[c] == nullptr || p.cursor[c] + block > p.end[c]) {
            char* chunk = static_cast<char*>(::operator new(kChunkBytes, std::align_val_t{kGranule}));
            p.chunks.push_back(chunk);
            p.cursor[c] = chunk;
            p.end[c] = chunk + kChunkBytes;
        }
        void* out = p.cursor[c];
        p.cursor[c] += block;
        return out;
    }
#endif
    return ::operator new(size);
}

void Component::operator delete(void* ptr, std::size_t size) noexcept {
    if (!ptr) return;
#if HAULWAY_POOL_COMPONENTS
    const std::size_t c = ClassOf(size);
    if (c < kClasses) {
        Pools& p = ThePools();
        std::lock_guard lock(p.mutex);
        auto* b = static_cast<FreeBlock*>(ptr);
        b->next = p.free[c];
        p.free[c] = b;
        return;
    }
#endif
    ::operator delete(ptr, size);
}

}  // namespace hw
