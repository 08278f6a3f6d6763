#include "link/ftdevice.h"

int FtDevice::getBitMode(quint8 *mode)
{
    *mode = 0;
    return fail(FtNotSupported, QStringLiteral("%1 has no bit mode").arg(description()));
}

int FtDevice::setBitMode(quint8, quint8)
{
    return fail(FtNotSupported, QStringLiteral("%1 has no bit mode").arg(description()));
}

int FtDevice::fail(int status, const QString &reason)
{
    m_errorString = reason;
    return status;
}

int FtDevice::succeed()
{
    m_errorString.clear();
    return FtOk;
}
