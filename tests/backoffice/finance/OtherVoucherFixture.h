/*
 * Gives each other-voucher test a store holding client K1, the income type 房租 and the expense type
 * 水电, plus an OtherVoucherData whose context is always period 201008, clerk 张三 and workstation
 * 101. SetUp seeds these rows and then builds the data; TearDown drops the data before the base
 * teardown runs. enter() opens the period for a kind and appends an unsaved voucher with its type,
 * client (income only) and memo filled in. breakInserts makes a table reject writes, and
 * saidOutsideTransactions checks that no prompt was shown while a transaction was open.
 */
#pragma once

#include "backoffice/finance/OtherVoucherData.h"
#include "common/db/DataSet.h"
#include "common/db/Sql.h"
#include "tests/backoffice/finance/StoredValue.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/TestDatabase.h"

#include <algorithm>
#include <memory>

// A store with the client K1 and the income type 房租 and expense type 水电; workstation 101 in
// period 201008 entering other income and expenses as 张三.
class OtherVoucherTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skipped database gets no seed rows, so data stays null.
        if (IsSkipped())
            return;
        Sql::exec(db(), "insert into ClientMsg(FNo,FName,JName,dwType) values('K1','华联超市','HL','客户')");
        Sql::exec(db(), "insert into FeiYongMsg(Type_Name,LB) values('房租','收入类'),('水电','费用类')");
        data = makeData(db());
    }

    void TearDown() override
    {
        // The data is built on db()'s connection, so it is released before the base teardown runs.
        data.reset();
        DbTest::TearDown();
    }

    static std::unique_ptr<OtherVoucherData> makeData(QSqlDatabase connection)
    {
        // Every call of this callable returns the same period, clerk and workstation.
        return std::make_unique<OtherVoucherData>(connection, [] {
            return VoucherContext{QStringLiteral("201008"), QStringLiteral("张三"), QStringLiteral("101")};
        });
    }

    // A new voucher of the kind, with its client (income) and type, not saved.
    DataSet &enter(OtherVoucherKind kind, const QString &memo = QStringLiteral("八月"))
    {
        data->openPeriod(kind);
        DataSet &set = data->vouchers(kind);
        EXPECT_TRUE(set.append());
        // Only an income voucher takes a client; an expense gets only its expense type.
        if (kind == OtherVoucherKind::Income) {
            set.setValue("FClientNo", QStringLiteral("K1"));
            set.setValue("SR_Type", QStringLiteral("房租"));
        } else {
            set.setValue("ZC_Type", QStringLiteral("水电"));
        }
        set.setValue("FMemo", memo);
        return set;
    }

    // Makes every insert into the table fail, as a broken ledger write would.
    void breakInserts(const QString &table)
    {
        // SQLite can raise inside the trigger body itself, but PostgreSQL needs a plpgsql function
        // that the trigger then executes.
        if (database().engine() == SqlDialect::Engine::Sqlite) {
            Sql::run(db(), QStringLiteral("create trigger break_insert before insert on %1 begin "
                                          "select raise(abort, 'broken'); end").arg(table));
        } else {
            Sql::run(db(), "create function break_insert() returns trigger language plpgsql as "
                           "$$ begin raise exception 'broken'; end $$");
            Sql::run(db(), QStringLiteral("create trigger break_insert before insert on %1 for each row "
                                          "execute function break_insert()").arg(table));
        }
    }

    bool saidOutsideTransactions() const
    {
        // With no messages at all this returns true.
        return std::none_of(prompt.messages.begin(), prompt.messages.end(),
                            [](const RecordingPrompt::Message &m) { return m.insideTransaction; });
    }

    QString read(const QString &sql, const QVariantList &params = {}) const { return storedValue(db(), sql, params); }

    RecordingPrompt prompt;
    std::unique_ptr<OtherVoucherData> data;
};
