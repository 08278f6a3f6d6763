// A result data file as the Gauss chart reads it, every step's columns looked up.
#include "fuzz/fuzzsupport.h"
#include "statistics/gaussdata.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::init();
    const QString path = FuzzSupport::writeStationFile(QStringLiteral("Apgdata/gauss.dat"),
                                                       FuzzSupport::bytes(data, size));
    TGaussData gauss;
    if (!gauss.read(path).isEmpty())
        return 0;
    for (int step = 0; step <= gauss.stepCount() + 1; ++step) {
        for (bool minor : {false, true}) {
            const int column = gauss.valueColumn(step, minor);
            for (const QStringList &piece : std::as_const(gauss.values))
                piece.value(column - 1);
        }
        gauss.hasMajor(step);
        gauss.hasMinor(step);
        gauss.isTransformer(step);
    }
    return 0;
}
