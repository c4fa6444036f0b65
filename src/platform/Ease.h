// Easing curves for tweens: each maps progress in [0, 1] to eased progress (0 -> 0, 1 -> 1).
#pragma once

#include <cmath>

namespace platform {

using Ease = double (*)(double);

namespace ease {

// Each curve is a stateless function of progress. Those ending in InOut double k and join two
// half-size curves, which meet at 0.5 when k is 0.5.
inline double linear(double k) {
    return k;
}

inline double quadIn(double k) {
    return k * k;
}
inline double quadOut(double k) {
    // Equals 1 - (1 - k) squared, so 0.5 gives 0.75.
    return -k * (k - 2);
}
inline double quadInOut(double k) {
    k *= 2;
    if (k < 1) return 0.5 * k * k;
    k -= 1;
    return -0.5 * (k * (k - 2) - 1);
}

inline double cubicIn(double k) {
    return k * k * k;
}
inline double cubicOut(double k) {
    k -= 1;
    return k * k * k + 1;
}
inline double cubicInOut(double k) {
    k *= 2;
    if (k < 1) return 0.5 * k * k * k;
    k -= 2;
    return 0.5 * (k * k * k + 2);
}

inline double expoIn(double k) {
    // The power alone would give about 0.001 at 0, so the start is set exactly.
    return k <= 0 ? 0 : std::pow(2.0, 10 * (k - 1));
}
inline double expoOut(double k) {
    return k >= 1 ? 1 : 1 - std::pow(2.0, -10 * k);
}
inline double expoInOut(double k) {
    if (k <= 0) return 0;
    if (k >= 1) return 1;
    k *= 2;
    if (k < 1) return 0.5 * std::pow(2.0, 10 * (k - 1));
    return 0.5 * (2 - std::pow(2.0, -10 * (k - 1)));
}

inline double bounceOut(double k) {
    // Four parabolas share the factor 7.5625, which is 2.75 squared, so the first reaches 1 at k =
    // 1 / 2.75. The next dips to 0.75 and climbs back by 0.5 squared, 0.25, to 1 again.
    if (k < 1 / 2.75) return 7.5625 * k * k;
    if (k < 2 / 2.75) {
        k -= 1.5 / 2.75;
        return 7.5625 * k * k + 0.75;
    }
    if (k < 2.5 / 2.75) {
        k -= 2.25 / 2.75;
        return 7.5625 * k * k + 0.9375;
    }
    k -= 2.625 / 2.75;
    return 7.5625 * k * k + 0.984375;
}
inline double bounceIn(double k) {
    // Plays bounceOut backwards and upside down, so the small bounces come first.
    return 1 - bounceOut(1 - k);
}
inline double bounceInOut(double k) {
    if (k < 0.5) return bounceIn(k * 2) * 0.5;
    return bounceOut(k * 2 - 1) * 0.5 + 0.5;
}

} // namespace ease
} // namespace platform
