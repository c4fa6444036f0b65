// Checks the solver's move rules on tiny boards, that the packed searches match the plain ones, that
// hopeless fixtures are reported unsolvable, that a night layout composes into the dream, and that
// every shipped level is solvable and fit to ship.
#include "Compose.h"
#include "Search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

using namespace solver;

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A level text with a header around a grid given as rows joined by "\n".
Level board(const std::string& grid) {
    return parseLevel("Test\nbald buttons\n" + grid);
}

struct RuleCase {
    const char* what;
    Rules rules;
    const char* before;
    const char* moves;
    const char* after; // nullptr: the last move changes nothing
};

class MoveRules : public ::testing::TestWithParam<RuleCase> {};

TEST_P(MoveRules, StepGivesExpectedBoard) {
    const RuleCase& c = GetParam();
    Level level = board(c.before);
    Position p = level.start;
    std::string moves = c.moves;
    for (std::size_t i = 0; i < moves.size(); ++i) {
        bool changed = level.step(p, moveFromLetter(moves[i]), c.rules);
        if (i + 1 < moves.size() || c.after) {
            ASSERT_TRUE(changed) << c.what << ": step " << i;
        } else {
            EXPECT_FALSE(changed) << c.what;
        }
    }
    if (c.after) {
        EXPECT_EQ(level.render(p), std::string(c.after) + "\n") << c.what;
    }
}

const Rules G = Rules::Garden;
const Rules D = Rules::Dream;

INSTANTIATE_TEST_SUITE_P(
    Table, MoveRules,
    ::testing::Values(
        RuleCase{"walk on grass and snow", G, "#####\n#Q'.#\n#####", "RR", "#####\n#''P#\n#####"},
        RuleCase{"walls stop the player", G, "####\n#Q'#\n####", "L", nullptr},
        RuleCase{"small grows on snow and eats it", G, "######\n#Q1..#\n######", "R",
                 "######\n#'Q2.#\n######"},
        RuleCase{"medium grows to large", G, "######\n#Q2..#\n######", "R", "######\n#'Q4.#\n######"},
        RuleCase{"large stays large but still eats snow", G, "######\n#Q4..#\n######", "RR",
                 "######\n#''Q4#\n######"},
        RuleCase{"grass keeps the size", G, "######\n#Q1''#\n######", "R", "######\n#'Q1'#\n######"},
        RuleCase{"ball against the wall is blocked", G, "#####\n#Q'1#\n#####", "RR", nullptr},
        RuleCase{"small stacks on medium", G, "######\n#Q12'#\n######", "R", "######\n#'Q3'#\n######"},
        RuleCase{"small stacks on large", G, "######\n#Q14'#\n######", "R", "######\n#'Q5'#\n######"},
        RuleCase{"medium stacks on large", G, "######\n#Q24'#\n######", "R", "######\n#'Q6'#\n######"},
        RuleCase{"large never stacks", G, "######\n#Q42'#\n######", "R", nullptr},
        RuleCase{"medium does not go onto medium", G, "######\n#Q22'#\n######", "R", nullptr},
        RuleCase{"small does not go onto small", G, "######\n#Q11'#\n######", "R", nullptr},
        RuleCase{"stacking onto snow keeps the snow", G, "######\n#Q1'.#\n#''''#\n####2#\n######", "R",
                 "######\n#'Q1.#\n#''''#\n####2#\n######"},
        RuleCase{"only the top of a stack rolls, and grows", G, "######\n#Q3.'#\n######", "R",
                 "######\n#Q22'#\n######"},
        RuleCase{"the top of medium on large rolls off", G, "######\n#Q6''#\n######", "R",
                 "######\n#Q42'#\n######"},
        RuleCase{"a stack's top is blocked by a ball", G, "######\n#Q52'#\n######", "R", nullptr},
        RuleCase{"small onto medium on large builds a snowman", G, "######\n#Q16'#\n######", "R",
                 "######\n#'Q*'#\n######"},
        RuleCase{"a snowman is a wall", G, "######\n#Q16'#\n######", "RR", nullptr},
        RuleCase{"a ball cannot leave the level's floor", G, "#####\n#Q1 #\n#####", "R", nullptr},
        RuleCase{"dream: small off snow vanishes and leaves snow behind", D, "#####\n#Q1'#\n#####", "R",
                 "#####\n#'P'#\n#####"},
        RuleCase{"dream: small keeps its size on snow", D, "#####\n#Q1.#\n#####", "R", "#####\n#'P1#\n#####"},
        RuleCase{"dream: large shrinks off snow", D, "######\n#Q4''#\n######", "R", "######\n#'P2'#\n######"},
        RuleCase{"dream: medium shrinks off snow", D, "######\n#Q2''#\n######", "R",
                 "######\n#'P1'#\n######"},
        RuleCase{"dream: the top of a stack shrinks off snow", D, "######\n#Q6''#\n######", "R",
                 "######\n#Q41'#\n######"},
        RuleCase{"dream: a small top vanishes in place", D, "######\n#Q3''#\n######", "R",
                 "######\n#Q2.'#\n######"},
        RuleCase{"dream: building a snowman", D, "######\n#Q16'#\n######", "R", "######\n#'Q*'#\n######"}));

// The game's own stuck test for rooms of at most three balls (it prompts a reset when it says yes).
// A shortest solution should never pass through a position it calls stuck.
bool gameCallsStuck(const Level& level, const Position& p) {
    struct Ball {
        int x, y;
        char type; // 'S', 'M', 'L' or 'P' (a snowman part)
    };
    std::vector<Ball> balls;
    for (int i = 0; i < static_cast<int>(p.contents.size()); ++i) {
        int x = i % level.width, y = i / level.width;
        auto add = [&](const char* types) {
            for (const char* t = types; *t; ++t)
                balls.push_back({x, y, *t});
        };
        switch (p.contents[i]) {
        case Small:
            add("S");
            break;
        case Medium:
            add("M");
            break;
        case Large:
            add("L");
            break;
        case SmallOnMedium:
            add("SM");
            break;
        case SmallOnLarge:
            add("SL");
            break;
        case MediumOnLarge:
            add("ML");
            break;
        case Snowman:
            add("PPP");
            break;
        default:
            break;
        }
    }
    if (balls.size() > 3) return false;
    bool left = false, right = false, top = false, bottom = false;
    int large = 0, medium = 0;
    auto wall = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= level.width || y >= level.height) return false;
        return level.floors[y * level.width + x] == Wall || p.contents[y * level.width + x] == Snowman;
    };
    for (const auto& b : balls) {
        bool edge = false;
        if (b.x == 1) left = edge = true;
        if (b.x == level.width - 2) right = edge = true;
        if (b.y == 1) top = edge = true;
        if (b.y == level.height - 2) bottom = edge = true;
        if ((left && right) || (top && bottom)) return true;
        auto here = p.contents[b.y * level.width + b.x];
        if (edge && b.type == 'M' && here == SmallOnMedium) return true;
        if (b.type == 'S' || b.type == 'M') {
            bool corner =
                (wall(b.x - 1, b.y) || wall(b.x + 1, b.y)) && (wall(b.x, b.y - 1) || wall(b.x, b.y + 1));
            if (corner && (b.type == 'S' || here != MediumOnLarge)) return true;
        }
        large += b.type == 'L';
        medium += b.type == 'M';
    }
    const double n = static_cast<double>(balls.size());
    return large > n / 3 || large + medium > 2 * n / 3;
}

TEST(Solver, FindsShortestSolutionAndReplaysIt) {
    Level level = board("#######\n#Q'''4#\n#''2''#\n#''1''#\n#'''''#\n#######");
    Result r = solve(level, {});
    ASSERT_TRUE(r.solvable);
    Position end;
    ASSERT_TRUE(replay(level, r.moves, Rules::Garden, end));
    EXPECT_TRUE(level.isSolved(end, Rules::Garden, -1));
    // One step shorter never completes the level: breadth-first search is exact.
    ASSERT_TRUE(replay(level, r.moves.substr(0, r.moves.size() - 1), Rules::Garden, end));
    EXPECT_FALSE(level.isSolved(end, Rules::Garden, -1));
}

TEST(Solver, PushByPushAgreesWithEveryStep) {
    // The step-by-step search is the plain reference; the push-by-push one must match its lengths.
    auto blocks = splitLevels(readFile(TARNWICK_SOURCE_DIR "/assets/data/levels.txt"));
    blocks.resize(std::min<std::size_t>(blocks.size(), 8));
    for (auto rules : {Rules::Garden, Rules::Dream}) {
        for (const auto& text : blocks) {
            Level level = parseLevel(text);
            Result byPush = solve(level, {.rules = rules});
            Result byStep = solve(level, {.rules = rules, .everyStep = true});
            ASSERT_EQ(byPush.solvable, byStep.solvable) << level.name;
            EXPECT_EQ(byPush.moves.size(), byStep.moves.size()) << level.name;
            Position end;
            if (byPush.solvable) {
                ASSERT_TRUE(replay(level, byPush.moves, rules, end)) << level.name;
                EXPECT_TRUE(level.isSolved(end, rules, level.ballCount() / 3)) << level.name;
            }
        }
    }
}

// The packed searches against the plain ones over whole positions: the same positions met in the
// same order, so the same moves, the same count of positions, and the same verdict at a state limit.
void expectPackedMatchesPlain(const Level& level, Options options, const std::string& what) {
    for (bool everyStep : {false, true}) {
        options.everyStep = everyStep;
        options.plain = false;
        Result packed = solve(level, options);
        options.plain = true;
        Result plain = solve(level, options);
        const std::string label = what + (everyStep ? " step by step" : " push by push");
        EXPECT_EQ(packed.solvable, plain.solvable) << label;
        EXPECT_EQ(packed.gaveUp, plain.gaveUp) << label;
        EXPECT_EQ(packed.moves, plain.moves) << label;
        EXPECT_EQ(packed.states, plain.states) << label;
    }
}

TEST(Solver, PackedSearchesMatchThePlainOnes) {
    struct Case {
        const char* what;
        Rules rules;
        const char* grid;
        std::uint64_t maxStates;
    };
    const char* wide = "###############\n#'''''''''''''#\n#'4''''.''''2'#\n#''1''Q'''''''#\n"
                       "#'1'''''''''4'#\n#'''''''''''2'#\n###############";
    const Case cases[] = {
        {"three balls on grass", Rules::Garden, "#######\n#Q'''4#\n#''2''#\n#''1''#\n#'''''#\n#######", 0},
        {"stacks and snow", Rules::Garden, "#######\n#'...'#\n#'3.4'#\n#''Q''#\n#'''''#\n#######", 0},
        {"balls that grow on snow", Rules::Garden, "#######\n#Q1.''#\n#'''''#\n#''1'4#\n#'''''#\n#######", 0},
        {"a hopeless corner", Rules::Garden, "######\n#1'''#\n#''Q'#\n#'24'#\n######", 0},
        {"dream: shrinking large balls", Rules::Dream, "#######\n#'''''#\n#'4'4'#\n#'''''#\n#'4'Q'#\n#######",
         0},
        {"dream: stacks, snow and vanishing", Rules::Dream,
         "#######\n#'.'''#\n#'5.2'#\n#'..''#\n#''Q''#\n#######", 0},
        // Keys of two and of four words, cut off by the state limit.
        {"six balls on a wide floor", Rules::Garden, wide, 20000},
        {"dream: six balls on a wide floor", Rules::Dream, wide, 20000},
    };
    for (const auto& c : cases) {
        Options options{.rules = c.rules};
        if (c.maxStates) options.maxStates = c.maxStates;
        expectPackedMatchesPlain(board(c.grid), options, c.what);
    }
    // Every shipped level in both worlds, as far as a few thousand positions take the search.
    for (const auto& text : splitLevels(readFile(TARNWICK_SOURCE_DIR "/assets/data/levels.txt")))
        for (auto rules : {Rules::Garden, Rules::Dream}) {
            Level level = parseLevel(text);
            expectPackedMatchesPlain(level, {.rules = rules, .maxStates = 3000},
                                     level.name + (rules == Rules::Dream ? " (dream)" : ""));
        }
}

TEST(Solver, DreamNeedsTheGoalOfSnowmen) {
    // Three large balls: one must shrink once and one twice before they stack.
    Level level = board("#######\n#'''''#\n#'4'4'#\n#'''''#\n#'4'Q'#\n#######");
    Result r = solve(level, {.rules = Rules::Dream});
    ASSERT_TRUE(r.solvable);
    Position end;
    ASSERT_TRUE(replay(level, r.moves, Rules::Dream, end));
    EXPECT_NE(level.render(end).find('*'), std::string::npos);
}

TEST(Solver, HopelessFixturesAreUnsolvable) {
    auto blocks = splitLevels(readFile(TARNWICK_FIXTURES "/solver/unsolvable.txt"));
    ASSERT_FALSE(blocks.empty());
    for (const auto& text : blocks) {
        Level level = parseLevel(text);
        Result r = solve(level, {});
        EXPECT_FALSE(r.solvable) << level.name;
        EXPECT_FALSE(r.gaveUp) << level.name;
    }
}

TEST(ShippedLevels, AllSolvableAndFitToShip) {
    const std::string file = readFile(TARNWICK_SOURCE_DIR "/assets/data/levels.txt");
    // Plain LF text with one blank line between levels: the game splits at exactly that.
    EXPECT_EQ(file.find('\r'), std::string::npos);
    EXPECT_EQ(file.find("\n\n\n"), std::string::npos);
    auto blocks = splitLevels(file);
    ASSERT_GE(blocks.size(), 2u);
    std::set<std::string> names, grids;
    int snowmen = 0;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        SCOPED_TRACE("level " + std::to_string(i));
        Level level = parseLevel(blocks[i]);
        Result r = solve(level, {});
        ASSERT_TRUE(r.solvable) << level.name;
        Position end;
        ASSERT_TRUE(replay(level, r.moves, Rules::Garden, end));
        EXPECT_TRUE(level.isSolved(end, Rules::Garden, -1));
        std::printf("%2zu %-22s %3zu moves\n", i, level.name.c_str(), r.moves.size());
        Position p = level.start;
        EXPECT_FALSE(gameCallsStuck(level, p)) << "at the start";
        for (std::size_t m = 0; m < r.moves.size(); ++m) {
            level.step(p, moveFromLetter(r.moves[m]), Rules::Garden);
            EXPECT_FALSE(gameCallsStuck(level, p)) << "after move " << m + 1 << " of " << r.moves;
        }

        EXPECT_LE(level.width, 9);
        EXPECT_LE(level.height, 8);
        EXPECT_EQ(static_cast<int>(level.looks.size()), level.ballCount() / 3);
        EXPECT_EQ(level.snowmanNames.size(), level.looks.size());
        for (const auto& [head, body] : level.looks) {
            EXPECT_FALSE(head.empty());
            EXPECT_FALSE(body.empty());
        }
        for (const auto& n : level.snowmanNames)
            EXPECT_TRUE(names.insert(n).second) << "repeated name " << n;
        // Rows of equal length: the game measures a level by its first and by its last row.
        auto gridStart = blocks[i].find('\n', blocks[i].find('\n') + 1) + 1;
        if (level.group) gridStart = blocks[i].find('\n', gridStart) + 1;
        std::string grid = blocks[i].substr(gridStart);
        EXPECT_TRUE(grids.insert(grid).second) << "repeated grid";
        std::istringstream rows(grid);
        for (std::string row; std::getline(rows, row);)
            EXPECT_EQ(static_cast<int>(row.size()), level.width);
        snowmen += static_cast<int>(level.looks.size());
    }
    EXPECT_EQ(parseLevel(blocks[0]).name, "Pell");
    EXPECT_EQ(parseLevel(blocks[1]).name, "Brin");
    EXPECT_EQ(parseLevel(blocks[0]).group, 1);
    std::printf("%d named snowmen in %zu levels\n", snowmen, blocks.size());
}

// A tiny night layout: one room of group 1 with its snowman, one room of no group, one unplaced.
TEST(ShippedLevels, SnowmenByWallsStandOnTheirRoomsInnerRing) {
    // Rooms whose shortest solution builds in the middle (the rooms as first drawn): asked to, the
    // solver finds a longer one that builds against a side, and that solution plays and completes
    // the room.
    const auto blocks = splitLevels(readFile(TARNWICK_SOURCE_DIR "/tests/fixtures/garden/open-rooms.txt"));
    for (std::size_t i : {0u, 1u, 2u, 4u}) {
        SCOPED_TRACE("level " + std::to_string(i));
        const Level level = parseLevel(blocks.at(i));
        auto byWall = [&](const Position& p) {
            for (int c = 0; c < static_cast<int>(p.contents.size()); ++c) {
                if (p.contents[static_cast<std::size_t>(c)] != Snowman) continue;
                const int x = c % level.width, y = c / level.width;
                if (x != 1 && y != 1 && x != level.width - 2 && y != level.height - 2) return false;
            }
            return true;
        };
        Position end;
        const Result shortest = solve(level, {});
        ASSERT_TRUE(replay(level, shortest.moves, Rules::Garden, end));
        EXPECT_FALSE(byWall(end)) << "the shortest solution already builds by a wall: pick another level";
        Options options;
        options.snowmenByWalls = true;
        const Result r = solve(level, options);
        ASSERT_TRUE(r.solvable);
        EXPECT_GT(r.moves.size(), shortest.moves.size());
        ASSERT_TRUE(replay(level, r.moves, Rules::Garden, end));
        EXPECT_TRUE(level.isSolved(end, Rules::Garden, -1));
        EXPECT_TRUE(byWall(end));
    }
}

// Every shipped room lets its snowmen end on one set of tiles only: the tiles where the night
// garden gathers them for the dream. The exhaustive search lists them in
// tools/gardenplan/snowman-cells.txt (the largest rooms take it minutes); the rooms it clears in a
// few hundred thousand positions are searched again here.
TEST(ShippedLevels, SnowmenCanEndOnOneSetOfTilesOnly) {
    const auto blocks = splitLevels(readFile(TARNWICK_SOURCE_DIR "/assets/data/levels.txt"));
    std::map<int, std::set<std::vector<int>>> listed;
    std::istringstream lines(readFile(TARNWICK_SOURCE_DIR "/tools/gardenplan/snowman-cells.txt"));
    for (std::string line; std::getline(lines, line);) {
        const auto name = line.find('\t'), cellsAt = line.find('\t', name + 1);
        ASSERT_NE(cellsAt, std::string::npos) << line;
        const int room = std::stoi(line.substr(0, name));
        const Level level = parseLevel(blocks.at(static_cast<std::size_t>(room)));
        std::vector<int> set;
        std::istringstream cells(line.substr(cellsAt + 1));
        for (std::string c; std::getline(cells, c, ';');)
            set.push_back(std::stoi(c.substr(c.find(',') + 1)) * level.width + std::stoi(c));
        std::sort(set.begin(), set.end());
        listed[room].insert(set);
    }
    ASSERT_EQ(listed.size(), blocks.size()) << "a room missing from the list";
    int searched = 0;
    for (const auto& [room, sets] : listed) {
        EXPECT_EQ(sets.size(), 1u) << "room " << room << " lets its snowmen stand in more than one place";
        Options options;
        options.maxStates = 300'000;
        const SnowmanCells cells =
            snowmanCells(parseLevel(blocks.at(static_cast<std::size_t>(room))), options);
        if (cells.search.gaveUp) continue;
        ++searched;
        std::set<std::vector<int>> found;
        for (auto set : cells.sets) {
            std::sort(set.begin(), set.end());
            found.insert(set);
        }
        EXPECT_EQ(found, sets) << "room " << room;
    }
    std::printf("%d of %zu rooms searched again\n", searched, listed.size());
}

// The cells a room's snowmen can end on, listed by the exhaustive search, are exactly those that the
// search asked to build on them can reach.
TEST(SnowmanCells, EveryListedCellIsBuildableAndNoOther) {
    const Level level = parseLevel("A\nbald buttons\n######\n#Q'24#\n#'''1#\n#''''#\n######");
    const SnowmanCells cells = snowmanCells(level, {});
    ASSERT_FALSE(cells.search.gaveUp);
    ASSERT_FALSE(cells.sets.empty());
    const std::set<std::vector<int>> listed(cells.sets.begin(), cells.sets.end());
    for (int c = 0; c < level.width * level.height; ++c) {
        Options options;
        options.snowmenAt = {c};
        const Result r = solve(level, options);
        EXPECT_EQ(r.solvable, listed.count({c}) == 1) << "cell " << c % level.width << "," << c / level.width;
        if (!r.solvable) continue;
        Position end;
        ASSERT_TRUE(replay(level, r.moves, Rules::Garden, end));
        EXPECT_TRUE(level.isSolved(end, Rules::Garden, -1));
        EXPECT_EQ(end.contents[static_cast<std::size_t>(c)], Snowman);
    }
}

// A room of two snowmen: each listed pair builds, in either order asked.
TEST(SnowmanCells, PairsOfAShippedRoomOfTwo) {
    const auto levels = splitLevels(readFile(TARNWICK_SOURCE_DIR "/assets/data/levels.txt"));
    const Level level = parseLevel(levels.at(14));
    const SnowmanCells cells = snowmanCells(level, {});
    ASSERT_FALSE(cells.search.gaveUp);
    ASSERT_FALSE(cells.sets.empty());
    for (const auto& set : cells.sets) {
        ASSERT_EQ(set.size(), 2u);
        Options options;
        options.snowmenAt = {set[1], set[0]};
        const Result r = solve(level, options);
        ASSERT_TRUE(r.solvable);
        Position end;
        ASSERT_TRUE(replay(level, r.moves, Rules::Garden, end));
        EXPECT_EQ(end.contents[static_cast<std::size_t>(set[0])], Snowman);
        EXPECT_EQ(end.contents[static_cast<std::size_t>(set[1])], Snowman);
    }
}

TEST(ComposedDream, PlacesTheCopiesOfTheIncludedRoomsAroundThePlayer) {
    const std::vector<std::string> levels = {"A\nbald buttons\n1\n#####\n#Q24#\n#''1#\n#'''#\n#####",
                                             "B\ntwig scarf\n#####\n#Q24#\n#''1#\n#'''#\n#####",
                                             "C\nx y\n###\n#Q#\n###"};
    // Both rooms' solutions build their snowman where the large ball stood.
    std::string solutions;
    for (int i = 0; i < 2; ++i)
        solutions += std::to_string(i) + "\tx\t3\t" + solve(parseLevel(levels[i]), {}).moves + "\n";
    const auto snowmen = snowmenAfter(levels, solutions);
    ASSERT_EQ(snowmen.size(), 2u);
    EXPECT_EQ(std::make_pair(snowmen[0].x, snowmen[0].y), std::make_pair(3, 1));

    const std::string layout = "LAYOUT VERSION 1\n\n10,20\n16,20\nx\n\nhedge,0,0\n";
    DreamPlan plan;
    plan.player = {9, 21};
    plan.walls = {{9, 22}};
    plan.margin = 1;
    const ComposedDream first = composeDream(levels, layout, snowmen, plan);
    EXPECT_EQ(first.copies, 1) << "the first dream holds only rooms of group 1";
    EXPECT_EQ(std::make_pair(first.originX, first.originY), std::make_pair(8, 18));
    EXPECT_EQ(first.text, "Dream\nbald buttons\n"
                          "#########\n"
                          "#'''''''#\n"
                          "#'''''''#\n"
                          "#Q'''4''#\n"
                          "##''''''#\n"
                          "#'''''''#\n"
                          "#'''''''#\n"
                          "#'''''''#\n"
                          "#########\n");

    plan.firstDream = false;
    EXPECT_EQ(composeDream(levels, layout, snowmen, plan).copies, 2) << "the whole dream holds every room";
    // A window keeps what lies in it; the player outside walks in to its nearest tile.
    plan.windowed = true;
    const int window[4] = {12, 21, 13, 22};
    std::copy(window, window + 4, plan.window);
    const ComposedDream part = composeDream(levels, layout, snowmen, plan);
    EXPECT_EQ(part.copies, 1);
    EXPECT_EQ(part.entry, std::make_pair(12, 21));
    EXPECT_EQ(part.text, "Dream\nbald buttons\n####\n#Q4#\n#''#\n####\n");
}

// The shipped night: the rooms of the first dream meet at one corner, where their snowmen stand
// after the shortest garden solutions, so one snowman can be built of their copies.
// The night layout gathers three copies for each of the eleven dream snowmen; the rooms let their
// snowmen stand nowhere else, so with the shortest solutions every cluster builds its snowman within
// a window around it. The first night's dream
// holds only the first group's rooms and starts from the bench by level 0's gate.
TEST(ComposedDream, EveryClusterOfTheShippedNightBuildsASnowman) {
    const auto levels = splitLevels(readFile(TARNWICK_SOURCE_DIR "/assets/data/levels.txt"));
    const std::string layout = readFile(TARNWICK_SOURCE_DIR "/assets/data/layout_dream.txt");
    const auto snowmen = snowmenAfter(levels, readFile(TARNWICK_SOLUTIONS));
    EXPECT_EQ(snowmen.size(), 33u);
    struct Cluster {
        const char* rooms;
        bool firstDream;
        int window[4];
    };
    const Cluster clusters[] = {
        {"0, 14", true, {3, -6, 9, 1}},          {"0, 14", false, {3, -6, 9, 1}},
        {"15, 17, 26", false, {-11, -2, -5, 4}}, {"19, 24", false, {20, 3, 26, 9}},
        {"24, 20, 21", false, {27, 7, 32, 13}},  {"9, 7, 16", false, {-4, 19, 2, 25}},
        {"23, 6, 13", false, {16, 21, 22, 27}},  {"11, 4, 18", false, {34, 22, 40, 28}},
        {"3, 12, 22", false, {54, 20, 60, 26}},  {"10, 25", false, {-6, 34, -2, 42}},
        {"27, 5, 1", false, {17, 37, 23, 43}},   {"27, 8, 2", false, {14, 44, 20, 50}},
    };
    for (const Cluster& c : clusters) {
        SCOPED_TRACE(std::string(c.rooms) + (c.firstDream ? " in the first dream" : ""));
        DreamPlan plan;
        plan.firstDream = c.firstDream;
        // From the bench by level 0's gate, the night's start, or from the window's top-left tile;
        // the bench and the statue stop steps near the first clusters.
        plan.player = c.firstDream ? std::pair{5, 6} : std::pair{c.window[0], c.window[1]};
        plan.walls = {{6, 6}, {9, 5}};
        plan.windowed = true;
        std::copy(c.window, c.window + 4, plan.window);
        const ComposedDream dream = composeDream(levels, layout, snowmen, plan);
        EXPECT_EQ(dream.copies, 3);
        const Level level = parseLevel(dream.text);
        const Result r = solve(level, {.rules = Rules::Dream, .dreamGoal = 1});
        ASSERT_TRUE(r.solvable) << dream.text;
        Position end;
        ASSERT_TRUE(replay(level, r.moves, Rules::Dream, end));
        EXPECT_TRUE(level.isSolved(end, Rules::Dream, 1));
    }
}

} // namespace
