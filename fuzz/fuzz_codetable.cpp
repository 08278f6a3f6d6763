// The code table of the comma import, with every code of a shipped-like step looked up.
#include "fuzz/fuzzsupport.h"
#include "testprogram/commaimport.h"
#include "testprogram/testprogram.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::init();
    const QString path = FuzzSupport::writeStationFile(QStringLiteral("cv7180a.tab"),
                                                       FuzzSupport::bytes(data, size));
    TCodeTable table;
    if (!table.load(path).isEmpty())
        return 0;
    QByteArray step;
    for (int value = 1; value <= 50; ++value)
        step += QByteArray::number(value % 7) + ',';
    TTestProgram program;
    ImportCommaText(step + step, QStringLiteral("fuzz.csv"), table, program);
    return 0;
}
