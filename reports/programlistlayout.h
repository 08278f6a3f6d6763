#pragma once

#include "reports/reportdatabase.h"
#include "reports/reportlayout.h"

#include <QList>

// The program list: landscape; on the first page the title band with the title
// "Test Steps List Report", the test file's name and its last change; on every page the
// column header band with a rule (a second heading line names Transformer steps' fields
// when the list has any), one row per step (number, mode letter, 19 parameter fields, the
// description wrapped in the room left, the row as high as its lines) and the page footer
// with the page number and "of N".
class TProgramListLayout final : public TReportLayout
{
public:
    struct Data
    {
        QString fileName;
        QString lastModified;
        QString ofText; // printstatus text 6, followed by the page count
        QList<TProgramListRow> rows;
    };

    explicit TProgramListLayout(Data data)
        : m_data(std::move(data))
    {
    }

    const Data &data() const { return m_data; }

    QPageLayout::Orientation orientation() const override { return QPageLayout::Landscape; }
    int pageCount(const QSizeF &size) const override;
    void paintPage(QPainter &painter, const QRectF &area, int page, int pages) const override;

    // The columns after "No" and "Mode": the description is the last.
    static constexpr int ParamColumns = 19;

private:
    qreal headerHeight() const;
    // The first row of each page; worked out once for a page size, as every page needs
    // them and each costs the layout of every description.
    const QList<int> &pageStarts(const QSizeF &size) const;

    Data m_data;
    mutable QSizeF m_startsSize;
    mutable QList<int> m_starts;
};

// The lines a description takes in `width` points of the list's text.
QStringList ProgramListDescriptionLines(const QString &text, qreal width);

// The data of the program list of a test file; "of" from the printstatus messages.
TProgramListLayout::Data ProgramListData(const QString &fileName,
                                         const QString &lastModified,
                                         const QList<TProgramListRow> &rows);
