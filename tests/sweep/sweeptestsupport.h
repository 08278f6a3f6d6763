#pragma once

#include "language/translations.h"
#include "sweep/sweepmodel.h"
#include "tests/instrument/drivertestsupport.h"

#include <QStandardItemModel>

// The sweep model on the simulated station in virtual time, with the shipped translations
// and a sweep template: the default normal step measuring the fixture between channels 1
// and 2, changed where `changes` says.
class SweepStation
{
public:
    explicit SweepStation(const QByteArray &fixture = LinkTestStation::fixture(),
                          const QHash<int, QString> &changes = {})
        : s(fixture)
    {
        CreateTranslationTables();
        LoadMessageTexts();
        setNormalStep(s.program, 1, changes);
        for (int field = 3; field <= 23; ++field)
            if (field != 22)
                s.program.SetTemplateField(field, s.program.GetField(field, 1));
        model.Open(skFrequency);
        s.t.station.op.clear();
    }
    ~SweepStation() { FreeTranslationTables(); }

    bool isReady() const { return s.isReady(); }
    ScriptedOperator &op() { return s.t.station.op; }

    // Sets the page's inputs and starts a line described as `description`.
    bool runLine(int page,
                 const QString &start,
                 const QString &stop,
                 const QString &step,
                 const QString &unit = QString(),
                 const QString &description = QStringLiteral("coil"))
    {
        if (model.page() != page)
            model.tabmenuClick(page);
        model.setInputText(page, TSweepModel::ifStart, start);
        model.setInputText(page, TSweepModel::ifStop, stop);
        model.setInputText(page, TSweepModel::ifStep, step);
        if (!unit.isEmpty())
            model.setInputText(page, TSweepModel::ifUnit, unit);
        op().textAnswers << description;
        return model.BtnStartClick();
    }

    // A column of a line's numeric table: 0 the X values, 1 the plotted values.
    QList<double> column(int line, int column, bool minor = false)
    {
        QList<double> values;
        const QStandardItemModel *table = model.tables().numeric(line, minor);
        for (int row = 0; row < table->rowCount(); ++row)
            values << table->item(row, column)->data(Qt::DisplayRole).toDouble();
        return values;
    }
    QList<double> xValues(int line) { return column(line, 0); }

    // Answers that an analyser trigger count or a command arrival gets instead of its own.
    static QByteArray fixtureWith(const QByteArray &faults, const QByteArray &components = {})
    {
        QByteArray json = LinkTestStation::fixture(faults);
        if (!components.isEmpty()) {
            const qsizetype from = json.indexOf("\"components\"");
            const qsizetype to = json.indexOf("\"faults\"");
            json = json.left(from) + "\"components\": " + components + ",\n" + json.mid(to);
        }
        return json;
    }

    DriverTestStation s;
    TSweepModel model{s.program, s.driver};
};
