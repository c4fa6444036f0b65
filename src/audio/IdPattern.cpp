// std::regex behind the id pattern.
#include "audio/IdPattern.h"

#include "platform/Error.h"

// GCC 12 warns about its own regex compiler at low optimisation with sanitizers (a false positive
// inside the standard headers); keep that out of the build's warnings.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <regex>

namespace audio {

struct IdPattern::Compiled {
    std::regex regex;
};

IdPattern::IdPattern(const std::string& expression) : expression_(expression) {
    try {
        compiled_ = std::make_shared<const Compiled>(Compiled{std::regex(expression)});
    } catch (const std::regex_error& e) {
        throw platform::Error("Invalid id pattern " + expression + ": " + e.what());
    }
}

bool IdPattern::search(const std::string& id) const {
    return std::regex_search(id, compiled_->regex);
}

} // namespace audio

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
