#pragma once

#include "backoffice/finance/VoucherData.h"
#include "common/db/DataSet.h"
#include "common/db/Sql.h"
#include "common/text/Decimal.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/backoffice/finance/StoredValue.h"
#include "tests/support/TestDatabase.h"

#include <algorithm>
#include <memory>

// A store with the client K1 (balance 250 from an audited sale) and the provider P1 (balance 80
// from an audited purchase); workstation 101 in period 201008 entering vouchers as 张三.
class VoucherTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        Sql::exec(db(), "insert into ClientMsg(FNo,FName,JName,dwType,FTel) values('K1','华联超市','HL','客户','6688'),"
                        "('P1','太古饮料','TG','供应商','7799')");
        Sql::exec(db(), "insert into ShouKuan(QiJian,FDate,FGroup,FDanZi,FDH,FClientNO,FJE,FCZY,isFlag) "
                        "values('201008','2010-08-01','应收','销','XS-101-20100800001','K1',250,'张三',1)");
        Sql::exec(db(), "insert into FuKuan(QiJian,FDate,FGroup,FDanZi,FDH,FProviderNO,FJE,FCZY,isFlag) "
                        "values('201008','2010-08-01','应付','进','CG-101-20100800001','P1',80,'张三',1)");
        data = std::make_unique<VoucherData>(db(), [] {
            return VoucherContext{QStringLiteral("201008"), QStringLiteral("张三"), QStringLiteral("101")};
        });
    }

    void TearDown() override
    {
        data.reset();
        DbTest::TearDown();
    }

    // A new voucher of the kind on its period's list, with its partner and (on the vouchers that
    // keep it bound) its amount, as the page fills them.
    DataSet &enter(VoucherKind kind, const QString &partner, const QString &amount = QStringLiteral("100"))
    {
        const VoucherKindInfo &info = voucherKind(kind);
        data->openPeriod(kind);
        DataSet &set = data->vouchers(kind);
        EXPECT_TRUE(set.append());
        if (info.settles)
            set.setValue("FGroup", QStringLiteral("现金"));
        else
            set.setValue("FJE", amount);
        set.setValue(info.partnerColumn, partner);
        set.setValue("FMemo", QStringLiteral("八月"));
        return set;
    }

    // Whether every message waited until no transaction was open.
    bool saidOutsideTransactions() const
    {
        return std::none_of(prompt.messages.begin(), prompt.messages.end(),
                            [](const RecordingPrompt::Message &m) { return m.insideTransaction; });
    }

    QString read(const QString &sql, const QVariantList &params = {}) const { return storedValue(db(), sql, params); }

    RecordingPrompt prompt;
    std::unique_ptr<VoucherData> data;
};
