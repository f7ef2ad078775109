#pragma once

// A clerk's card documents through Vantory assembled as main() assembles it: the real action
// table, the real rights, the real card operations window and goods picker.

#include "backoffice/masterdata/PickCaller.h"
#include "backoffice/masterdata/TFM_BasicSet.h"
#include "common/db/Sql.h"
#include "common/text/Decimal.h"
#include "tests/backoffice/app/ClerkWalk.h"

#include <QAbstractItemView>
#include <QPushButton>
#include <QTableView>

// The clerk 05 (password "clerk") holds the rights given; goods G1 洗车 (25, cost 10), card type VIP,
// cards 8001 (inner code A1, counts on) and 8002 (inner code A2, counts off).
class CardWalkTest : public ClerkWalkTest
{
protected:
    explicit CardWalkTest(QString rights)
        : ClerkWalkTest({QStringLiteral("收银员甲"), std::move(rights), QStringLiteral("'01'")})
    {
    }

    void seedStore() override
    {
        Sql::exec(db(), "insert into DepotMsg(FNo,FName) values('01','总仓')");
        Sql::exec(db(), "insert into Goods(FIncode,FName,FjName,FLeiBie,FUnit,FLSJ,FJQJ) values('G1','洗车','XC','02','次',25,10)");
        Sql::exec(db(), "insert into ICCardType(FTypeNo,FTypeName,isCZ,FZK) values('VIP','贵宾卡','启用',100)");
        Sql::exec(db(), "insert into ICCardMsg(CardNo,CardNNo,CardTypeNo,HY_Name,CardStat,isJC,CZ_JinE) "
                        "values('8001','A1','VIP','王五','启用','启用',0),('8002','A2','VIP','赵六','启用','禁用',0)");
    }
    void setting(const char *name, const char *stored)
    {
        Sql::exec(db(), "insert into DataDictionary(名称,编号,值) values('系统设置',?,?)", {QString::fromLatin1(name), QString::fromUtf8(stored)});
    }

    // The card number typed and Enter.
    static void enterCard(QDialog &window, const QString &card) { typeAndEnter(window, "FCardNo", card); }
    // "添加项目", and the goods item chosen in the picker that opens.
    static void addItem(QDialog &window, const QString &caller, const QString &code)
    {
        QTimer choose;
        QObject::connect(&choose, &QTimer::timeout, [&choose, caller, code] {
            if (auto *picker = qobject_cast<TFM_BasicSet *>(QApplication::activeModalWidget())) {
                choose.stop();
                picker->pickGoodsDirectly(caller, code);
            }
        });
        choose.start(5);
        find<QPushButton>(window, "AddItemsButton")->click();
        choose.stop();
        QApplication::setActiveWindow(&window); // the picker had the focus
    }
    // Typed as one key press, so that any character arrives (full-width digits among them).
    static void typeText(QWidget *box, const QString &text)
    {
        if (!text.isEmpty())
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, text, Qt::NoModifier);
    }
    // A text typed into a line's cell of the column titled so, and Enter; false when the cell takes
    // no typing.
    static bool editCell(QDialog &window, int row, const QString &title, const QString &text)
    {
        auto *grid = find<QTableView>(window, "DBGridEh1");
        QModelIndex cell;
        for (int column = 0; column < grid->model()->columnCount(); ++column)
            if (grid->model()->headerData(column, Qt::Horizontal).toString() == title)
                cell = grid->model()->index(row, column);
        if (!cell.isValid() || !(cell.flags() & Qt::ItemIsEditable))
            return false;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the last cell's editor
        grid->setCurrentIndex(cell);
        grid->edit(cell);
        auto *editor = grid->viewport()->findChild<QLineEdit *>();
        if (!editor)
            return false;
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Delete);
        typeText(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents(); // the view commits the editor's text through its event queue
        return true;
    }
    // A value typed into the current line's cell of the column titled so, and shown there.
    static void typeCell(QDialog &window, const QString &title, const QString &count)
    {
        auto *grid = find<QTableView>(window, "DBGridEh1");
        const int row = std::max(grid->currentIndex().row(), 0);
        ASSERT_TRUE(editCell(window, row, title, count)) << title.toStdString();
        EXPECT_EQ(cell(window, title), count);
    }
    // The current line's cell of the column titled so.
    static QString cell(QDialog &window, const QString &title)
    {
        auto *grid = find<QTableView>(window, "DBGridEh1");
        for (int column = 0; column < grid->model()->columnCount(); ++column)
            if (grid->model()->headerData(column, Qt::Horizontal).toString() == title)
                return grid->model()->index(std::max(grid->currentIndex().row(), 0), column).data().toString();
        return "<no column>";
    }
    // A text typed into a box of the page shown, and Enter.
    static void typeAndEnter(QDialog &window, const QString &box, const QString &text)
    {
        QLineEdit *edit = find<QLineEdit>(window, box);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        typeText(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    QString number(const QString &sql) const { return Decimal::fromVariant(Sql::scalar(db(), sql)).toString(); }
};

