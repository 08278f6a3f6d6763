#include "testprogram/testprogram.h"

#include "config/adapterreflist.h"

namespace {

// Field 23 follows field 21 in the template; field 22 (the break text) is not kept.
int templateIndex(int field)
{
    if (field >= 3 && field <= 21)
        return field - 3;
    if (field == 23)
        return TTestProgram::TemplateSize - 1;
    return -1;
}

} // namespace

TTestProgram::TTestProgram()
{
    StepTemplate.resize(TemplateSize);
}

bool TTestProgram::inTable(int field, int step)
{
    return field >= 1 && field <= FieldCount && step >= 1 && step <= SlotCount;
}

QString TTestProgram::GetField(int field, int step) const
{
    if (!inTable(field, step))
        return {};
    const QStringList &row = m_steps[step - 1];
    return field <= row.size() ? row.at(field - 1) : QString();
}

void TTestProgram::SetField(int field, int step, const QString &text)
{
    if (!inTable(field, step))
        return;
    QStringList &row = m_steps[step - 1];
    if (row.size() < field) {
        if (text.isEmpty())
            return;
        row.resize(field);
    }
    row[field - 1] = text;
}

void TTestProgram::ClearStep(int step)
{
    if (step >= 1 && step <= SlotCount)
        m_steps[step - 1].clear();
}

void TTestProgram::ClearAllSteps()
{
    for (QStringList &row : m_steps)
        row.clear();
}

void TTestProgram::CopyStep(int from, int to)
{
    if (from >= 1 && from <= SlotCount && to >= 1 && to <= SlotCount)
        m_steps[to - 1] = m_steps[from - 1];
}

int TTestProgram::CountResultRows() const
{
    int rows = 0;
    for (int step = 1; step <= MaxLoadedSteps; ++step) {
        if (GetField(1, step).isEmpty())
            continue;
        ++rows;
        if (GetField(2, step) != TransformerMode && GetField(11, step) != QLatin1String("OFF"))
            ++rows;
    }
    return rows;
}

QString TTestProgram::TemplateField(int field) const
{
    const int index = templateIndex(field);
    return index < 0 ? QString() : StepTemplate.value(index);
}

void TTestProgram::SetTemplateField(int field, const QString &text)
{
    const int index = templateIndex(field);
    if (index < 0)
        return;
    if (StepTemplate.size() < TemplateSize)
        StepTemplate.resize(TemplateSize);
    StepTemplate[index] = text;
}

void ClearAdapterName(TTestProgram &program)
{
    program.AdapterFileName.clear();
    program.AdapterFilePath.clear();
    AdapterRefList().clearName();
}
