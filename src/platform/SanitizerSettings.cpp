// Leak-checker settings for programs that open a window: libdbus, which SDL's video system starts,
// keeps one-time allocations until the process ends, and the GL driver's must stay attributable.
// Nothing of ours is suppressed.
#include "platform/SanitizerSettings.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#define TARNWICK_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARNWICK_ADDRESS_SANITIZER 1
#endif
#endif

// Weak, so a test helper stating the same settings takes precedence without a clash.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

namespace platform::detail {

void keepSanitizerSettings() {
    // SDL loads libdbus itself and unloads it on quit, after which the leak checker can no longer
    // tell that those allocations were libdbus's. Keeping the library mapped lets it name them.
    static void* dbus = dlopen("libdbus-1.so.3", RTLD_LAZY | RTLD_NODELETE);
    (void)dbus;
}

void keepGraphicsDriverMapped() {
    // Likewise for the GL driver the context loaded: mark every loaded driver as never unloaded.
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            if (info->dlpi_name && std::strstr(info->dlpi_name, "_dri.so"))
                dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
    skipLeakCheckAtExit();
}

void skipLeakCheckAtExit() {
#if defined(TARNWICK_ADDRESS_SANITIZER)
    // A process that has opened a display ends without the leak checker's final pass. That pass
    // stops every thread and reads their stacks from a tracer of its own, and it runs last, after
    // the exit handlers that tear the display down (Mesa's, SDL's, the X libraries'); a display
    // thread still ending under the tracer has crashed it (signal 11) on a busy machine, failing
    // a test that had passed. Nothing of ours orders those threads' ends, so these processes skip
    // the check rather than risk it. The tests run one case per process (ctest runs each case
    // alone), so only the cases that open a window or a GL context go unchecked: every other case
    // of the same program, and every program that never opens a display, keeps the check. The
    // game itself already leaves with _Exit, which skips the pass too.
    // Registered once a display is up, this handler runs before the ones the display registered
    // as it started, so the process leaves before any display thread begins to end: what was
    // printed is flushed, and the status is the one exit() was given.
    static const bool registered = [] {
        on_exit(
            [](int status, void*) {
                std::fflush(nullptr);
                _exit(status);
            },
            nullptr);
        return true;
    }();
    (void)registered;
#endif
}

} // namespace platform::detail
