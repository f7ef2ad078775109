/*
 * Drives the TFM_BasicSet_Edit editor for goods, services, staff, clients and providers the way
 * the browser that hosts it would. SetUp seeds rows, builds the editor over TFM_Data, Settings and
 * the program directory, opens one DataSet per list, and attaches the editor's rules context to
 * each. showRow and showNew then position or append a row and hand it to editRow. Input comes as
 * real mouse clicks, key presses and input-method commits, so focus-out checks and Enter handling
 * run as they do for a user. Every message goes to a RecordingPrompt, whose queued answers reply
 * to its questions.
 */
#include "backoffice/masterdata/TFM_BasicSet_Edit.h"

#include "backoffice/masterdata/MasterDataRules.h"
#include "backoffice/core/TFM_Data.h"
#include "common/db/DataSet.h"
#include "common/db/Sql.h"
#include "common/settings/Settings.h"
#include "common/text/Decimal.h"
#include "common/text/PasswordHash.h"
#include "common/ui/KeyedComboBox.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

using Editor = TFM_BasicSet_Edit;

class BasicSetEditTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        // Sets the password hash cost for tests before seed() hashes the operator's password.
        text::setPasswordHashCostForTests(true);
        seed();
        data = std::make_unique<TFM_Data>(db(), session);
        editor = std::make_unique<Editor>(*data, settings, database().programDir());
        // The rules context comes from the editor, so the lists can only be attached once the
        // editor exists.
        const MasterDataRules::Context context = editor->rulesContext();
        goods = list("select * from Goods order by FIncode", "Goods");
        MasterDataRules::attachGoods(*goods, context);
        // The staff list leaves out the administrator; the client and provider lists take their
        // own dwType or any row with isQT set.
        staff = list("select * from PerMsg where FName<>'管理员' order by FNo", "PerMsg");
        MasterDataRules::attachStaff(*staff, context);
        clients = list("select * from ClientMsg where dwType='客户' or isQT=1 order by FNo", "ClientMsg");
        MasterDataRules::attachClients(*clients, context);
        providers = list("select * from ProviderMsg where dwType='供应商' or isQT=1 order by FNo", "ProviderMsg");
        MasterDataRules::attachProviders(*providers, context);
    }
    void TearDown() override
    {
        // The editor goes first, then the data sets it was editing, then the TFM_Data they were
        // built on.
        editor.reset();
        goods.reset();
        staff.reset();
        clients.reset();
        providers.reset();
        data.reset();
        DbTest::TearDown();
    }

    void seed() const
    {
        const QStringList statements = {
            "insert into DepotMsg(FNo,FName) values('01','总仓')",
            "insert into ClsMsg(FNo,ClsName) values('0101','饮料')",
            "insert into ClsMsg(FNo,ClsName) values('0102','零食')",
            "insert into ClsMsg(FNo,ClsName) values('0201','维修')",
            "insert into ClsygMsg(FNo,ClsName) values('0101','销售部')",
            "insert into PinPaiMsg(FName) values('可口可乐')",
            "insert into DataDictionary(名称,编号,值) values('生产厂家','01','太古')",
            "insert into Goods(FIncode,FjName,FName,FGuGe,FUnit,FBZSL,FPinPai,FLeiBie,FChanDi,FDemo,FShangXian,"
            "FXiaXian,FLSJ,FPFJ,FHYJ,FCangWei,FTM,FZBQ,isJZ,isFlag) values('0001','KL','可乐','330ml','瓶',24,"
            "'可口可乐','0101','太古','冷藏',100,5,3,2.5,2.8,'A1','6901','12',1,1)",
            "insert into Goods(FIncode,FjName,FName,FUnit,FLeiBie) values('0002','SP','薯片','包','0102')",
            "insert into Goods(FIncode,FjName,FName,FUnit,FLeiBie,FShuXing) values('0003','XC','洗车','次','0201','快修')",
            "insert into PerMsg(FNo,FName,JName,GongZuo,FStat,FBMNo,ShengRi) "
            "values('01','张三','ZS','其他人员','在职','0101','1990-05-01')",
            "insert into ClientMsg(FNo,FName,JName,dwType,JiBie,isFlag) values('KH001','华联超市','HLCS','客户','中级',1)",
            "insert into ClientMsg(FNo,FName,JName,dwType,Fax) values('HS001','太古饮料','TGYL','供应商','020-1234')",
        };
        for (const QString &sql : statements)
            Sql::exec(db(), sql);
        // The operator's password is inserted separately because its hash is computed at run time
        // and bound as a parameter.
        Sql::exec(db(), "insert into PerMsg(FNo,FName,JName,GongZuo,PassWord) values('02','李四','LS','系统操作员',?)",
                  {text::hashPassword("old-secret")});
    }
    std::unique_ptr<DataSet> list(const QString &sql, const QString &table) const
    {
        // The data set writes edits back to `table` while reading the wider `sql`.
        auto rows = std::make_unique<DataSet>(db());
        rows->setSql(sql);
        rows->setUpdateTable(table);
        rows->open();
        return rows;
    }
    DataSet &rowsOf(int page) const
    {
        // The goods and service pages share one data set; every page value not listed falls to the
        // providers.
        switch (page) {
        case Editor::GoodsPage:
        case Editor::ServicePage:
            return *goods;
        case Editor::StaffPage:
            return *staff;
        case Editor::ClientPage:
            return *clients;
        default:
            return *providers;
        }
    }
    // As the browser opens a row for "修改": chosen, in edit state, editor shown.
    DataSet &showRow(int page, const QString &code, bool edit = true) const
    {
        DataSet &rows = rowsOf(page);
        // The goods pages number lowest, so pages up to ServicePage are looked up by FIncode and
        // the rest by FNo.
        const QString field = page <= Editor::ServicePage ? "FIncode" : "FNo";
        EXPECT_TRUE(rows.locate(field, code)) << code.toStdString();
        // Without `edit` the row stays in browse state, as when it has only been scrolled to.
        if (edit)
            rows.edit();
        editor->editRow(rows, page);
        editor->show();
        // Activating the window lets focus changes and key events reach its widgets.
        QApplication::setActiveWindow(editor.get());
        return rows;
    }
    // As the browser opens a new row for "新增".
    DataSet &showNew(int page) const
    {
        DataSet &rows = rowsOf(page);
        EXPECT_TRUE(rows.append());
        editor->editRow(rows, page);
        editor->show();
        QApplication::setActiveWindow(editor.get());
        return rows;
    }

    template <class W>
    W *find(const QString &name) const
    {
        auto *widget = editor->findChild<W *>(name);
        EXPECT_TRUE(widget) << name.toStdString();
        return widget;
    }
    // A click takes the focus, as the mouse's would.
    void press(const QString &button) const { QTest::mouseClick(find<QPushButton>(button), Qt::LeftButton); }
    // The old text is erased by keys and the new one arrives as an input method commits it,
    // Chinese included.
    static void type(QLineEdit *edit, const QString &text)
    {
        edit->setFocus();
        // Selecting all and pressing Backspace erases the old text by key events; empty text stops
        // after erasing.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        if (text.isEmpty())
            return;
        // A commit string inserts the whole text at once, as an input method does for Chinese.
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(edit, &commit);
    }
    static void choose(QComboBox *combo, const QString &text)
    {
        const int index = combo->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        // setCurrentIndex alone does not emit activated, so it is emitted here to run the handlers
        // for a user's choice.
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    QVariant stored(const QString &sql, const QVariantList &params = {}) const { return Sql::scalar(db(), sql, params); }
    void writeBarcodeLibrary() const
    {
        {
            // Writes a SQLite file named tmpSP.DLL in the program directory holding one barcode
            // row.
            QSqlDatabase lib = QSqlDatabase::addDatabase("QSQLITE", "tmpSP-test");
            lib.setDatabaseName(QDir(database().programDir()).filePath("tmpSP.DLL"));
            ASSERT_TRUE(lib.open());
            Sql::exec(lib, "create table tmpSP(TM text, mc text, GG text, DW text)");
            Sql::exec(lib, "insert into tmpSP values(?,?,?,?)", {"6921168509256", "农夫山泉", "550ml", "瓶"});
            // The connection object leaves scope and is closed before removeDatabase, which
            // otherwise warns that the connection is still in use.
            lib.close();
        }
        QSqlDatabase::removeDatabase("tmpSP-test");
    }

    RecordingPrompt prompt;
    Session session;
    Settings settings;
    std::unique_ptr<TFM_Data> data;
    std::unique_ptr<Editor> editor;
    std::unique_ptr<DataSet> goods, staff, clients, providers;
};

} // namespace

TEST_P(BasicSetEditTest, EachPageShowsItsRowWithItsLists)
{
    struct Case
    {
        int page;
        QString pageName, code, codeEdit, nameEdit, name, listName, listText;
    };
    // Each case names the stacked page, the code and name edits, and one list whose text must show
    // the row's looked-up value; the provider page has no such list.
    const QList<Case> cases = {
        {Editor::GoodsPage, "BasicSet_SP", "0001", "SP_FIncode", "SP_FName", "可乐", "DBComboBoxEh4", "饮料"},
        {Editor::ServicePage, "BasicSet_XM", "0003", "XM_FIncode", "XM_FName", "洗车", "DBComboBoxEh10", "维修"},
        {Editor::StaffPage, "PerMsg", "01", "Per_FNo", "Per_FName", "张三", "Per_FBMNo", "销售部"},
        {Editor::ClientPage, "ClientMsg", "KH001", "Client_FNO", "Client_FName", "华联超市", "Client_JiBie", "中级"},
        {Editor::ProviderPage, "ProviderMsg", "HS001", "Provider_FNO", "Provider_FName", "太古饮料", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pageName.toStdString());
        showRow(c.page, c.code);
        EXPECT_EQ(editor->editorPage(), c.page);
        EXPECT_EQ(editor->Book()->currentWidget()->objectName(), c.pageName);
        EXPECT_EQ(find<QLineEdit>(c.codeEdit)->text(), c.code);
        EXPECT_EQ(find<QLineEdit>(c.nameEdit)->text(), c.name);
        if (!c.listName.isEmpty()) {
            EXPECT_EQ(find<QComboBox>(c.listName)->currentText(), c.listText);
        }
        // Cancelling and hiding returns the shared data set to browse before the next page opens.
        rowsOf(c.page).cancel();
        editor->hide();
    }

    showRow(Editor::GoodsPage, "0001");
    EXPECT_EQ(editor->size(), QSize(660, 459));
    EXPECT_EQ(find<QComboBox>("SP_FPinPai")->currentText(), "可口可乐");
    // The maker list comes from the data dictionary, and its one entry 太古 is first.
    EXPECT_EQ(find<QComboBox>("SP_FChanDi")->findText("太古"), 0);
    EXPECT_GE(find<QComboBox>("SP_FUnit")->findText("瓶"), 0);
    EXPECT_EQ(find<QLineEdit>("SP_FLSJ")->text(), "3");
    EXPECT_TRUE(find<QCheckBox>("SP_isJZ")->isChecked());
    EXPECT_EQ(find<QPushButton>("SP_Save")->text(), "保  存");
    goods->cancel();
    editor->hide();

    // On a row that is only browsed, the save button offers adding.
    showRow(Editor::StaffPage, "01", false); // a browsed row: the save button offers adding
    EXPECT_EQ(find<QPushButton>("Per_Save")->text(), "添  加");
    EXPECT_EQ(find<QComboBox>("Per_FBMNo")->findText("全部部门"), -1); // the root is no department
}

TEST_P(BasicSetEditTest, CodesAreLockedByTheCodingRuleAndWhileInUse)
{
    struct Case
    {
        int page;
        QString code, rule, ruleValue, codeEdit;
        bool readOnly, enabled;
    };
    // Automatic coding makes the code read-only, while a record in use (0001 and KH001 have isFlag
    // 1) disables the code whatever the rule says. Either way the edit turns light grey.
    const QList<Case> cases = {
        {Editor::GoodsPage, "0002", "BM_SPGZ", "自动编码", "SP_FIncode", true, true},
        {Editor::GoodsPage, "0002", "BM_SPGZ", "手动录入", "SP_FIncode", false, true},
        {Editor::GoodsPage, "0001", "BM_SPGZ", "手动录入", "SP_FIncode", false, false}, // in use
        {Editor::ServicePage, "0003", "BM_XMGZ", "自动编码", "XM_FIncode", true, true},
        {Editor::StaffPage, "01", "BM_YGGZ", "自动编码", "Per_FNo", true, true},
        {Editor::ClientPage, "KH001", "BM_KHGZ", "手动编码", "Client_FNO", false, false}, // in use
        {Editor::ProviderPage, "HS001", "BM_HSGZ", "自动编码", "Provider_FNO", true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.code + ' ' + c.ruleValue).toStdString());
        settings.setText(c.rule, c.ruleValue);
        showRow(c.page, c.code);
        auto *code = find<QLineEdit>(c.codeEdit);
        EXPECT_EQ(code->isReadOnly(), c.readOnly);
        EXPECT_EQ(code->isEnabled(), c.enabled);
        const bool grey = c.readOnly || !c.enabled;
        EXPECT_EQ(code->palette().color(QPalette::Base) == QColor(Qt::lightGray), grey);
        rowsOf(c.page).cancel();
        editor->hide();
    }

    // The lock follows the record: the next goods item is free.
    settings.setText("BM_SPGZ", "手动录入");
    // Goods 0001 is in use, so both goods code edits are disabled.
    showRow(Editor::GoodsPage, "0001", false);
    EXPECT_FALSE(find<QLineEdit>("SP_FIncode")->isEnabled());
    EXPECT_FALSE(find<QLineEdit>("XM_FIncode")->isEnabled()); // both goods code edits
    // Moving to 0002, which is free, re-enables the code, so the lock follows the current record.
    press("SP_Next");
    EXPECT_EQ(goods->text("FIncode"), "0002");
    EXPECT_TRUE(find<QLineEdit>("SP_FIncode")->isEnabled());
}

TEST_P(BasicSetEditTest, AnAutomaticCodeIsGivenAtSaveToANewGoodsItem)
{
    // With five digits and prefix SP, the first automatic code is SP followed by 00001.
    settings.setText("BM_SPGZ", "自动编码");
    settings.setText("BM_SPWS", "5");
    settings.setText("BM_SPQZ", "SP");
    editor->setCategoryPicker([](const QString &) { return std::optional<QString>("0102"); });
    showNew(Editor::GoodsPage);
    type(find<QLineEdit>("SP_FName"), "饼干");
    press("SP_PickCategory");
    press("SP_Save");

    EXPECT_EQ(prompt.texts(), QStringList({"保存成功！"}));
    // The code is given only at save, written to the row and shown in the edit.
    EXPECT_EQ(stored("select FIncode from Goods where FName='饼干'").toString(), "SP00001");
    EXPECT_EQ(find<QLineEdit>("SP_FIncode")->text(), "SP00001");
    // Saving a new goods item adds its stock row in the one seeded warehouse.
    EXPECT_EQ(stored("select count(*) from NowDepot where Fincode='SP00001'").toInt(), 1);
    EXPECT_FALSE(goods->isEditing());
}

TEST_P(BasicSetEditTest, TheCategoryIsSetOnlyThroughItsPicker)
{
    QStringList callers;
    std::optional<QString> answer;
    editor->setCategoryPicker([&](const QString &caller) {
        callers << caller;
        return answer;
    });
    showRow(Editor::GoodsPage, "0002", false);
    auto *category = find<KeyedComboBox>("DBComboBoxEh4");
    // The category combo takes no focus and no mouse, so the picker button is the only way to
    // change it.
    EXPECT_EQ(category->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(category->testAttribute(Qt::WA_TransparentForMouseEvents));

    // A picker that returns no choice leaves the row untouched and still in browse state.
    press("SP_PickCategory"); // closed without a choice
    EXPECT_FALSE(goods->isEditing());
    EXPECT_EQ(goods->text("FLeiBie"), "0102");

    answer = "0101";
    press("SP_PickCategory");
    // A chosen code puts the row into edit state and the combo shows that category's name.
    EXPECT_TRUE(goods->isEditing());
    EXPECT_EQ(goods->text("FLeiBie"), "0101");
    EXPECT_EQ(category->currentText(), "饮料");
    goods->cancel();
    editor->hide();

    showRow(Editor::ServicePage, "0003");
    press("XM_PickCategory");
    // Each picker call names its page's caption: twice for goods, once for services.
    EXPECT_EQ(callers, QStringList({"商品资料", "商品资料", "服务项目"}));
}

TEST_P(BasicSetEditTest, AddingAfterAGoodsItemSavesItAndStartsInItsCategory)
{
    showRow(Editor::GoodsPage, "0002");
    type(find<QLineEdit>("SP_FGuGe"), "100g");
    // Adding first saves the pending edit of 0002 and then appends a row.
    press("SP_Add");

    EXPECT_EQ(stored("select FGuGe from Goods where FIncode='0002'").toString(), "100g");
    EXPECT_EQ(goods->state(), DataSet::State::Insert);
    // The new row starts in the previous item's category and with the table's defaults, with its
    // code empty and focused.
    EXPECT_EQ(goods->text("FLeiBie"), "0102");
    EXPECT_EQ(goods->text("FEditPrc"), "启用"); // the new row's defaults
    EXPECT_EQ(find<QLineEdit>("SP_FIncode")->text(), "");
    EXPECT_EQ(QApplication::focusWidget(), find<QLineEdit>("SP_FIncode"));
}

TEST_P(BasicSetEditTest, CopyingAGoodsItemStartsANewRowWithItsDescriptionOnly)
{
    showRow(Editor::GoodsPage, "0001", false);
    press("SP_Copy");

    ASSERT_EQ(goods->state(), DataSet::State::Insert);
    // The description fields are copied, while prices, stock limits, barcode, warranty and the
    // code are cleared and the remaining fields get new-row defaults.
    const QList<QPair<QString, QString>> copied = {
        {"FIncode", ""},      {"FjName", "KL"},       {"FName", "可乐"},    {"FGuGe", "330ml"},  {"FUnit", "瓶"},
        {"FBZSL", "24"},      {"FPinPai", "可口可乐"}, {"FCBSuanFa", "加权平均法"}, {"FLeiBie", "0101"},
        {"FChanDi", "太古"},  {"FDemo", "冷藏"},      {"FCangWei", "A1"},
        {"FLSJ", ""},         {"FPFJ", ""},           {"FHYJ", ""},         {"FShangXian", ""},  {"FXiaXian", ""},
        {"FTM", ""},          {"FZBQ", ""},           {"FZKValue", "100"},  {"FisZK", "启用"},
    };
    for (const auto &[field, value] : copied)
        EXPECT_EQ(goods->text(field), value) << field.toStdString();
    // The copy is neither counted nor marked in use, whatever the original had.
    EXPECT_FALSE(goods->flag("isJZ"));
    EXPECT_FALSE(goods->flag("isFlag"));
    EXPECT_EQ(find<QLineEdit>("SP_FName")->text(), "可乐");
    EXPECT_TRUE(find<QLineEdit>("SP_FIncode")->isEnabled()); // the copy is not in use

    type(find<QLineEdit>("SP_FIncode"), "0004");
    press("SP_Save");
    EXPECT_EQ(stored("select FName from Goods where FIncode='0004'").toString(), "可乐");
    // Saving the copy under 0004 leaves the original's barcode in place.
    EXPECT_EQ(stored("select FTM from Goods where FIncode='0001'").toString(), "6901");
}

TEST_P(BasicSetEditTest, TheBarcodeLibraryFillsOnlyANamelessItem)
{
    writeBarcodeLibrary();
    struct Case
    {
        QString barcode, typedName;
        bool byEnter;
        QString name, spec, unit, mnemonic;
    };
    // A lookup fills name, spec and unit, and the short code is made from the name, as in NFSQ. A
    // typed name blocks the fill, keeping only its own short code. An empty or unlisted barcode
    // changes nothing.
    const QList<Case> cases = {
        {"6921168509256", "", false, "农夫山泉", "550ml", "瓶", "NFSQ"},
        {"6921168509256", "", true, "农夫山泉", "550ml", "瓶", "NFSQ"},
        {"6921168509256", "矿泉水", false, "矿泉水", "", "", "KQS"}, // a typed name is kept
        {"", "", false, "", "", "", ""},                              // nothing to look up
        {"0000000000000", "", false, "", "", "", ""},                 // not listed
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.barcode + ' ' + c.typedName).toStdString());
        showNew(Editor::GoodsPage);
        auto *barcode = find<QLineEdit>("SP_FTM");
        if (!c.typedName.isEmpty())
            type(find<QLineEdit>("SP_FName"), c.typedName);
        type(barcode, c.barcode);
        if (c.byEnter)
            QTest::keyClick(barcode, Qt::Key_Return);
        else
            press("SP_FindBarcode");
        EXPECT_EQ(goods->text("FName"), c.name);
        EXPECT_EQ(goods->text("FGuGe"), c.spec);
        EXPECT_EQ(goods->text("FUnit"), c.unit);
        EXPECT_EQ(goods->text("FjName"), c.mnemonic);
        EXPECT_EQ(find<QLineEdit>("SP_FName")->text(), c.name);
        goods->cancel();
        editor->hide();
    }
    // None of the lookups, including the unlisted barcode, puts up a message.
    EXPECT_TRUE(prompt.messages.isEmpty());
}

TEST_P(BasicSetEditTest, AMissingBarcodeLibraryIsAnErrorThatChangesNothing)
{
    showNew(Editor::GoodsPage);
    type(find<QLineEdit>("SP_FGuGe"), "1L");
    type(find<QLineEdit>("SP_FTM"), "6921168509256");
    // No library file exists here, so the lookup reports an error.
    press("SP_FindBarcode");

    ASSERT_EQ(prompt.messages.size(), 1);
    EXPECT_EQ(prompt.messages[0].kind, "error");
    EXPECT_EQ(goods->text("FGuGe"), "1L");
    EXPECT_EQ(goods->text("FName"), "");
    // The failed lookup leaves no library file behind, even though opening a SQLite database
    // normally creates one.
    EXPECT_FALSE(QFile::exists(QDir(database().programDir()).filePath("tmpSP.DLL")));
}

TEST_P(BasicSetEditTest, LeavingTheNameByEnterFillsTheShortCodeAndMovesOn)
{
    struct Case
    {
        int page;
        QString code, nameEdit, shortField, next;
    };
    // Each page's name edit fills its own short-code field and hands the focus to its own next
    // widget.
    const QList<Case> cases = {
        {Editor::GoodsPage, "0002", "SP_FName", "FjName", "SP_FGuGe"},
        {Editor::ServicePage, "0003", "XM_FName", "FjName", "XM_FTM"},
        {Editor::StaffPage, "01", "Per_FName", "JName", "Per_JName"},
        {Editor::ClientPage, "KH001", "Client_FName", "JName", "Client_JName"},
        {Editor::ProviderPage, "HS001", "Provider_FName", "JName", "Provider_JName"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.nameEdit.toStdString());
        DataSet &rows = showRow(c.page, c.code, false);
        auto *name = find<QLineEdit>(c.nameEdit);
        type(name, "可口可乐330ml");
        ASSERT_EQ(QApplication::focusWidget(), name);
        QTest::keyClick(name, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), find<QWidget>(c.next));
        // The short code takes the initial of each Chinese character and keeps Latin letters and
        // digits: "可口可乐330ml" gives "KKKL330ml".
        EXPECT_EQ(rows.text(c.shortField), "KKKL330ml");
        rows.cancel();
        editor->hide();
    }

    // Enter walks on over combos too, and the dialog takes no Enter for a button.
    showRow(Editor::StaffPage, "01");
    auto *sex = find<QComboBox>("Per_Sex");
    sex->setFocus();
    QTest::keyClick(sex, Qt::Key_Return);
    // Enter on the combo moves the focus on instead of pressing a default button, so the dialog
    // stays open.
    EXPECT_EQ(QApplication::focusWidget(), find<QWidget>("Per_ShengRi"));
    EXPECT_TRUE(editor->isVisible());
}

TEST_P(BasicSetEditTest, ARefusedSaveKeepsTheEditorOpenAndTheRowEditable)
{
    struct Case
    {
        int page;
        QString code, prefix, field, value, message;
    };
    // Each case breaks one rule: an empty name, a code that duplicates another row, an empty staff
    // name, and a provider short name of one space, which counts as empty.
    const QList<Case> cases = {
        {Editor::GoodsPage, "0002", "SP", "FName", "", "名称不能为空，请重新输入！"},
        {Editor::GoodsPage, "0002", "SP", "FIncode", "0003", "编号重复！请重新输入！！"},
        {Editor::StaffPage, "01", "Per", "FName", "", "姓名不能为空！"},
        {Editor::ProviderPage, "HS001", "Provider", "JName", " ", "简名不能为空！"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        prompt.messages.clear();
        DataSet &rows = showRow(c.page, c.code);
        type(find<QLineEdit>(c.prefix + '_' + c.field), c.value);
        press(c.prefix + "_Save");
        EXPECT_EQ(prompt.texts(), QStringList({c.message}));
        EXPECT_TRUE(rows.isEditing());

        // Closing asks whether to save; the yes runs the same save, which is refused again and
        // keeps the dialog and the edit open.
        prompt.answers = {true}; // closing offers the save, which is refused again
        editor->close();
        EXPECT_TRUE(editor->isVisible());
        EXPECT_TRUE(rows.isEditing());
        // The first message is the refusal from the explicit save, so the check starts after it.
        EXPECT_EQ(prompt.texts().mid(1), QStringList({"此单据尚未保存，确认保存吗？", c.message}));

        press(c.prefix + "_Cancel");
        EXPECT_FALSE(editor->isVisible());
        EXPECT_FALSE(rows.isEditing());
    }
    // None of the refused saves reached the database.
    EXPECT_EQ(stored("select FName from Goods where FIncode='0002'").toString(), "薯片");
}

// A price or quantity box takes only a number both databases keep exactly: the largest come back
// as typed; one beyond says "请输入正确的数字！" as the box is left and is never stored.
TEST_P(BasicSetEditTest, NumberBoxesTakeOnlyWhatBothDatabasesKeepExactly)
{
    struct Case
    {
        const char *field;
        const char *typed;
        bool taken;
    };
    // Each field has a case just inside and just beyond what it accepts: whole-number digits,
    // decimal places and the total digit count are all tested.
    const Case cases[] = {
        {"FLSJ", "999999999.999999", true},  {"FPFJ", "99999999999.9999", true},
        {"FShangXian", "99999999999.9999", true}, {"FLSJ", "9223372036854", false},
        {"FPFJ", "1234567890.1234567", false}, {"FHYJ", "123456789012.3456", false},
        {"FShangXian", "100000000000", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed);
        prompt.messages.clear();
        showRow(Editor::GoodsPage, "0001");
        QLineEdit *box = find<QLineEdit>(QStringLiteral("SP_") + QLatin1String(c.field));
        type(box, QString::fromLatin1(c.typed));
        press("SP_Save"); // the click leaves the box first
        // A refused number is reported when the focus leaves the box, and the save then goes ahead
        // with that field empty, so two messages appear.
        const QStringList said = c.taken ? QStringList{"保存成功！"} : QStringList{"请输入正确的数字！", "保存成功！"};
        EXPECT_EQ(prompt.texts(), said);
        const QVariant kept = stored(QStringLiteral("select %1 from Goods where FIncode='0001'").arg(QLatin1String(c.field)));
        // Stored values are compared as decimals so they match the typed digits exactly; a refused
        // value is stored as NULL and the box is cleared.
        EXPECT_EQ(kept.isNull() ? QStringLiteral("NULL") : Decimal::fromVariant(kept).toString(),
                  c.taken ? QString::fromLatin1(c.typed) : QStringLiteral("NULL"));
        EXPECT_EQ(box->text(), c.taken ? QString::fromLatin1(c.typed) : QString());
    }
}

TEST_P(BasicSetEditTest, ClosingWithUnsavedChangesAsksWhetherToSave)
{
    // Cancel: the staff row is left as it was.
    DataSet &rows = showRow(Editor::StaffPage, "01");
    type(find<QLineEdit>("Per_Tel"), "88886666");
    // No to the save question discards the edit, so both the data set and the database keep the
    // empty phone number.
    prompt.answers = {false};
    editor->close();
    EXPECT_FALSE(editor->isVisible());
    EXPECT_FALSE(rows.isEditing());
    EXPECT_EQ(rows.text("Tel"), "");
    EXPECT_TRUE(stored("select Tel from PerMsg where FNo='01'").isNull());

    // OK: saved.
    showRow(Editor::StaffPage, "01");
    type(find<QLineEdit>("Per_Tel"), "88886666");
    // Yes saves before closing; both closes asked the same question.
    prompt.answers = {true};
    editor->close();
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(stored("select Tel from PerMsg where FNo='01'").toString(), "88886666");
    EXPECT_EQ(prompt.texts(), QStringList({"此单据尚未保存，确认保存吗？", "此单据尚未保存，确认保存吗？"}));
}

TEST_P(BasicSetEditTest, ANewOperatorsPasswordIsStoredAsAHash)
{
    showNew(Editor::StaffPage);
    auto *work = find<QComboBox>("Per_GongZuo");
    auto *password = find<QLineEdit>("Per_PassWord");
    auto *hint = find<QLabel>("Per_PassWordHint");
    // A new staff row starts as an operator, with the password label, field and hint shown and the
    // field masked.
    EXPECT_EQ(work->currentText(), "系统操作员");
    EXPECT_TRUE(find<QLabel>("Per_PassWordLabel")->isVisible());
    EXPECT_TRUE(password->isVisible());
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);

    // Switching to a non-operator role hides the password field and hint, and changing the status
    // leaves them hidden until the operator role comes back.
    choose(work, "其他人员");
    EXPECT_FALSE(hint->isVisible());
    EXPECT_FALSE(password->isVisible());
    choose(find<QComboBox>("Per_FStat"), "离职");
    EXPECT_FALSE(hint->isVisible());
    choose(work, "系统操作员");
    EXPECT_TRUE(hint->isVisible());
    EXPECT_TRUE(password->isVisible());

    type(find<QLineEdit>("Per_FNo"), "03");
    type(find<QLineEdit>("Per_FName"), "王五");
    type(find<QLineEdit>("Per_JName"), "WW");
    type(password, "n3w-operator");
    press("Per_Save");

    EXPECT_EQ(prompt.texts(), QStringList({"保存成功！"}));
    const QString hash = stored("select PassWord from PerMsg where FNo='03'").toString();
    EXPECT_NE(hash, "n3w-operator");
    EXPECT_FALSE(hash.contains("n3w-operator"));
    // Only a hash that verifies against the password is stored, and the plain text appears nowhere
    // in it.
    EXPECT_TRUE(text::verifyPassword(hash, "n3w-operator"));
    EXPECT_TRUE(password->text().isEmpty());
    // Once a password is set, the field is emptied and hidden while the hint stays.
    EXPECT_FALSE(password->isVisible()); // set now: the operator changes it himself
    EXPECT_TRUE(hint->isVisible());
    editor->hide();

    // An operator with a password keeps it; the editor offers no field for it.
    showRow(Editor::StaffPage, "02");
    EXPECT_FALSE(find<QLineEdit>("Per_PassWord")->isVisible());
    type(find<QLineEdit>("Per_Tel"), "123");
    press("Per_Save");
    // Saving other fields of an operator who already has a password keeps the old hash.
    EXPECT_TRUE(text::verifyPassword(stored("select PassWord from PerMsg where FNo='02'").toString(), "old-secret"));
}

TEST_P(BasicSetEditTest, MovingToAnotherGoodsItemSavesThePendingEdit)
{
    showRow(Editor::GoodsPage, "0002");
    type(find<QLineEdit>("SP_FCangWei"), "B2");
    // Moving to the next item saves the pending edit of 0002 first.
    press("SP_Next");
    EXPECT_EQ(goods->text("FIncode"), "0003");
    EXPECT_EQ(find<QLineEdit>("SP_FName")->text(), "洗车");
    EXPECT_EQ(stored("select FCangWei from Goods where FIncode='0002'").toString(), "B2");

    press("SP_Prior");
    press("SP_Prior");
    EXPECT_EQ(find<QLineEdit>("SP_FIncode")->text(), "0001");
    // With the name emptied the save is refused, so the move does not happen and the row stays on
    // 0001.
    type(find<QLineEdit>("SP_FName"), ""); // refused: stays on its row
    press("SP_Next");
    EXPECT_EQ(goods->text("FIncode"), "0001");
    EXPECT_EQ(prompt.texts(), QStringList({"名称不能为空，请重新输入！"}));
}

// A sales line names the goods by its code: the editor lets the code be typed (the goods is not
// marked in use), but the save refuses it and leaves the line and the goods as they were.
TEST_P(BasicSetEditTest, AGoodsItemThatDocumentsReferToKeepsItsCode)
{
    // The sales line refers to 0002 by its code, but isFlag is not set, so the code edit stays
    // enabled.
    Sql::exec(db(), "insert into XS_OutDepot_D(DH,Fincode) values('XS-1-20240100001','0002')");
    DataSet &rows = showRow(Editor::GoodsPage, "0002");
    auto *code = find<QLineEdit>("SP_FIncode");
    ASSERT_TRUE(code->isEnabled() && !code->isReadOnly());
    type(code, "0009");
    press("SP_Save");

    // The save checks document references and refuses the new code, keeping the editor open and
    // the row in edit state.
    EXPECT_EQ(prompt.texts(), QStringList({"此商品已被引用，不能修改编号！"}));
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(rows.isEditing());
    EXPECT_EQ(stored("select count(*) from Goods where FIncode='0002'").toInt(), 1);
    EXPECT_EQ(stored("select count(*) from Goods where FIncode='0009'").toInt(), 0);

    // With its own code back, the rest of the row saves.
    type(code, "0002");
    type(find<QLineEdit>("SP_FCangWei"), "C3");
    press("SP_Save");
    EXPECT_EQ(stored("select FCangWei from Goods where FIncode='0002'").toString(), "C3");
    EXPECT_FALSE(rows.isEditing());
}

INSTANTIATE_DB_TEST_SUITE(BasicSetEditTest);

// Typed and pasted values pass the input boundary before the editor sees them: control
// characters and byte-order marks are gone, everything else (quotes, characters beyond the Basic
// Multilingual Plane) is stored as typed.
TEST_P(BasicSetEditTest, HostileTypedValuesPassTheInputBoundaryBeforeTheyAreStored)
{
    const QString nul(QChar(0));
    const QString bom(QChar(0xFEFF));
    const QString name = QStringLiteral("可乐'\"𠀀; drop table Goods;--");
    editor->setCategoryPicker([](const QString &) { return std::optional<QString>("0102"); });
    showNew(Editor::GoodsPage);
    // A byte-order mark alone leaves the code empty once stripped, so the save is refused as
    // having no code.
    type(find<QLineEdit>("SP_FIncode"), bom);
    type(find<QLineEdit>("SP_FName"), name + nul);
    type(find<QLineEdit>("SP_FjName"), "KL" + bom);
    press("SP_PickCategory");
    press("SP_Save");
    EXPECT_EQ(prompt.texts(), QStringList({"编号不能为空，请重新输入！"}));
    EXPECT_TRUE(goods->isEditing());

    prompt.messages.clear();
    // The NUL between the characters is removed, giving the code A9.
    type(find<QLineEdit>("SP_FIncode"), "A" + nul + "9");
    press("SP_Save");
    EXPECT_EQ(prompt.texts(), QStringList({"保存成功！"}));
    // The quotes, the character beyond the Basic Multilingual Plane and the SQL text are stored
    // exactly as typed, with only the trailing NUL removed.
    EXPECT_EQ(stored("select FName from Goods where FIncode='A9'").toString(), name);
    EXPECT_EQ(stored("select FjName from Goods where FIncode='A9'").toString(), "KL");
    // Three seeded goods plus the new one: the SQL text in the name ran no statement.
    EXPECT_EQ(stored("select count(*) from Goods").toInt(), 4);
}
