// A regular expression searched for anywhere in an alias id ("background_" picks every background
// track). The expression engine is kept inside one file.
#pragma once

#include <memory>
#include <string>

namespace audio {

class IdPattern {
  public:
    // Throws platform::Error for an expression that does not compile.
    explicit IdPattern(const std::string& expression);
    // True when the expression matches somewhere in the id.
    bool search(const std::string& id) const;
    const std::string& expression() const { return expression_; }

  private:
    struct Compiled;
    std::string expression_;
    std::shared_ptr<const Compiled> compiled_;
};

} // namespace audio
