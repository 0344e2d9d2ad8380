#pragma once
// The numbers of a tool's tab-separated output (spectra, operator columns),
// line by line; a field that is not a number reads as 0.

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace nivra::testing {

inline std::vector<std::vector<double>> TabColumns(const std::string& text) {
    std::vector<std::vector<double>> rows;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<double> row;
        std::istringstream fields(line);
        std::string field;
        while (std::getline(fields, field, '\t')) {
            row.push_back(std::strtod(field.c_str(), nullptr));
        }
        rows.push_back(row);
    }
    return rows;
}

} // namespace nivra::testing
