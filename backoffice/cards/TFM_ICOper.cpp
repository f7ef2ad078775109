#include "TFM_ICOper.h"

#include "CountTopUpPage.h"
#include "CountTopUpPrint.h"

#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

TFM_ICOper::TFM_ICOper(TFM_ICData &data, TFM_BasicSet &picker, std::function<CardContext()> context, QWidget *parent)
    : QDialog(parent)
    , m_book(new QTabWidget(this))
    , m_countTopUp(new CountTopUpPage(data, picker, std::move(context)))
{
    setObjectName(QStringLiteral("FM_ICOper"));
    m_book->setObjectName(QStringLiteral("PageControl1"));
    m_book->tabBar()->hide(); // each action opens one page; the pages are not browsed
    m_book->addTab(m_countTopUp, CountTopUpPrint::DocumentName);
    m_countTopUp->closeWindow = [this] { reject(); };
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_book);
    resize(820, 600);
}

void TFM_ICOper::showCountTopUp(const QString &caption, bool drillDown)
{
    setWindowTitle(caption);
    m_book->setCurrentWidget(m_countTopUp);
    m_countTopUp->showPage(drillDown);
}
