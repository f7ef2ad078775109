/*
 * Seeds a test database with one set of master rows and hands out DocumentEntry objects bound to
 * it, so document tests can start from a known store. SetUp runs the base database setup first and
 * stops if the suite is skipped; only then are the rows inserted. entryFor builds an entry for a
 * page kind, sets its return flag and resets it; fillHeader then starts a new document and fills
 * every required header field with a seeded code. line packs goods, quantity (FSL) and price (FDJ)
 * into a LineInput, and count and text read one scalar back for checks. Prompts the code raises
 * land in prompt.
 */
#pragma once

#include "backoffice/documents/DocumentEntry.h"
#include "common/db/DataSet.h"
#include "common/db/Sql.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/TestDatabase.h"

#include <memory>

// A store with what documents need: a warehouse, a provider, a client, goods, staff; and the
// workstation 101 in period 201008 entering documents as 张三.
class DocumentTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skipped suite has no usable database, so nothing may be inserted.
        if (IsSkipped())
            return;
        Sql::exec(db(), "insert into DepotMsg(FNo,FName) values('01','总仓'),('02','分仓')");
        Sql::exec(db(), "insert into ClientMsg(FNo,FName,JName,dwType,isQT) values('P1','供货商甲','P1','供应商',0),"
                        "('C1','客户乙','C1','客户',0)");
        Sql::exec(db(), "insert into Goods(FIncode,FName,FjName,FLeiBie,FGuGe,FUnit,FJQJ,FLSJ) values"
                        "('G1','可乐','KL','0101','330ml','瓶',2,3.5),('G2','薯片','SP','0102','100g','袋',4,6)");
        Sql::exec(db(), "insert into PerMsg(FNo,FName,JName) values('01','李四','LS')");
    }

    static DocumentContext context() { return {QStringLiteral("201008"), QStringLiteral("张三"), QStringLiteral("101")}; }

    std::unique_ptr<DocumentEntry> entryFor(DocPage page, bool isReturn = false)
    {
        // The static context function is passed, not its value, so the entry reads period 201008,
        // operator 张三 and workstation 101 from it.
        auto entry = std::make_unique<DocumentEntry>(db(), documentKind(page), &DocumentTest::context);
        entry->setReturn(isReturn);
        entry->reset();
        return entry;
    }

    // A new document with every required header field filled.
    static void fillHeader(DocumentEntry &entry)
    {
        entry.startNew();
        DataSet &h = entry.header();
        for (const RequiredField &f : entry.kind().required)
            h.setValue(f.column, f.column == QLatin1String("FProvider") ? "P1" : f.column == QLatin1String("FClientNO") ? "C1" : "01");
    }

    static LineInput line(const QString &goods, const QString &quantity, const QString &price)
    {
        return {goods, {{QStringLiteral("FSL"), quantity}, {QStringLiteral("FDJ"), price}}};
    }

    // A null or empty result reads as 0 here and as an empty string in text.
    int count(const QString &sql, const QVariantList &params = {}) const { return Sql::scalar(db(), sql, params).toInt(); }
    QString text(const QString &sql, const QVariantList &params = {}) const { return Sql::scalar(db(), sql, params).toString(); }

    RecordingPrompt prompt;
};
