// The seeded Park-Miller step and the uniform generator behind the unseeded draws.
#include "model/Random.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <random>

namespace {

std::mutex generatorLock;
std::function<double()> customGenerator;

double builtIn() {
    static std::mt19937_64 engine{std::random_device{}()};
    static std::uniform_real_distribution<double> distribution(0.0, 1.0);
    return distribution(engine);
}

} // namespace

void Random::setGenerator(std::function<double()> generator) {
    std::lock_guard lock(generatorLock);
    customGenerator = std::move(generator);
}

double Random::uniform() {
    std::lock_guard lock(generatorLock);
    double r = customGenerator ? customGenerator() : builtIn();
    // Some library versions can round up to exactly 1; keep the promise of [0, 1).
    if (!(r < 1.0)) r = std::nextafter(1.0, 0.0);
    if (!(r >= 0.0)) r = 0.0;
    return r;
}

int32_t Random::int_(int32_t max, int32_t min, std::optional<int32_t> seed) {
    const int64_t range = static_cast<int64_t>(max) - min;
    if (range <= 0) return min;
    if (seed) {
        // Schrage's decomposition of 16807 * s mod (2^31 - 1), computed wide so no seed overflows.
        const int64_t s = static_cast<int64_t>(*seed) + 567;
        const int64_t hi = s / 127773;
        const int64_t lo = s - hi * 127773;
        int64_t t = 16807 * lo - 2836 * hi;
        if (t < 0) t += 2147483647;
        return static_cast<int32_t>(min + t % range);
    }
    // ceil(min + r * range - 1) gives min - 1 for a draw of exactly 0, so the result is clamped;
    // every other draw lands where that formula puts it (0.5 over [0, 4) is 1).
    const double value = std::ceil(static_cast<double>(min) + uniform() * static_cast<double>(range) - 1.0);
    const double clamped = std::clamp(value, static_cast<double>(min), static_cast<double>(max) - 1.0);
    return static_cast<int32_t>(clamped);
}

double Random::float_(double max, double min) {
    const double value = min + uniform() * (max - min);
    // The sum can round up to max itself (1 + (1 - 2^-53) is 2.0); the range stays half-open.
    if (max > min && value >= max) return std::nextafter(max, min);
    return value;
}
