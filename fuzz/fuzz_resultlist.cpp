// A result data file as the printed result list reads it, listed range by range.
#include "fuzz/fuzzsupport.h"
#include "reports/resultlist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::init();
    const QString path = FuzzSupport::writeStationFile(QStringLiteral("Apgdata/list.dat"),
                                                       FuzzSupport::bytes(data, size));
    TResultList list;
    if (!ReadResultList(path, &list).isEmpty())
        return 0;
    for (const TColumnRange &range : ResultColumnRanges(int(list.columns.size())))
        ResultReportRows(list, range);
    return 0;
}
