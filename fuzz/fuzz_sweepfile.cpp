// A sweep data file of either layout, as saved by the station or by a spreadsheet.
#include "fuzz/fuzzsupport.h"
#include "sweep/sweepfilereader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::init();
    const QByteArray text = FuzzSupport::bytes(data, size);
    // The "CN" character set changes how micro signs and decimal symbols are read.
    ReadSweepFileText(text, false);
    ReadSweepFileText(text, true);
    return 0;
}
