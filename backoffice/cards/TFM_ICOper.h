#pragma once

#include "CardContext.h"

#include <QDialog>
#include <functional>

class ConsumptionPage;
class CountTopUpPage;
class MemberLookupPage;
class QTabWidget;
class RechargePage;
class Settings;
class TFM_BasicSet;
class TFM_ICData;

// The card operations window: a notebook with one page per card document.
class TFM_ICOper : public QDialog
{
    Q_OBJECT
public:
    TFM_ICOper(TFM_ICData &data, TFM_BasicSet &picker, Settings &settings, std::function<CardContext()> context,
               QWidget *parent = nullptr);

    CountTopUpPage &countTopUp() { return *m_countTopUp; }
    ConsumptionPage &consumption() { return *m_consumption; }
    RechargePage &recharge() { return *m_recharge; }
    RechargePage &points() { return *m_points; }
    MemberLookupPage &memberLookup() { return *m_memberLookup; }

    // Brings up a page under the window caption; a read-only opening (a report's drill-down) keeps
    // the document it was given.
    void showCountTopUp(const QString &caption, bool drillDown = false);
    void showConsumption(const QString &caption, bool drillDown = false);
    void showRecharge(const QString &caption, bool drillDown = false);
    void showPoints(const QString &caption, bool drillDown = false);
    // The member page on its look-up or its password page.
    void showMemberFind(const QString &caption);
    void showMemberPassword(const QString &caption);

public slots:
    // Closing asks about the shown document's edits not yet stored.
    void reject() override;

private:
    QTabWidget *m_book;
    CountTopUpPage *m_countTopUp;
    ConsumptionPage *m_consumption;
    RechargePage *m_recharge;
    RechargePage *m_points;
    MemberLookupPage *m_memberLookup;
};
