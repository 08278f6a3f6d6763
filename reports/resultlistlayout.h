#pragma once

#include "reports/pagedrows.h"
#include "reports/reportdatabase.h"
#include "reports/reportlayout.h"
#include "reports/resultlist.h"

// The result list: portrait up to 17 result columns, landscape above; on the first page
// the title band (title, test file, data file, its last change, the four header
// entries); on every page the six-row column headings, one row per piece with a vertical
// rule per result column through headings and rows, and the footer with the print date,
// the counts, "* = FAIL Result" and "Page : p of N".
class TResultListLayout final : public TReportLayout
{
public:
    struct Data
    {
        QString title;  // printstatus text 4
        QString ofText; // printstatus text 6
        QString printedDate;
        const TResultList *list = nullptr; // header entries and counts
        QList<TResultColumn> columns;      // the columns of the shown range
        QList<TReportRow> rows;
    };

    explicit TResultListLayout(Data data)
        : m_data(std::move(data))
    {
    }

    const Data &data() const { return m_data; }

    QPageLayout::Orientation orientation() const override;
    int pageCount(const QSizeF &size) const override;
    void paintPage(QPainter &painter, const QRectF &area, int page, int pages) const override;

private:
    TPagedRows paging(const QSizeF &size) const;
    qreal paintTitle(QPainter &painter, const QRectF &area) const;
    void paintFooter(QPainter &painter, const QRectF &area, int page, int pages) const;

    Data m_data;
};

// The data of the result list for the columns of `range`: the list's texts from the
// printstatus messages, today as the print date, and `rows` (read from the store).
TResultListLayout::Data
ResultListData(const TResultList &list, const TColumnRange &range, const QList<TReportRow> &rows);
