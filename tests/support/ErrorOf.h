// The message of the platform::Error a piece of code throws, so tests can compare messages word for
// word; "(no error)" when it throws none.
#pragma once

#include <functional>
#include <string>

#include "platform/Error.h"

namespace testsupport {

inline std::string errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const platform::Error& e) {
        return e.what();
    }
    return "(no error)";
}

} // namespace testsupport
