// Random draws: a seeded integer draw that is a fixed function of its seed (one Park-Miller step, so
// stable choices can come from an object's own numbers), and unseeded draws from a uniform generator.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class Random {
  public:
    Random() = delete;

    // An integer from min to max - 1. With a seed the answer depends on the seed alone; without one
    // it comes from the uniform generator and always lies in [min, max - 1]. Callers pass max > min;
    // otherwise the answer is min.
    static int32_t int_(int32_t max, int32_t min = 0, std::optional<int32_t> seed = std::nullopt);
    // min + r * (max - min) with r uniform in [0, 1).
    static double float_(double max, double min = 0.0);

    // An element at the index `int_` gives for the array's length; nothing for an empty array.
    template <typename T>
    static std::optional<T> choice(const std::vector<T>& array, std::optional<int32_t> seed = std::nullopt) {
        if (array.empty()) return std::nullopt;
        return array[static_cast<size_t>(int_(static_cast<int32_t>(array.size()), 0, seed))];
    }

    // A shuffled copy: repeatedly takes the element at `int_(n, 0, seed)` out of what is left.
    template <typename T>
    static std::vector<T> reorder(const std::vector<T>& array, std::optional<int32_t> seed = std::nullopt) {
        std::vector<T> copy = array;
        std::vector<T> result;
        result.reserve(copy.size());
        while (!copy.empty()) {
            auto index = static_cast<size_t>(int_(static_cast<int32_t>(copy.size()), 0, seed));
            result.push_back(std::move(copy[index]));
            copy.erase(copy.begin() + static_cast<std::ptrdiff_t>(index));
        }
        return result;
    }

    // Replaces the uniform generator (it must answer in [0, 1)); an empty function restores the
    // built-in one. For tests.
    static void setGenerator(std::function<double()> generator);
    // One draw from the uniform generator, in [0, 1).
    static double uniform();
};
