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
    static void enterCard(QDialog &window, const QString &card)
    {
        type(window, "FCardNo", card);
        QTest::keyClick(find<QLineEdit>(window, "FCardNo"), Qt::Key_Return);
    }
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
    }
    // A value typed into the current line's cell of the column titled so.
    static void typeCell(QDialog &window, const QString &title, const QString &count)
    {
        auto *grid = find<QTableView>(window, "DBGridEh1");
        QModelIndex cell;
        for (int column = 0; column < grid->model()->columnCount(); ++column)
            if (grid->model()->headerData(column, Qt::Horizontal).toString() == title)
                cell = grid->model()->index(std::max(grid->currentIndex().row(), 0), column);
        ASSERT_TRUE(cell.isValid()) << title.toStdString();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the last cell's editor
        grid->setCurrentIndex(cell);
        grid->edit(cell);
        auto *editor = grid->viewport()->findChild<QLineEdit *>();
        ASSERT_TRUE(editor);
        editor->selectAll();
        QTest::keyClicks(editor, count);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents(); // the view commits the editor's text through its event queue
        EXPECT_EQ(grid->model()->data(cell).toString(), count);
    }

    QString number(const QString &sql) const { return Decimal::fromVariant(Sql::scalar(db(), sql)).toString(); }
};

