#pragma once

#include <QtGlobal>

// Rows spread over pages whose first page has a title band: how many pages, and which rows
// each page takes. Heights in points.
struct TPagedRows
{
    qreal pageHeight = 0;
    qreal titleHeight = 0; // first page only
    qreal bandHeight = 0;  // heading and footer bands on every page
    qreal rowHeight = 1;
    int rows = 0;

    int rowsOnFirstPage() const;
    int rowsOnOtherPages() const;
    int pageCount() const;
    // The first row (counted from 0) on `page`.
    int firstRow(int page) const;
    int rowsOn(int page) const;
};
