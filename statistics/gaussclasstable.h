#pragma once

#include "statistics/gaussclasses.h"

#include <QList>
#include <QString>

// The class table `Database/Gauss Chart/TGauss.d` of the station folder: an SQLite file
// with the table "TGauss" of the float fields "Result" (a class's lower bound) and
// "Pieces", indexed by "Result"; created when missing. It is emptied and saved at the start
// of every preview and when the Gauss dialog closes. Operations return an empty text or a
// message naming the file.
class TGaussClassTable final
{
public:
    TGaussClassTable();
    ~TGaussClassTable();
    TGaussClassTable(const TGaussClassTable &) = delete;
    TGaussClassTable &operator=(const TGaussClassTable &) = delete;

    static QString defaultPath();
    QString path() const { return m_path; }

    QString open();
    bool isOpen() const { return m_open; }
    QString empty();
    // Appends one record per class in one transaction.
    QString append(const QList<TGaussClass> &classes);
    QString read(QList<TGaussClass> *classes) const;
    void close();

private:
    QString failure(const QString &what, const QString &reason) const;

    QString m_path;
    QString m_connection;
    bool m_open = false;
};
