// One layer of an alias: the files it may play (one picked at random each time it starts).
#pragma once

#include <memory>
#include <vector>

namespace audio {

class AudioAlias;
class AudioAliasFile;

class AudioAliasLayer {
  public:
    explicit AudioAliasLayer(AudioAlias* alias) : alias(alias) {}

    AudioAlias* const alias;
    std::vector<std::shared_ptr<AudioAliasFile>> files;

    void cache();
};

} // namespace audio
