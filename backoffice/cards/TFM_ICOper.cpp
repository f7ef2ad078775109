/*
 * Builds the card operations window as a tab widget with hidden tabs over five pages: recharge,
 * points, member lookup, count top-up and consumption, all made over the same card data, and the
 * recharge, points, count top-up and consumption pages over the same context supplier. Each show
 * method sets the caption, makes its page current and passes the drill-down flag to that page's
 * own showPage; showing the window itself is left to the caller. The four document pages route
 * their own close requests into reject, which gives whichever of them is current its closing step
 * before the dialog closes.
 */
#include "TFM_ICOper.h"

#include "ConsumptionPage.h"
#include "ConsumptionPrint.h"
#include "CountTopUpPage.h"
#include "CountTopUpPrint.h"
#include "MemberLookupPage.h"
#include "RechargePage.h"

#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

TFM_ICOper::TFM_ICOper(TFM_ICData &data, TFM_BasicSet &picker, Settings &settings, std::function<CardContext()> context,
                       QWidget *parent)
    : QDialog(parent)
    , m_book(new QTabWidget(this))
    , m_countTopUp(new CountTopUpPage(data, picker, context))
    , m_consumption(new ConsumptionPage(data, picker, settings, context))
    , m_recharge(new RechargePage(data, settings, context, RechargePage::Kind::Recharge))
    , m_points(new RechargePage(data, settings, context, RechargePage::Kind::Points))
    , m_memberLookup(new MemberLookupPage(data, settings))
{
    setObjectName(QStringLiteral("FM_ICOper"));
    m_book->setObjectName(QStringLiteral("PageControl1"));
    m_book->tabBar()->hide(); // each action opens one page; the pages are not browsed
    m_book->addTab(m_countTopUp, CountTopUpPrint::DocumentName);
    m_book->addTab(m_consumption, ConsumptionPrint::DocumentName);
    // The recharge and points pages come first, as the window's pages 0 and 1.
    m_book->insertTab(0, m_recharge, m_recharge->documentName());
    m_book->insertTab(1, m_points, m_points->documentName());
    // The final tab order is recharge 0, points 1, member lookup 2, count top-up 3, consumption 4;
    // the show methods pick pages by widget, so this order matters only to index-based callers.
    m_book->insertTab(2, m_memberLookup, QStringLiteral("会员信息查询"));
    // A page asking to close goes through reject, so it gets the same closing step as the window's
    // close button or Escape.
    m_recharge->closeWindow = [this] { reject(); };
    m_points->closeWindow = [this] { reject(); };
    m_countTopUp->closeWindow = [this] { reject(); };
    m_consumption->closeWindow = [this] { reject(); };
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_book);
    resize(900, 620);
}

void TFM_ICOper::reject()
{
    // Only the four document pages have a closing step; on the member lookup page the dialog
    // closes directly.
    QWidget *page = m_book->currentWidget();
    if (page == m_recharge || page == m_points)
        static_cast<RechargePage *>(page)->closing();
    else if (page == m_countTopUp || page == m_consumption)
        static_cast<CardDocumentPage *>(page)->closing();
    QDialog::reject();
}

void TFM_ICOper::showCountTopUp(const QString &caption, bool drillDown)
{
    setWindowTitle(caption);
    m_book->setCurrentWidget(m_countTopUp);
    m_countTopUp->showPage(drillDown);
}

void TFM_ICOper::showConsumption(const QString &caption, bool drillDown)
{
    setWindowTitle(caption);
    m_book->setCurrentWidget(m_consumption);
    m_consumption->showPage(drillDown);
}

void TFM_ICOper::showRecharge(const QString &caption, bool drillDown)
{
    setWindowTitle(caption);
    m_book->setCurrentWidget(m_recharge);
    m_recharge->showPage(drillDown);
}

void TFM_ICOper::showPoints(const QString &caption, bool drillDown)
{
    setWindowTitle(caption);
    m_book->setCurrentWidget(m_points);
    m_points->showPage(drillDown);
}

void TFM_ICOper::showMemberFind(const QString &caption)
{
    setWindowTitle(caption);
    m_book->setCurrentWidget(m_memberLookup);
    m_memberLookup->showPage(MemberLookupPage::Mode::Find);
}

void TFM_ICOper::showMemberPassword(const QString &caption)
{
    setWindowTitle(caption);
    m_book->setCurrentWidget(m_memberLookup);
    m_memberLookup->showPage(MemberLookupPage::Mode::EditPass);
}
