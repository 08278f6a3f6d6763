// The comma-separated step import, read with the shipped code table.
#include "fuzz/fuzzsupport.h"
#include "testprogram/commaimport.h"
#include "testprogram/testprogram.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::init();
    static TCodeTable table;
    static const bool loaded = table.load(CodeTablePath()).isEmpty();
    if (!loaded)
        abort();
    TTestProgram program;
    ImportCommaText(FuzzSupport::bytes(data, size), QStringLiteral("fuzz.csv"), table, program);
    return 0;
}
