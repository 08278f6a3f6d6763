#include "tests/support/teststation.h"

#include "base/stationfolder.h"

TestStation::TestStation()
{
    m_valid = m_dir.isValid() && StationFolder::populate(m_dir.path()).isEmpty();
    StationFolder::setRoot(m_dir.path());
    WaitService::install(&clock);
    Operator::install(&op);
}

TestStation::~TestStation()
{
    Operator::install(nullptr);
    WaitService::install(nullptr);
}

QString TestStation::path(const QString &relative) const
{
    return relative.isEmpty() ? m_dir.path() : m_dir.path() + QLatin1Char('/') + relative;
}
