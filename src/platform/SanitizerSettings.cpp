// Leak-checker settings for programs that open a window: libdbus, which SDL's video system starts,
// and the GL driver keep one-time allocations until the process ends. Nothing of ours is
// suppressed.
#include "platform/SanitizerSettings.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\nleak:_dri.so\n";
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
