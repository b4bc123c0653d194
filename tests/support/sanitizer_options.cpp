// LeakSanitizer's defaults for every program of ours built with the sanitizers (the tests, the
// fuzz targets and their seed generator). LSAN_OPTIONS is read after them: it adds to them and
// can override them.
//
// intercept_tls_get_addr=0: the sanitizer runtime follows __tls_get_addr to learn where the
// dynamic TLS blocks of libraries loaded at run time lie (libjpeg's, through Qt's JPEG plugin).
// With this glibc such a block is a plain heap block; when it starts 16 bytes past a page
// boundary the runtime takes the 16 bytes in front of it for an older glibc's block header and
// records a range read from them. The leak check at exit then scans that bogus range and its
// tracer crashes ("Tracer caught signal 11", "LeakSanitizer has encountered a fatal error"), on
// whichever machine the heap happens to be laid out that way. Leak detection loses nothing
// without the interception: the blocks the dynamic linker allocates are still treated as
// reachable and scanned for the pointers they hold.
extern "C" const char *__lsan_default_options()
{
    return "intercept_tls_get_addr=0";
}
