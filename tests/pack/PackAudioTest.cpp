// Listens to the built pack's sounds by their samples: loops that wrap without a click, loops that never
// fall silent for long, and aliases for different sounds that really sound different.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "PackFiles.h"

using namespace packcheck;
namespace fs = std::filesystem;

namespace {

struct Decoded {
    std::vector<float> samples; // first channel
    int rate = 0;
};

Decoded decode(const fs::path& p) {
    SF_INFO info{};
    SNDFILE* f = sf_open(p.c_str(), SFM_READ, &info);
    if (!f) throw std::runtime_error("cannot decode " + p.string());
    std::vector<float> all(static_cast<size_t>(info.frames * info.channels));
    sf_readf_float(f, all.data(), info.frames);
    sf_close(f);
    Decoded d;
    d.rate = info.samplerate;
    for (size_t i = 0; i < all.size(); i += static_cast<size_t>(info.channels))
        d.samples.push_back(all[i]);
    return d;
}

struct AliasFiles {
    std::string id, folder;
    std::vector<std::string> files;
};

std::vector<AliasFiles> aliases() {
    auto ids = manifest();
    auto def = nlohmann::json::parse(readText(packRoot() / ids.at("audio")));
    std::vector<AliasFiles> out;
    for (const char* folder : {"music", "sounds"})
        for (const auto& a : def.at(folder)) {
            AliasFiles af{a.at("id").get<std::string>(), folder, {}};
            for (const char* key : {"file", "all", "random"}) {
                if (!a.contains(key)) continue;
                if (a[key].is_string())
                    af.files.push_back(a[key].get<std::string>());
                else
                    for (const auto& f : a[key])
                        af.files.push_back(f.get<std::string>());
            }
            out.push_back(af);
        }
    return out;
}

fs::path fileOf(const AliasFiles& a, const std::string& file) {
    return packRoot() / a.folder / (file + ".ogg");
}

// Background tracks, overlays and the dream drone layers play round and round.
bool loops(const AliasFiles& a) {
    if (a.folder != "music" || a.id == "background_ending") return false;
    return a.id.rfind("background_", 0) == 0 || a.id.rfind("overlay_", 0) == 0 || a.id == "drone_dreamworld";
}

// The longest stretch, in seconds and counted round the loop point, whose 50 ms windows all stay below
// a whisper.
double longestQuiet(const Decoded& d) {
    const size_t window = static_cast<size_t>(d.rate / 20);
    std::vector<bool> quiet;
    for (size_t at = 0; at + window <= d.samples.size(); at += window) {
        double sum = 0;
        for (size_t i = at; i < at + window; ++i)
            sum += static_cast<double>(d.samples[i]) * d.samples[i];
        quiet.push_back(std::sqrt(sum / static_cast<double>(window)) < 0.003);
    }
    size_t best = 0, run = 0;
    for (size_t i = 0; i < quiet.size() * 2; ++i) {
        run = quiet[i % quiet.size()] ? run + 1 : 0;
        best = std::max(best, std::min(run, quiet.size()));
    }
    return static_cast<double>(best) * static_cast<double>(window) / d.rate;
}

} // namespace

TEST(PackAudio, LoopsWrapWithoutAClickAndNeverFallSilentForLong) {
    for (const auto& a : aliases()) {
        if (!loops(a)) continue;
        for (const auto& file : a.files) {
            SCOPED_TRACE(a.id + " " + file);
            Decoded d = decode(fileOf(a, file));
            ASSERT_GT(d.samples.size(), 2u);
            float inside = 0;
            for (size_t i = 1; i < d.samples.size(); ++i)
                inside = std::max(inside, std::fabs(d.samples[i] - d.samples[i - 1]));
            float wrap = std::fabs(d.samples.front() - d.samples.back());
            EXPECT_LE(wrap, inside) << "the step across the loop point is larger than any inside the loop";
            EXPECT_LT(longestQuiet(d), 2.0) << "a long silence inside a loop";
        }
    }
}

TEST(PackAudio, AliasesForDifferentSoundsDecodeToDifferentSamples) {
    // Files of one alias are takes of the same sound; files of two aliases must differ clearly, not
    // just by a little brightness.
    struct Heard {
        std::string id, file;
        Decoded d;
        double rms;
    };
    std::vector<Heard> heard;
    for (const auto& a : aliases())
        for (const auto& file : a.files) {
            if (a.folder == "music" && loops(a)) continue; // long tracks, each its own style
            Decoded d = decode(fileOf(a, file));
            double sum = 0;
            for (float s : d.samples)
                sum += static_cast<double>(s) * s;
            heard.push_back({a.id, file, d, std::sqrt(sum / std::max<size_t>(1, d.samples.size()))});
        }
    for (size_t i = 0; i < heard.size(); ++i)
        for (size_t j = 0; j < i; ++j) {
            const Heard &x = heard[i], &y = heard[j];
            if (x.id == y.id) continue;
            size_t nx = x.d.samples.size(), ny = y.d.samples.size();
            if (std::max(nx, ny) > std::min(nx, ny) * 21 / 20) continue; // lengths differ: not the same
            double diff = 0;
            for (size_t k = 0; k < std::min(nx, ny); ++k) {
                double e = x.d.samples[k] - y.d.samples[k];
                diff += e * e;
            }
            diff = std::sqrt(diff / static_cast<double>(std::min(nx, ny)));
            EXPECT_GT(diff, 0.25 * std::max(x.rms, y.rms))
                << x.id << " (" << x.file << ") sounds like " << y.id << " (" << y.file << ")";
        }
}
