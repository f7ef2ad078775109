#pragma once

#include "backoffice/core/TFM_Data.h"
#include "backoffice/documents/TFM_NowDepot.h"
#include "common/db/DataSet.h"
#include "common/db/Sql.h"
#include "common/settings/Settings.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/TestDatabase.h"

#include <QTimer>
#include <functional>
#include <memory>

// A page of the document window as the stock picker sees it: it records what it was handed and
// tells the client and type of its document.
struct RecordingPage : StockPickTarget
{
    void pickStock(const PickedStock &stock) override { picked.append(stock); }
    QString documentClient() const override { return client; }
    QString documentType() const override { return type; }

    QList<PickedStock> picked;
    QString client;
    QString type = QStringLiteral("零售单");
};

// A store with three warehouses, stock and non-stock categories, goods whose codes, names,
// mnemonics, models and bar codes tell the keyword rules apart, and their stock:
//   P12 苹果汁 PGZ 1L   Z01 6901  01:10  02:0
//   12Q 橙汁   CZ  2L   Z02 6902  01:5
//   S1  薯片50%装 SP 100g Y01 6903  02:7
//   S2  薯片50装 SPB A_B  Y02 6904  01:3
//   S3  虾条   XT  AXB  Y03 12    03:2
//   W1  洗车 (a service, no stock row)
class NowDepotTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        Sql::exec(db(), "insert into DepotMsg(FNo,FName) values('01','总仓'),('02','分仓'),('03','三仓')");
        // The roots 01 库存商品 (stock) and 02 服务项目 (services) are seeded.
        Sql::exec(db(), "insert into ClsMsg(FNo,ClsName) values('0101','饮料'),('0102','零食'),('0201','洗车')");
        addGoods("P12", "苹果汁", "PGZ", "1L", "0101", "Z01", "6901", "5", "4", "3");
        addGoods("12Q", "橙汁", "CZ", "2L", "0101", "Z02", "6902", "6", "5", "4");
        addGoods("S1", "薯片50%装", "SP", "100g", "0102", "Y01", "6903", "8", "7", "5");
        addGoods("S2", "薯片50装", "SPB", "A_B", "0102", "Y02", "6904", "8", "7", "5");
        addGoods("S3", "虾条", "XT", "AXB", "0102", "Y03", "12", "4", "3", "2");
        addGoods("W1", "洗车", "XC", "", "0201", "F01", "", "30", "25", "0");
        addStock("P12", "01", "10", "3.1");
        addStock("P12", "02", "0", "3");
        addStock("12Q", "01", "5", "4.2");
        addStock("S1", "02", "7", "5");
        addStock("S2", "01", "3", "5");
        addStock("S3", "03", "2", "2");

        session.CurModRights = "完全权限";
        session.CurDepotRights = "完全权限";
        session.CurOperName = "张三";
        data = std::make_unique<TFM_Data>(db(), session);
        window = std::make_unique<TFM_NowDepot>(*data, settings, [this](const QString &action) {
            actionsRun << action;
            return true;
        });
        for (const QString &caller : {NowDepotCallers::Sales, NowDepotCallers::Transfer, NowDepotCallers::Stocktake,
                                      NowDepotCallers::PriceAdjustment, NowDepotCallers::OtherIssue})
            window->addTarget(caller, &page);
    }
    void TearDown() override
    {
        window.reset();
        data.reset();
        DbTest::TearDown();
    }

    void addGoods(const QString &code, const QString &name, const QString &mnemonic, const QString &spec,
                  const QString &category, const QString &customCode, const QString &barcode, const QString &retail,
                  const QString &wholesale, const QString &cost)
    {
        Sql::exec(db(), "insert into Goods(FIncode,FName,FjName,FGuGe,FUnit,FLeiBie,FzbCode,FTM,FLSJ,FPFJ,FJQJ) "
                        "values(?,?,?,?,'个',?,?,?,?,?,?)",
                  {code, name, mnemonic, spec, category, customCode, barcode, retail, wholesale, cost});
    }
    void addStock(const QString &code, const QString &depot, const QString &quantity, const QString &unitCost)
    {
        Sql::exec(db(), "insert into NowDepot(Fincode,DepotNo,FSL,FDJ) values(?,?,?,?)", {code, depot, quantity, unitCost});
    }

    // Runs `inside` while the window shows modally (as `show` shows it), then closes it if it is
    // still open; whether it was still open is kept in `stayedOpen`.
    void whileShown(const std::function<void()> &show, const std::function<void()> &inside)
    {
        stayedOpen = false;
        QTimer::singleShot(0, window.get(), [this, inside] {
            inside();
            stayedOpen = window->isVisible();
            if (stayedOpen)
                window->reject();
        });
        show();
    }

    template <typename T = QWidget>
    T *child(const QString &name) const
    {
        T *widget = window->findChild<T *>(name);
        EXPECT_TRUE(widget) << name.toStdString();
        return widget;
    }

    // The rows listed, each as "code@warehouse", sorted (the list orders by code alone).
    QStringList listed() const
    {
        DataSet &rows = *window->ADO_NowDepot();
        rows.fetchAll();
        QStringList result;
        for (int row = 0; row < rows.rowCount(); ++row)
            result << rows.text(row, rows.fieldIndex("FIncode")) + u'@' + rows.text(row, rows.fieldIndex("FDepotNo"));
        result.sort();
        return result;
    }

    RecordingPrompt prompt;
    Session session;
    Settings settings;
    std::unique_ptr<TFM_Data> data;
    std::unique_ptr<TFM_NowDepot> window;
    RecordingPage page;
    QStringList actionsRun;
    bool stayedOpen = false;
};
