// The solver's solutions of the shipped levels, as the build wrote them, for tests that replay them
// (the shortest ones); and a test name per level ("L3_Elsie___Hob") so a failure names the room.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/SolutionFile.h"

namespace testsupport {

inline std::vector<Solution> solutionsFile(const std::string& name) {
    std::ifstream in(std::string(TARNWICK_BINARY_DIR) + "/solutions/" + name);
    std::ostringstream text;
    text << in.rdbuf();
    return SolutionFile::read(text.str());
}

inline std::vector<Solution> shippedSolutions() {
    return solutionsFile("levels.txt");
}

inline std::string solutionName(const ::testing::TestParamInfo<Solution>& info) {
    std::string name = "L" + std::to_string(info.param.index) + "_";
    for (char c : info.param.name)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

} // namespace testsupport
