#pragma once

#include "base/virtualwaitservice.h"
#include "tests/support/scriptedoperator.h"

#include <QTemporaryDir>

// A fresh station folder populated from the shipped defaults, a virtual clock and a
// scripted operator, installed for the lifetime of the object.
class TestStation
{
public:
    TestStation();
    ~TestStation();

    QString path(const QString &relative = QString()) const;
    bool isValid() const { return m_valid; }

    VirtualWaitService clock;
    ScriptedOperator op;

private:
    QTemporaryDir m_dir;
    bool m_valid = false;
};
