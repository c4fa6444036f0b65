// How long shapes take to turn into triangles: what a Shape pays each time its drawing changes
// (a bubble whose radius is tweened redraws every frame).
#include <benchmark/benchmark.h>

#include "platform/Graphics.h"

namespace {

void circleWithOutline(benchmark::State& state) {
    double radius = static_cast<double>(state.range(0));
    for (auto _ : state) {
        platform::Graphics g;
        g.lineStyle(3, 0x222222);
        g.beginFill(0xFFFFFF);
        g.drawCircle(0, 0, radius);
        g.endFill();
        benchmark::DoNotOptimize(g.triangles().data());
    }
}
BENCHMARK(circleWithOutline)->Arg(20)->Arg(200)->Arg(1000);

void roundedPanel(benchmark::State& state) {
    for (auto _ : state) {
        platform::Graphics g;
        g.beginFill(0x000000, 0.4);
        g.drawRoundRect(0, 0, 640, 96, 24, 24);
        g.endFill();
        benchmark::DoNotOptimize(g.triangles().data());
    }
}
BENCHMARK(roundedPanel);

void fullScreenRadialGradient(benchmark::State& state) {
    platform::Matrix box;
    box.createGradientBox(1, 1);
    for (auto _ : state) {
        platform::Graphics g;
        g.beginGradientFill(platform::GradientType::Radial, {0x000000, 0x000000}, {0.0, 0.6}, {0, 255}, box);
        g.drawRect(0, 0, 1, 1);
        g.endFill();
        benchmark::DoNotOptimize(g.triangles().data());
    }
}
BENCHMARK(fullScreenRadialGradient);

} // namespace

BENCHMARK_MAIN();
