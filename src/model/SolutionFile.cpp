// Reading the solver's solutions file.
#include "model/SolutionFile.h"

#include <sstream>

#include "model/DirectionTools.h"
#include "platform/Error.h"

// Turns tab-separated lines of index, name, count and moves into solutions in file order, leaving
// the move letters undecoded; keyCode turns one such letter into its direction's key.
std::vector<Solution> SolutionFile::read(const std::string& text) {
    std::vector<Solution> out;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        Solution s;
        std::string index, count;
        std::getline(fields, index, '\t');
        std::getline(fields, s.name, '\t');
        std::getline(fields, count, '\t');
        std::getline(fields, s.moves, '\t');
        // Empty fields are tested first because std::stoi throws on them, so a blank line is
        // skipped. A count of -1 drops the line, while 0 keeps it.
        if (index.empty() || count.empty() || std::stoi(count) < 0) continue;
        s.index = std::stoi(index);
        out.push_back(std::move(s));
    }
    return out;
}

int32_t SolutionFile::keyCode(char move) {
    switch (move) {
    case 'L':
        return DirectionTools::toKey(Direction::Left);
    case 'U':
        return DirectionTools::toKey(Direction::Up);
    case 'R':
        return DirectionTools::toKey(Direction::Right);
    case 'D':
        return DirectionTools::toKey(Direction::Down);
    // Case matters: 'l' raises the error just as a digit does.
    default:
        throw platform::Error(std::string("not a move: ") + move);
    }
}
