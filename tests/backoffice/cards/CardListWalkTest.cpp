// A clerk's card types and member cards through the real card list window and its editor, the
// card actions of its "更多功能" menu, and the card list as the card pages' picker.

#include "CardWalkFixture.h"

#include "backoffice/cards/BirthdayPage.h"
#include "backoffice/cards/MemberCardRules.h"
#include "backoffice/cards/TFM_ICAdd.h"
#include "backoffice/cards/TFM_ICFind.h"
#include "common/db/DataSet.h"
#include "common/db/GridModel.h"
#include "common/db/SqlDates.h"
#include "common/ui/DataGrid.h"
#include "common/text/CardPassword.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QTextDocument>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>

#include "common/ui/GridExport.h"
#include "common/ui/GridExportDialog.h"

namespace {

// Types VIP 贵宾卡 (stored value on, the rest off but counts), T2 次卡 (discount and counts on) and
// 01 普通卡; cards 8001 (A1, VIP), 8002 (A2, VIP), 8003 (01) disabled with a "%" in its phone and a
// "_" in its name, 8004 lost with a mobile number. The clerk's warehouse rights are '01'.
class CardListWalkTest : public CardWalkTest
{
protected:
    CardListWalkTest()
        : CardWalkTest(QStringLiteral("'会员卡类型','会员卡资料','会员卡挂失','会员卡解挂','会员卡禁用','会员卡启用','会员卡储值',"
                                      "'积分增减单','会员卡充次','会员卡消费'"))
    {
    }

    void seed() override
    {
        Sql::exec(db(), "insert into ICCardType(FTypeNo,FTypeName,isCZ,isJF,isZK,isJC,FZK) "
                        "values('T2','次卡','禁用','禁用','启用','启用',95),('01','普通卡','禁用','启用','禁用','禁用',100)");
        Sql::exec(db(), "update ICCardMsg set isCZ='启用', isJF='启用', isZK='禁用', HY_Tel='0571-8800', HY_SFZ='33010119800101123X' "
                        "where CardNo='8001'");
        Sql::exec(db(), "insert into ICCardMsg(CardNo,CardNNo,CardTypeNo,HY_Name,CardStat,HY_Tel) "
                        "values('8003','A3','01','张_三','禁用','0571%99'),('8004','A4','VIP','李四','挂失','0')");
        Sql::exec(db(), "update ICCardMsg set HY_HTel='13900001111' where CardNo='8004'");
    }

    static TFM_ICFind &list(QDialog &window) { return static_cast<TFM_ICFind &>(window); }

    // The work done in the editor that the list's button opens, the editor shown as the clerk sees
    // it; the editor is closed afterwards as its close box closes it.
    static void inEditor(QDialog &window, const char *button, const std::function<void(TFM_ICAdd &)> &work)
    {
        list(window).runEditor = [&work](TFM_ICAdd &editor) {
            editor.show();
            work(editor);
            if (editor.isVisible())
                editor.close();
        };
        find<QPushButton>(window, button)->click();
    }
    template <typename T>
    static T *field(TFM_ICAdd &editor, const char *name)
    {
        auto *book = editor.findChild<QTabWidget *>(QStringLiteral("Book"));
        T *child = book->currentWidget()->findChild<T *>(QString::fromLatin1(name));
        EXPECT_TRUE(child) << name;
        return child;
    }
    static void typeInto(TFM_ICAdd &editor, const char *name, const QString &text)
    {
        QLineEdit *edit = field<QLineEdit>(editor, name);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        typeText(edit, text);
    }
    static void choose(TFM_ICAdd &editor, const char *name, const QString &item)
    {
        auto *combo = field<QComboBox>(editor, name);
        const int index = combo->findText(item);
        ASSERT_GE(index, 0) << name;
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    static void click(TFM_ICAdd &editor, const char *button) { field<QPushButton>(editor, button)->click(); }

    // The list's current row moved to the card, as the clerk clicks it.
    static void selectCard(QDialog &window, const QString &cardNo)
    {
        auto *grid = find<QTableView>(window, "DBGridEh2");
        for (int row = 0; row < grid->model()->rowCount(); ++row) {
            if (grid->model()->index(row, 0).data().toString() == cardNo) {
                grid->setCurrentIndex(grid->model()->index(row, 0));
                return;
            }
        }
        ADD_FAILURE() << "no card " << cardNo.toStdString() << " in the list";
    }
    static QStringList listedCards(QDialog &window)
    {
        auto *grid = find<QTableView>(window, "DBGridEh2");
        while (grid->model()->canFetchMore({}))
            grid->model()->fetchMore({});
        QStringList cards;
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            cards << grid->model()->index(row, 0).data().toString();
        cards.sort();
        return cards;
    }
    static void search(QDialog &window, const QString &keyword)
    {
        QLineEdit *edit = find<QLineEdit>(window, "KeywordEdit");
        edit->clear();
        typeText(edit, keyword);
        find<QPushButton>(window, "FindButton")->click();
    }
    static void runMenuEntry(QDialog &window, const char *action)
    {
        QMenu *menu = find<QPushButton>(window, "MoreButton")->menu();
        for (QAction *entry : menu->actions())
            if (entry->objectName() == QLatin1String(action))
                return entry->trigger();
        ADD_FAILURE() << "no menu entry " << action;
    }

    QString text(const char *sql) const { return Sql::scalar(db(), QString::fromUtf8(sql)).toString(); }
    void expectNothingSaidInsideTransaction() const
    {
        for (const RecordingPrompt::Message &m : prompt.messages)
            EXPECT_FALSE(m.insideTransaction) << m.text.toStdString();
    }
};

TEST_P(CardListWalkTest, TheTypePageListsTypesAndSearchesTheirNumberAndNameLiterally)
{
    Sql::exec(db(), "insert into ICCardType(FTypeNo,FTypeName) values('T%','百分卡')");
    const bool ran = runAction("A_ICCardType", [&](QDialog &window) {
        auto *grid = find<QTableView>(window, "DBGridEh1");
        EXPECT_EQ(grid->model()->rowCount(), 4);
        EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), "类型编号");
        auto *footer = find<QTableView>(window, "DBGridEh1Footer");
        EXPECT_EQ(footer->model()->index(0, 0).data().toString(), "数量：");
        EXPECT_EQ(footer->model()->index(0, 1).data().toString(), "4");
        const std::pair<QString, int> cases[] = {{"贵宾", 1}, {"t", 2}, {"%", 1}, {"_", 0}, {"", 4}};
        for (const auto &[keyword, rows] : cases) {
            QLineEdit *edit = find<QLineEdit>(window, "KeywordEdit");
            edit->clear();
            typeText(edit, keyword);
            find<QPushButton>(window, "FindButton")->click();
            EXPECT_EQ(grid->model()->rowCount(), rows) << keyword.toStdString();
        }
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(shownTitle, "会员管理-【会员卡类型】");
}

// A number is found whole, the particulars by any part; "%" and "_" are plain characters; disabled
// cards show only when asked, lost ones always.
TEST_P(CardListWalkTest, TheCardSearchFindsWholeNumbersAndPartsOfParticulars)
{
    const bool ran = runAction("A_ICCardMsg", [&](QDialog &window) {
        auto *types = find<QComboBox>(window, "CardTypeCombo");
        EXPECT_EQ(types->currentText(), "全部");
        // Listed as the other lists of the back office are: by the clerk's warehouse numbers.
        EXPECT_EQ(types->count(), 2);
        EXPECT_EQ(types->itemText(0), "01|普通卡");
        EXPECT_EQ(listedCards(window), (QStringList{"8001", "8002", "8004"}));
        auto *grid = find<QTableView>(window, "DBGridEh2");
        EXPECT_EQ(grid->model()->index(0, 1).data().toString(), "贵宾卡"); // the type by its name
        EXPECT_EQ(find<QTableView>(window, "DBGridEh2Footer")->model()->index(0, 0).data().toString(), "卡数量：");

        const struct
        {
            QString keyword;
            bool showDisabled;
            QStringList found;
        } cases[] = {
            {"8001", false, {"8001"}},
            {"A2", false, {"8002"}},          // the inner code
            {"A", false, {}},                 // numbers only whole
            {"0571", false, {"8001"}},        // part of a phone; 8003 is disabled
            {"0571", true, {"8001", "8003"}},
            {"%", true, {"8003"}},            // typed wildcards match themselves
            {"_", true, {"8003"}},
            {"1111", false, {"8004"}},        // part of a mobile, the card lost
            {"19800101", false, {"8001"}},    // part of an identity number
            {"123x", false, {"8001"}},        // in any case of its letters
            {"王", false, {"8001"}},           // part of a name
            {"' or 1=1 --", true, {}},
        };
        for (const auto &c : cases) {
            auto *box = find<QCheckBox>(window, "ShowDisabledCheck");
            if (box->isChecked() != c.showDisabled)
                box->click(); // a click searches too
            search(window, c.keyword);
            EXPECT_EQ(listedCards(window), c.found) << c.keyword.toStdString() << " " << c.showDisabled;
        }
        search(window, "");
        EXPECT_EQ(listedCards(window), (QStringList{"8001", "8002", "8003", "8004"}));
        types->setCurrentIndex(0);
        find<QPushButton>(window, "FindButton")->click();
        EXPECT_EQ(listedCards(window), QStringList{"8003"});
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(shownTitle, "会员管理-【会员卡资料】");
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.texts().join('|').toStdString();
}

// A card found by a keyword is changed in place, also when the change takes it out of the search.
TEST_P(CardListWalkTest, ACardFoundByAKeywordIsChangedInTheEditor)
{
    runAction("A_ICCardMsg", [&](QDialog &window) {
        search(window, "赵");
        ASSERT_EQ(listedCards(window), QStringList{"8002"});
        inEditor(window, "EditButton", [&](TFM_ICAdd &editor) {
            typeInto(editor, "HY_Tel", "777");
            click(editor, "SaveButton");
            typeInto(editor, "HY_Name", "孙八");
            click(editor, "SaveButton");
            EXPECT_EQ(field<QLineEdit>(editor, "HY_Name")->text(), "孙八");
        });
        EXPECT_EQ(listedCards(window), QStringList{"8002"});
    });
    EXPECT_EQ(prompt.texts(), (QStringList{"保存成功！", "保存成功！"}));
    EXPECT_EQ(text("select HY_Tel || HY_Name from ICCardMsg where CardNo='8002'"), "777孙八");
}

TEST_P(CardListWalkTest, ANewCardTakesItsNumberAsInnerCodeAndItsTypesFunctions)
{
    runAction("A_ICCardMsg", [&](QDialog &window) {
        inEditor(window, "AddButton", [&](TFM_ICAdd &editor) {
            EXPECT_EQ(editor.windowTitle(), "会员卡资料-添加");
            EXPECT_EQ(field<QComboBox>(editor, "CardStat")->currentText(), "启用");
            EXPECT_EQ(field<QLineEdit>(editor, "NewCardFlag")->text(), "1");
            typeInto(editor, "CardNo", "9001");
            QTest::keyClick(field<QLineEdit>(editor, "CardNo"), Qt::Key_Return); // leaves the number
            EXPECT_EQ(field<QLineEdit>(editor, "CardNNo")->text(), "9001");
            choose(editor, "CardTypeNo", "次卡");
            EXPECT_EQ(field<QComboBox>(editor, "isCZ")->currentText(), "禁用");
            EXPECT_EQ(field<QComboBox>(editor, "isZK")->currentText(), "启用");
            EXPECT_EQ(field<QComboBox>(editor, "isJC")->currentText(), "启用");
            typeInto(editor, "HY_Name", "钱七");
            click(editor, "SaveButton");
            EXPECT_EQ(field<QLineEdit>(editor, "NewCardFlag")->text(), "");

            // Another new card saved without leaving its number still gets it as inner code.
            click(editor, "AddButton");
            typeInto(editor, "CardNo", "9002");
            choose(editor, "CardTypeNo", "贵宾卡");
            click(editor, "SaveButton");
        });
        // A saved card keeps its own functions when its type changes.
        selectCard(window, "8001");
        inEditor(window, "EditButton", [&](TFM_ICAdd &editor) {
            EXPECT_EQ(editor.windowTitle(), "会员卡资料-修改");
            choose(editor, "CardTypeNo", "次卡");
            EXPECT_EQ(field<QComboBox>(editor, "isCZ")->currentText(), "启用");
            click(editor, "SaveButton");
        });
    });
    EXPECT_EQ(prompt.texts(), (QStringList{"保存成功！", "保存成功！", "保存成功！"}));
    EXPECT_EQ(text("select CardNNo from ICCardMsg where CardNo='9001'"), "9001");
    EXPECT_EQ(text("select isZK || isJC || isCZ from ICCardMsg where CardNo='9001'"), "启用启用禁用");
    EXPECT_EQ(text("select CardStat from ICCardMsg where CardNo='9001'"), "启用");
    EXPECT_EQ(text("select CardNNo from ICCardMsg where CardNo='9002'"), "9002");
    EXPECT_EQ(text("select isCZ || isZK || CardTypeNo from ICCardMsg where CardNo='8001'"), "启用禁用T2");
    EXPECT_EQ(number("select isFlag from ICCardType where FTypeNo='T2'"), "1"); // the type is in use now
    expectNothingSaidInsideTransaction();
}

TEST_P(CardListWalkTest, AnotherCardsNumberOrInnerCodeIsRefusedEitherWayAndTheEditorStaysOnTheCard)
{
    const struct
    {
        QString number, innerCode;
    } cases[] = {{"8001", "B1"}, {"A1", "B2"}, {"9101", "8002"}, {"9102", "A2"}};
    runAction("A_ICCardMsg", [&](QDialog &window) {
        inEditor(window, "AddButton", [&](TFM_ICAdd &editor) {
            choose(editor, "CardTypeNo", "贵宾卡");
            for (const auto &c : cases) {
                prompt.messages.clear();
                typeInto(editor, "CardNo", c.number);
                typeInto(editor, "CardNNo", c.innerCode);
                click(editor, "SaveButton");
                EXPECT_EQ(prompt.texts(), QStringList{MemberCardRules::NumberTakenMessage}) << c.number.toStdString();
                EXPECT_EQ(editor.dataSet()->state(), DataSet::State::Insert);
            }
            prompt.answers = {false}; // closing: not saved
        });
    });
    EXPECT_EQ(text("select count(*) from ICCardMsg"), "4");
    EXPECT_EQ(prompt.texts().constLast(), TFM_ICAdd::UnsavedQuestion);
    expectNothingSaidInsideTransaction();
}

// A card used by an audited document keeps its numbers and status in the editor and cannot be
// deleted; an unused one changes its status there, logged as the card actions log it.
TEST_P(CardListWalkTest, ACardInUseIsLockedAndKeptWhileAnUnusedOneChangesAndGoes)
{
    Sql::exec(db(), "update ICCardMsg set isFlag=1 where CardNo='8001'");
    runAction("A_ICCardMsg", [&](QDialog &window) {
        selectCard(window, "8001");
        inEditor(window, "EditButton", [&](TFM_ICAdd &editor) {
            EXPECT_TRUE(field<QLineEdit>(editor, "CardNo")->isReadOnly());
            EXPECT_TRUE(field<QLineEdit>(editor, "CardNNo")->isReadOnly());
            EXPECT_FALSE(field<QComboBox>(editor, "CardStat")->isEnabled());
            EXPECT_EQ(field<QLineEdit>(editor, "isFlag")->text(), "True");
        });
        prompt.answers = {true};
        find<QPushButton>(window, "DeleteButton")->click();
        // Opened to be changed, the card counts as being edited until the editor closes.
        EXPECT_EQ(prompt.texts(), (QStringList{TFM_ICAdd::UnsavedQuestion, TFM_ICFind::DeleteQuestion, TFM_ICFind::InUseRefusal}));

        selectCard(window, "8002");
        inEditor(window, "EditButton", [&](TFM_ICAdd &editor) {
            EXPECT_FALSE(field<QLineEdit>(editor, "CardNo")->isReadOnly());
            EXPECT_TRUE(field<QComboBox>(editor, "CardStat")->isEnabled());
            choose(editor, "CardStat", "禁用");
            click(editor, "SaveButton");
            // Used meanwhile on another workstation: the status stays.
            Sql::exec(db(), "update ICCardMsg set isFlag=1 where CardNo='8002'");
            choose(editor, "CardStat", "启用");
            click(editor, "SaveButton");
            EXPECT_EQ(prompt.texts().constLast(), TFM_ICAdd::StatusLocked);
            click(editor, "CancelButton");
        });
        Sql::exec(db(), "update ICCardMsg set isFlag=0 where CardNo='8002'");
        selectCard(window, "8004");
        prompt.answers = {false};
        find<QPushButton>(window, "DeleteButton")->click(); // cancelled
        prompt.answers = {true};
        find<QPushButton>(window, "DeleteButton")->click();
    });
    EXPECT_EQ(text("select CardStat from ICCardMsg where CardNo='8002'"), "禁用");
    EXPECT_EQ(text("select FMemo from logmsg where FMemo like '会员卡%'"), "会员卡禁用，卡号为:8002");
    EXPECT_EQ(text("select count(*) from ICCardMsg where CardNo in ('8001','8004')"), "1");
    EXPECT_EQ(text("select count(*) from ICCardMsg where CardNo='8001'"), "1");
    expectNothingSaidInsideTransaction();
}

// A card the till used is in use though nothing marked it: it keeps its numbers, its status changes
// only through the card actions, and it is not deleted. So when the till uses it while the editor
// shows it unused.
TEST_P(CardListWalkTest, ACardUsedOnlyAtTheTillIsInUse)
{
    const char *tillBill = "insert into XS_OutDepot_M(DH,FDate,FType,BCID,FCardNo,YS_JE,isFlag) "
                           "values('P0001','2010-08-05','POS销售','B1','8002',10,1)";
    runAction("A_ICCardMsg", [&](QDialog &window) {
        selectCard(window, "8002");
        inEditor(window, "EditButton", [&](TFM_ICAdd &editor) {
            EXPECT_FALSE(field<QLineEdit>(editor, "CardNo")->isReadOnly());
            Sql::exec(db(), tillBill); // the till, meanwhile
            typeInto(editor, "CardNo", "8802");
            prompt.messages.clear();
            click(editor, "SaveButton");
            EXPECT_EQ(prompt.texts(), QStringList{TFM_ICAdd::NumbersLocked});
            click(editor, "CancelButton");
            choose(editor, "CardStat", "禁用");
            prompt.messages.clear();
            click(editor, "SaveButton");
            EXPECT_EQ(prompt.texts(), QStringList{TFM_ICAdd::StatusLocked});
            click(editor, "CancelButton");
        });
        inEditor(window, "EditButton", [&](TFM_ICAdd &editor) {
            EXPECT_TRUE(field<QLineEdit>(editor, "CardNo")->isReadOnly());
            EXPECT_TRUE(field<QLineEdit>(editor, "CardNNo")->isReadOnly());
            EXPECT_FALSE(field<QComboBox>(editor, "CardStat")->isEnabled());
            click(editor, "CancelButton");
        });
        prompt.messages.clear();
        prompt.answers = {true};
        find<QPushButton>(window, "DeleteButton")->click();
        EXPECT_EQ(prompt.texts(), (QStringList{TFM_ICFind::DeleteQuestion, TFM_ICFind::InUseRefusal}));
    });
    EXPECT_EQ(text("select CardNo || CardNNo || CardStat from ICCardMsg where id=(select id from ICCardMsg where CardNNo='A2')"),
              "8002A2启用");
    expectNothingSaidInsideTransaction();
}

// Another workstation changes a card the editor shows: the editor's save writes nothing over it,
// says so and shows the card as stored; saved again, the clerk's change goes onto the card as it
// now stands.
TEST_P(CardListWalkTest, TheEditorSavesACardOnlyWhileTheStoreHoldsItAsShown)
{
    QSqlDatabase other = database().openAnother(QStringLiteral("second-workstation"));
    runAction("A_ICCardMsg", [&](QDialog &window) {
        selectCard(window, "8002");
        inEditor(window, "EditButton", [&](TFM_ICAdd &editor) {
            Sql::exec(other, "update ICCardMsg set HY_Name='赵七', CZ_JinE=50 where CardNo='8002'");
            typeInto(editor, "HY_Tel", "777");
            prompt.messages.clear();
            click(editor, "SaveButton");
            EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("此信息已被其他操作员修改，已重新读取！")});
            EXPECT_EQ(field<QLineEdit>(editor, "HY_Name")->text(), "赵七");
            EXPECT_EQ(field<QLineEdit>(editor, "HY_Tel")->text(), "");
            EXPECT_EQ(Decimal::parse(field<QLineEdit>(editor, "CZ_JinE")->text()), Decimal(50));
            EXPECT_EQ(text("select coalesce(HY_Tel,'') from ICCardMsg where CardNo='8002'"), "");
            typeInto(editor, "HY_Tel", "777");
            prompt.messages.clear();
            click(editor, "SaveButton");
            EXPECT_EQ(prompt.texts(), QStringList{TFM_ICAdd::Saved});
        });
    });
    EXPECT_EQ(text("select HY_Name || HY_Tel from ICCardMsg where CardNo='8002'"), "赵七777");
    EXPECT_EQ(number("select CZ_JinE from ICCardMsg where CardNo='8002'"), "50");
    expectNothingSaidInsideTransaction();
}

TEST_P(CardListWalkTest, ATypeInUseKeepsItsNumberAndIsNotDeleted)
{
    Sql::exec(db(), "insert into ICCardType(FTypeNo,FTypeName) values('T3','空卡')");
    runAction("A_ICCardType", [&](QDialog &window) {
        auto *grid = find<QTableView>(window, "DBGridEh1");
        const auto select = [&](const QString &typeNo) {
            for (int row = 0; row < grid->model()->rowCount(); ++row)
                if (grid->model()->index(row, 0).data().toString() == typeNo)
                    grid->setCurrentIndex(grid->model()->index(row, 0));
        };
        // VIP is not marked, but cards are of it.
        select("VIP");
        prompt.answers = {true};
        find<QPushButton>(window, "DeleteButton")->click();
        EXPECT_EQ(prompt.texts().constLast(), TFM_ICFind::InUseRefusal);
        Sql::exec(db(), "update ICCardType set isFlag=1 where FTypeNo='VIP'");
        find<QPushButton>(window, "RefreshButton")->click();
        select("VIP");
        inEditor(window, "EditButton", [&](TFM_ICAdd &editor) {
            EXPECT_EQ(editor.windowTitle(), "会员卡类型-修改");
            EXPECT_TRUE(field<QLineEdit>(editor, "FTypeNo")->isReadOnly());
            typeInto(editor, "FZK", "88");
            click(editor, "SaveButton");
        });
        select("T3");
        inEditor(window, "EditButton", [&](TFM_ICAdd &editor) { EXPECT_FALSE(field<QLineEdit>(editor, "FTypeNo")->isReadOnly()); });
        find<QPushButton>(window, "DeleteButton")->click();
        // A new type: points on, the rest off; its number and name are needed.
        inEditor(window, "AddButton", [&](TFM_ICAdd &editor) {
            EXPECT_EQ(editor.windowTitle(), "会员卡类型设置-添加");
            EXPECT_EQ(field<QComboBox>(editor, "isJF")->currentText(), "启用");
            EXPECT_EQ(field<QComboBox>(editor, "isCZ")->currentText(), "禁用");
            typeInto(editor, "FTypeNo", "T4");
            click(editor, "SaveButton");
            EXPECT_EQ(prompt.texts().constLast(), "“类型名称”不能为空！");
            typeInto(editor, "FTypeName", "新卡");
            click(editor, "SaveButton");
        });
    });
    EXPECT_EQ(number("select FZK from ICCardType where FTypeNo='VIP'"), "88");
    EXPECT_EQ(text("select count(*) from ICCardType where FTypeNo='T3'"), "0");
    EXPECT_EQ(text("select FTypeName from ICCardType where FTypeNo='T4'"), "新卡");
    expectNothingSaidInsideTransaction();
}

// Closing with edits pending asks; Cancel drops them, OK saves them.
TEST_P(CardListWalkTest, ClosingTheEditorWithEditsPendingAsksWhetherToSave)
{
    runAction("A_ICCardMsg", [&](QDialog &window) {
        selectCard(window, "8002");
        inEditor(window, "EditButton", [&](TFM_ICAdd &editor) {
            typeInto(editor, "HY_Name", "赵六六");
            prompt.answers = {false};
            click(editor, "CloseButton");
            EXPECT_FALSE(editor.isVisible());
        });
        EXPECT_EQ(text("select HY_Name from ICCardMsg where CardNo='8002'"), "赵六");
        inEditor(window, "EditButton", [&](TFM_ICAdd &editor) {
            typeInto(editor, "HY_Name", "赵六六");
            click(editor, "NextButton"); // saved on the way
            EXPECT_EQ(text("select HY_Name from ICCardMsg where CardNo='8002'"), "赵六六");
            click(editor, "PriorButton");
            typeInto(editor, "HY_Tel", "12345");
            prompt.answers = {true};
            click(editor, "CloseButton");
        });
    });
    EXPECT_EQ(text("select HY_Tel from ICCardMsg where CardNo='8002'"), "12345");
    EXPECT_EQ(prompt.texts(), (QStringList{TFM_ICAdd::UnsavedQuestion, TFM_ICAdd::UnsavedQuestion}));
    expectNothingSaidInsideTransaction();
}

// The password is typed twice into masked boxes, stored as a hash, shown nowhere and logged never;
// left empty when the card is changed, it stays.
TEST_P(CardListWalkTest, TheMembersPasswordIsNeitherShownNorLoggedNorLostOnOtherChanges)
{
    const QString secret = QStringLiteral("pw-7781");
    runAction("A_ICCardMsg", [&](QDialog &window) {
        selectCard(window, "8002");
        inEditor(window, "EditButton", [&](TFM_ICAdd &editor) {
            EXPECT_EQ(field<QLineEdit>(editor, "dPass")->echoMode(), QLineEdit::Password);
            EXPECT_EQ(field<QLineEdit>(editor, "qPass")->echoMode(), QLineEdit::Password);
            typeInto(editor, "dPass", secret);
            typeInto(editor, "qPass", "other");
            click(editor, "SaveButton");
            EXPECT_EQ(prompt.texts().constLast(), "操作密码和确认密码不一致！");
            EXPECT_NE(editor.dataSet()->text("dPass"), secret) << "a refused save keeps no typed password";
            typeInto(editor, "qPass", secret);
            choose(editor, "CardStat", "禁用");
            click(editor, "SaveButton");
            EXPECT_EQ(prompt.texts().constLast(), "保存成功！");
        });
        selectCard(window, "8002");
        inEditor(window, "EditButton", [&](TFM_ICAdd &editor) {
            EXPECT_TRUE(field<QLineEdit>(editor, "dPass")->text().isEmpty());
            typeInto(editor, "HY_Name", "赵六六");
            click(editor, "SaveButton");
            const QString stored = text("select dPass from ICCardMsg where CardNo='8002'");
            for (const QLineEdit *edit : editor.findChildren<QLineEdit *>())
                EXPECT_FALSE(edit->text().contains(secret) || (!stored.isEmpty() && edit->text().contains(stored)))
                    << edit->objectName().toStdString();
        });
        auto *grid = find<QTableView>(window, "DBGridEh2");
        for (int column = 0; column < grid->model()->columnCount(); ++column)
            EXPECT_NE(grid->model()->headerData(column, Qt::Horizontal).toString(), "操作密码");
    });
    const QString stored = text("select dPass from ICCardMsg where CardNo='8002'");
    EXPECT_TRUE(CardPassword::matches(stored, secret));
    EXPECT_FALSE(stored.contains(secret));
    EXPECT_TRUE(text("select qPass from ICCardMsg where CardNo='8002'").isEmpty());
    QSqlQuery log = Sql::exec(db(), "select FMemo from logmsg");
    int lines = 0;
    while (log.next()) {
        lines += log.value(0).toString().startsWith(QStringLiteral("会员卡"));
        EXPECT_FALSE(log.value(0).toString().contains(secret));
        EXPECT_FALSE(log.value(0).toString().contains(stored));
    }
    EXPECT_EQ(lines, 1); // the status change
    for (const QString &said : prompt.texts())
        EXPECT_FALSE(said.contains(secret));
}

// The menu's card actions test the clerk's right and the card's status before their panel opens.
TEST_P(CardListWalkTest, TheMoreMenuReportsACardLostAndFindsItAgainThroughThePanel)
{
    runAction("A_ICCardMsg", [&](QDialog &window) {
        selectCard(window, "8001");
        runMenuEntry(window, "A_ICJieGua");
        EXPECT_EQ(prompt.texts().constLast(), "会员卡当前状态为:\"启用\",不能解挂！");
        runMenuEntry(window, "A_ICHuanKa");
        EXPECT_EQ(prompt.texts().constLast(), "您无此模块操作权限！");
        auto *panel = window.findChild<QWidget *>("GS");
        EXPECT_FALSE(panel->isVisible());
        runMenuEntry(window, "A_ICGuaShi");
        ASSERT_TRUE(panel->isVisible());
        EXPECT_EQ(panel->findChild<QLabel *>("TitleLabel")->text(), "会员卡挂失");
        EXPECT_EQ(panel->findChild<QLabel *>("CardNoLabel")->text(), "8001");
        panel->findChild<QPushButton *>("SaveButton")->click(); // 8001 has no password
        EXPECT_EQ(prompt.texts().constLast(), "挂失成功！");
        EXPECT_EQ(find<QTableView>(window, "DBGridEh2")->model()->index(find<QTableView>(window, "DBGridEh2")->currentIndex().row(), 4).data().toString(),
                  "挂失");
        runMenuEntry(window, "A_ICQiYong");
        EXPECT_EQ(prompt.texts().constLast(), "会员卡当前状态为:\"挂失\",不能启用！");
        runMenuEntry(window, "A_ICJieGua");
        panel->findChild<QPushButton *>("SaveButton")->click();
        EXPECT_EQ(prompt.texts().constLast(), "解挂成功！");
    });
    EXPECT_EQ(text("select CardStat from ICCardMsg where CardNo='8001'"), "启用");
    QSqlQuery log = Sql::exec(db(), "select FMemo from logmsg where FMemo like '会员卡%' order by id");
    QStringList lines;
    while (log.next())
        lines << log.value(0).toString();
    EXPECT_EQ(lines, (QStringList{"会员卡挂失，卡号为:8001", "会员卡解挂，卡号为:8001"}));
}

// The card list as picker of each card page: the page's card box takes the card, its check runs
// and the clerk goes on where the page leads; the list adds, changes and deletes nothing meanwhile.
TEST_P(CardListWalkTest, EachCardPagePicksACardFromTheListAndChecksIt)
{
    const struct
    {
        const char *action;
        const char *nextBox; // where the clerk goes on; nothing: the card box keeps the focus
    } pages[] = {
        {"A_ICChuZhi", nullptr},
        {"A_ICJiFen", "FXF_JinE"},
        {"A_ICJiCi", "FYXQ"},
        {"A_ICXiaoFei", "FXF_Type"},
    };
    for (const auto &p : pages) {
        prompt.messages.clear();
        QStringList pickerState;
        runAction(p.action, [&](QDialog &window) {
            find<QPushButton>(window, "NewButton")->click();
            QTimer::singleShot(0, &window, [&] {
                auto *picker = qobject_cast<TFM_ICFind *>(QApplication::activeModalWidget());
                if (!picker)
                    return;
                QDialog &list = *picker;
                pickerState << list.windowTitle();
                for (const char *button : {"AddButton", "EditButton", "DeleteButton"})
                    pickerState << (find<QPushButton>(list, button)->isEnabled() ? "enabled" : "disabled");
                selectCard(list, "8001");
                auto *grid = find<QTableView>(list, "DBGridEh2");
                QTest::keyClick(grid, Qt::Key_Return); // as a double click
            });
            find<QPushButton>(window, "CardListButton")->click();
            EXPECT_EQ(find<QLineEdit>(window, "FCardNo")->text(), "8001") << p.action;
            EXPECT_EQ(find<QLineEdit>(window, "HY_Name")->text(), "王五") << p.action;
            if (p.nextBox) {
                EXPECT_EQ(window.focusWidget() ? window.focusWidget()->objectName() : QString(), p.nextBox) << p.action;
            }
        });
        EXPECT_EQ(pickerState, (QStringList{"会员资料查看", "disabled", "disabled", "disabled"})) << p.action;
        EXPECT_TRUE(prompt.texts().isEmpty()) << p.action << prompt.texts().join('|').toStdString();
    }
    // Opened by its own action afterwards, the list is no picker.
    runAction("A_ICCardMsg", [&](QDialog &window) {
        EXPECT_TRUE(list(window).PickCaller().isEmpty());
        EXPECT_TRUE(find<QPushButton>(window, "AddButton")->isEnabled());
    });
}

TEST_P(CardListWalkTest, ThePickerNamesEachCallerAsItsPageDoes)
{
    const std::pair<const char *, const char *> pages[] = {
        {"A_ICChuZhi", "会员卡充值单"}, {"A_ICJiFen", "积分增减单"}, {"A_ICJiCi", "会员卡充次单"}, {"A_ICXiaoFei", "会员卡消费单"}};
    for (const auto &[action, caller] : pages) {
        QString seen;
        runAction(action, [&](QDialog &window) {
            QTimer::singleShot(0, &window, [&] {
                if (auto *picker = qobject_cast<TFM_ICFind *>(QApplication::activeModalWidget())) {
                    seen = picker->PickCaller();
                    picker->reject();
                }
            });
            find<QPushButton>(window, "CardListButton")->click();
        });
        EXPECT_EQ(seen, QString::fromUtf8(caller)) << action;
    }
}

// The list's printout carries its title and the date and operator line; its export is named
// after it and holds no password.
// The birthday reminder is the list's third page, open to every operator; a double click on a
// member opens the card in the editor, as on the card page, and 关  闭 closes the window.
TEST_P(CardListWalkTest, TheBirthdayReminderListsTodaysMembersAndOpensTheirCards)
{
    const QDate today = QDate::currentDate();
    Sql::exec(db(), "update ICCardMsg set HY_SRType='阳历生日', HY_ShengRi=? where CardNo='8002'",
              {SqlDates::dateText(QDate(1980, today.month(), today.day()))}); // 1980 was a leap year
    QString openedInEditor;
    bool closed = false;
    const bool ran = runAction("A_ICShengRiTX", [&](QDialog &window) {
        auto *book = window.findChild<QTabWidget *>(QStringLiteral("Book"));
        ASSERT_TRUE(book);
        auto *page = qobject_cast<BirthdayPage *>(book->currentWidget());
        ASSERT_TRUE(page);
        EXPECT_EQ(page->objectName(), "TiXing");
        GridModel &model = *page->grid().model();
        ASSERT_EQ(model.rowCount(), 1);
        EXPECT_EQ(model.index(0, model.columnOf("CardNo")).data().toString(), "8002");

        list(window).runEditor = [&](TFM_ICAdd &editor) {
            editor.show();
            openedInEditor = field<QLineEdit>(editor, "CardNo")->text();
            editor.close();
        };
        QTableView *view = page->grid().view();
        view->setCurrentIndex(model.index(0, 0));
        emit view->doubleClicked(model.index(0, 0));
        page->findChild<QPushButton *>("CloseButton")->click();
        closed = !window.isVisible();
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(shownTitle, "会员管理-【生日提醒】");
    EXPECT_EQ(openedInEditor, "8002");
    EXPECT_TRUE(closed);
}

TEST_P(CardListWalkTest, TheCardListPrintsUnderItsTitleWithDateAndOperatorAndExports)
{
    Sql::exec(db(), "update ICCardMsg set dPass=? where CardNo='8001'", {CardPassword::storedForm(QStringLiteral("pw-1"))});
    QString printed;
    QString suggested;
    QTemporaryDir dir;
    const QString file = dir.filePath("cards.csv");
    setSaveDialogRunner([&](QFileDialog &dialog) {
        suggested = dialog.selectedFiles().value(0);
        dialog.selectFile(file);
        dialog.selectNameFilter(exportFilters().at(int(ExportFormat::Csv)));
        return true;
    });
    runAction("A_ICCardMsg", [&](QDialog &window) {
        list(window).setPreviewRunner([&](QTextDocument &document) { printed = document.toPlainText(); });
        find<QPushButton>(window, "PrintButton")->click();
        find<QPushButton>(window, "ExportButton")->click();
    });
    setSaveDialogRunner({});
    EXPECT_TRUE(suggested.contains("会员信息表")) << suggested.toStdString();
    QFile exported(file);
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    const QString content = QString::fromUtf8(exported.readAll());
    EXPECT_TRUE(content.contains("王五"));
    EXPECT_FALSE(content.contains(text("select dPass from ICCardMsg where CardNo='8001'")));
    EXPECT_TRUE(printed.contains("会员信息表"));
    EXPECT_TRUE(printed.contains("打印日期：" + QDate::currentDate().toString("yyyy-MM-dd") + "  制单：收银员甲"))
        << printed.left(200).toStdString();
    EXPECT_TRUE(printed.contains("王五"));
}

} // namespace

INSTANTIATE_DB_TEST_SUITE(CardListWalkTest);
