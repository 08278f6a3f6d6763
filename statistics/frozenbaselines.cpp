#include "statistics/frozenbaselines.h"

std::optional<ChartBaseline>
FrozenBaseline(const QList<StoredBaseline> &stored, int step, bool major)
{
    for (const StoredBaseline &b : stored) {
        if (b.step == step && b.major == major)
            return ChartBaseline{b.centre, b.sigmaWithin, b.subgroupSize, b.points};
    }
    return std::nullopt;
}

StoredBaseline BaselineToStore(int step, bool major, const ChartBaseline &baseline)
{
    StoredBaseline b;
    b.step = step;
    b.major = major;
    b.centre = baseline.centre;
    b.sigmaWithin = baseline.sigmaWithin;
    b.subgroupSize = baseline.subgroupSize;
    b.points = baseline.points;
    return b;
}
