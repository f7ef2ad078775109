#pragma once

#include "backoffice/cards/TFM_ICData.h"
#include "common/db/DataSet.h"
#include "common/db/Sql.h"
#include "common/text/PasswordHash.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/TestDatabase.h"

#include <memory>

// A store with two goods, a card type "VIP" and the card 8001 (inner code A1) holding 50 of stored
// value; workstation 101 in period 201008 entering card documents as 张三.
class CardTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        text::setPasswordHashCostForTests(true);
        Sql::exec(db(), "insert into Goods(FIncode,FName,FjName,FLeiBie,FUnit) values('G1','洗车','XC','02','次'),('G2','按摩','AM','02','次')");
        Sql::exec(db(), "insert into ICCardType(FTypeNo,FTypeName,isCZ,FZK) values('VIP','贵宾卡','启用',90)");
        Sql::exec(db(), "insert into ICCardMsg(CardNo,CardNNo,CardTypeNo,CardStat,HY_Name,isCZ,isJC,CZ_JinE) "
                        "values('8001','A1','VIP','启用','王五','启用','启用',50)");
        data = std::make_unique<TFM_ICData>(db(), &CardTest::context);
    }

    void TearDown() override
    {
        data.reset();
        DbTest::TearDown();
    }

    static CardContext context() { return {QStringLiteral("201008"), QStringLiteral("张三"), QStringLiteral("101")}; }

    static void openEmpty(DataSet &set, const QString &table)
    {
        set.close();
        set.setSql(QStringLiteral("select * from %1 where id=0").arg(table));
        set.open();
    }

    // Posts as the windows do: inside a transaction of its own.
    bool post(DataSet &set)
    {
        TransactionGuard tx(db());
        if (!set.post())
            return false;
        tx.commit();
        return true;
    }

    void expectNothingSaidInsideTransaction() const
    {
        for (const RecordingPrompt::Message &m : prompt.messages)
            EXPECT_FALSE(m.insideTransaction) << m.text.toStdString();
    }

    QString text(const QString &sql, const QVariantList &params = {}) const { return Sql::scalar(db(), sql, params).toString(); }
    // A stored number in its shortest form, as either engine returns it.
    QString number(const QString &sql, const QVariantList &params = {}) const
    {
        return Decimal::fromVariant(Sql::scalar(db(), sql, params)).toString();
    }
    // The receivable rows of a document: group, amount, card and memo.
    QStringList ledger(const QString &number) const
    {
        QSqlQuery q = Sql::exec(db(), "select FGroup, FJE, FClientNO, FMemo from ShouKuan where FDH=? order by id", {number});
        QStringList rows;
        while (q.next())
            rows << q.value(0).toString() + ' ' + Decimal::fromVariant(q.value(1)).toString() + ' ' + q.value(2).toString() + ' '
                    + q.value(3).toString();
        return rows;
    }

    RecordingPrompt prompt;
    std::unique_ptr<TFM_ICData> data;
};
