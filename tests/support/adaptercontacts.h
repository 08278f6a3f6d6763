#pragma once

#include "config/adapterreflist.h"

#include <QStringList>

// Contacts 1 to 15 as the adapter list in force maps them.
inline QStringList adapterContacts()
{
    QStringList pins;
    for (int k = 1; k <= TAdapterRefList::ContactCount; ++k)
        pins << AdapterRefList().pinText(k);
    return pins;
}

// Contacts 1 to 15 as a list without an adapter gives them: each to itself.
inline QStringList identityContacts()
{
    QStringList pins;
    for (int k = 1; k <= TAdapterRefList::ContactCount; ++k)
        pins << QString::number(k);
    return pins;
}
