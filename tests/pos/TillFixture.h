/*
 * Test base for a till workstation. After DbTest's setup it writes the System.ini so that it leads
 * to the test database as workstation PosId, and adds warehouse Warehouse with that workstation's
 * row tied to it. Helpers add cashiers, goods with stock in that warehouse, and read one counted
 * value.
 */
#pragma once

#include "common/db/Sql.h"
#include "common/db/SystemIni.h"
#include "common/settings/Settings.h"
#include "common/text/PasswordHash.h"
#include "common/text/StringCipher.h"
#include "pos/core/TillSession.h"
#include "pos/core/TillSettings.h"
#include "tests/support/TestDatabase.h"

// A till workstation on the test database: System.ini leading to it (as the setup tool writes
// it, workstation 101), its warehouse and cashiers.
class TillTest : public DbTest
{
protected:
    static inline const QString PosId = QStringLiteral("101");
    static inline const QString Warehouse = QStringLiteral("01");

    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        // The connection text is stored encrypted with the ini's own cipher key, then the
        // workstation number is set and saved.
        writeSystemIni(database().parts().toText());
        Sql::exec(db(), "insert into DepotMsg(FNo, FName) values (?, '总仓')", {Warehouse});
        Sql::exec(db(), "insert into PosMsg(FName, FDepot) values (?, ?)", {PosId, Warehouse});
    }

    void writeSystemIni(const QString &plainConnection, const QString &posId = PosId)
    {
        SystemIni ini(database().programDir());
        ASSERT_TRUE(ini.load());
        ini.setConStr(text::EncryptStr(plainConnection, ini.cipherKey()));
        ini.setPosId(posId);
        ASSERT_TRUE(ini.save());
    }

    void addStaff(const QString &no, const QString &name, const QString &password,
                  const QString &rights = QStringLiteral("'前台:前台登陆'"),
                  const QString &role = QStringLiteral("系统操作员"))
    {
        // The password is stored hashed. By default the rights grant only the till login.
        Sql::exec(db(), "insert into PerMsg(FNo,FName,JName,GongZuo,PassWord,M_QuanXian,D_QuanXian) values(?,?,'X',?,?,?,?)",
                  {no, name, role, text::hashPassword(password), rights, "完全权限"});
    }

    void addGoods(const QString &code, const QString &category, const QString &cost, const QString &stock)
    {
        Sql::exec(db(), "insert into Goods(FIncode, FName, FjName, FLeiBie, FJQJ) values (?, ?, 'X', ?, ?)",
                  {code, QStringLiteral("商品") + code, category, cost});
        // Stock is always recorded in the fixture's one warehouse.
        Sql::exec(db(), "insert into NowDepot(Fincode, DepotNo, FSL) values (?, ?, ?)", {code, Warehouse, stock});
    }

    int count(const QString &sql, const QVariantList &params = {})
    {
        // A null or non-numeric result gives 0 through QVariant::toInt.
        return Sql::scalar(db(), sql, params).toInt();
    }

    TillSession session;
    // Built from TillSettings's definitions, separate from any main window's settings.
    Settings settings{TillSettings::definitions()};
};
