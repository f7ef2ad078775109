/*
 * Tests markInUse and claimDocument against a database. Marking sets a row's isFlag to 1 by its
 * key and never clears it. Table or column names that are not plain identifiers throw DbError
 * before anything changes. Only the first claim of a document that exists returns true.
 */
#include "common/db/DbError.h"
#include "common/db/Sql.h"
#include "common/posting/DocumentClaim.h"
#include "common/posting/InUseMarks.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

class MarksAndClaimsTest : public DbTest
{
protected:
    void addWarehouse(const QString &number, int flag)
    {
        Sql::exec(db(), QStringLiteral("insert into DepotMsg(FNo,FName,isFlag) values(?,?,?)"), {number, number, flag});
    }
    QStringList warehouseMarks()
    {
        QSqlQuery q = Sql::exec(db(), QStringLiteral("select FNo, isFlag from DepotMsg order by FNo"));
        QStringList marks;
        while (q.next())
            marks << q.value(0).toString() + u'=' + q.value(1).toString();
        return marks;
    }
};

TEST_P(MarksAndClaimsTest, MarkInUseSetsTheMarkOfThatRowAndNeverTakesItBack)
{
    addWarehouse("01", 0);
    addWarehouse("02", 1);
    addWarehouse("03", 0);
    markInUse(db(), "DepotMsg", "FNo", "01");
    markInUse(db(), "DepotMsg", "FNo", "02");
    // The key is bound as a value, so it matches no row and 03 keeps its 0.
    markInUse(db(), "DepotMsg", "FNo", "03' or '1'='1");
    EXPECT_EQ(warehouseMarks(), (QStringList{"01=1", "02=1", "03=0"}));
}

TEST_P(MarksAndClaimsTest, MarkInUseRefusesNamesThatAreNoPlainIdentifiers)
{
    addWarehouse("01", 0);
    EXPECT_THROW(markInUse(db(), "DepotMsg set isFlag=1;--", "FNo", "01"), DbError);
    EXPECT_THROW(markInUse(db(), "DepotMsg", "FNo=FNo or 1=1 --", "01"), DbError);
    EXPECT_EQ(warehouseMarks(), QStringList{"01=0"});
}

TEST_P(MarksAndClaimsTest, OnlyTheFirstClaimOfADocumentSucceeds)
{
    Sql::exec(db(), QStringLiteral("insert into CG_GoDepot_M(DH) values('CG-1-20240300001')"));
    EXPECT_TRUE(claimDocument(db(), "CG_GoDepot_M", "CG-1-20240300001"));
    EXPECT_FALSE(claimDocument(db(), "CG_GoDepot_M", "CG-1-20240300001")) << "already audited";
    EXPECT_FALSE(claimDocument(db(), "CG_GoDepot_M", "CG-1-20240300002")) << "no such document";
    // The table name is checked rather than pasted, so this text throws DbError.
    EXPECT_THROW(claimDocument(db(), "CG_GoDepot_M where 1=1 or DH", "x"), DbError);
}

INSTANTIATE_DB_TEST_SUITE(MarksAndClaimsTest);
