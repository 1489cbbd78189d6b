// A library loaded at run time with a 16-byte thread-local block of its own, as a GL driver has
// (see LeakCheckWithLoadedThreadLocals.cpp).
namespace {
thread_local int block[4];
}

extern "C" __attribute__((visibility("default"))) void* ThreadLocalBlockAddress() {
    block[0] = 1;
    return block;
}
