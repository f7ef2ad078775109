#include "TFM_ICOper.h"

#include "ConsumptionPage.h"
#include "ConsumptionPrint.h"
#include "CountTopUpPage.h"
#include "CountTopUpPrint.h"

#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

TFM_ICOper::TFM_ICOper(TFM_ICData &data, TFM_BasicSet &picker, Settings &settings, std::function<CardContext()> context,
                       QWidget *parent)
    : QDialog(parent)
    , m_book(new QTabWidget(this))
    , m_countTopUp(new CountTopUpPage(data, picker, context))
    , m_consumption(new ConsumptionPage(data, picker, settings, context))
{
    setObjectName(QStringLiteral("FM_ICOper"));
    m_book->setObjectName(QStringLiteral("PageControl1"));
    m_book->tabBar()->hide(); // each action opens one page; the pages are not browsed
    m_book->addTab(m_countTopUp, CountTopUpPrint::DocumentName);
    m_book->addTab(m_consumption, ConsumptionPrint::DocumentName);
    m_countTopUp->closeWindow = [this] { reject(); };
    m_consumption->closeWindow = [this] { reject(); };
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_book);
    resize(900, 620);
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
