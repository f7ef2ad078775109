#include "LookUpFixture.h"

#include "common/db/StoreConnection.h"
#include "common/print/GridPrint.h"
#include "common/text/PasswordHash.h"
#include "db/StoreSchema.h"
#include "pos/ui/TFM_ChuanShu.h"
#include "common/ui/GridExport.h"
#include "common/ui/GridExportDialog.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTest>
#include <QTextDocument>
#include <gtest/gtest.h>

// The look-up window's pages, opened by the main window's actions for a logged-in cashier.
class TillLookUpTest : public LookUpTest
{
protected:
    void goods(const QString &code, const QString &mnemonic, const QString &barcode = {}, int disabled = 0,
               const QString &category = QStringLiteral("0201"))
    {
        Goods g{code};
        g.mnemonic = mnemonic;
        g.barcode = barcode;
        g.disabled = disabled;
        g.category = category;
        addGoods(g);
    }
    QStringList goodsFound(const QString &keyword)
    {
        QStringList found;
        open("A_Goods", [&](TillLookUp &window) {
            window.findChild<QLineEdit *>("Edit1")->setText(keyword);
            click(window, "GoodsQuery");
            found = column(*window.rows(TillLookUp::GoodsPage), "FIncode");
        });
        return found;
    }
};

// The bar code matches exactly, code and mnemonic by containment, without regard to the case of
// ASCII letters; what the cashier types matches literally; goods out of use never show.
TEST_P(TillLookUpTest, TheGoodsKeywordMatchesCodesMnemonicsAndBarCodesLiterally)
{
    addCategory("02", "食品");
    addCategory("0201", "饮料");
    goods("A123", "ABC", "6901");
    goods("B001", "XYZ123");
    goods("C999", "QQQ", "69012345");
    goods("D123", "DDD", {}, 1);
    goods("E_1", "50%OFF");
    goods("EX1", "500FF");
    startAs();
    const struct
    {
        QString keyword;
        QStringList codes;
    } cases[] = {
        {"6901", {"A123"}},                          // the bar code is the text, not contains it
        {"123", {"A123", "B001"}},                   // code or mnemonic contains it; D123 is out of use
        {"a12", {"A123"}},                           // ASCII letters in either case
        {"xyz", {"B001"}},
        {"_", {"E_1"}},                              // "_" and "%" are characters, not wildcards
        {"%", {"E_1"}},
        {"0%O", {"E_1"}},
        {"", {"A123", "B001", "C999", "EX1", "E_1"}}, // in code order
    };
    for (const auto &c : cases)
        EXPECT_EQ(goodsFound(c.keyword), c.codes) << c.keyword.toStdString();

    // Under a category node the goods out of use show too.
    open("A_Goods", [&](TillLookUp &window) {
        clickNode(window, "TreeView1", "0201");
        EXPECT_TRUE(column(*window.rows(TillLookUp::GoodsPage), "FIncode").contains("D123"));
        EXPECT_EQ(window.findChild<QLabel *>("StatusBar1Panel0")->text(), "符合条件的记录数：6");
    });
    EXPECT_TRUE(prompt.messages.isEmpty()) << prompt.texts().join('|').toStdString();
}

// Export and print take the page's grid; hiding the tree changes the button's caption.
TEST_P(TillLookUpTest, TheGoodsPagePrintsExportsAndHidesItsCategories)
{
    addCategory("02", "食品");
    addCategory("0201", "饮料");
    goods("A1", "AA");
    goods("A2", "AB");
    goods("A3", "AC");
    startAs();
    QTemporaryDir dir;
    const QString file = dir.filePath("goods.csv");
    QString suggested;
    setSaveDialogRunner([&](QFileDialog &dialog) {
        suggested = dialog.selectedFiles().value(0);
        dialog.selectFile(file);
        dialog.selectNameFilter(exportFilters().at(int(ExportFormat::Csv)));
        return true;
    });
    QString printed;
    lookUp().setPreviewRunner([&](QTextDocument &document) { printed = document.toPlainText().replace(QChar(0xA0), u' '); });
    open("A_Goods", [&](TillLookUp &window) {
        EXPECT_EQ(window.windowTitle(), "商品目录");
        EXPECT_EQ(window.grid(TillLookUp::GoodsPage)->model()->data(window.grid(TillLookUp::GoodsPage)->model()->index(0, 5)).toString(),
                  "饮料"); // the category column shows the category's name
        click(window, "GoodsPrint");
        // The export writes the rows the cashier selected.
        QTableView *view = window.grid(TillLookUp::GoodsPage)->view();
        view->selectionModel()->select(view->model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        view->selectionModel()->select(view->model()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        click(window, "GoodsExport");
        auto *toggle = window.findChild<QPushButton *>("GoodsHideTree");
        toggle->click();
        EXPECT_TRUE(window.findChild<QTreeWidget *>("TreeView1")->isHidden());
        EXPECT_EQ(toggle->text(), "显示分类");
        toggle->click();
        EXPECT_FALSE(window.findChild<QTreeWidget *>("TreeView1")->isHidden());
        EXPECT_EQ(toggle->text(), "隐藏分类");
    });
    setSaveDialogRunner({});
    EXPECT_TRUE(suggested.contains("商品信息表")) << suggested.toStdString();
    QFile exported(file);
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    const QString content = QString::fromUtf8(exported.readAll());
    EXPECT_TRUE(content.contains("商品A1") && content.contains("商品A3"));
    EXPECT_FALSE(content.contains("商品A2"));
    EXPECT_TRUE(printed.contains("库存报警表"));
    EXPECT_TRUE(printed.contains("打印日期：" + QDate::currentDate().toString("yyyy-MM-dd") + "  制单：张三"));
    EXPECT_TRUE(printed.contains("商品A1"));
}

// Reordering within a second-level category swaps the order numbers of two neighbours, never past
// the ends and never between goods of one order.
TEST_P(TillLookUpTest, GoodsMoveWithinTheirSecondLevelCategoryOnly)
{
    addCategory("02", "食品");
    addCategory("0201", "饮料");
    for (const auto &[code, order] : {std::pair{"G1", 1}, {"G2", 2}, {"G3", 2}, {"G4", 4}}) {
        goods(code, "M");
        Sql::exec(db(), "update Goods set FSort=? where FIncode=?", {order, code});
    }
    startAs();
    const auto orders = [&] {
        QStringList result;
        QSqlQuery q = Sql::exec(db(), "select FIncode, FSort from Goods order by FIncode");
        while (q.next())
            result << q.value(0).toString() + u'=' + q.value(1).toString();
        return result;
    };
    const QStringList before = orders();
    open("A_Goods", [&](TillLookUp &window) {
        DataSet &rows = *window.rows(TillLookUp::GoodsPage);
        click(window, "GoodsUp"); // no category chosen
        clickNode(window, "TreeView1", "02");
        click(window, "GoodsDown"); // a first-level category is no second-level one
        EXPECT_EQ(prompt.texts(), QStringList(2, "请首先选择二级分类！"));
        EXPECT_EQ(orders(), before);

        clickNode(window, "TreeView1", "0201");
        EXPECT_EQ(column(rows, "FIncode"), (QStringList{"G1", "G2", "G3", "G4"}));
        rows.first();
        click(window, "GoodsUp"); // the first cannot move up
        rows.last();
        click(window, "GoodsDown"); // nor the last down
        EXPECT_EQ(orders(), before);
        EXPECT_EQ(rows.text("FIncode"), "G4");

        rows.locate("FIncode", "G1");
        click(window, "GoodsDown");
        EXPECT_EQ(orders(), (QStringList{"G1=2", "G2=1", "G3=2", "G4=4"}));
        EXPECT_EQ(rows.text("FIncode"), "G1"); // the moved goods stays current
        EXPECT_EQ(column(rows, "FIncode").first(), "G2");

        rows.locate("FIncode", "G3");
        click(window, "GoodsUp"); // G1 and G3 share an order: nothing to swap
        EXPECT_EQ(orders(), (QStringList{"G1=2", "G2=1", "G3=2", "G4=4"}));
        rows.locate("FIncode", "G4");
        click(window, "GoodsUp");
        EXPECT_EQ(orders(), (QStringList{"G1=2", "G2=1", "G3=4", "G4=2"}));
        EXPECT_EQ(rows.text("FIncode"), "G4");
    });
    EXPECT_EQ(prompt.messages.size(), 2);
}

// A cashier limited to one warehouse sees its stock and the rows of '#', by keyword, by category
// and in the warehouse combo alike.
TEST_P(TillLookUpTest, TheStockOfACashierLimitedToOneWarehouse)
{
    addCategory("01", "商品", "库存");
    addCategory("0101", "饮料");
    addCategory("02", "服务", "服务");
    Sql::exec(db(), "insert into DepotMsg(FNo, FName) values ('02', '分仓')");
    const auto stock = [&](const QString &code, const QString &name, const QString &depot, int quantity) {
        if (!count("select count(*) from Goods where FIncode=?", {code}))
            Sql::exec(db(), "insert into Goods(FIncode, FName, FjName, FLeiBie, FGuGe) values (?, ?, 'X', '0101', '')", {code, name});
        Sql::exec(db(), "insert into NowDepot(Fincode, DepotNo, FSL) values (?, ?, ?)", {code, depot, quantity});
    };
    stock("X123", "可乐", "01", 5);
    stock("X123", "可乐", "02", 7);
    stock("1234X", "雪碧", "01", 3);   // the code holds 123 but does not end with it
    stock("Y9", "果汁123", "01", 2);   // the name holds 123
    stock("Y9", "果汁123", "02", 4);
    stock("S1", "服务123", "#", 0);
    Sql::exec(db(), "update Goods set FLeiBie='0201' where FIncode='S1'");
    startAs("'01'");
    open("A_NowDepot", [&](TillLookUp &window) {
        auto *combo = window.findChild<QComboBox *>("ComboBox1");
        EXPECT_EQ(combo->count(), 2);
        EXPECT_EQ(combo->itemText(0), "总仓");
        EXPECT_EQ(combo->currentText(), "全部仓库");
        DataSet &rows = *window.rows(TillLookUp::StockPage);
        EXPECT_EQ(column(rows, "FIncode"), (QStringList{"1234X", "S1", "X123", "Y9"}));
        EXPECT_EQ(column(rows, "FDepotNo"), (QStringList{"01", "#", "01", "01"}));

        window.findChild<QLineEdit *>("Edit2")->setText("123");
        click(window, "StockQuery");
        EXPECT_EQ(column(rows, "FIncode"), (QStringList{"S1", "X123", "Y9"}));
        EXPECT_EQ(window.grid(TillLookUp::StockPage)->model()->footerText(0, 4), "7"); // 库存合计

        window.findChild<QLineEdit *>("Edit2")->setText("%");
        click(window, "StockQuery");
        EXPECT_TRUE(column(rows, "FIncode").isEmpty());

        combo->setCurrentIndex(0);
        clickNode(window, "TreeView2", "0101");
        EXPECT_EQ(column(rows, "FIncode"), (QStringList{"1234X", "X123", "Y9"}));
        EXPECT_TRUE(window.findChild<QTreeWidget *>("TreeView2")->findItems("02 ", Qt::MatchStartsWith).isEmpty());
    });
    EXPECT_TRUE(prompt.messages.isEmpty()) << prompt.texts().join('|').toStdString();
}

// The staff list never shows the built-in administrator, not even to a keyword only it matches.
TEST_P(TillLookUpTest, TheStaffListLeavesOutTheAdministrator)
{
    startAs();
    addStaff("08", "李四", "pw8");
    open("A_PerMsg", [&](TillLookUp &window) {
        EXPECT_EQ(window.windowTitle(), "基础资料-【员工信息查询】");
        DataSet &rows = *window.rows(TillLookUp::StaffPage);
        EXPECT_EQ(column(rows, "FName"), (QStringList{"张三", "李四"}));
        window.findChild<QLineEdit *>("Edit4")->setText("管理");
        click(window, "StaffQuery");
        EXPECT_TRUE(column(rows, "FName").isEmpty());
        EXPECT_EQ(window.findChild<QLabel *>("StatusBar1Panel0")->text(), "符合条件的记录数：0");
        window.findChild<QLineEdit *>("Edit4")->setText("08");
        click(window, "StaffQuery");
        EXPECT_EQ(column(rows, "FName"), QStringList{"李四"});
    });
}

// Members by number, inner code or what their details contain; count balances of enabled count
// cards with their items; the main window's pages pick nothing.
TEST_P(TillLookUpTest, MembersAndCountBalancesAreFoundWithoutPicking)
{
    Card counted{"8001"};
    counted.countFlag = "启用";
    counted.innerCode = "IN8001";
    addCard(counted);
    addCard({"8002"});
    Card stopped{"8003", "禁用"};
    stopped.countFlag = "启用";
    addCard(stopped);
    addGoods({"J1", "30"});
    Sql::exec(db(), "insert into ICJiCi_N(FCardNo, Fincode, FSL, FDJ, FJE) values ('8001', 'J1', 3, 30, 90)");
    startAs();
    open("A_HYFind", [&](TillLookUp &window) {
        EXPECT_EQ(window.windowTitle(), "会员管理-【会员信息查询】");
        DataSet &rows = *window.rows(TillLookUp::MemberPage);
        const struct
        {
            QString keyword;
            QStringList cards;
        } cases[] = {{"IN8001", {"8001"}}, {"800", {}}, {"", {"8001", "8002", "8003"}}, {"%", {}}};
        for (const auto &c : cases) {
            window.findChild<QLineEdit *>("Edit3")->setText(c.keyword);
            click(window, "MemberQuery");
            EXPECT_EQ(column(rows, "CardNo"), c.cards) << c.keyword.toStdString();
        }
        window.findChild<QLineEdit *>("Edit3")->setText("会员");
        click(window, "MemberQuery");
        EXPECT_EQ(column(rows, "CardNo").size(), 3); // the holder's name
        click(window, "MemberOK");
        EXPECT_TRUE(window.isVisible()); // no checkout asked
    });
    open("A_JiCiFind", [&](TillLookUp &window) {
        EXPECT_EQ(column(*window.rows(TillLookUp::CountPage), "CardNo"), QStringList{"8001"});
        EXPECT_EQ(column(*window.countItems(), "Fincode"), QStringList{"J1"});
        EXPECT_EQ(window.findChild<QComboBox *>("ComboBox2")->currentText(), "全部");
        click(window, "CountOK");
        EXPECT_TRUE(window.isVisible());
    });
    EXPECT_TRUE(prompt.messages.isEmpty()) << prompt.texts().join('|').toStdString();
}

// In touch mode the member keyword has a keypad that types into it and runs the query.
TEST_P(TillLookUpTest, TheTouchKeypadTypesIntoTheMemberKeyword)
{
    addCard({"8001"});
    addCard({"9001"});
    startAs();
    main->settings().setText("QT_SKMS", "触屏模式");
    main->show();
    open("A_HYFind", [&](TillLookUp &window) {
        auto *keyword = window.findChild<QLineEdit *>("Edit3");
        auto *keypad = window.findChild<QWidget *>("KeyPad");
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        keyword->setFocus();
        EXPECT_TRUE(QTest::qWaitFor([&] { return keypad->isVisible(); }, 20000));
        for (const char *key : {"KeyPad9", "KeyPad0", "KeyPad1", "KeyPadBack", "KeyPad0", "KeyPad1"})
            window.findChild<QPushButton *>(key)->click();
        EXPECT_EQ(keyword->text(), "9001");
        window.findChild<QPushButton *>("KeyPadEnter")->click();
        EXPECT_EQ(column(*window.rows(TillLookUp::MemberPage), "CardNo"), QStringList{"9001"});
        EXPECT_FALSE(keypad->isVisible()); // the grid took the focus
    });
}

// A query that fails is told in the system's words; the window stays and works on.
TEST_P(TillLookUpTest, AFailedQueryIsToldAndTheWindowGoesOn)
{
    addCard({"8001"});
    startAs();
    open("A_HYFind", [&](TillLookUp &window) {
        Sql::run(db(), "drop view ICCardMsg_V");
        window.findChild<QLineEdit *>("Edit3")->setText("8001");
        click(window, "MemberQuery");
        ASSERT_EQ(prompt.messages.size(), 1);
        EXPECT_EQ(prompt.messages[0].kind, "error");
        EXPECT_FALSE(window.rows(TillLookUp::MemberPage)->isOpen());
        EXPECT_TRUE(window.isVisible());
    });
    prompt.messages.clear();
    open("A_PerMsg", [&](TillLookUp &window) { EXPECT_EQ(column(*window.rows(TillLookUp::StaffPage), "FName"), QStringList{"张三"}); });
    EXPECT_TRUE(prompt.messages.isEmpty()) << prompt.texts().join('|').toStdString();
}

// 打开连接 makes the member connection anew when it goes to the other engine, and again when it
// fails and the members are served by the store as before: either way the member look-ups read
// through the connection as it is now.
TEST_P(TillLookUpTest, MemberLookUpsReadThroughTheConnectionThatOpeningTheChainServerLeft)
{
    const bool sqliteStore = GetParam() == SqlDialect::Engine::Sqlite;
    // The chain server is a store of the other engine, with a card of its own.
    const QString chainSetup = QStringLiteral("chain-lookup-setup");
    const auto closeChain = qScopeGuard([&] { QSqlDatabase::removeDatabase(chainSetup); });
    std::unique_ptr<TestDatabase> chainServer;
    ConnectionParts chainParts{QStringLiteral("sqlite"), QStringLiteral("chain"), QStringLiteral("chain"), QStringLiteral("chain.db")};
    QString error;
    if (sqliteStore) {
        chainServer = TestDatabase::create(SqlDialect::Engine::Postgres, &error);
        if (!chainServer)
            GTEST_SKIP() << error.toStdString();
        chainParts = chainServer->parts();
    }
    ASSERT_TRUE(StoreConnection::open(chainSetup, chainParts, database().programDir(), &error, true)) << error.toStdString();
    QSqlDatabase chain = QSqlDatabase::database(chainSetup, false);
    StoreSchema::SeedOptions seed;
    seed.adminPasswordHash = text::hashPassword(QStringLiteral("chain"));
    StoreSchema::upgrade(chain, seed);
    Sql::exec(chain, "insert into ICCardType(FTypeNo, FTypeName, FZK) values ('C', '连锁卡', 100)");
    Sql::exec(chain, "insert into ICCardMsg(CardNo, CardTypeNo, CardStat, HY_Name) values ('7001', 'C', '启用', '连锁会员')");
    // Neither is a chain server: a server of the other engine that does not answer, a database file
    // of the other engine with nothing in it.
    QFile empty(QDir(StoreConnection::dataDir(database().programDir())).filePath("empty.db"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    const QString noChainServer = sqliteStore ? QStringLiteral("127.0.0.1:1;shop;;chain") : QStringLiteral("sqlite;x;x;empty.db");

    addCard({"8001"});
    TFM_Main &till = startAs();
    const auto memberCards = [&] {
        QStringList cards;
        bool countsListed = false;
        open("A_HYFind", [&](TillLookUp &window) {
            window.findChild<QLineEdit *>("Edit3")->clear();
            click(window, "MemberQuery");
            cards = column(*window.rows(TillLookUp::MemberPage), "CardNo");
        });
        open("A_JiCiFind", [&](TillLookUp &window) { countsListed = window.rows(TillLookUp::CountPage)->isOpen(); });
        EXPECT_TRUE(countsListed);
        return cards;
    };
    EXPECT_EQ(memberCards(), QStringList{"8001"});

    TFM_ChuanShu *chainWindow = registerChainServerWindow(till);
    const struct
    {
        const char *what;
        QString text;
        QStringList said;
        QStringList cards;
    } steps[] = {
        {"failed", noChainServer, {"连接失败！"}, {"8001"}},
        {"reached", chainParts.toChainText(), {}, {"7001"}},
        {"failed after it was reached", noChainServer, {"连接失败！"}, {"8001"}},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.what);
        Sql::exec(db(), "delete from DataDictionary where 名称='连锁服务器'");
        chainWindow->setComposer([text = step.text](QWidget *) { return std::optional<QString>(text); });
        prompt.messages.clear();
        chainWindow->findChild<QPushButton *>("Button1")->click();
        EXPECT_EQ(prompt.texts(), step.said);
        prompt.messages.clear();
        EXPECT_EQ(memberCards(), step.cards);
        EXPECT_TRUE(prompt.messages.isEmpty()) << prompt.texts().join('|').toStdString();
    }
}

INSTANTIATE_DB_TEST_SUITE(TillLookUpTest);
