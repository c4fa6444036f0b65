// Command line: solves every level of a levels file, prints a table and writes the solutions file
// that the replay tests read ("index<TAB>name<TAB>length<TAB>moves" per line; length -1 = unsolvable).
#include "Compose.h"
#include "Search.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

namespace {

// Returns 2, the exit code for bad arguments and file errors, so a caller can tell them from 1, a
// level left unsolved.
int usage() {
    std::fprintf(
        stderr,
        "usage: solver [--dream] [--dream-goal N] [--max-states N] [--out FILE] [--table FILE] [--level I] "
        "[--every-step] [--plain] [--snowmen-by-walls] [--snowmen-at X,Y[;X,Y]] [--snowman-cells] [--trace] "
        "[--snowmen SOLUTIONS] [--compose-dream "
        "LAYOUT --solutions SOLUTIONS "
        "[--whole-dream] [--player X,Y] [--wall X,Y]... [--window X,Y X,Y]] LEVELS\n");
    return 2;
}

// Throws where the file cannot be opened; the handler at the end of main turns that into a message
// and exit code 2.
std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Splits at the first comma, so "3,-6" gives {3, -6}; negative values pass, as night layout tiles
// can be negative. Text that is not a number makes std::stoi throw, which also ends in main's
// handler.
std::pair<int, int> tile(const std::string& text) {
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos) throw std::runtime_error("a tile is X,Y: " + text);
    return {std::stoi(text.substr(0, comma)), std::stoi(text.substr(comma + 1))};
}

} // namespace

// Exits with 0 when every searched level was solved or a listing was printed, 1 when some level
// was not, and 2 on bad usage or an error. The listings (--snowmen, then --snowman-cells) return
// before any solving; otherwise the levels, or the one composed dream, go through the loop below.
int main(int argc, char** argv) try {
    solver::Options options;
    std::string out, input, tablePath, snowmenOf, composeLayout, solutionsPath;
    solver::DreamPlan plan;
    int only = -1;
    bool trace = false, listCells = false;
    std::vector<std::pair<int, int>> snowmenAt;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Moves i past the value so the loop does not read it as an option. At the end of the
        // arguments it gives an empty string, which tile() rejects and the number options read as
        // 0.
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--dream")
            options.rules = solver::Rules::Dream;
        else if (a == "--dream-goal")
            options.dreamGoal = std::atoi(value().c_str());
        else if (a == "--max-states")
            options.maxStates = std::strtoull(value().c_str(), nullptr, 10);
        else if (a == "--out")
            out = value();
        else if (a == "--level")
            only = std::atoi(value().c_str());
        else if (a == "--trace")
            trace = true;
        else if (a == "--every-step")
            options.everyStep = true;
        else if (a == "--plain")
            options.plain = true;
        else if (a == "--snowmen-by-walls")
            options.snowmenByWalls = true;
        else if (a == "--snowmen-at") {
            // Kept as x,y pairs for now: turning them into cell indices needs the room's width,
            // known only once the level is parsed.
            std::stringstream cells(value());
            for (std::string cell; std::getline(cells, cell, ';');)
                snowmenAt.push_back(tile(cell));
        } else if (a == "--snowman-cells")
            listCells = true;
        else if (a == "--table")
            tablePath = value();
        else if (a == "--snowmen")
            snowmenOf = value();
        else if (a == "--compose-dream")
            composeLayout = value();
        else if (a == "--solutions")
            solutionsPath = value();
        else if (a == "--whole-dream")
            plan.firstDream = false;
        else if (a == "--player")
            plan.player = tile(value());
        else if (a == "--window") {
            // The two declarators are evaluated left to right, so the first argument is always the
            // from corner.
            const auto from = tile(value()), to = tile(value());
            plan.windowed = true;
            plan.window[0] = from.first;
            plan.window[1] = from.second;
            plan.window[2] = to.first;
            plan.window[3] = to.second;
        } else if (a == "--wall")
            plan.walls.push_back(tile(value()));
        else if (!a.empty() && a[0] == '-')
            return usage();
        else
            input = a;
    }
    // Checked after the loop because options may follow the file name; of several names the last
    // one counts.
    if (input.empty()) return usage();
    std::ifstream in(input, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", input.c_str());
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    auto blocks = solver::splitLevels(text.str());
    if (!snowmenOf.empty()) {
        for (const auto& s : solver::snowmenAfter(blocks, readWhole(snowmenOf)))
            std::printf("%d\t%d\t%d\n", s.level, s.x, s.y);
        return 0;
    }
    if (listCells) {
        // Every set of tiles (within the room) a room's snowmen can end on, one set per line.
        for (int i = 0; i < static_cast<int>(blocks.size()); ++i) {
            if (only >= 0 && i != only) continue;
            const solver::Level level = solver::parseLevel(blocks[i]);
            const auto cells = solver::snowmanCells(level, options);
            // Progress goes to stderr so that stdout carries nothing but the tab-separated sets.
            std::fprintf(stderr, "%d %s: %zu sets, %llu states%s\n", i, level.name.c_str(), cells.sets.size(),
                         static_cast<unsigned long long>(cells.search.states),
                         cells.search.gaveUp ? " (gave up: the list may be short)" : "");
            for (const auto& set : cells.sets) {
                std::printf("%d\t%s\t", i, level.name.c_str());
                // Turns a cell index back into x,y: in a room 6 wide, cell 13 prints as 1,2. The
                // semicolon-joined form is the one --snowmen-at accepts.
                for (std::size_t k = 0; k < set.size(); ++k)
                    std::printf("%s%d,%d", k ? ";" : "", set[k] % level.width, set[k] / level.width);
                std::printf("\n");
            }
        }
        return 0;
    }
    if (!snowmenAt.empty()) {
        // The cells name tiles of one room: the search is for that room alone.
        if (only < 0 || only >= static_cast<int>(blocks.size())) {
            std::fprintf(stderr, "--snowmen-at needs --level\n");
            return 2;
        }
        const solver::Level level = solver::parseLevel(blocks[static_cast<std::size_t>(only)]);
        // The bounds check has to come before the conversion: in a room 7 wide, 3,1 becomes cell
        // 10, but an x of 7 on row 0 would quietly become cell 7, the first cell of row 1.
        for (const auto& [x, y] : snowmenAt) {
            if (x < 0 || y < 0 || x >= level.width || y >= level.height) {
                std::fprintf(stderr, "%d,%d lies outside the room\n", x, y);
                return 2;
            }
            options.snowmenAt.push_back(y * level.width + x);
        }
    }
    if (!composeLayout.empty()) {
        // The composed dream takes the place of the levels file: one level, searched under the dream's
        // rules, its text written to --out so the replay tool can play the moves found.
        const auto snowmen = solver::snowmenAfter(blocks, readWhole(solutionsPath));
        const auto dream = solver::composeDream(blocks, readWhole(composeLayout), snowmen, plan);
        std::fprintf(stderr, "composed dream: top-left tile %d,%d, %d copies, search from %d,%d\n",
                     dream.originX, dream.originY, dream.copies, dream.entry.first, dream.entry.second);
        if (!out.empty()) {
            std::ofstream file(out + ".level.txt", std::ios::binary);
            file << dream.text;
        }
        // Set here so that composing searches under the dream's rules even without --dream.
        options.rules = solver::Rules::Dream;
        blocks = {dream.text};
    }
    FILE* table = stdout;
    if (!tablePath.empty()) {
        table = std::fopen(tablePath.c_str(), "w");
        if (!table) {
            std::fprintf(stderr, "cannot write %s\n", tablePath.c_str());
            return 2;
        }
    }

    // Collected in memory and written after the last level, so an exception on the way leaves an
    // existing solutions file untouched.
    std::ostringstream solutions;
    bool allSolved = true;
    int namedSnowmen = 0;
    std::uint64_t bestStates = 0;
    double bestRate = 0;
    std::fprintf(table, "%-5s %-24s %5s %6s %6s %9s %8s %12s\n", "index", "name", "group", "balls", "length",
                 "states", "seconds", "states/s");
    for (int i = 0; i < static_cast<int>(blocks.size()); ++i) {
        if (only >= 0 && i != only) continue;
        // Declared outside the try block because the rest of the loop body uses it.
        solver::Level level;
        try {
            level = solver::parseLevel(blocks[i]);
        } catch (const std::exception& e) {
            // An unreadable level does not end the run: it gets a line of length -1, so every
            // searched index still appears in the solutions, and the exit code becomes 1.
            std::fprintf(table, "%-5d %-24s unreadable: %s\n", i, "", e.what());
            solutions << i << "\t\t-1\t\n";
            allSolved = false;
            continue;
        }
        namedSnowmen += static_cast<int>(level.looks.size());
        auto r = solver::solve(level, options);
        // A tiny search can take no measurable time; the guard avoids dividing by zero.
        double rate = r.seconds > 0 ? static_cast<double>(r.states) / r.seconds : 0;
        // The summary quotes the rate of the largest search alone, since very short ones give
        // noisy rates.
        if (r.states > bestStates) {
            bestStates = r.states;
            bestRate = rate;
        }
        // GAVE UP means the search stopped early and proves nothing, unlike UNSOLVABLE. The
        // solutions file records both as -1.
        const char* verdict = r.solvable ? r.moves.c_str() : r.gaveUp ? "GAVE UP" : "UNSOLVABLE";
        std::fprintf(table, "%-5d %-24s %5d %6d %6d %9llu %8.3f %12.0f  %s\n", i, level.name.c_str(),
                     level.group, level.ballCount(), r.solvable ? static_cast<int>(r.moves.size()) : -1,
                     static_cast<unsigned long long>(r.states), r.seconds, rate, verdict);
        // Three balls make a snowman, so 6 balls call for 2 descriptors. The note is for the
        // garden only, because in the dream small balls can vanish and the count says less.
        if (r.solvable && options.rules == solver::Rules::Garden &&
            static_cast<int>(level.looks.size()) != level.ballCount() / 3)
            std::fprintf(table, "      note: %zu snowman descriptors for %d buildable snowmen\n",
                         level.looks.size(), level.ballCount() / 3);
        // Replays the moves from the start under the rules of the search; other rules would grow
        // or shrink the balls differently and show other boards.
        if (trace && r.solvable) {
            solver::Position p = level.start;
            std::printf("%s", level.render(p).c_str());
            for (char c : r.moves) {
                level.step(p, solver::moveFromLetter(c), options.rules);
                std::printf("%c\n%s", c, level.render(p).c_str());
            }
        }
        solutions << i << '\t' << level.name << '\t' << (r.solvable ? static_cast<int>(r.moves.size()) : -1)
                  << '\t' << r.moves << '\n';
        allSolved = allSolved && r.solvable;
    }
    std::fprintf(table, "snowman descriptors: %d; largest search: %llu states at %.0f states/s\n",
                 namedSnowmen, static_cast<unsigned long long>(bestStates), bestRate);
    if (!out.empty()) {
        auto parent = std::filesystem::path(out).parent_path();
        // A bare file name has an empty parent path, which must not be passed to
        // create_directories. Directories that already exist are no error.
        if (!parent.empty()) std::filesystem::create_directories(parent);
        std::ofstream file(out, std::ios::binary);
        file << solutions.str();
        // A failed open leaves the stream in a failed state through the write, so this one check
        // covers both.
        if (!file) {
            std::fprintf(stderr, "cannot write %s\n", out.c_str());
            return 2;
        }
    }
    // Closes only a file opened here, never stdout.
    if (table != stdout) std::fclose(table);
    // Also printed for levels that were unreadable or where the search gave up; the table tells
    // which.
    if (!allSolved) std::fprintf(stderr, "some levels are not solvable\n");
    return allSolved ? 0 : 1;
} catch (const std::exception& e) {
    // Catches what the steps above throw, such as an unreadable file or a malformed tile. Parse
    // errors in the solving loop are handled there, level by level.
    std::fprintf(stderr, "%s\n", e.what());
    return 2;
}
