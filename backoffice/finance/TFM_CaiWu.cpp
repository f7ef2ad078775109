/*
 * Builds one VoucherPage per voucher kind into a notebook with hidden tabs, then lets addPage
 * append pages of other kinds, each with its own set-up callback keyed by tab index. prepare and
 * prepareReadOnly pick tabs by int(kind), so the kind pages must sit at tab indexes equal to their
 * kind values, as the loop adds them in voucherKinds() order. Callers choose the page before
 * showing; showEvent then runs BookChange, which sets up the current page, read-only while the
 * session is in drill-down mode. done clears that mode and the remembered number on every close.
 */
#include "TFM_CaiWu.h"

#include "VoucherData.h"

#include "backoffice/core/Session.h"
#include "common/ui/ErrorGuard.h"

#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

TFM_CaiWu::TFM_CaiWu(VoucherData &data, Session &session, TFM_BasicSet &picker, VoucherPage::FillCombo fillCombo,
                     QWidget *parent)
    : QDialog(parent)
    , m_data(data)
    , m_session(session)
    , m_book(new QTabWidget(this))
{
    setObjectName(QStringLiteral("FM_CaiWu"));
    m_book->setObjectName(QStringLiteral("Book"));
    m_book->tabBar()->hide(); // each action opens one page
    for (const VoucherKindInfo &info : voucherKinds()) {
        auto *page = new VoucherPage(data, info.kind, picker, fillCombo);
        // A page asking to close its window rejects the whole dialog, which goes through done and
        // so clears any read-only opening.
        page->closeWindow = [this] { reject(); };
        m_pages[int(info.kind)] = page;
        m_book->addTab(page, info.name);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_book);
    resize(640, 420);
}

VoucherPage &TFM_CaiWu::currentPage() const
{
    // Only valid on a voucher-kind tab; BookChange looks up the added pages first so it never
    // casts one of them.
    return *static_cast<VoucherPage *>(m_book->currentWidget());
}

bool TFM_CaiWu::isDrillDown() const
{
    return m_session.isDrillDown();
}

void TFM_CaiWu::prepare(VoucherKind kind)
{
    setWindowTitle(voucherKind(kind).caption);
    m_book->setCurrentIndex(int(kind));
}

int TFM_CaiWu::addPage(QWidget *page, const QString &name, std::function<void(bool readOnly)> show)
{
    const int index = m_book->addTab(page, name);
    m_otherPages[index] = std::move(show);
    return index;
}

void TFM_CaiWu::preparePage(int index, const QString &caption)
{
    setWindowTitle(caption);
    m_book->setCurrentIndex(index);
}

void TFM_CaiWu::prepareReadOnly(VoucherKind kind, const QString &number)
{
    // The drill-down mode lives on the shared session, so it stays set until dropReadOnly or done
    // clears it.
    m_session.DrillDownMode = Session::DrillDown;
    m_readOnlyNumber = number;
    m_book->setCurrentIndex(int(kind));
}

void TFM_CaiWu::dropReadOnly()
{
    m_session.DrillDownMode.clear();
    m_readOnlyNumber.clear();
}

void TFM_CaiWu::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The set-up runs through guarded, so an exception thrown while opening or showing a page
    // stops at this call and does not leave the show event.
    guarded([this] { BookChange(); });
}

void TFM_CaiWu::BookChange()
{
    if (const auto other = m_otherPages.find(m_book->currentIndex()); other != m_otherPages.end()) {
        other->second(isDrillDown());
        return;
    }
    VoucherPage &page = currentPage();
    const bool readOnly = isDrillDown();
    // In read-only mode the vouchers of the remembered number are opened before the page shows
    // them.
    if (readOnly)
        m_data.openNumber(page.kind(), m_readOnlyNumber);
    page.showPage(readOnly);
}

void TFM_CaiWu::done(int result)
{
    dropReadOnly();
    QDialog::done(result);
}
