#pragma once


#include <QObject>

class JXCPage;
class Settings;

// What the direct-ship page adds: the sale price of a picked goods item, the cost check of a
// line, and the cash and on-account split towards provider and client.
class DirectShipPage : public QObject
{
    Q_OBJECT
public:
    DirectShipPage(JXCPage &page, const Settings &settings);

    // By default both sides are settled in cash: what the provider is paid is the cost total,
    // what the client pays the sales total.
    void recalculateTotals();
    // Leaving a cash box puts the rest of its side on account.
    void cashLeft(const QString &cashColumn, const QString &onAccountColumn, const QString &totalColumn);
    bool lineMayBeAdded();

private:
    void followSide(const QString &cashColumn, const QString &onAccountColumn, const QString &totalColumn);
    JXCPage &m_page;
    const Settings &m_settings;
};
