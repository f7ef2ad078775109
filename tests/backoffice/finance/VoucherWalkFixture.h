#pragma once

// A clerk's vouchers through the real finance window and partner picker.

#include "backoffice/finance/FinanceWindows.h"
#include "backoffice/finance/VoucherKinds.h"
#include "backoffice/masterdata/TFM_BasicSet.h"
#include "common/text/Decimal.h"
#include "tests/backoffice/app/ClerkWalk.h"
#include "tests/backoffice/finance/StoredValue.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

// The clerk 05 (password "clerk") holds the rights given; the client K1 华联超市 and the provider P1
// 太古饮料, each with an audited voucher of 30 entered earlier in the period 201008 on workstation 101.
class VoucherWalkTest : public ClerkWalkTest
{
protected:
    explicit VoucherWalkTest(QString rights)
        : ClerkWalkTest({QStringLiteral("会计甲"), std::move(rights), QString()})
    {
    }

    void seedStore() override
    {
        Sql::exec(db(), "insert into ClientMsg(FNo,FName,JName,dwType) values('K1','华联超市','HL','客户'),"
                        "('P1','太古饮料','TG','供应商')");
        for (const VoucherKindInfo &info : voucherKinds())
            Sql::exec(db(),
                      QStringLiteral("insert into %1(QiJian,FDate,FGroup,FDH,%2,FJE,FCZY,isFlag) "
                                     "values('201008','2010-08-01',?,?,?,?,'张三',1)")
                          .arg(info.table, info.partnerColumn),
                      {info.settles ? QStringLiteral("现金") : info.ledgerGroup,
                       QStringLiteral("%1-101-2010080000%2").arg(info.prefix).arg(int(info.kind) % 2 + 1),
                       info.clients ? "K1" : "P1", info.settles ? "-30" : "30"});
    }
    void SetUp() override
    {
        ClerkWalkTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        backOffice->main().session().CurQiJian = QStringLiteral("201008");
        backOffice->main().session().CurPosID = QStringLiteral("101");
    }

    static void click(QDialog &window, const QString &button) { find<QPushButton>(window, button)->click(); }
    // "*" beside the partner box, and the unit of that number chosen in the picker that opens.
    static void pickPartner(QDialog &window, const QString &grid, const QString &code,
                            const QString &button = QStringLiteral("PartnerButton"))
    {
        QTimer choose;
        QObject::connect(&choose, &QTimer::timeout, [&choose, grid, code] {
            auto *picker = qobject_cast<TFM_BasicSet *>(QApplication::activeModalWidget());
            if (!picker)
                return;
            choose.stop();
            auto *view = picker->findChild<QTableView *>(grid);
            for (int row = 0; view && row < view->model()->rowCount(); ++row)
                for (int column = 0; column < view->model()->columnCount(); ++column)
                    if (view->model()->index(row, column).data().toString().trimmed() == code)
                        view->setCurrentIndex(view->model()->index(row, column));
            QTest::keyClick(view, Qt::Key_Return);
            if (picker->isVisible())
                picker->reject();
        });
        choose.start(5);
        click(window, button);
        choose.stop();
        QApplication::setActiveWindow(&window); // the picker had the focus
    }
    // Text typed as a keyboard (with an input method) would, Chinese included.
    static void typeText(QWidget *box, const QString &text)
    {
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, text, Qt::NoModifier);
    }
    // Whether the voucher's boxes take input.
    static bool editable(QDialog &window)
    {
        return find<QGroupBox>(window, "HeaderGroup")->isEnabled() && find<QGroupBox>(window, "BodyGroup")->isEnabled()
            && find<QGroupBox>(window, "MemoGroup")->isEnabled();
    }

    QString read(const QString &sql, const QVariantList &params = {}) const { return storedValue(db(), sql, params); }
};
