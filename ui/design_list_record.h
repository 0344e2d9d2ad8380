#pragma once
// DesignListRecord: the drawn parts of the design (DesignList) as the session
// last announced them. A design run refills every list without telling which
// of them came out different, so after a command the session compares the
// parts it may have changed with this record and announces those that differ.

#include "engine/core/point_list.h"
#include "engine/design/operator_design.h"
#include "ui/design_lists.h"

#include <array>
#include <vector>

namespace nivra::ui {

struct DesignListRecord {
    // Per part: its points, for the parts that are point lists, and its other
    // values (scalars, flags, counts) in a flat row.
    std::array<std::vector<nivra::ListPoint>, static_cast<std::size_t>(DesignList::Count)> points;
    std::array<std::vector<double>, static_cast<std::size_t>(DesignList::Count)> values;
};

// The record of every part of design as it stands.
DesignListRecord RecordOf(const nivra::OperatorDesign& design);

// The parts among candidates that differ from record (compared bit for bit,
// so a part that is NaN stays equal to itself); those are taken into record.
DesignLists TakeChangedLists(DesignListRecord& record, const nivra::OperatorDesign& design,
                             const DesignLists& candidates);

} // namespace nivra::ui
