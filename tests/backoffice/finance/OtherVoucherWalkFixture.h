#pragma once

// A clerk's other income and expenses through the real finance window and pickers.

#include "VoucherWalkFixture.h"

#include "backoffice/finance/OtherVoucherKinds.h"

#include <QLineEdit>

// Beside the ledger vouchers of VoucherWalkTest: the income types 房租 and 利息, the expense type
// 水电, and an audited income (QS-101-20100800001: 30 from K1, all cash) and expense
// (QZ-101-20100800001: 20, all cash) entered earlier in the period, with their ledger rows.
class OtherVoucherWalkTest : public VoucherWalkTest
{
protected:
    explicit OtherVoucherWalkTest(QString rights = QStringLiteral("'其它收入单''费用支出单'"))
        : VoucherWalkTest(std::move(rights))
    {
    }

    void seedStore() override
    {
        VoucherWalkTest::seedStore();
        Sql::exec(db(), "insert into FeiYongMsg(Type_Name,LB) values('房租','收入类'),('利息','收入类'),('水电','费用类')");
        Sql::exec(db(), "insert into QTShouRu(DH,FDate,QiJian,FCZY,FClientNo,SR_Type,FJE,XJ_JE,GZ_JE,FMemo,isFlag) "
                        "values('QS-101-20100800001','2010-08-01','201008','张三','K1','房租',30,30,0,'七月',1)");
        Sql::exec(db(), "insert into QTZhiChu(DH,FDate,QiJian,FCZY,ZC_Type,FJE,XJ_JE,GZ_JE,FMemo,isFlag) "
                        "values('QZ-101-20100800001','2010-08-01','201008','张三','水电',20,20,0,'七月',1)");
        Sql::exec(db(), "insert into ShouKuan(QiJian,FDate,FGroup,FDanZi,FDH,FClientNO,FJE,FCZY,FMemo,isFlag) values"
                        "('201008','2010-08-01','应收','收','QS-101-20100800001','K1',30,'张三','七月',1),"
                        "('201008','2010-08-01','现金','收','QS-101-20100800001','K1',-30,'张三','七月',1)");
        Sql::exec(db(), "insert into FuKuan(QiJian,FDate,FGroup,FDanZi,FDH,FProviderNO,FJE,FCZY,FMemo,isFlag) values"
                        "('201008','2010-08-01','应付','支','QZ-101-20100800001','',20,'张三','七月',1),"
                        "('201008','2010-08-01','现金','支','QZ-101-20100800001','',-20,'张三','七月',1)");
    }

    static QLineEdit *box(QDialog &window, const QString &name) { return find<QLineEdit>(window, name); }
    // Types into a box that has the focus, then Enter.
    static void typeAndEnter(QDialog &window, const QString &name, const QString &text)
    {
        QLineEdit *e = box(window, name);
        EXPECT_TRUE(e->hasFocus()) << name.toStdString();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, text);
        QTest::keyClick(e, Qt::Key_Return);
    }
};
