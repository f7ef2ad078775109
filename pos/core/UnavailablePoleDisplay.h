#pragma once

#include "PoleDisplay.h"

// A display model whose protocol this system does not know (the Hisense VC110): it never opens,
// and says so once when the checkout tries. Its baud setting has no default, as its driver had
// none.
class UnavailablePoleDisplay : public PoleDisplay
{
public:
    explicit UnavailablePoleDisplay(QString model) : m_model(std::move(model)) {}

    QString unavailableReason() const override
    {
        return QStringLiteral("客显型号“%1”不可用：本系统不支持该客显的通讯方式。").arg(m_model);
    }
    QList<int> bauds() const override { return {9600, 4800, 2400, 1200, 600, 300}; }
    bool open(const QString &, int) override { return false; }
    void close() override {}
    bool isOpen() const override { return false; }
    void show(int, const QString &) override {}

private:
    QString m_model;
};
