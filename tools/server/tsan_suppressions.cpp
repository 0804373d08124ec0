// Under ThreadSanitizer only. Debian's cpp-httplib is a prebuilt library without the
// sanitizer's instrumentation, so the sanitizer cannot see how the library hands requests to
// its workers and reports races inside it that are not there.
#if defined(__SANITIZE_THREAD__)
extern "C" const char* __tsan_default_suppressions()
{
    return "called_from_lib:libcpp-httplib.so\n";
}
#endif
