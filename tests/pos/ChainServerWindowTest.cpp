/*
 * Tests the chain-server settings window and its helpers against a test store: connecting with a
 * stored or newly composed connection text, listing and recording an organisation, the failure
 * paths, the connection dialog's composing rules, and the main window's picture that opens the
 * window behind an access code. The fixture builds the window with an environment that reaches the
 * store through db(), passes Member and the program directory, and counts reconnects. It also
 * swaps the connection dialog for a composer that counts its calls and returns composerAnswer.
 * Tests press buttons by object name, then check what `prompt` recorded, the stored row, the grid
 * and the member connection.
 */
#include "ChainServerFixture.h"
#include "TillLogin.h"

#include "common/settings/ChainAccessCode.h"
#include "pos/ui/ChainConnectionDialog.h"
#include "pos/ui/TFM_ChuanShu.h"
#include "pos/ui/TFM_Main.h"
#include "tests/support/RecordingPrompt.h"

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Runs `step` on the modal window of that class once it is up (it opens inside another's event
// loop); gives up after two seconds.
template <typename Window>
void whenShown(const std::function<void(Window &)> &step)
{
    // The timer has no parent; it deletes itself with deleteLater once it stops, whether or not
    // the window showed.
    auto *poll = new QTimer;
    // Shared so every copy of the lambda counts the same tries; 200 tries at 10 ms make the
    // two-second limit.
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, step, tries] {
        auto *window = qobject_cast<Window *>(QApplication::activeModalWidget());
        // Keeps polling while no visible modal window of that class is up, until the 200th try.
        if ((!window || !window->isVisible()) && ++*tries < 200)
            return;
        poll->stop();
        poll->deleteLater();
        // After giving up, the step is skipped, so the test's own expectations on what the step
        // would have done fail.
        if (window && window->isVisible())
            step(*window);
    });
    poll->start(10);
}

void click(QWidget *window, const char *button)
{
    // The name must match a QPushButton's objectName inside the window.
    QTest::mouseClick(window->findChild<QPushButton *>(QString::fromLatin1(button)), Qt::LeftButton);
}

} // namespace

class ChainServerWindowTest : public ChainServerTest
{
protected:
    void TearDown() override
    {
        // The window goes first: its environment callbacks reach db() and the counters through
        // this fixture, so it must not outlive the base teardown.
        window.reset();
        ChainServerTest::TearDown();
    }

    // The window on the test store, its member connection the test's own.
    TFM_ChuanShu &makeWindow()
    {
        TFM_ChuanShu::Environment environment{[this] { return db(); }, Member, database().programDir(),
                                              [this] { ++reconnects; }};
        window = std::make_unique<TFM_ChuanShu>(environment);
        // Stands in for the connection dialog: an empty composerAnswer acts as a cancelled dialog,
        // a set one as the text it composed.
        window->setComposer([this](QWidget *) {
            ++composed;
            return composerAnswer;
        });
        return *window;
    }
    // The row is stored enciphered, as the window stores it, so tests can seed it from plain text.
    void storeRow(const QString &plain) { ChainServer::storeConnection(db(), enciphered(plain)); }
    QString storedRow() { return ChainServer::storedConnection(db()); }
    QStringList listed() const
    {
        QStringList rows;
        QTableWidget *grid = window->DBGrid1();
        for (int row = 0; row < grid->rowCount(); ++row)
            rows << grid->item(row, 0)->text() + u' ' + grid->item(row, 1)->text() + u' ' + grid->item(row, 2)->text();
        return rows;
    }
    void expectNothingSaidInsideATransaction() const
    {
        // Every recorded message carries whether it was said while a transaction was open.
        for (const auto &message : prompt.messages)
            EXPECT_FALSE(message.insideTransaction) << message.text.toStdString();
    }

    RecordingPrompt prompt;
    std::unique_ptr<TFM_ChuanShu> window;
    // Unset means the composer answers as a cancelled dialog.
    std::optional<QString> composerAnswer;
    int composed = 0;
    int reconnects = 0;
};

TEST_P(ChainServerWindowTest, WithoutAStoredRowTheComposedTextIsConnectedListedAndStored)
{
    TFM_ChuanShu &w = makeWindow();
    composerAnswer = chainParts.toChainText();
    click(&w, "Button1");
    EXPECT_EQ(composed, 1);
    // A success says nothing.
    EXPECT_TRUE(prompt.messages.isEmpty()) << prompt.texts().join('|').toStdString();
    EXPECT_EQ(listed(), (QStringList{"0101 东门店 否", "0102 西门店 是", "0103 南门店 否"}));
    // Edit1 shows the stored, enciphered text, which decrypts back to exactly what was composed.
    EXPECT_EQ(storedRow(), w.Edit1()->text());
    EXPECT_EQ(text::DecryptStr(storedRow(), text::DefaultCipherKey), chainParts.toChainText());
    // The 编号 column of the 连锁服务器 row stays empty.
    EXPECT_TRUE(Sql::scalar(db(), "select 编号 from DataDictionary where 名称='连锁服务器'").toString().isEmpty());
    // The member connection now reaches the chain server.
    EXPECT_EQ(Sql::scalar(member(), "select ClsName from ClsygMsg where FNo='0103'").toString(), "南门店");
}

TEST_P(ChainServerWindowTest, AStoredRowIsUsedUnchangedWithoutTheDialog)
{
    storeRow(chainParts.toChainText());
    const QString before = storedRow();
    TFM_ChuanShu &w = makeWindow();
    click(&w, "Button1");
    // With a stored row, the composer is never asked and the row is not rewritten.
    EXPECT_EQ(composed, 0);
    EXPECT_EQ(w.Edit1()->text(), before);
    EXPECT_EQ(storedRow(), before);
    EXPECT_EQ(listed().size(), 3);
}

// A failed attempt says so, keeps what was stored (or stores nothing), lists nothing and gives
// the member connection back to the start-up's rule.
TEST_P(ChainServerWindowTest, AFailedConnectionLeavesTheStoredRow)
{
    // Port 1 on the loopback address, so the connection attempt fails.
    const QString unreachable = QStringLiteral("127.0.0.1:1;shop;;chain");
    TFM_ChuanShu &w = makeWindow();
    composerAnswer = unreachable;
    click(&w, "Button1");
    EXPECT_EQ(prompt.texts(), QStringList{"连接失败！"});
    EXPECT_EQ(storedRow(), "");
    // Each failure calls the reconnect callback once: the first here, the second below makes two.
    EXPECT_EQ(reconnects, 1);

    storeRow(unreachable);
    const QString before = storedRow();
    prompt.messages.clear();
    click(&w, "Button1");
    EXPECT_EQ(prompt.texts(), QStringList{"连接失败！"});
    EXPECT_EQ(storedRow(), before);
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_EQ(reconnects, 2);

    // A cancelled dialog does nothing at all.
    Sql::exec(db(), "delete from DataDictionary where 名称='连锁服务器'");
    composerAnswer.reset();
    prompt.messages.clear();
    click(&w, "Button1");
    EXPECT_TRUE(prompt.messages.isEmpty());
    EXPECT_EQ(storedRow(), "");
}

TEST_P(ChainServerWindowTest, ConfirmRecordsTheCurrentOrganisationOrRefusesATakenOne)
{
    TFM_ChuanShu &w = makeWindow();
    // Before any connection, the grid is empty, so there is nothing to confirm.
    click(&w, "Button2");
    EXPECT_EQ(prompt.texts(), QStringList{"没有机构可选择！"});

    composerAnswer = chainParts.toChainText();
    click(&w, "Button1");
    prompt.messages.clear();
    // Row 1 is 0102, already marked 是, so it is refused and nothing is recorded.
    w.DBGrid1()->setCurrentCell(1, 0);
    click(&w, "Button2");
    EXPECT_EQ(prompt.texts(), QStringList{ChainServer::TakenMessage});
    EXPECT_EQ(recorded(), "");

    prompt.messages.clear();
    // Row 2 is 0103, unmarked: it is recorded, marked 1 and its grid row shows 是.
    w.DBGrid1()->setCurrentCell(2, 0);
    click(&w, "Button2");
    EXPECT_EQ(prompt.texts(), QStringList{"保存成功！"});
    EXPECT_EQ(recorded(), "0103");
    EXPECT_EQ(marks(), "0101:0 0102:1 0103:1");
    EXPECT_EQ(listed()[2], "0103 南门店 是");
    expectNothingSaidInsideATransaction();
}

TEST_P(ChainServerWindowTest, AFailedConfirmSaysSoAndChangesNeitherDatabase)
{
    TFM_ChuanShu &w = makeWindow();
    composerAnswer = chainParts.toChainText();
    click(&w, "Button1");
    // Closing the member connection makes the confirm fail after the organisations were listed.
    member().close();
    click(&w, "Button2");
    ASSERT_EQ(prompt.messages.size(), 1);
    EXPECT_EQ(prompt.messages[0].kind, "warn");
    EXPECT_EQ(prompt.messages[0].text, ChainServer::ChainFailedMessage);
    EXPECT_EQ(recorded(), "");
    EXPECT_EQ(marks(), "0101:0 0102:1 0103:0");
    expectNothingSaidInsideATransaction();
}

// The composed text: a password may be left out, options are checked, separators refused.
TEST(ChainConnectionDialogTest, TheConnectionDialogComposesTheText)
{
    RecordingPrompt prompt;
    // One dialog input; text and message empty mean none expected.
    struct Case
    {
        const char *server, *user, *password, *database, *options;
        const char *text;    // composed, or empty
        const char *message; // said, or empty; "options" for the dialog's OptionsMessage
    };
    // An empty password gives ";;"; options follow "?" joined by "&", so runs of spaces between
    // them collapse.
    const QList<Case> cases = {
        {"chain.example:5433", "shop", "", "chain", "", "chain.example:5433;shop;;chain", ""},
        {"chain.example", "shop", "secret", "chain", "sslmode=require", "chain.example;shop;secret;chain?sslmode=require", ""},
        {"chain.example", "shop", "", "chain", "sslmode=verify-full  sslrootcert=/etc/ssl/c.crt",
         "chain.example;shop;;chain?sslmode=verify-full&sslrootcert=/etc/ssl/c.crt", ""},
        {"", "shop", "", "chain", "", "", "请填写服务器、用户名和数据库！"},
        {"chain.example", "shop", "a;b", "chain", "", "", "连接设置中不能含有“;”，数据库名中不能含有“?”！"},
        {"chain.example", "shop", "", "chain", "password=x", "", "options"},
        // A server setting would take the till's lock timeout away: only the listed options are taken.
        {"chain.example", "shop", "", "chain", "sslmode=require options=-clock_timeout=0", "", "options"},
        {"chain.example", "shop", "", "chain", "connect_timeout=5 application_name=till_01",
         "chain.example;shop;;chain?connect_timeout=5&application_name=till_01", ""},
    };
    for (const Case &c : cases) {
        prompt.messages.clear();
        ChainConnectionDialog dialog;
        dialog.findChild<QLineEdit *>("EditServer")->setText(QString::fromUtf8(c.server));
        dialog.findChild<QLineEdit *>("EditUser")->setText(QString::fromUtf8(c.user));
        dialog.findChild<QLineEdit *>("EditPassword")->setText(QString::fromUtf8(c.password));
        dialog.findChild<QLineEdit *>("EditDatabase")->setText(QString::fromUtf8(c.database));
        dialog.findChild<QLineEdit *>("EditOptions")->setText(QString::fromUtf8(c.options));
        dialog.confirm();
        EXPECT_EQ(dialog.connectionText(), QString::fromUtf8(c.text)) << c.text;
        const QString message = QString::fromUtf8(c.message);
        EXPECT_EQ(prompt.texts().join('|'), message == "options" ? ChainConnectionDialog::OptionsMessage : message) << c.text;
        // The dialog accepts exactly when it composed a text.
        EXPECT_EQ(dialog.result() == QDialog::Accepted, *c.text != 0);
    }
    // The password box hides what is typed.
    EXPECT_EQ(ChainConnectionDialog().findChild<QLineEdit *>("EditPassword")->echoMode(), QLineEdit::Password);
}

// The main window's picture, on a till started on the store with the administrator's rights:
// unset code, wrong code, right code.
TEST_P(ChainServerWindowTest, ThePictureOpensTheWindowBehindTheAccessCode)
{
    // Started as user 00 with the administrator's password, so the picture's rights check passes.
    TFM_Main main({database().programDir(), logInAs("00", TestDatabase::AdminPassword)});
    ASSERT_TRUE(main.startUp()) << prompt.texts().join('|').toStdString();
    auto *picture = main.findChild<QLabel *>("Image2");
    ASSERT_TRUE(picture);

    prompt.messages.clear();
    // Called directly, before registration, the handler refuses.
    main.Image2DblClick();
    EXPECT_EQ(prompt.texts(), QStringList{"此功能尚未开放！"}); // before the window is registered

    registerChainServerWindow(main);
    main.show();
    prompt.messages.clear();
    // Registered, but no access code stored yet.
    QTest::mouseDClick(picture, Qt::LeftButton);
    EXPECT_EQ(prompt.texts(), QStringList{ChainAccessCode::NotSetMessage});

    // Only the hash of the code is stored.
    ChainAccessCode::storeHash(db(), text::hashPassword("2468"));
    // The input dialog opens in its own modal loop inside the double-click, so the answer is
    // scheduled before the click.
    const auto answer = [](const QString &code) {
        whenShown<QInputDialog>([code](QInputDialog &box) {
            EXPECT_EQ(box.windowTitle(), "提示");
            EXPECT_EQ(box.labelText(), "请输入密码：        ");
            EXPECT_EQ(box.textEchoMode(), QLineEdit::Password);
            EXPECT_TRUE(box.textValue().isEmpty());
            box.setTextValue(code);
            box.accept();
        });
    };
    prompt.messages.clear();
    answer("1357");
    QTest::mouseDClick(picture, Qt::LeftButton);
    EXPECT_EQ(prompt.texts(), QStringList{"密码错误！"});
    // A wrong code is a warning.
    EXPECT_EQ(prompt.messages[0].kind, "warn");

    prompt.messages.clear();
    answer("2468");
    QString caption;
    int height = 0;
    QString page;
    // Captures what the window showed, then closes it with Button3 so the double-click returns.
    whenShown<TFM_ChuanShu>([&](TFM_ChuanShu &shown) {
        caption = shown.windowTitle();
        height = shown.height();
        page = shown.findChild<QStackedWidget *>("Book")->currentWidget()->objectName();
        click(&shown, "Button3");
    });
    QTest::mouseDClick(picture, Qt::LeftButton);
    EXPECT_TRUE(prompt.messages.isEmpty()) << prompt.texts().join('|').toStdString();
    EXPECT_EQ(caption, "连锁服务器设置");
    // The window opens 352 high on its Conn page.
    EXPECT_EQ(height, 352);
    EXPECT_EQ(page, "Conn");
}

// Runs every TEST_P above once for each database the suite is instantiated with.
INSTANTIATE_DB_TEST_SUITE(ChainServerWindowTest);
