#pragma once

#include <QObject>

class JXCPage;
class Settings;

// What the direct-ship page adds: the sale price of a picked goods item, the cost check of a
// line, and the cash and on-account split towards provider and client (DirectShipRules).
class DirectShipPage : public QObject
{
    Q_OBJECT
public:
    DirectShipPage(JXCPage &page, const Settings &settings);

    bool lineMayBeAdded();

private:
    JXCPage &m_page;
    const Settings &m_settings;
};
