#pragma once

#include "VoucherKinds.h"
#include "VoucherPage.h"

#include <QDialog>
#include <array>
#include <functional>
#include <map>

class QTabWidget;
class TFM_BasicSet;
class VoucherData;
struct Session;

// The finance voucher window: one page per voucher kind in the notebook `Book`. The main window's
// actions choose the page and the caption; a report opens one voucher read-only ("调阅").
class TFM_CaiWu : public QDialog
{
    Q_OBJECT
public:
    TFM_CaiWu(VoucherData &data, Session &session, TFM_BasicSet &picker, VoucherPage::FillCombo fillCombo,
              QWidget *parent = nullptr);

    QTabWidget *Book() const { return m_book; }
    VoucherPage &page(VoucherKind kind) const { return *m_pages[int(kind)]; }
    VoucherPage &currentPage() const;

    // What an action does before the window shows: the page and the caption.
    void prepare(VoucherKind kind);
    // A page of vouchers of another kind, after the ledger vouchers' pages; `show` sets it up as
    // the window shows, read-only in "调阅" mode. Returns its index.
    int addPage(QWidget *page, const QString &name, std::function<void(bool readOnly)> show);
    void preparePage(int index, const QString &caption);
    // The vouchers of a number, to be shown read-only when the window next shows.
    void prepareReadOnly(VoucherKind kind, const QString &number);
    // Forgets a read-only opening that never showed (its action was refused).
    void dropReadOnly();

    // The page set-up, run when the window shows.
    void BookChange();

protected:
    void showEvent(QShowEvent *event) override;

public slots:
    void done(int result) override;

private:
    bool isDrillDown() const;

    VoucherData &m_data;
    Session &m_session;
    QTabWidget *m_book;
    std::array<VoucherPage *, VoucherKindCount> m_pages{};
    QString m_readOnlyNumber;
    std::map<int, std::function<void(bool readOnly)>> m_otherPages;
};
