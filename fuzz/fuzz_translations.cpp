// The three translation files: the first byte chooses which one the rest replaces, the
// other two are the shipped ones.
#include "fuzz/fuzzsupport.h"
#include "language/translations.h"

#include "base/stationfolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::init();
    if (size == 0)
        return 0;
    static const QString names[] = {QStringLiteral("Language/ravik.lt"),
                                    QStringLiteral("Language/ravik.lst"),
                                    QStringLiteral("Language/ravik.dt")};
    const int chosen = data[0] % 3;
    for (int i = 0; i < 3; ++i) {
        FuzzSupport::writeStationFile(names[i],
                                      i == chosen ? FuzzSupport::bytes(data + 1, size - 1)
                                                  : FuzzSupport::shippedFile(names[i]));
    }
    CreateTranslationTables();
    LoadMessageTexts();
    LoadControlTexts();
    for (int list = 0; list < 12; ++list) {
        for (int number : {-1, 0, 1, 56, 73, 96, 100000})
            MessageText(list, number);
    }
    for (const QString &window : {QStringLiteral("TMainForm"), QStringLiteral("TSetupForm")})
        LoadedControlTexts(ControlSectionForWindow(window));
    FreeTranslationTables();
    return 0;
}
