/*
 * Gives the posting tests a store holding goods in warehouse "01", ways to seed it and ways to
 * read it back. Stock values are read through Decimal and turned into text ("20", "0.3"), so tests
 * compare exact strings that are the same on every engine. options() fixes the operator and the
 * journal time, so journal rows can be checked against known values. Tests add goods first, then
 * set stock and post, then read the result with stockOf, storedExactly or count.
 */
#pragma once

#include "common/db/Sql.h"
#include "common/posting/StockPosting.h"
#include "common/text/Decimal.h"
#include "tests/support/TestDatabase.h"

#include <QSqlQuery>
#include <optional>

// A store with goods in warehouse "01"; stock rows and journal read back as text, the one number
// form ("20", "0.3"), so that both engines are held to the same exact values.
class PostingTest : public DbTest
{
protected:
    static inline const QString Warehouse = QStringLiteral("01");
    static inline const QDateTime JournalTime = QDateTime(QDate(2024, 3, 5), QTime(14, 30, 15));

    // The defaulted equality compares all three texts. PrintTo makes gtest show a failing row as
    // "quantity / value / cost".
    struct Stock
    {
        QString quantity, value, unitCost;
        friend bool operator==(const Stock &, const Stock &) = default;
        friend void PrintTo(const Stock &s, std::ostream *os)
        {
            *os << s.quantity.toStdString() << " / " << s.value.toStdString() << " / " << s.unitCost.toStdString();
        }
    };

    void addGoods(const QString &code, const QString &name = QStringLiteral("可乐"))
    {
        // The code is bound twice, as the goods code and as FjName, and the category is always
        // '01'.
        Sql::exec(db(), QStringLiteral("insert into Goods(FIncode,FName,FjName,FLeiBie) values(?,?,?,'01')"),
                  {code, name, code});
    }

    void setStock(const QString &code, const QString &quantity, const QString &value, const QString &unitCost)
    {
        Sql::exec(db(), QStringLiteral("insert into NowDepot(Fincode,DepotNo,FSL,FJE,FDJ) values(?,?,?,?,?)"),
                  {code, Warehouse, quantity, value, unitCost});
    }

    // A default, invalid `on` means the fixture's own connection is used. The result is nullopt
    // when the goods has no row in Warehouse, and only the first matching row is read.
    std::optional<Stock> stockOf(const QString &code, QSqlDatabase on = {}) const
    {
        QSqlQuery q = Sql::exec(on.isValid() ? on : db(),
                                QStringLiteral("select FSL, FJE, FDJ from NowDepot where Fincode=? and DepotNo=?"),
                                {code, Warehouse});
        if (!q.next())
            return std::nullopt;
        return Stock{number(q.value(0)), number(q.value(1)), number(q.value(2))};
    }

    // Whether the row holds exactly these values, compared by the database itself: SQLite keeps
    // fractions as binary floating point, and a value a little off would still read back rounded.
    bool storedExactly(const QString &code, const Stock &stock) const
    {
        // The count must be exactly 1, so two matching rows fail as well as none.
        return Sql::scalar(db(),
                           QStringLiteral("select count(*) from NowDepot where Fincode=? and DepotNo=? "
                                          "and FSL=? and FJE=? and FDJ=?"),
                           {code, Warehouse, stock.quantity, stock.value, stock.unitCost})
                   .toInt()
            == 1;
    }

    int count(const QString &table) const
    {
        // The table name is joined into the SQL text, so callers pass only literal table names.
        return Sql::scalar(db(), QStringLiteral("select count(*) from ") + table).toInt();
    }

    static QString number(const QVariant &value) { return Decimal::fromVariant(value).toString(); }

    // Every line gets the goods name "可乐" and warehouse "01". The amount is given apart from
    // quantity x price, so a test can pass an amount that differs from their product.
    static StockLine line(StockMove move, const QString &code, const char *quantity, const char *price,
                          const char *amount)
    {
        return {move, code, QStringLiteral("可乐"), Warehouse, Decimal::parse(QString::fromLatin1(quantity)).value(),
                Decimal::parse(QString::fromLatin1(price)).value(), Decimal::parse(QString::fromLatin1(amount)).value()};
    }

    // The journal time is fixed so that journal rows can be compared with JournalTime. The guard
    // against negative stock is on unless a test turns it off.
    static StockPostingOptions options(bool refuseNegative = true)
    {
        StockPostingOptions o;
        o.refuseNegativeStock = refuseNegative;
        o.operatorName = QStringLiteral("张三");
        o.journalTime = JournalTime;
        return o;
    }
};
