#pragma once

#include "reports/pagedrows.h"
#include "reports/reportdatabase.h"
#include "reports/reportlayout.h"

#include <QList>

// The program list: landscape; on the first page the title band with the title
// "Test Steps List Report", the test file's name and its last change; on every page the
// column header band with a rule, one line per step (number, mode letter, 19 parameter
// fields) and the page footer with the page number and "of N".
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

private:
    TPagedRows paging(const QSizeF &size) const;

    Data m_data;
};

// The data of the program list of a test file; "of" from the printstatus messages.
TProgramListLayout::Data ProgramListData(const QString &fileName,
                                         const QString &lastModified,
                                         const QList<TProgramListRow> &rows);
