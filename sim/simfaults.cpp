#include "sim/simfaults.h"

bool SimFaultKindFromName(const QString &name, SimFault::Kind *kind)
{
    static const QHash<QString, SimFault::Kind> kinds{
        {QStringLiteral("noanswer"), SimFault::NoAnswer},
        {QStringLiteral("garbage"), SimFault::Garbage},
        {QStringLiteral("split"), SimFault::Split},
        {QStringLiteral("slow"), SimFault::Slow},
        {QStringLiteral("devicegone"), SimFault::DeviceGone},
    };
    const auto it = kinds.constFind(name.toLower());
    if (it == kinds.constEnd())
        return false;
    *kind = it.value();
    return true;
}

QList<SimFault> SimFaults::strike(const QByteArray &header, bool isTrigger)
{
    const int arrival = ++m_arrivals[header];
    if (isTrigger)
        ++m_triggers;
    QList<SimFault> struck;
    for (const SimFault &fault : std::as_const(m_faults)) {
        const bool hit = fault.command.isEmpty()
                             ? isTrigger && fault.trigger == m_triggers
                             : fault.command == header
                                   && (fault.occurrence == 0 || fault.occurrence == arrival);
        if (hit)
            struck.append(fault);
    }
    return struck;
}
