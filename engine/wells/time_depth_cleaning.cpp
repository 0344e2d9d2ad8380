/*
 * Turns the cleaning counts into one line of text: each helper call appends its clause to the same
 * string, so the order of the calls is the order of the clauses.
 */
#include "engine/wells/time_depth_cleaning.h"

namespace nivra {

namespace {

void AddCleaningClause(std::size_t count, const char* one, const char* many, const char* done,
                       std::string& text) {
    if (count == 0) {
        return;
    }
    // Tests the text so far, not the call, so a first clause with a zero count leaves no leading
    // comma.
    if (!text.empty()) {
        text += ", ";
    }
    text += std::to_string(count) + " " + (count == 1 ? one : many) + " " + done;
}

} // namespace

std::string TimeDepthCleaningText(const TimeDepthCleaning& cleaning) {
    std::string text;
    AddCleaningClause(cleaning.headerLines, "header line", "header lines", "skipped", text);
    AddCleaningClause(cleaning.repeatedRows, "repeated row", "repeated rows", "kept once", text);
    AddCleaningClause(cleaning.reorderedRows, "row", "rows", "out of depth order placed by depth",
                      text);
    return text;
}

} // namespace nivra
