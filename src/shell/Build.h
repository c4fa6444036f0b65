// The build number shown beside the version.
#pragma once

class Build {
  public:
    Build() = delete;
    static constexpr int number = 3172;
};
