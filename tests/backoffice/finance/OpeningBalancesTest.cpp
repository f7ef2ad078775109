// A clerk enters the opening stock, receivables and payables through the main window's actions
// while the accounts are not opened: the lists are generated once, edited row by row, and nothing
// can be entered once the accounts are opened, on this workstation or another.

#include "OpeningBalancesFixture.h"

#include "backoffice/core/AccountsOpening.h"
#include "backoffice/core/MainLayout.h"
#include "backoffice/finance/OpeningBalances.h"
#include "backoffice/finance/VoucherData.h"
#include "common/db/SqlDialect.h"
#include "common/ui/DataGrid.h"
#include "common/ui/ErrorGuard.h"
#include "tests/support/StoreInvariants.h"

#include <QAction>
#include <QMenuBar>
#include <QTableView>

namespace {

const QString Saved = QStringLiteral("保存成功！");

// Counts of one kind of row, as the tests compare them.
QString stockRows(QSqlDatabase db, const QString &warehouse)
{
    return storedValue(db, "select count(*) from NowDepot where DepotNo=?", {warehouse});
}
QString openingRows(QSqlDatabase db, const QString &warehouse)
{
    return storedValue(db, "select count(*) from JXCMX where FDepotNo=? and FLB='期初'", {warehouse});
}

// A stock row and a purchase of it already in the journal before the opening stock is entered.
class OpeningStockTest : public OpeningBalancesTest
{
protected:
    void seed() override
    {
        Sql::exec(db(), "insert into NowDepot(Fincode,DepotNo,FSL,FJE,FDJ) values('G1','01',5,10,2)");
        Sql::exec(db(), "insert into JXCMX(FDate,Fincode,FSL,FJE,FLB,FDepotNo,UserName) "
                        "values('2010-08-01 09:00:00','G1',5,10,'采购','01','张三')");
    }
};

TEST_P(OpeningStockTest, GeneratingTwiceAddsNoSecondStockOrJournalRow)
{
    const bool ran = runAction("Sys_KuCunCSH", [&](TFM_ZhangWu_Init &window) {
        EXPECT_EQ(window.windowTitle(), "期初数据录入-【期初库存录入】");
        EXPECT_EQ(window.Book()->currentIndex(), 0);
        EXPECT_EQ(find<QComboBox>(window, "ComboBox0")->currentText(), "01|总仓");
        EXPECT_EQ(column(window, TFM_ZhangWu_Init::StockPage, "FIncode"), QStringList{"G1"});
        for (int run = 0; run < 2; ++run) {
            click(window, "GenerateButton0");
            // G1 had its row; G2 gets one; the goods no longer used and the service item none.
            EXPECT_EQ(stockRows(db(), "01"), "2");
            EXPECT_EQ(openingRows(db(), "01"), "1");
            EXPECT_EQ(read("select count(*) from JXCMX where Fincode='G2' and FLB='期初' and FSL=0 and FJE=0 "
                           "and UserName='会计甲'"),
                      "1");
            EXPECT_EQ(column(window, TFM_ZhangWu_Init::StockPage, "FIncode").size(), 2);
            EXPECT_TRUE(find<QPushButton>(window, "GenerateButton0")->isEnabled());
        }
        EXPECT_EQ(read("select isFlag from Goods where FIncode='G2'"), "1");
        EXPECT_EQ(read("select isFlag from Goods where FIncode='G3'"), "0");
        EXPECT_EQ(read("select isFlag from DepotMsg where FNo='01'"), "1");
        EXPECT_EQ(stockRows(db(), "02"), "0");

        // A title click orders the list by that column.
        QAbstractItemModel *grid = window.grid(TFM_ZhangWu_Init::StockPage)->view()->model();
        grid->sort(1, Qt::DescendingOrder);
        EXPECT_EQ(column(window, TFM_ZhangWu_Init::StockPage, "FIncode"), (QStringList{"G2", "G1"}));
        grid->sort(1, Qt::AscendingOrder);
        EXPECT_EQ(column(window, TFM_ZhangWu_Init::StockPage, "FIncode"), (QStringList{"G1", "G2"}));

        // The keyword is found literally in the code, short name, name or model; Enter runs it.
        const QList<std::pair<QString, QStringList>> searches = {
            {"KL", {"G1"}}, {"2L", {"G2"}}, {"_大", {"G2"}}, {"%", {}}, {"雪碧", {"G2"}}, {"", {"G1", "G2"}}};
        for (const auto &[keyword, codes] : searches) {
            auto *edit = find<QLineEdit>(window, "KeywordEdit");
            edit->setText(keyword);
            pressEnter(window, "KeywordEdit");
            QStringList found = column(window, TFM_ZhangWu_Init::StockPage, "FIncode");
            found.sort();
            EXPECT_EQ(found, codes) << keyword.toStdString();
        }
    });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.texts().join(u' ').toStdString();
}

TEST_P(OpeningStockTest, EditingTheOpeningQuantityChangesOnlyTheOpeningJournalRow)
{
    StoreInvariants invariants(db());
    const QString purchase = read("select FSL || '/' || FJE || '/' || FDate from JXCMX where FLB='采购'");
    const bool ran = runAction("Sys_KuCunCSH", [&](TFM_ZhangWu_Init &window) {
        click(window, "GenerateButton0");
        EXPECT_TRUE(enter(window, [&](TFM_ZhangWu_InitInsert &dialog) {
            EXPECT_EQ(dialog.windowTitle(), "期初数据录入-【期初库存录入】");
            EXPECT_EQ(find<QLineEdit>(dialog, "FIncode")->text(), "G1");
            EXPECT_FALSE(find<QLineEdit>(dialog, "FIncode")->isEnabled());
            EXPECT_TRUE(find<QLineEdit>(dialog, "FJQJ")->hasFocus());
            // "-" does nothing in either box.
            type(dialog, "FJQJ", "-3");
            EXPECT_EQ(find<QLineEdit>(dialog, "FJQJ")->text(), "3");
            pressEnter(dialog, "FJQJ");
            EXPECT_TRUE(find<QLineEdit>(dialog, "FSL")->hasFocus());
            type(dialog, "FSL", "-12");
            EXPECT_EQ(find<QLineEdit>(dialog, "FSL")->text(), "12");
            pressEnter(dialog, "FSL"); // saves and goes on to the next row, at its cost
            EXPECT_EQ(find<QLineEdit>(dialog, "FIncode")->text(), "G2");
            EXPECT_TRUE(find<QLineEdit>(dialog, "FJQJ")->hasFocus());
            EXPECT_TRUE(prompt.texts().isEmpty());

            EXPECT_EQ(read("select FSL || '/' || FDJ || '/' || FJE from NowDepot where Fincode='G1' and DepotNo='01'"),
                      read("select cast(12 as numeric(18,4)) || '/' || cast(3 as numeric(18,6)) || '/' || "
                           "cast(36 as numeric(18,4))"));
            EXPECT_EQ(read("select FSL from JXCMX where Fincode='G1' and FLB='期初'"), "7");
            EXPECT_EQ(read("select FJE from JXCMX where Fincode='G1' and FLB='期初'"), "21");
            EXPECT_EQ(read("select FJQJ from Goods where FIncode='G1'"), "3");
            EXPECT_EQ(read("select FSL || '/' || FJE || '/' || FDate from JXCMX where FLB='采购'"), purchase);

            // Back to G1 and once more: the same journal row takes the new figure.
            click(dialog, "PriorButton");
            EXPECT_EQ(find<QLineEdit>(dialog, "FSL")->text(), "12");
            type(dialog, "FSL", "20");
            click(dialog, "SaveButton");
            EXPECT_EQ(prompt.texts(), QStringList{Saved});
            // Saving again unchanged still says so on the stock page.
            click(dialog, "SaveButton");
            EXPECT_EQ(prompt.texts(), (QStringList{Saved, Saved}));
        }));
        // The list shows what was saved, on the row that was edited.
        EXPECT_EQ(window.rows(TFM_ZhangWu_Init::StockPage)->text(QStringLiteral("FIncode")), "G1");
        EXPECT_EQ(window.rows(TFM_ZhangWu_Init::StockPage)->decimal(QStringLiteral("FSL")), Decimal(20));
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(read("select count(*) from JXCMX where Fincode='G1' and FLB='期初'"), "1");
    EXPECT_EQ(read("select FSL from JXCMX where Fincode='G1' and FLB='期初'"), "15");
    EXPECT_EQ(read("select FSL || '/' || FJE || '/' || FDate from JXCMX where FLB='采购'"), purchase);
    EXPECT_EQ(read("select UserName from JXCMX where Fincode='G1' and FLB='期初'"), "会计甲");
    EXPECT_EQ(invariants.stockFollowsJournal(), "");
    EXPECT_EQ(read("select sum(FSL) from JXCMX where Fincode='G1' and FDepotNo='01'"),
              read("select FSL from NowDepot where Fincode='G1' and DepotNo='01'"));
}

// What the stock dialog refuses, and a write that fails half way: each leaves the store as it was.
TEST_P(OpeningStockTest, ARefusedOrFailedWriteLeavesNothingHalfWritten)
{
    const auto snapshot = [this] {
        return read("select count(*) || '/' || sum(FSL) || '/' || sum(FJE) from NowDepot") + u'|'
            + read("select count(*) || '/' || sum(FSL) from JXCMX") + u'|' + read("select sum(FJQJ) from Goods") + u'|'
            + read("select sum(isFlag) from Goods");
    };
    const bool ran = runAction("Sys_KuCunCSH", [&](TFM_ZhangWu_Init &window) {
        click(window, "GenerateButton0");
        const QString before = snapshot();
        EXPECT_TRUE(enter(window, [&](TFM_ZhangWu_InitInsert &dialog) {
            const QList<std::pair<QString, QString>> refused = {
                {"abc", "成本单价必须是有效的数字！"}, {"1e12", "成本单价必须是有效的数字！"}, {"1,5", "成本单价必须是有效的数字！"}};
            for (const auto &[cost, message] : refused) {
                prompt.messages.clear();
                find<QLineEdit>(dialog, "FJQJ")->setText(cost);
                click(dialog, "SaveButton");
                EXPECT_EQ(prompt.texts(), QStringList{message}) << cost.toStdString();
                EXPECT_FALSE(prompt.messages.value(0).insideTransaction);
                EXPECT_EQ(snapshot(), before);
            }
            find<QLineEdit>(dialog, "FJQJ")->setText("2");
            prompt.messages.clear();
            find<QLineEdit>(dialog, "FSL")->setText("-4"); // pasted past the key filter
            click(dialog, "SaveButton");
            EXPECT_EQ(prompt.texts(), QStringList{"库存数量不能为负数！"});
            EXPECT_EQ(snapshot(), before);
            // A refusal keeps the row and what was typed.
            EXPECT_EQ(find<QLineEdit>(dialog, "FIncode")->text(), "G1");
            EXPECT_EQ(find<QLineEdit>(dialog, "FSL")->text(), "-4");

            // The journal refuses its write after the stock row was written: all of it rolls back.
            if (SqlDialect::of(db()).isSqlite()) {
                Sql::run(db(), "create trigger JournalFails before insert on JXCMX begin select raise(abort, 'journal'); end");
            } else {
                Sql::run(db(), "create function journal_fails() returns trigger language plpgsql as "
                               "$$ begin raise exception 'journal'; end $$");
                Sql::run(db(), "create trigger JournalFails before insert on JXCMX for each row execute function journal_fails()");
            }
            prompt.messages.clear();
            find<QLineEdit>(dialog, "FSL")->setText("9");
            click(dialog, "SaveButton");
            EXPECT_EQ(prompt.texts(), QStringList{ErrorGuard::DatabaseFailedMessage});
            EXPECT_EQ(snapshot(), before);
        }));
    });
    EXPECT_TRUE(ran);
}

TEST_P(OpeningStockTest, AFailedGenerationLeavesNothingHalfWritten)
{
    if (SqlDialect::of(db()).isSqlite()) {
        Sql::run(db(), "create trigger StockFails before insert on NowDepot begin select raise(abort, 'stock'); end");
    } else {
        Sql::run(db(), "create function stock_fails() returns trigger language plpgsql as $$ begin raise exception 'stock'; end $$");
        Sql::run(db(), "create trigger StockFails before insert on NowDepot for each row execute function stock_fails()");
    }
    const bool ran = runAction("Sys_KuCunCSH", [&](TFM_ZhangWu_Init &window) {
        click(window, "GenerateButton0");
        EXPECT_TRUE(find<QPushButton>(window, "GenerateButton0")->isEnabled());
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(prompt.texts(), QStringList{ErrorGuard::DatabaseFailedMessage});
    EXPECT_EQ(stockRows(db(), "01"), "1");
    EXPECT_EQ(read("select count(*) from JXCMX"), "1");
    EXPECT_EQ(read("select sum(isFlag) from Goods"), "0");
    EXPECT_EQ(read("select isFlag from DepotMsg where FNo='01'"), "0");
}

struct LedgerCase
{
    const char *action;
    const char *caption;
    const char *table;
    const char *partner;
    const char *prefix;
    const char *group;
    const char *fresh;    // a unit without any ledger row
    const char *freshName;
    const char *trading;  // a unit with a document's row
    const char *all;
};

const LedgerCase LedgerCases[] = {
    {"Sys_YSCSH", "期初数据录入-【期初应收账录入】", "ShouKuan", "FClientNO", "YS", "应收", "K1", "华联超市", "K2", "全部客户"},
    {"Sys_YFCSH", "期初数据录入-【期初应付账录入】", "FuKuan", "FProviderNO", "YF", "应付", "P1", "太古饮料", "P2", "全部供应商"},
};

// Opening receivables and payables: one audited opening row for each unit without a ledger row,
// edited in the dialog, and never listed among the vouchers of the current period.
TEST_P(OpeningBalancesTest, OpeningLedgerRowsGoOnlyToUnitsWithoutLedgerRows)
{
    for (const LedgerCase &c : LedgerCases) {
        SCOPED_TRACE(c.table);
        const int page = c.prefix == QStringLiteral("YS") ? 1 : 2;
        const QString rows = QStringLiteral(" from %1 where %2=?").arg(c.table, c.partner);
        prompt.messages.clear();
        const bool ran = runAction(c.action, [&](TFM_ZhangWu_Init &window) {
            EXPECT_EQ(window.windowTitle(), c.caption);
            EXPECT_EQ(window.Book()->currentIndex(), page);
            auto *units = find<QComboBox>(window, QStringLiteral("ComboBox%1").arg(page));
            EXPECT_EQ(units->currentText(), c.all);
            EXPECT_EQ(units->findText(QStringLiteral("%1|%2").arg(c.fresh, c.freshName)) >= 0, true);
            // The document's row is not an opening row: the list starts empty.
            EXPECT_TRUE(column(window, TFM_ZhangWu_Init::Page(page), "id").isEmpty());
            // One unit chosen: its row only, and once.
            units->setCurrentText(QStringLiteral("%1|%2").arg(c.fresh, c.freshName));
            for (int run = 0; run < 2; ++run)
                click(window, QStringLiteral("GenerateButton%1").arg(page));
            EXPECT_EQ(read(QStringLiteral("select count(*) from %1").arg(c.table)), "2");
            EXPECT_EQ(read("select count(*)" + rows, {c.fresh}), "1");
            EXPECT_EQ(read("select QiJian || FDanZi || FGroup || isFlag || FCZY" + rows, {c.fresh}),
                      QStringLiteral("期初初%1%2会计甲").arg(c.group, "1"));
            EXPECT_TRUE(read("select FDH" + rows, {c.fresh}).startsWith(c.prefix + QStringLiteral("-")));
            EXPECT_EQ(read("select isFlag from ClientMsg where FNo=?", {c.fresh}), "1");
            EXPECT_EQ(column(window, TFM_ZhangWu_Init::Page(page), c.partner), QStringList{c.fresh});
            // The grid names the unit.
            EXPECT_EQ(window.grid(TFM_ZhangWu_Init::Page(page))->view()->model()->index(0, 0).data().toString(), c.freshName);
            // Every unit: those without any ledger row get theirs, the others nothing more.
            units->setCurrentText(c.all);
            click(window, QStringLiteral("GenerateButton%1").arg(page));
            EXPECT_EQ(read("select count(*)" + rows, {c.fresh}), "1");
            EXPECT_EQ(read("select count(*)" + rows, {c.trading}), "1"); // the document's row alone
            EXPECT_EQ(read(QStringLiteral("select count(*) from %1 where QiJian='期初' and FDanZi='初' and isFlag=1").arg(c.table)),
                      read(QStringLiteral("select count(*) from ClientMsg where %1 and FNo<>?").arg(c.prefix == QStringLiteral("YS")
                                                                                           ? "(dwType='客户' or isQT=1)"
                                                                                           : "(dwType='供应商' or isQT=1)"),
                           {c.trading}));
            EXPECT_FALSE(column(window, TFM_ZhangWu_Init::Page(page), c.partner).contains(c.trading));
            units->setCurrentText(QStringLiteral("%1|%2").arg(c.fresh, c.freshName));
            click(window, QStringLiteral("QueryButton%1").arg(page));

            EXPECT_TRUE(enter(window, [&](TFM_ZhangWu_InitInsert &dialog) {
                EXPECT_EQ(dialog.windowTitle(), c.caption);
                EXPECT_EQ(find<QComboBox>(dialog, c.partner)->currentText(), c.freshName);
                EXPECT_TRUE(find<QLineEdit>(dialog, "FJE")->hasFocus());
                // Unchanged: the payables page says nothing, the receivables page confirms.
                click(dialog, "SaveButton");
                EXPECT_EQ(prompt.texts(), page == 1 ? QStringList{Saved} : QStringList{});
                prompt.messages.clear();
                type(dialog, "FJE", "abc");
                click(dialog, "SaveButton");
                EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("%1金额必须是有效的数字！").arg(c.group)});
                EXPECT_EQ(read("select FJE" + rows, {c.fresh}), "0");
                prompt.messages.clear();
                type(dialog, "FJE", "150.5");
                pressEnter(dialog, "FJE");
                EXPECT_TRUE(find<QLineEdit>(dialog, "FMemo")->hasFocus());
                type(dialog, "FMemo", "上年结转");
                click(dialog, "SaveButton");
                EXPECT_EQ(prompt.texts(), QStringList{Saved});
            }));
            EXPECT_EQ(column(window, TFM_ZhangWu_Init::Page(page), "FJE"), QStringList{"150.5"});
        });
        EXPECT_TRUE(ran);
        EXPECT_EQ(read("select FJE" + rows, {c.fresh}), "150.5");
        EXPECT_EQ(read("select FMemo" + rows, {c.fresh}), "上年结转");
    }

    // The voucher pages list the current period: no opening row among them.
    Session &session = backOffice->main().session();
    VoucherData vouchers(db(), [&session] { return VoucherContext{session.CurQiJian, session.CurOperName, session.CurPosID}; });
    for (VoucherKind kind : {VoucherKind::Receivable, VoucherKind::Payable}) {
        vouchers.openPeriod(kind);
        DataSet &listed = vouchers.vouchers(kind);
        listed.fetchAll();
        for (int row = 0; row < listed.rowCount(); ++row)
            EXPECT_NE(listed.text(row, listed.fieldIndex("QiJian")), "期初");
    }
    EXPECT_EQ(read("select count(*) from ShouKuan where QiJian=?", {session.CurQiJian}), "0");
}

// Once the accounts are opened, through 启用帐套 here or on another workstation, nothing more is
// entered: the menu no longer offers the entries and the actions and the dialog refuse.
TEST_P(OpeningBalancesTest, NothingIsEnteredOnceTheAccountsAreOpened)
{
    ASSERT_TRUE(runAction("Sys_KuCunCSH", [&](TFM_ZhangWu_Init &window) {
        click(window, "GenerateButton0");
        EXPECT_TRUE(enter(window, [&](TFM_ZhangWu_InitInsert &dialog) {
            type(dialog, "FJQJ", "2.5");
            type(dialog, "FSL", "8");
            click(dialog, "SaveButton");
        }));
    }));
    ASSERT_TRUE(runAction("Sys_YSCSH", [&](TFM_ZhangWu_Init &window) {
        click(window, "GenerateButton1");
        EXPECT_TRUE(enter(window, [&](TFM_ZhangWu_InitInsert &dialog) {
            type(dialog, "FJE", "40");
            click(dialog, "SaveButton");
        }));
    }));
    ASSERT_TRUE(runAction("Sys_YFCSH", [&](TFM_ZhangWu_Init &window) {
        click(window, "GenerateButton2");
        EXPECT_TRUE(enter(window, [&](TFM_ZhangWu_InitInsert &dialog) {
            type(dialog, "FJE", "30");
            click(dialog, "SaveButton");
        }));
    }));
    EXPECT_EQ(prompt.texts(), (QStringList{Saved, Saved, Saved}));
    EXPECT_EQ(read("select FSL from NowDepot where Fincode='G1' and DepotNo='01'"), "8");

    // Another workstation opens the accounts while the dialog shows: the save is refused.
    const bool ran = runAction("Sys_KuCunCSH", [&](TFM_ZhangWu_Init &window) {
        EXPECT_TRUE(enter(window, [&](TFM_ZhangWu_InitInsert &dialog) {
            openAccounts(db(), QDate::currentDate());
            prompt.messages.clear();
            type(dialog, "FSL", "9");
            click(dialog, "SaveButton");
            EXPECT_EQ(prompt.texts(), QStringList{OpeningBalances::AccountsOpenedMessage});
        }));
        prompt.messages.clear();
        click(window, "GenerateButton0");
        EXPECT_EQ(prompt.texts(), QStringList{OpeningBalances::AccountsOpenedMessage});
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(read("select FSL from NowDepot where Fincode='G1' and DepotNo='01'"), "8");
    for (const char *action : {"Sys_KuCunCSH", "Sys_YSCSH", "Sys_YFCSH"}) {
        prompt.messages.clear();
        EXPECT_FALSE(runAction(action, [](TFM_ZhangWu_Init &) {})) << action;
        EXPECT_EQ(prompt.texts(), QStringList{OpeningBalances::AccountsOpenedMessage});
    }
}

TEST_P(OpeningBalancesTest, OpeningTheAccountsThroughItsWindowEndsTheEntries)
{
    ASSERT_TRUE(runAction("Sys_YFCSH", [&](TFM_ZhangWu_Init &window) { click(window, "GenerateButton2"); }));
    QAction *entry = backOffice->main().findChild<QAction *>(QStringLiteral("N_") + MainLayout::OpeningData);
    ASSERT_TRUE(entry);
    EXPECT_TRUE(entry->isEnabled());
    // 启用帐套 as the clerk's menu runs it.
    EXPECT_TRUE(within<QDialog>([this] { return backOffice->main().runAction("OpenAccounts"); },
                                [](QDialog &window) { click(window, "Button3"); }));
    EXPECT_EQ(read("select isKaiZhang from CorvaneSoft"), "1");
    prompt.messages.clear();
    EXPECT_FALSE(runAction("Sys_YFCSH", [](TFM_ZhangWu_Init &) {}));
    EXPECT_EQ(prompt.texts(), QStringList{OpeningBalances::AccountsOpenedMessage});

    // The next start no longer offers the entries.
    stop();
    ASSERT_TRUE(start());
    entry = backOffice->main().findChild<QAction *>(QStringLiteral("N_") + MainLayout::OpeningData);
    ASSERT_TRUE(entry);
    EXPECT_FALSE(entry->isEnabled());
    EXPECT_EQ(read("select count(*) from FuKuan where QiJian='期初'"), "1");
}

INSTANTIATE_DB_TEST_SUITE(OpeningStockTest);
INSTANTIATE_DB_TEST_SUITE(OpeningBalancesTest);

} // namespace
