#pragma once

#include "base/fieldtext.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

// The loaded test program: an ordered list of measurement steps, each a row of text fields
// addressed by number. Field f of step s, both counted from 1; field 2 is the mode. Every
// other part of the station reads step settings by field number.
class TTestProgram
{
public:
    static constexpr int SlotCount = 250;
    static constexpr int FieldCount = 250;
    // Only these fields carry meaning; the rest of a row stays empty.
    static constexpr int UsedFields = 24;
    // Editing stops here; a loaded file may hold up to MaxLoadedSteps.
    static constexpr int MaxEditedSteps = 100;
    static constexpr int MaxLoadedSteps = 200;
    // The scratch slot of the single TEST measurement, outside the program's steps.
    static constexpr int TestSlot = 201;
    static constexpr int TemplateSize = 20;

    TTestProgram();

    // Direct access; a field or step outside the table reads empty and is not written.
    QString GetField(int field, int step) const;
    void SetField(int field, int step, const QString &text);

    void ClearStep(int step);
    void ClearAllSteps();
    // Copies every field of slot `from` into slot `to`.
    void CopyStep(int from, int to);

    // Rows of the result grid: one per slot 1..200 with a name, one more for a step that is
    // not "Transformer" and has a second result.
    int CountResultRows() const;

    // The template keeps fields 3 to 21 and 23 of the Normal step stored last.
    QString TemplateField(int field) const;
    void SetTemplateField(int field, const QString &text);

    int StepCount = 1;
    int CurrentStep = 1;
    QString CurrentMode = QStringLiteral("Normal");
    QString BreakTextBuffer;
    QString TestFilePath = QStringLiteral("Test.ziz");
    QString TestFileName;
    QString AdapterFileName;
    QString AdapterFilePath;
    QString TextFileName;
    QString TextFilePath;
    QStringList HeaderFields;
    QStringList StepTemplate;

private:
    static bool inTable(int field, int step);

    // Rows grow on demand: most of the 250 x 250 table is never written.
    std::array<QStringList, SlotCount> m_steps;
};

// Empties the program's adapter file name and path and the adapter list's shown name.
void ClearAdapterName(TTestProgram &program);

// The two step modes as field 2 holds them.
inline const QString NormalMode = QStringLiteral("Normal");
inline const QString TransformerMode = QStringLiteral("Transformer");
