#pragma once

#include "common/db/DataSet.h"
#include "common/db/Sql.h"
#include "tests/support/TestDatabase.h"

#include <QHash>
#include <QSqlQuery>
#include <QStringList>

// Master data the browser's tests share: categories, warehouses, goods with stock and limits,
// staff and trading units, written straight into the tables. A test writes its own rows in seed().
class MasterDataTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        seed();
    }
    virtual void seed() {}

    struct Goods
    {
        QString code, name, mnemonic, category;
        bool stopped = false;
        QString barcode = {};
    };

    void addCategory(const QString &no, const QString &name)
    {
        Sql::exec(db(), "insert into ClsMsg(FNo,ClsName) values(?,?)", {no, name});
    }
    // Goods categories the tests share, by number: 0101 饮料, 0102 零食, 0201 洗车.
    void addCategories(const QStringList &nos)
    {
        static const QHash<QString, QString> names{
            {QStringLiteral("0101"), QStringLiteral("饮料")},
            {QStringLiteral("0102"), QStringLiteral("零食")},
            {QStringLiteral("0201"), QStringLiteral("洗车")}};
        for (const QString &no : nos)
            addCategory(no, names.value(no));
    }
    void addDepot(const QString &no, const QString &name)
    {
        Sql::exec(db(), "insert into DepotMsg(FNo,FName) values(?,?)", {no, name});
    }
    void addGoods(const Goods &g)
    {
        Sql::exec(db(), "insert into Goods(FIncode,FName,FjName,FLeiBie,isTY,FTM,FLSJ,FJQJ) values(?,?,?,?,?,?,3.5,2)",
                  {g.code, g.name, g.mnemonic, g.category, g.stopped ? 1 : 0, g.barcode});
    }
    // Limits given as text; an empty text leaves the limit unset.
    void setLimits(const QString &code, const QString &upper, const QString &lower)
    {
        Sql::exec(db(), "update Goods set FShangXian=?, FXiaXian=? where FIncode=?",
                  {upper.isEmpty() ? QVariant() : QVariant(upper.toInt()),
                   lower.isEmpty() ? QVariant() : QVariant(lower.toInt()), code});
    }
    void addStock(const QString &code, const QString &depot, int quantity)
    {
        Sql::exec(db(), "insert into NowDepot(Fincode,DepotNo,FSL) values(?,?,?)", {code, depot, quantity});
    }
    void addStaff(const QString &no, const QString &name, const QString &department, bool inUse = false)
    {
        Sql::exec(db(), "insert into PerMsg(FNo,FName,JName,FBMNo,isFlag) values(?,?,?,?,?)",
                  {no, name, no, department, inUse ? 1 : 0});
    }
    // kind: "客户" or "供应商"; both: the unit is of the other kind too.
    void addUnit(const QString &no, const QString &name, const QString &kind, bool both = false, bool inUse = false)
    {
        Sql::exec(db(), "insert into ClientMsg(FNo,FName,JName,dwType,isQT,isFlag) values(?,?,?,?,?,?)",
                  {no, name, no, kind, both ? 1 : 0, inUse ? 1 : 0});
    }

    int count(const QString &sql, const QVariantList &params = {}) const
    {
        return Sql::scalar(db(), sql, params).toInt();
    }

    // The values of one field over every row of a DataSet, fetched whole.
    static QStringList column(DataSet &rows, const QString &field)
    {
        rows.fetchAll();
        QStringList values;
        for (int row = 0; row < rows.rowCount(); ++row)
            values << rows.text(row, rows.fieldIndex(field));
        return values;
    }
};
