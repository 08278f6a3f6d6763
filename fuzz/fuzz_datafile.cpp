// A result data file as resuming it reads it.
#include "fuzz/fuzzsupport.h"
#include "run/datafile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::init();
    const QString path = FuzzSupport::writeStationFile(QStringLiteral("Apgdata/fuzz.dat"),
                                                       FuzzSupport::bytes(data, size));
    TDataFileSummary summary;
    ReadDataFileSummary(path, &summary);
    return 0;
}
