/*
 * Seeds a store with providers, goods and purchase receipts, opens the payment window through the
 * main window's action, and gives tests helpers to drive that window and read back the store.
 * seedStore fills the tables before each test, and receipt writes one header row plus one goods
 * line per receipt. openWindow hands the opened window to a walk. Inside the walk, runQuery sets
 * every filter and clicks query, listed reads the receipt numbers shown, and edit changes one cell
 * through the grid's model. payment and read go straight to the database, so a test can compare
 * what the window shows with what was actually written.
 */
#pragma once

// A clerk holding only the right '按单据付款单' marks purchase receipts paid through the real
// payment window, opened by the main window's action.

#include "backoffice/finance/PaymentList.h"
#include "backoffice/finance/TFM_SFKuan.h"
#include "common/db/DataSet.h"
#include "common/db/GridModel.h"
#include "common/db/SqlDates.h"
#include "common/ui/DataGrid.h"
#include "tests/backoffice/app/ClerkWalk.h"
#include "tests/backoffice/finance/StoredValue.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

// Receipts of August 2010 from three providers (two with a quote or a per cent sign in their
// names): unpaid, paid, without status; one of September; an open receipt and a return, which
// the list never shows.
class SFKuanTest : public ClerkWalkTest
{
protected:
    // The default rights string is the one the window asks for; SFKuanRefusedTest passes a
    // different right to check that the window stays shut.
    explicit SFKuanTest(QString rights = QStringLiteral("'按单据付款单'"))
        : ClerkWalkTest({QStringLiteral("会计甲"), std::move(rights), QString()})
    {
    }

    void seedStore() override
    {
        // P2 and P3 carry a quote and a per cent sign. Read as a wildcard, '太古%' would also match
        // '太古饮料', so the filter cases check that both names are taken literally.
        Sql::exec(db(), "insert into ClientMsg(FNo,FName,JName,dwType) values('P1','太古饮料','TG','供应商'),"
                        "('P2','O''Brien 50%','OB','供应商'),('P3','太古%','TB','供应商')");
        Sql::exec(db(), "insert into Goods(FIncode,FName,FjName,FGuGe,FUnit,FChanDi,FLeiBie) values"
                        "('A1','苹果','PG','大','个','山东','0101'),('B2','香蕉','XJ','中','把','海南','0101')");
        receipt("CG1", "2010-08-01", "P1", "Y1", "100", "未付款", {});
        receipt("CG2", "2010-08-05", "P1", "Y2", "50", "已付款", QDate(2010, 8, 6));
        receipt("CG3", "2010-08-31", "P2", "Y'3", "30", {}, {});
        receipt("CG4", "2010-09-01", "P1", "Y4", "20", "未付款", {});
        receipt("CG6", "2010-08-02", "P3", "Y%", "20", "未付款", {});
        receipt("CG5", "2010-08-10", "P1", "Y5", "70", "未付款", {}, "采购入库", 0);
        receipt("CT1", "2010-08-11", "P1", "T1", "-10", "未付款", {}, "采购退货", 1);
        // This second line gives CG1 two lines: A1 1×100 and B2 2×10. The footer test expects 2
        // lines, quantity 3 and amount 100+20 = 120.
        Sql::exec(db(), "insert into CG_GoDepot_D(DH,Fincode,FSL,FDJ,FJE) values('CG1','B2',2,10,20)");
    }

    // An empty status and an invalid paidOn are stored as SQL NULL, not as empty text, so "without
    // status" means NULL. kind and audited default to an audited purchase receipt; CG5 passes
    // audited 0, and CT1 passes a return kind with a negative amount.
    void receipt(const QString &number, const QString &date, const QString &provider, const QString &original,
                 const QString &amount, const QString &status, const QDate &paidOn, const QString &kind = "采购入库",
                 int audited = 1)
    {
        Sql::exec(db(),
                  "insert into CG_GoDepot_M(DH,FDate,FType,FDepot,FProvider,FOld_DH,FJE,FKFangShi,FKDate,isFlag) "
                  "values(?,?,?,'01',?,?,?,?,?,?)",
                  {number, QDate::fromString(date, Qt::ISODate), kind, provider, original, amount,
                   status.isEmpty() ? QVariant() : QVariant(status), paidOn.isValid() ? QVariant(paidOn) : QVariant(),
                   audited});
        // The single A1 line has quantity 1 and takes the receipt amount as both price and line
        // amount, so line and header totals agree.
        Sql::exec(db(), "insert into CG_GoDepot_D(DH,Fincode,FSL,FDJ,FJE) values(?,'A1',1,?,?)", {number, amount, amount});
    }

    // The window the action opened, with the walk inside it.
    bool openWindow(const std::function<void(TFM_SFKuan &)> &inside)
    {
        // ASSERT_TRUE inside the lambda returns only from the lambda: a window of another type
        // fails the test and skips the walk. runAction's result still says whether a window
        // opened.
        return runAction(QStringLiteral("A_CW_DJFuKuan"), [&inside](QDialog &window) {
            auto *payments = qobject_cast<TFM_SFKuan *>(&window);
            ASSERT_TRUE(payments);
            inside(*payments);
        });
    }

    // The defaults are August 2010, all statuses, all providers, no original number and filtering
    // by receipt date. This is the "every receipt of the month" case.
    struct Query
    {
        QDate from{2010, 8, 1};
        QDate to{2010, 8, 31};
        QString status = PaymentList::AllItems;
        QString provider = PaymentList::AllItems;
        QString original;
        bool byPaymentDate = false;
    };
    // Every widget is set on each call, so filters from an earlier case never carry over when one
    // window runs many queries.
    static void runQuery(TFM_SFKuan &window, const Query &q)
    {
        window.findChild<QDateEdit *>("DateTimePicker1")->setDate(q.from);
        window.findChild<QDateEdit *>("DateTimePicker2")->setDate(q.to);
        auto *provider = window.findChild<QComboBox *>("ComboBox2");
        provider->setCurrentIndex(provider->findText(q.provider));
        window.findChild<QLineEdit *>("Edit1")->setText(q.original);
        window.findChild<QRadioButton *>(q.byPaymentDate ? "RadioButton2" : "RadioButton1")->setChecked(true);
        auto *status = window.findChild<QComboBox *>("ComboBox1");
        // The status is set after the other filters because changing it queries at once (see
        // ChoosingAStatusQueriesAtOnce). That query already sees the new dates and provider; the
        // click then queries again.
        status->setCurrentIndex(status->findText(q.status));
        window.findChild<QPushButton *>("QueryButton")->click();
    }
    static QStringList listed(TFM_SFKuan &window)
    {
        // Returns an empty list when no query has opened the data set yet. fetchAll makes rows not
        // yet fetched count too, and sorting makes the result independent of the grid's order.
        DataSet &list = *window.ADO_SFKuan();
        if (!list.isOpen())
            return {};
        list.fetchAll();
        QStringList numbers;
        for (int row = 0; row < list.rowCount(); ++row)
            numbers << list.text(row, list.fieldIndex("单号"));
        numbers.sort();
        return numbers;
    }
    // The receipt's row made current and a cell of it given a value, as the grid's editor does.
    static bool edit(TFM_SFKuan &window, const QString &number, const QString &field, const QString &value)
    {
        DataSet &list = *window.ADO_SFKuan();
        // locate also moves the current row, which may save a row being edited. It returns false
        // when the receipt is not listed or the move is refused.
        if (!list.locate("单号", number))
            return false;
        GridModel *model = window.headerGrid()->model();
        // setData goes through the same model the grid's editors use, so its validation applies
        // and a refused value returns false.
        return model->setData(model->index(list.currentRow(), model->columnOf(field)), value);
    }
    static void click(TFM_SFKuan &window, const char *button) { window.findChild<QPushButton *>(button)->click(); }

    // Status and payment date as stored ("未付款|" for no date, "|" for neither).
    QString payment(const QString &number) const
    {
        QSqlQuery q = Sql::exec(db(), "select FKFangShi, FKDate from CG_GoDepot_M where DH=?", {number});
        // "missing" tells a receipt that doesn't exist apart from one with both fields NULL, which
        // gives "|".
        if (!q.next())
            return "missing";
        return q.value(0).toString() + "|" + SqlDates::dateText(SqlDates::toDate(q.value(1)));
    }
    QString read(const QString &sql) const { return storedValue(db(), sql); }
    static QString number(const QString &text)
    {
        // The footer text is parsed as a Decimal so the comparison doesn't hang on the footer's
        // number formatting. Text that won't parse comes back labelled, so the failing assertion
        // shows it.
        const std::optional<Decimal> d = Decimal::parse(text);
        return d ? d->toString() : QStringLiteral("not a number: ") + text;
    }
    // Formatted like payment()'s date, for rows that pay-all or a save stamps with the current
    // day.
    static QString today() { return SqlDates::dateText(QDate::currentDate()); }
};
