// Run-time defaults for sanitized builds (HAULWAY_SANITIZE, HAULWAY_FUZZ); compiled into every
// executable of such a build, never into a normal one. ASAN_OPTIONS still overrides each of them.
//
// intercept_tls_get_addr=0: with it on, the leak checker (GCC 12's runtime) keeps its own record
// of every thread-local block of a library loaded at run time, such as the GL driver's. When
// such a block happens to start 16 bytes into a page, the record reads the allocator's header in
// front of it as the block layout of a long gone C library, takes a made-up range from it, and
// the check at exit dies scanning that range ("Tracer caught signal 11 ... LeakSanitizer has
// encountered a fatal error"), whichever test ran. Off, the blocks are still reached through
// each thread's block table, so what they point to is not reported and no leak goes unseen.

extern "C" const char* __asan_default_options();

extern "C" __attribute__((used, visibility("default"))) const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
