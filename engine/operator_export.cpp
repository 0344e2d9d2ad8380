/*
 * Turns a designed operator into the text of its export file and writes that text to a path. The
 * text is built whole in memory first, so an exception while building it leaves the target
 * untouched.
 */
#include "engine/operator_export.h"

#include "engine/atomic_file.h"
#include "engine/format_general.h"

namespace nivra {

namespace {
constexpr const char* kRule = "*******************************";
constexpr const char* kLineEnd = "\r\n";
constexpr int kIntervalDigits = 2;
constexpr int kSampleDigits = 15;
} // namespace

std::string BuildOperatorFile(const OperatorDesign& design) {
    std::string out;
    // Only a size estimate: 100 points reserve 64 + 2400 = 2464 bytes, and the string still grows
    // if the text is longer.
    out.reserve(64 + design.OperatorInTimeSource.Count() * 24);
    out += kRule;
    out += kLineEnd;
    out += "Sample Interval: ";
    out += FormatGeneral(design.SampleInterval, kIntervalDigits, design.Numbers);
    out += kLineEnd;
    out += kRule;
    out += kLineEnd;
    // Half-open [LengthStart, LengthEnd), in list order, at the exact line
    // positions: no snapping to the sample grid.
    for (const ListPoint& p : design.OperatorInTimeSource.Points()) {
        if (p.x >= design.LengthStart && p.x < design.LengthEnd) {
            out += FormatGeneral(p.y, kSampleDigits, design.Numbers);
            out += kLineEnd;
        }
    }
    return out;
}

void ExportOperator(const OperatorDesign& design, const std::string& path) {
    WriteFileAtomically(path, BuildOperatorFile(design));
}

} // namespace nivra
