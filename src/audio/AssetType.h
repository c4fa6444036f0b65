// The asset kind a library loads its packaged sounds as.
#pragma once

namespace audio {

enum class AssetType { Music, Sound };

} // namespace audio
