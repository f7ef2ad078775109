// Weighbridge tickets into purchase and sales documents: the ticket list of a page's kind, the
// import through the page's controls, the settle once the audit has committed, and a weighbridge
// database that cannot be reached.

#include "DocumentWindowFixture.h"

#include "backoffice/documents/TFM_OutFind.h"
#include "backoffice/documents/WeighTicketImport.h"
#include "backoffice/documents/WeighTickets.h"
#include "common/db/GridModel.h"
#include "common/db/SystemIni.h"
#include "common/text/StringCipher.h"
#include "common/ui/DataGrid.h"

#include <QAction>
#include <QDir>
#include <QSqlError>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

namespace {

const QString CipherKey = QStringLiteral("gbtest");

struct Ticket
{
    const char *dh;
    const char *kind;
    int complete;
    int settled;
    const char *partner;
    const char *warehouse;
    const char *goods;
    const char *goodsName;
    const char *price;
    const char *weight;
    const char *amount;
    const char *received;
    const char *mode;
};

// The tickets of the weighbridge: two of each kind to import, and tickets not to list.
const Ticket Tickets[] = {
    {"GB001", "采购单", 1, 0, "供货商甲", "总仓", "G1", "可乐", "2", "50", "100", "90", "现金"},
    {"GB002", "采购单", 1, 0, "供货商甲", "分仓", "G2", "薯片", "4", "15", "60", "60", "欠款"},
    {"GB003", "采购单", 0, 0, "供货商甲", "总仓", "G1", "可乐", "2", "5", "10", "10", "现金"},
    {"GB004", "采购单", 1, 1, "供货商甲", "总仓", "G1", "可乐", "2", "5", "10", "10", "现金"},
    {"GB101", "销售单", 1, 0, "客户乙", "总仓", "G1", "可乐", "3.5", "20", "70", "65", "现金"},
    {"GB102", "销售单", 1, 0, "客户乙", "总仓", "G9", "无库存", "1", "1", "1", "1", "现金"},
    {"GB103", "销售单", 1, 0, "客户乙", "总仓", "G1", "可乐", "1", "80", "80", "80", "现金"},
};

class WeighTicketWindowTest : public DocumentWindowTest
{
protected:
    void SetUp() override
    {
        DocumentWindowTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(programDir.isValid());
        SystemIni ini(programDir.path());
        ini.load();
        ini.file().setValue("SysSet", "CipherKey", CipherKey);
        ASSERT_TRUE(ini.save());
        ASSERT_TRUE(QDir(programDir.path()).mkpath("data"));
        makeWeighbridge(QDir(programDir.path()).filePath("data/gb.db"));
        Sql::exec(db(), "insert into NowDepot(Fincode,DepotNo,FSL,FJE,FDJ) values('G1','01',50,100,2)");
        Sql::exec(db(), "update ClientMsg set yxGuaZhang='启用'");
        settings.setText("CG_FuKuCun", "开启");
        configure("sqlite;-;-;gb.db");
        window->setPrinting(programDir.path(), {});
    }
    void TearDown() override
    {
        DocumentWindowTest::TearDown();
        if (QSqlDatabase::contains("gb-test"))
            QSqlDatabase::removeDatabase("gb-test");
    }

    void configure(const QString &connectionText)
    {
        session.OutDbConStr = connectionText.isEmpty() ? QString() : text::EncryptStr(connectionText, CipherKey);
    }

    QSqlDatabase weighbridge() const { return QSqlDatabase::database("gb-test"); }

    void makeWeighbridge(const QString &file)
    {
        QSqlDatabase gb = QSqlDatabase::addDatabase("QSQLITE", "gb-test");
        gb.setDatabaseName(file);
        ASSERT_TRUE(gb.open());
        Sql::run(gb, "create table GuoBang (DH text primary key, FType text, TP_F integer, JS_F integer, C_Unit text, "
                     "CangKu text, PinMing text, PM_V text, DanJia numeric, JingZhong numeric, JS_JinE numeric, "
                     "SF_JinE numeric, JZFangShi text, CheHao text, 运输方式 text, 带票否 text, 运费带票否 text, 运费 numeric, "
                     "GB_Date text, TP_Date text, C_Name text, MaoZhong numeric, PiZhong numeric, GB_Ren text)");
        Sql::run(gb, "create view GuoBang_V as select * from GuoBang");
        for (const Ticket &t : Tickets)
            Sql::exec(gb, "insert into GuoBang values(?,?,?,?,?,?,?,?,?,?,?,?,?,'京A123','汽运','是','否',5,"
                          "'2010-08-01 08:00','2010-08-01 09:00','王五',?,10,'赵六')",
                      {t.dh, t.kind, t.complete, t.settled, t.partner, t.warehouse, t.goods, t.goodsName, t.price, t.weight,
                       t.amount, t.received, t.mode, QString::number(QString(t.weight).toInt() + 10)});
    }
    int settled(const QString &dh) const { return Sql::scalar(weighbridge(), "select JS_F from GuoBang where DH=?", {dh}).toInt(); }

    TFM_OutFind &tickets() const { return window->weighTickets().ticketWindow(); }
    QAction *weighItem() const { return find<QAction>("WeighTicketAction"); }

    // The ticket window is modal: what the test does there runs inside its loop; it is closed
    // afterwards when still open.
    void whileTicketsShow(const std::function<void(TFM_OutFind &)> &act)
    {
        QTimer::singleShot(0, window.get(), [this, act] {
            TFM_OutFind &w = tickets();
            EXPECT_TRUE(w.isVisible());
            act(w);
            if (w.isVisible())
                w.reject();
        });
    }
    static QStringList listed(const TFM_OutFind &w)
    {
        QStringList numbers;
        DataSet *list = w.ADO_OutFind();
        for (int row = 0; row < list->rowCount(); ++row)
            numbers << list->value(row, list->fieldIndex("DH")).toString();
        return numbers;
    }
    static void doubleClickTicket(TFM_OutFind &w, const QString &dh)
    {
        QTableView *view = w.grid()->view();
        const int row = int(listed(w).indexOf(dh));
        ASSERT_GE(row, 0) << dh.toStdString();
        const QRect cell = view->visualRect(view->model()->index(row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    }
    static void chooseTicket(TFM_OutFind &w, const QString &dh)
    {
        QTableView *view = w.grid()->view();
        const int row = int(listed(w).indexOf(dh));
        ASSERT_GE(row, 0) << dh.toStdString();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(row, 0)).center());
    }
    // Opens the page, opens the tickets and double-clicks one.
    void importByDoubleClick(const QString &dh)
    {
        whileTicketsShow([dh](TFM_OutFind &w) { doubleClickTicket(w, dh); });
        weighItem()->trigger();
    }
    QString header(const QString &table, const QString &column, const QString &dh) const
    {
        return Decimal::fromVariant(Sql::scalar(db(), QStringLiteral("select %1 from %2 where FOld_DH=?").arg(column, table), {dh}))
            .toString();
    }
    QString headerText(const QString &table, const QString &column, const QString &dh) const
    {
        return text(QStringLiteral("select %1 from %2 where FOld_DH=?").arg(column, table), {dh});
    }
    bool saidInsideTransaction() const
    {
        for (const auto &m : prompt.messages)
            if (m.insideTransaction)
                return true;
        return false;
    }

    QTemporaryDir programDir;
};

const QString Remark = QStringLiteral("运输车号：京A123 运输方式:汽运 是否带票:是 运费是否带票:否 运费单价:5/吨");

// Only complete, unsettled tickets of the page's kind, with the list's sixteen columns and its
// footers: the count under 过磅单号 and the sums of the weights and amounts.
TEST_P(WeighTicketWindowTest, ListsTheCompleteUnsettledTicketsOfThePagesKind)
{
    struct Case
    {
        DocPage page;
        QStringList numbers;
        QString netWeight;
        QString amount;
    };
    for (const Case &c : {Case{DocPage::Purchase, {"GB001", "GB002"}, "65", "160"},
                          Case{DocPage::Sales, {"GB101", "GB102", "GB103"}, "101", "151"}}) {
        open(c.page);
        bool shown = false;
        whileTicketsShow([&](TFM_OutFind &w) {
            shown = true;
            EXPECT_EQ(w.windowTitle(), "过磅单查询");
            EXPECT_TRUE(w.isModal());
            EXPECT_EQ(w.Book()->currentIndex(), 0);
            EXPECT_EQ(listed(w), c.numbers);
            GridModel *model = w.grid()->model();
            ASSERT_EQ(model->columnCount(), 16);
            EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "单据类型");
            EXPECT_EQ(model->headerData(15, Qt::Horizontal).toString(), "过磅人");
            EXPECT_EQ(model->footerText(0, 0), "单据数量");
            EXPECT_EQ(model->footerText(0, 2), QString::number(c.numbers.size()));
            EXPECT_EQ(Decimal::parse(model->footerText(0, model->columnOf("JingZhong")))->toString(), c.netWeight);
            EXPECT_EQ(Decimal::parse(model->footerText(0, model->columnOf("JS_JinE")))->toString(), c.amount);
            EXPECT_TRUE(model->footerText(0, model->columnOf("DanJia")).isEmpty());
            // Printing the list is not part of the program: said so, nothing else happens.
            w.findChild<QPushButton *>("PrintButton")->click();
            EXPECT_EQ(prompt.texts().value(prompt.texts().size() - 1), "过磅单打印尚未提供。");
        });
        weighItem()->trigger();
        EXPECT_TRUE(shown);
        EXPECT_EQ(tickets().PickCaller, c.page == DocPage::Purchase ? "采购单" : "销售单");
        closeWindow({false});
    }
}

// A cash purchase with a discount: provider, warehouse, responsible person, ticket number, agreed
// payment and remark; the line through "+"; the discount and cash split; audited, then settled,
// gone from the list and never taken twice.
TEST_P(WeighTicketWindowTest, APurchaseTicketFillsTheDocumentAndIsSettledByItsAudit)
{
    settings.setText("CG_HuoKuanQueRen", "需要确认");
    open(DocPage::Purchase, "采 购 入 库");
    importByDoubleClick("GB001");
    EXPECT_FALSE(tickets().isVisible());
    JXCPage &page = window->currentPage();
    DataSet &h = page.entry().header();
    EXPECT_EQ(h.text("FProvider"), "P1");
    EXPECT_EQ(h.text("FDepot"), "01");
    EXPECT_EQ(h.text("FFZR"), "01");
    EXPECT_EQ(h.text("FOld_DH"), "GB001");
    EXPECT_EQ(h.text("FMemo"), Remark);
    EXPECT_EQ(h.decimal("FYFJE").toString(), "100");
    EXPECT_EQ(h.decimal("FYHJE").toString(), "10");
    EXPECT_EQ(h.decimal("FK_JE").toString(), "90");
    EXPECT_EQ(h.decimal("GZ_JE").toString(), "0");
    EXPECT_EQ(h.decimal("Fjd_JinE").toString(), "90");
    ASSERT_EQ(page.entry().lines().rowCount(), 1);
    EXPECT_EQ(page.entry().lines().text("Fincode"), "G1");
    EXPECT_EQ(page.entry().lines().decimal("FSL").toString(), "50");
    EXPECT_EQ(page.entry().lines().decimal("FDJ").toString(), "2");
    EXPECT_EQ(settled("GB001"), 0);

    QTest::keyClick(window.get(), Qt::Key_F5);
    EXPECT_TRUE(prompt.texts().contains("审核成功！")) << prompt.texts().join(' ').toStdString();
    EXPECT_EQ(settled("GB001"), 1);
    EXPECT_EQ(headerText("CG_GoDepot_M", "FMemo", "GB001"), Remark);
    EXPECT_EQ(Decimal::fromVariant(Sql::scalar(db(), "select sum(FJE) from FuKuan where FProviderNO='P1'")).toString(), "0");
    EXPECT_FALSE(saidInsideTransaction());

    // The ticket is not listed again, and a new document cannot take it a second time.
    click("NewButton");
    bool shown = false;
    whileTicketsShow([&](TFM_OutFind &w) {
        shown = true;
        EXPECT_EQ(listed(w), QStringList({"GB002"}));
    });
    weighItem()->trigger();
    EXPECT_TRUE(shown);
    Sql::exec(weighbridge(), "update GuoBang set JS_F=0 where DH='GB001'"); // as if the settle had been lost
    WeighTicket again;
    again.values = {{"DH", "GB001"}};
    prompt.messages.clear();
    EXPECT_FALSE(window->weighTickets().importTicket("采购单", again));
    EXPECT_EQ(prompt.texts(), QStringList({WeighTicketImport::AlreadyImported}));
    EXPECT_EQ(count("select count(*) from CG_GoDepot_M where FOld_DH='GB001'"), 1);
    closeWindow({false});
}

// A ticket on account pays nothing in cash: the whole amount goes on account, and is owed.
TEST_P(WeighTicketWindowTest, APurchaseTicketOnAccountLeavesTheProviderOwed)
{
    open(DocPage::Purchase, "采 购 入 库");
    importByDoubleClick("GB002");
    DataSet &h = window->currentPage().entry().header();
    EXPECT_EQ(h.text("FDepot"), "02");
    EXPECT_EQ(h.decimal("FK_JE").toString(), "0");
    EXPECT_EQ(h.decimal("GZ_JE").toString(), "60");
    click("AuditButton");
    EXPECT_TRUE(prompt.texts().contains("审核成功！")) << prompt.texts().join(' ').toStdString();
    EXPECT_EQ(settled("GB002"), 1);
    EXPECT_EQ(Decimal::fromVariant(Sql::scalar(db(), "select sum(FJE) from FuKuan where FProviderNO='P1'")).toString(), "60");
    closeWindow({false});
}

// "确认审核" on a discounted cash sale: a new document of its own, the stock row of the goods in
// the ticket's warehouse, the discount once; the client owes nothing and the ticket is settled.
TEST_P(WeighTicketWindowTest, ConfirmingADiscountedSalesTicketAuditsItInANewDocument)
{
    open(DocPage::Sales, "销 售 出 库");
    bool shown = false;
    whileTicketsShow([&](TFM_OutFind &w) {
        shown = true;
        chooseTicket(w, "GB101");
        w.findChild<QPushButton *>("ConfirmAuditButton")->click();
        EXPECT_TRUE(prompt.texts().contains("审核成功！")) << prompt.texts().join(' ').toStdString();
        EXPECT_EQ(listed(w), QStringList({"GB102", "GB103"})); // read again
    });
    weighItem()->trigger();
    ASSERT_TRUE(shown);
    EXPECT_EQ(settled("GB101"), 1);
    EXPECT_EQ(headerText("XS_OutDepot_M", "FClientNO", "GB101"), "C1");
    EXPECT_EQ(headerText("XS_OutDepot_M", "FDepotNO", "GB101"), "01");
    EXPECT_EQ(headerText("XS_OutDepot_M", "DJ_Type", "GB101"), "零售单");
    EXPECT_EQ(headerText("XS_OutDepot_M", "FMemo", "GB101"), Remark);
    EXPECT_EQ(header("XS_OutDepot_M", "FJE", "GB101"), "70");
    EXPECT_EQ(header("XS_OutDepot_M", "YH_JE", "GB101"), "5");
    EXPECT_EQ(header("XS_OutDepot_M", "XJ_JE", "GB101"), "65");
    EXPECT_EQ(header("XS_OutDepot_M", "GZ_JE", "GB101"), "0");
    const QString dh = headerText("XS_OutDepot_M", "DH", "GB101");
    EXPECT_EQ(text("select FDepotNo from XS_OutDepot_D where DH=?", {dh}), "01");
    EXPECT_EQ(Decimal::fromVariant(Sql::scalar(db(), "select FJJ from XS_OutDepot_D where DH=?", {dh})).toString(), "2");
    EXPECT_EQ(Decimal::fromVariant(Sql::scalar(db(), "select sum(FJE) from ShouKuan where FClientNO='C1'")).toString(), "0");
    EXPECT_EQ(count("select count(*) from ShouKuan where FGroup='优惠'"), 1);
    EXPECT_EQ(Decimal::fromVariant(Sql::scalar(db(), "select FSL from NowDepot where Fincode='G1'")).toString(), "30");
    EXPECT_FALSE(saidInsideTransaction());
    closeWindow({false});
}

// "确认审核" never takes a ticket into the document shown: a purchase keyed in and not yet audited
// stays as it is, and a new document of its own takes the ticket.
TEST_P(WeighTicketWindowTest, ConfirmingNeverTakesTheDocumentShown)
{
    settings.setText("CG_HuoKuanQueRen", "不需确认");
    open(DocPage::Purchase, "采 购 入 库");
    type("Edit1", "G2");
    type("Edit5", "3");
    type("Edit4", "4");
    click("AppendButton");
    DocumentEntry &entry = window->currentPage().entry();
    const QString keyed = entry.number();
    ASSERT_FALSE(keyed.isEmpty());
    bool shown = false;
    whileTicketsShow([&](TFM_OutFind &w) {
        shown = true;
        chooseTicket(w, "GB001");
        w.findChild<QPushButton *>("ConfirmAuditButton")->click();
        EXPECT_EQ(listed(w), QStringList({"GB002"}));
    });
    weighItem()->trigger();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(prompt.texts().contains("审核成功！")) << prompt.texts().join(' ').toStdString();
    EXPECT_EQ(text("select FOld_DH from CG_GoDepot_M where DH=?", {keyed}), "");
    EXPECT_EQ(count("select isFlag from CG_GoDepot_M where DH=?", {keyed}), 0);
    EXPECT_EQ(count("select count(*) from CG_GoDepot_D where DH=?", {keyed}), 1);
    EXPECT_NE(entry.number(), keyed);
    EXPECT_EQ(entry.header().text("FOld_DH"), "GB001");
    EXPECT_TRUE(entry.isAudited());
    EXPECT_EQ(settled("GB001"), 1);
    closeWindow({false});
}

// A clerk's walk: the sales issue, 新 单, 调地磅单, a double click on the ticket, then F1 and a
// smaller cash payment (the rest on account), Enter, and 审 核.
TEST_P(WeighTicketWindowTest, AClerkTakesASalesTicketAndPaysPartOnAccount)
{
    open(DocPage::Sales, "销 售 出 库");
    click("NewButton");
    importByDoubleClick("GB101");
    QTest::keyClick(window.get(), Qt::Key_F1);
    QLineEdit *cash = find<QLineEdit>("Field_XJ_JE");
    ASSERT_TRUE(cash);
    EXPECT_EQ(Decimal::parse(cash->text())->toString(), "65");
    cash->selectAll();
    QTest::keyClicks(cash, "60");
    QTest::keyClick(cash, Qt::Key_Return);
    EXPECT_EQ(window->currentPage().entry().header().decimal("GZ_JE").toString(), "5");
    click("AuditButton");
    EXPECT_TRUE(prompt.texts().contains("审核成功！")) << prompt.texts().join(' ').toStdString();
    EXPECT_EQ(settled("GB101"), 1);
    EXPECT_EQ(Decimal::fromVariant(Sql::scalar(db(), "select sum(FJE) from ShouKuan where FClientNO='C1'")).toString(), "5");
    EXPECT_EQ(count("select count(*) from ShouKuan where FGroup='优惠'"), 1);
    closeWindow({false});
}

// A sales page without a new document takes no ticket; a ticket whose goods have no stock row in
// its warehouse gives a line without a code, which is refused.
TEST_P(WeighTicketWindowTest, RefusedSalesImports)
{
    open(DocPage::Sales, "销 售 出 库");
    importByDoubleClick("GB101");
    EXPECT_EQ(prompt.texts(), QStringList({"请首先添加新单！"}));
    EXPECT_FALSE(window->currentPage().entry().hasDocument());

    click("NewButton");
    prompt.messages.clear();
    importByDoubleClick("GB102");
    EXPECT_EQ(prompt.texts(), QStringList({"编号不能为空！"}));
    EXPECT_EQ(window->currentPage().entry().lines().rowCount(), 0);
    closeWindow({false});
}

// A store audit that fails leaves the ticket unsettled; the document holding it keeps it off the list.
TEST_P(WeighTicketWindowTest, AFailedStoreAuditLeavesTheTicketUnsettled)
{
    open(DocPage::Sales, "销 售 出 库");
    click("NewButton");
    importByDoubleClick("GB103"); // 80 of a stock of 50
    ASSERT_EQ(window->currentPage().entry().lines().rowCount(), 1);
    click("AuditButton");
    EXPECT_TRUE(prompt.texts().contains("审核失败！")) << prompt.texts().join(' ').toStdString();
    EXPECT_EQ(settled("GB103"), 0);
    EXPECT_FALSE(window->currentPage().entry().isAudited());
    bool shown = false;
    whileTicketsShow([&](TFM_OutFind &w) {
        shown = true;
        EXPECT_FALSE(listed(w).contains("GB103"));
    });
    weighItem()->trigger();
    EXPECT_TRUE(shown);
    EXPECT_FALSE(saidInsideTransaction());
    closeWindow({false});
}

// A ticket's amount is price × weight printed to cents. The document settles what the ticket
// prints: its line holds the printed amount, the audit goes through, and nobody owes a fraction.
TEST_P(WeighTicketWindowTest, TicketsPrintedToCentsSettleWhatTheyPrint)
{
    struct Case
    {
        const char *dh;
        const char *kind;
        const char *price;
        const char *weight;
        const char *printed;
        DocPage page;
        const char *caption;
    };
    const Case cases[] = {
        {"GB201", "销售单", "0.335", "1235", "413.73", DocPage::Sales, "销 售 出 库"},
        {"GB202", "采购单", "2.345", "63", "147.74", DocPage::Purchase, "采 购 入 库"},
        {"GB203", "销售单", "0.333", "1234", "410.92", DocPage::Sales, "销 售 出 库"},
    };
    settings.setText("CG_HuoKuanQueRen", "需要确认");
    Sql::exec(db(), "update NowDepot set FSL=5000, FJE=10000 where Fincode='G1'");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.dh);
        Sql::exec(weighbridge(), "insert into GuoBang(DH,FType,TP_F,JS_F,C_Unit,CangKu,PinMing,PM_V,DanJia,JingZhong,JS_JinE,"
                                 "SF_JinE,JZFangShi) values(?,?,1,0,?,'总仓','G1','可乐',?,?,?,?,'现金')",
                  {c.dh, c.kind, c.page == DocPage::Purchase ? "供货商甲" : "客户乙", c.price, c.weight, c.printed, c.printed});
        prompt.messages.clear();
        open(c.page, c.caption);
        whileTicketsShow([&](TFM_OutFind &w) {
            chooseTicket(w, c.dh);
            w.findChild<QPushButton *>("ConfirmAuditButton")->click();
        });
        weighItem()->trigger();
        EXPECT_TRUE(prompt.texts().contains("审核成功！")) << prompt.texts().join(' ').toStdString();
        EXPECT_EQ(settled(c.dh), 1);
        const QString table = c.page == DocPage::Purchase ? "CG_GoDepot" : "XS_OutDepot";
        const QString dh = headerText(table + "_M", "DH", c.dh);
        EXPECT_EQ(Decimal::fromVariant(Sql::scalar(db(), QStringLiteral("select FJE from %1_D where DH=?").arg(table), {dh})).toString(), c.printed);
        EXPECT_EQ(header(table + "_M", "FJE", c.dh), c.printed);
        EXPECT_EQ(header(table + "_M", "GZ_JE", c.dh), "0");
        const QString ledger = c.page == DocPage::Purchase ? "FuKuan" : "ShouKuan";
        EXPECT_EQ(Decimal::fromVariant(Sql::scalar(db(), QStringLiteral("select sum(FJE) from %1 where FDH=?").arg(ledger), {dh})).toString(), "0");
        closeWindow({false});
    }
}

// A ticket the document cannot take (its tenders typed beforehand already pay more than the
// ticket) is refused, and stays free: listed again, and taken by the next new document.
TEST_P(WeighTicketWindowTest, ARefusedImportLeavesTheTicketFree)
{
    open(DocPage::Sales, "销 售 出 库");
    click("NewButton");
    QLineEdit *bankCard = find<QLineEdit>("Field_XY_JE");
    bankCard->setFocus();
    QTest::keyClicks(bankCard, "500");
    importByDoubleClick("GB101");
    EXPECT_TRUE(prompt.texts().contains("收款金额不能大于实收金额！")) << prompt.texts().join(' ').toStdString();
    EXPECT_FALSE(WeighTickets::isImported(db(), "销售单", "GB101"));
    closeWindow({false});

    open(DocPage::Sales, "销 售 出 库");
    click("NewButton");
    bool offered = false;
    whileTicketsShow([&](TFM_OutFind &w) { offered = listed(w).contains("GB101"); });
    weighItem()->trigger();
    EXPECT_TRUE(offered);
    importByDoubleClick("GB101");
    EXPECT_EQ(window->currentPage().entry().header().text("FOld_DH"), "GB101");
    closeWindow({false});
}

// A weighbridge database that cannot be reached is said once; the document window goes on: its
// audit succeeds and says that the ticket could not be settled.
TEST_P(WeighTicketWindowTest, AnUnreachableWeighbridgeIsSaidOnceAndTheWindowWorks)
{
    open(DocPage::Purchase, "采 购 入 库");
    importByDoubleClick("GB001");
    configure("sqlite;-;-;missing.db");
    prompt.messages.clear();
    weighItem()->trigger();
    EXPECT_EQ(prompt.texts(), QStringList({"地磅数据库连接失败！"}));
    EXPECT_FALSE(tickets().isVisible());

    click("AuditButton");
    EXPECT_EQ(prompt.texts(), QStringList({"地磅数据库连接失败！", "审核成功！", "地磅数据库连接失败！"}));
    EXPECT_TRUE(window->currentPage().entry().isAudited());
    EXPECT_EQ(settled("GB001"), 0);
    EXPECT_FALSE(QFile::exists(QDir(programDir.path()).filePath("data/missing.db")));
    closeWindow();
}

// "调地磅单" shows on the purchase and sales pages exactly when a weighbridge is configured.
TEST_P(WeighTicketWindowTest, TheButtonShowsOnlyWithAWeighbridge)
{
    for (const bool configured : {false, true}) {
        configure(configured ? QStringLiteral("sqlite;-;-;gb.db") : QString());
        for (const DocPage page : {DocPage::Purchase, DocPage::Sales}) {
            open(page);
            EXPECT_EQ(weighItem()->isVisible(), configured);
            closeWindow({false});
        }
    }
    EXPECT_FALSE(window->page(DocPage::Transfer).findChild<QAction *>("WeighTicketAction"));
}

// A ticket weighs goods received or issued: a return document takes none, neither by a double
// click nor by "确认审核".
TEST_P(WeighTicketWindowTest, AReturnTakesNoTicket)
{
    struct Case
    {
        DocPage page;
        const char *caption;
        const char *ticket;
    };
    for (const Case &c : {Case{DocPage::Purchase, "采 购 退 货", "GB001"}, Case{DocPage::Sales, "销 售 退 货", "GB101"}}) {
        prompt.messages.clear();
        open(c.page, c.caption);
        click("NewButton");
        importByDoubleClick(c.ticket);
        whileTicketsShow([&](TFM_OutFind &w) {
            chooseTicket(w, c.ticket);
            w.findChild<QPushButton *>("ConfirmAuditButton")->click();
        });
        weighItem()->trigger();
        EXPECT_EQ(prompt.texts().count(WeighTicketImport::ReturnRefused), 2) << prompt.texts().join(' ').toStdString();
        EXPECT_EQ(window->currentPage().entry().lines().rowCount(), 0);
        EXPECT_EQ(settled(c.ticket), 0);
        closeWindow({false});
    }
    EXPECT_EQ(count("select count(*) from CG_GoDepot_M where isFlag=1") + count("select count(*) from XS_OutDepot_M where isFlag=1"), 0);
}

INSTANTIATE_DB_TEST_SUITE(WeighTicketWindowTest);

} // namespace
