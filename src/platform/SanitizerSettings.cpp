// Leak-checker settings for programs that open a window: libdbus, which SDL's video system starts,
// keeps one-time allocations until the process ends, and the GL driver's must stay attributable.
// Nothing of ours is suppressed.
#include "platform/SanitizerSettings.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>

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
}

} // namespace platform::detail
