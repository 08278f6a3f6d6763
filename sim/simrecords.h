#pragma once

#include <QtGlobal>

// The simulator's records of what it saw (lines it rejected, bytes and calls written to a
// scanner, faults) serve service and tests with their latest entries; a station that runs
// for days must not fill the memory with them. Appends `item` and keeps at least the last
// `keep` entries (trimming in bulk, so that an append stays cheap).
template<typename Records, typename Item>
void AppendRecord(Records &records, const Item &item, qsizetype keep)
{
    records.append(item);
    if (records.size() > 2 * keep)
        records.remove(0, records.size() - keep);
}
