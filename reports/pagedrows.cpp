#include "reports/pagedrows.h"

#include <QtMath>

int TPagedRows::rowsOnFirstPage() const
{
    return qMax(1, int((pageHeight - titleHeight - bandHeight) / rowHeight));
}

int TPagedRows::rowsOnOtherPages() const
{
    return qMax(1, int((pageHeight - bandHeight) / rowHeight));
}

int TPagedRows::pageCount() const
{
    const int rest = rows - rowsOnFirstPage();
    if (rest <= 0)
        return 1;
    return 1 + (rest + rowsOnOtherPages() - 1) / rowsOnOtherPages();
}

int TPagedRows::firstRow(int page) const
{
    return page == 0 ? 0 : rowsOnFirstPage() + (page - 1) * rowsOnOtherPages();
}

int TPagedRows::rowsOn(int page) const
{
    const int capacity = page == 0 ? rowsOnFirstPage() : rowsOnOtherPages();
    return qBound(0, rows - firstRow(page), capacity);
}
