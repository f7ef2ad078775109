#include "PluScaleFile.h"
#include "backoffice/core/PluDownload.h"
#include "common/db/DbError.h"
#include "common/db/Sql.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

const QString Model = PluDownload::LabelScale;

class PluDownloadTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("plu.db");
    }

    void addGoods(const QString &code, const QString &name, const char *price, bool weighed = true)
    {
        Sql::exec(db(), "insert into Goods(FIncode,FName,FjName,FLeiBie,FLSJ,isJZ) values(?,?,'x','0101',?,?)",
                  {code, name, QString::fromLatin1(price), weighed ? 1 : 0});
    }

    QTemporaryDir dir;
    QString path;
};

TEST(PluCodeTest, CodesArePaddedToSevenAndLongerOnesStayWhole)
{
    const std::pair<const char *, const char *> cases[] = {
        {"1", "0000001"}, {"123", "0000123"}, {"a01", "0000a01"}, {"1234567", "1234567"}, {"12345678", "12345678"},
    };
    for (const auto &[code, expected] : cases)
        EXPECT_EQ(PluDownload::pluCode(code), expected) << code;
}

// Existing rows keep their PLU number and take the current name and price; the others get the
// next number after the highest. Only weighed goods are sent.
TEST_P(PluDownloadTest, PluNumbersFollowTheScaleTable)
{
    PluScaleFile::make(path, {"insert into t_base_merchandise(mplu_no,mcode,mname1,mprice,mdept) "
                              "values(5,'0000A01','旧名','1','生鲜')",
                              "insert into t_base_merchandise(mplu_no,mcode,mname1,mprice) values(null,'0000B02','旧','2')"});
    addGoods("a01", "苹果", "12.50");   // matches 0000A01 without regard to case
    addGoods("12345678", "西瓜", "3");  // 8 characters, written whole
    addGoods("B02", "香蕉", "4.25");    // its row had no PLU number
    addGoods("X", "葡萄", "0");
    addGoods("N1", "可乐", "3.5", false); // not weighed

    int calls = 0, lastDone = -1, lastTotal = -1;
    const PluDownload::Outcome outcome = PluDownload::run(db(), Model, path, [&](int done, int total) {
        ++calls;
        lastDone = done;
        lastTotal = total;
    });
    EXPECT_EQ(outcome.message, QString());
    EXPECT_EQ(outcome.written, 4);
    EXPECT_EQ(calls, 5); // the start, then each item
    EXPECT_EQ(lastDone, 4);
    EXPECT_EQ(lastTotal, 4);
    EXPECT_EQ(PluScaleFile::rows(path), QStringList({
                                            "5|0000a01|苹果|12.5|1|0|00",
                                            "6|12345678|西瓜|3|1|0|00",
                                            "7|0000B02|香蕉|4.25|1|0|00",
                                            "8|000000X|葡萄|0|1|0|00",
                                        }));
    PluScaleFile::with(path, [](QSqlDatabase scale) {
        EXPECT_EQ(Sql::scalar(scale, "select mdept from t_base_merchandise where mplu_no=5").toString(), "生鲜");
        EXPECT_EQ(Sql::scalar(scale, "select count(*) from t_base_merchandise").toInt(), 4);
    });

    // A second download changes nothing but what changed in the store.
    Sql::exec(db(), "update Goods set FLSJ=9.9 where FIncode='X'");
    PluDownload::run(db(), Model, path);
    EXPECT_EQ(PluScaleFile::rows(path).last(), "8|000000X|葡萄|9.9|1|0|00");
    EXPECT_EQ(PluScaleFile::rows(path).size(), 4);
}

TEST_P(PluDownloadTest, AnEmptyTableStartsAtOne)
{
    addGoods("1", "甲", "1");
    addGoods("2", "乙", "2");
    PluScaleFile::make(path);
    EXPECT_EQ(PluDownload::run(db(), Model, path).written, 2);
    EXPECT_EQ(PluScaleFile::rows(path), QStringList({"1|0000001|甲|1|1|0|00", "2|0000002|乙|2|1|0|00"}));
}

// Only the scale's own database takes the PLU table: the store, any store of this system and a
// file without the table are refused, by the download and by "+", and stay exactly as they were.
TEST_P(PluDownloadTest, OnlyTheScalesDatabaseTakesTheTable)
{
    addGoods("1", "甲", "1");
    const auto fileOf = [this](const QString &name, const QByteArray &bytes = {}) {
        const QString file = dir.filePath(name);
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return file;
    };
    struct Case
    {
        QString name;
        QString path;
        QString message;
        bool live = false; // the store's own file, which changes as the store works
    };
    QList<Case> cases = {{"an empty file", fileOf("empty.mdb"), PluDownload::NotScaleFileMessage}};
    const QString other = dir.filePath("other.db");
    PluScaleFile::with(other, [](QSqlDatabase file) { Sql::run(file, "create table other (x integer)"); });
    cases.append({"a database without the table", other, PluDownload::NotScaleFileMessage});
    const QString store = dir.filePath("another-store.db");
    PluScaleFile::make(store, {"create table SchemaVersion (Version integer)"});
    cases.append({"another store that has the table", store, PluDownload::StoreFileMessage});
    const QString text = fileOf("notes.mdb", QByteArray("not a database at all, just words.\n").repeated(40));
    cases.append({"a text file", text, PluDownload::ConnectFailedMessage});
    if (GetParam() == SqlDialect::Engine::Sqlite) {
        const QString live = db().databaseName();
        cases.append({"the store itself", live, PluDownload::StoreFileMessage, true});
        const QString link = dir.filePath("link.db");
        ASSERT_TRUE(QFile::link(live, link));
        cases.append({"a symbolic link to the store", link, PluDownload::StoreFileMessage, true});
        const QString hardLink = dir.filePath("hard-link.db");
        if (::link(QFile::encodeName(live).constData(), QFile::encodeName(hardLink).constData()) == 0)
            cases.append({"a hard link to the store", hardLink, PluDownload::StoreFileMessage, true});
    }

    QMap<QString, QByteArray> before;
    for (const Case &c : cases)
        before[c.path] = PluScaleFile::bytes(c.path);
    for (const Case &c : cases) {
        const PluDownload::Outcome outcome = PluDownload::run(db(), Model, c.path);
        EXPECT_EQ(outcome.message, c.message) << c.name.toStdString();
        EXPECT_EQ(outcome.written, 0) << c.name.toStdString();
        EXPECT_EQ(PluDownload::takeChosenFile(db(), c.path), c.message) << c.name.toStdString();
        if (!c.live) {
            EXPECT_EQ(PluScaleFile::bytes(c.path), before[c.path]) << c.name.toStdString();
        }
    }
    EXPECT_EQ(Sql::scalar(db(), "select count(*) from Goods").toInt(), 1);
    EXPECT_FALSE(SqlDialect::of(db()).tableExists(db(), "t_base_merchandise"));
}

// A name of no file yet, given with "+", becomes a new scale database at once; a file that is there
// is used as it is, never replaced.
TEST_P(PluDownloadTest, ANameOfNoFileYetBecomesANewScaleDatabase)
{
    addGoods("7", "鸡蛋", "6.8");
    const QString fresh = dir.filePath("新的 PLU's.db");
    EXPECT_EQ(PluDownload::takeChosenFile(db(), fresh), QString());
    ASSERT_TRUE(QFileInfo::exists(fresh));
    EXPECT_EQ(PluScaleFile::rows(fresh), QStringList());
    EXPECT_EQ(QFileInfo(fresh).permissions() & (QFileDevice::WriteGroup | QFileDevice::WriteOther), QFileDevice::Permissions());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"新的 PLU's.db"});
    EXPECT_EQ(PluDownload::run(db(), Model, fresh).written, 1);
    const QByteArray written = PluScaleFile::bytes(fresh);

    // Chosen again, the file is taken as it is.
    EXPECT_EQ(PluDownload::takeChosenFile(db(), fresh), QString());
    EXPECT_EQ(PluScaleFile::bytes(fresh), written);
    EXPECT_EQ(PluScaleFile::rows(fresh), QStringList({"1|0000007|鸡蛋|6.8|1|0|00"}));

    // A folder that is not there: nothing is made, not even the folder.
    const QString nowhere = dir.filePath("没有的文件夹/plu.db");
    EXPECT_EQ(PluDownload::takeChosenFile(db(), nowhere), PluDownload::NewFileFailedMessage);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("没有的文件夹")));
}

// A scale file that keeps the PLU numbers as text still counts on from the highest number.
TEST_P(PluDownloadTest, PluNumbersKeptAsTextCountAsNumbers)
{
    PluScaleFile::with(path, [](QSqlDatabase scale) {
        Sql::run(scale, "create table t_base_merchandise (mcode text, mplu_no text, mname1 text)");
        Sql::run(scale, "insert into t_base_merchandise values('0000001','9','x'), ('0000002','10','y'), ('0000003','','z')");
    });
    addGoods("3", "丙", "1");
    addGoods("4", "丁", "2");
    EXPECT_EQ(PluDownload::run(db(), Model, path).written, 2);
    PluScaleFile::with(path, [](QSqlDatabase scale) {
        EXPECT_EQ(Sql::scalar(scale, "select mplu_no from t_base_merchandise where mcode='0000003'").toString(), "11");
        EXPECT_EQ(Sql::scalar(scale, "select mplu_no from t_base_merchandise where mcode='0000004'").toString(), "12");
        EXPECT_EQ(Sql::scalar(scale, "select madv5 from t_base_merchandise where mcode='0000004'").toString(), "00");
    });
}

// The model and the file are checked before anything is read or written.
TEST_P(PluDownloadTest, TheModelAndTheFileAreCheckedFirst)
{
    addGoods("1", "甲", "1");
    PluScaleFile::make(path);
    const QByteArray before = PluScaleFile::bytes(path);
    const QString missing = dir.filePath("missing.db");
    const QString textFile = dir.filePath("notes.mdb");
    {
        QFile file(textFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("this is not a database, just some text that is long enough to fill a header.\n").repeated(20));
    }
    const QByteArray textBefore = PluScaleFile::bytes(textFile);

    struct Case
    {
        QString model;
        QString path;
        QString message;
    };
    const QList<Case> cases = {
        {"", path, PluDownload::NoModelMessage},
        {"无", path, PluDownload::NoModelMessage},
        {"友声计重秤BS-30KA", path, QString()},
        {"大华TCS-A系列", path, QString()},
        {Model, "", PluDownload::NoPathMessage},
        {Model, missing, PluDownload::ConnectFailedMessage},
        {Model, dir.path(), PluDownload::ConnectFailedMessage},
        {Model, textFile, PluDownload::ConnectFailedMessage},
    };
    for (const Case &c : cases) {
        const PluDownload::Outcome outcome = PluDownload::run(db(), c.model, c.path);
        EXPECT_EQ(outcome.message, c.message) << c.model.toStdString() << " " << c.path.toStdString();
        EXPECT_EQ(outcome.written, 0);
    }
    EXPECT_EQ(PluDownload::ConnectFailedMessage,
              "“PLU存储数据库”连接失败，失败原因有可能如下：\n1.路径设置错误\n2.本计算机不是与条码秤通讯的计算机");
    EXPECT_EQ(PluScaleFile::bytes(path), before);
    EXPECT_EQ(PluScaleFile::bytes(textFile), textBefore);
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).size(), 2); // no journal left behind
}

// The path is only ever a file name, never part of a statement.
TEST_P(PluDownloadTest, APathWithQuotesBlanksAndChineseWorks)
{
    addGoods("7", "鸡蛋", "6.8");
    ASSERT_TRUE(QDir(dir.path()).mkpath("电子 称's \"PLU\""));
    const QString odd = dir.filePath("电子 称's \"PLU\"/条码秤 '); drop table t_base_merchandise; --.db");
    PluScaleFile::make(odd);
    EXPECT_EQ(PluDownload::run(db(), Model, odd).written, 1);
    EXPECT_EQ(PluScaleFile::rows(odd), QStringList({"1|0000007|鸡蛋|6.8|1|0|00"}));
}

// A row that fails midway takes every row of the download with it: the file stays as it was.
TEST_P(PluDownloadTest, AFailureMidwayLeavesTheFileAsItWas)
{
    PluScaleFile::make(path, {"insert into t_base_merchandise(mplu_no,mcode,mname1,mprice) values(3,'0000001','旧','1')",
                              "create trigger refuse before insert on t_base_merchandise when new.mcode='0000003' "
                              "begin select raise(abort, 'refused'); end"});
    addGoods("1", "甲", "5");
    addGoods("2", "乙", "6");
    addGoods("3", "丙", "7");
    addGoods("4", "丁", "8");
    const QStringList before = PluScaleFile::rows(path);

    int progressed = 0;
    EXPECT_THROW(PluDownload::run(db(), Model, path, [&](int done, int) { progressed = done; }), DbError);
    EXPECT_EQ(progressed, 2);
    EXPECT_EQ(PluScaleFile::rows(path), before);
    EXPECT_EQ(before, QStringList({"3|0000001|旧|1|||"}));
    // The connection is gone: the file can be fixed and sent again.
    PluScaleFile::with(path, [](QSqlDatabase scale) { Sql::run(scale, "drop trigger refuse"); });
    EXPECT_EQ(PluDownload::run(db(), Model, path).written, 4);
    EXPECT_EQ(PluScaleFile::rows(path).first(), "3|0000001|甲|5|1|0|00");
}

} // namespace

INSTANTIATE_DB_TEST_SUITE(PluDownloadTest);
