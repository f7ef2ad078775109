#pragma once

#include "tests/support/TestDatabase.h"

#include "common/db/DataSet.h"
#include "common/db/GridModel.h"
#include "common/db/Sql.h"

#include <memory>

// A database with three goods, a DataSet over them ordered by code, and a grid model with
// Chinese captions and one footer row: a fixed text, the row count and the sum of the prices.
class GoodsGridTest : public DbTest
{
protected:
    struct Goods
    {
        QString code, name, price;
    };
    static inline const QList<Goods> Rows = {
        {"001", QStringLiteral("可口可乐"), "3.5"},
        {"002", QStringLiteral("Nuts \"big\", salted"), "12.5"},
        {"003", QStringLiteral("雪碧<小>&"), "100"},
    };
    static inline const QStringList Captions = {QStringLiteral("编码"), QStringLiteral("名称"),
                                                QStringLiteral("零售价")};
    static inline const QStringList Footer = {QStringLiteral("合计"), "3", "116"};

    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        for (const Goods &g : Rows) {
            Sql::exec(db(), "insert into Goods(FIncode, FName, FjName, FLeiBie, FLSJ) values(?, ?, ?, '01', ?)",
                      {g.code, g.name, g.code, QVariant::fromValue(Decimal::parse(g.price).value())});
        }
        dataSet = std::make_unique<DataSet>(db());
        dataSet->setSql("select FIncode, FName, FLSJ from Goods order by FIncode");
        dataSet->open();
        model = new GridModel(dataSet.get(), dataSet.get());
        model->setColumns({{"FIncode", Captions[0], 60}, {"FName", Captions[1], 150}, {"FLSJ", Captions[2], 70}});
        model->setFooterRows({{{"FIncode", GridFooter::Kind::Text, Footer[0]},
                               {"FName", GridFooter::Kind::Count, {}},
                               {"FLSJ", GridFooter::Kind::Sum, {}}}});
    }

    void TearDown() override
    {
        dataSet.reset();
        DbTest::TearDown();
    }

    // Captions, the rows in code order, the footer: what every export writes for all rows.
    static QList<QStringList> expectedLines(const QList<int> &rows = {0, 1, 2})
    {
        QList<QStringList> lines{Captions};
        for (int r : rows)
            lines << QStringList{Rows[r].code, Rows[r].name, Rows[r].price};
        lines << Footer;
        return lines;
    }

    std::unique_ptr<DataSet> dataSet;
    GridModel *model = nullptr;
};
