/*
 * Writes the first rows of a new database in a fixed order. That order is the product row
 * encrypted with the cipher key, the first operator, the category and department roots, the
 * numbered value lists, the report-design right and the company name when one is given. An empty
 * password hash throws DbError after the product row has been inserted.
 */
#include "BaseSeeds.h"

#include "common/db/DbError.h"
#include "common/db/ModuleRights.h"
#include "common/db/Sql.h"
#include "common/text/StringCipher.h"

#include <QStringList>

namespace BaseSeeds {

namespace {

void seedProduct(QSqlDatabase db, const QString &key)
{
    const QString about = ProductTitle + QStringLiteral("\n程序开发：Vantory 开发组");
    // Both the title and the about text are stored encrypted with the given key, and isKaiZhang
    // starts at 0.
    Sql::exec(db, QStringLiteral("insert into CorvaneSoft(SoftName,SoftMsg,isKaiZhang) values(?,?,0)"),
              {text::EncryptStr(ProductTitle, key), text::EncryptStr(about, key)});
}

void seedFirstOperator(QSqlDatabase db, const QString &passwordHash)
{
    // The check comes before the insert, so no operator row without a password is written.
    if (passwordHash.isEmpty())
        throw DbError(QStringLiteral("the first operator needs a password"));
    Sql::exec(db,
              QStringLiteral("insert into PerMsg(FNo,FName,JName,GongZuo,FStat,M_QuanXian,D_QuanXian,PassWord) "
                             "values(?,?,?,?,?,?,?,?)"),
              {AdminNo, AdminName, QStringLiteral("GLY"), QStringLiteral("系统操作员"), QStringLiteral("在职"),
               FullRights, FullRights, passwordHash});
}

void seedTreeRoots(QSqlDatabase db)
{
    const QString insertClass = QStringLiteral("insert into ClsMsg(FNo,ClsName,ClsType) values(?,?,?)");
    Sql::exec(db, insertClass, {QStringLiteral("01"), QStringLiteral("库存商品"), QStringLiteral("库存")});
    Sql::exec(db, insertClass, {QStringLiteral("02"), QStringLiteral("服务项目"), QStringLiteral("服务")});
    Sql::exec(db, QStringLiteral("insert into ClsygMsg(FNo,ClsName,ClsType) values(?,?,?)"),
              {QStringLiteral("01"), QStringLiteral("全部部门"), QString(QLatin1String(""))});
}

void seedValueLists(QSqlDatabase db)
{
    struct List
    {
        QString name;
        QStringList entries;
    };
    const QList<List> lists = {
        {QStringLiteral("单位"), {"个", "件", "箱", "包", "瓶", "千克"}},
        {QStringLiteral("收款方式"), {"现金", "银行卡"}},
        {QStringLiteral("入库类别"), {"其它入库", "赠品入库"}},
        {QStringLiteral("出库类别"), {"其它出库", "领用出库", "报损出库"}},
    };
    const QString insert = QStringLiteral("insert into DataDictionary(名称,编号,值) values(?,?,?)");
    for (const List &list : lists) {
        // Entry numbers are two digits and start at 01: the third unit entry, 箱, gets 03.
        for (int i = 0; i < list.entries.size(); ++i)
            Sql::exec(db, insert, {list.name, QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0')),
                                   list.entries[i]});
    }
}

void seedCompany(QSqlDatabase db, const QString &companyName)
{
    // Without a company name no setting row is written.
    if (companyName.isEmpty())
        return;
    Sql::exec(db, QStringLiteral("insert into DataDictionary(名称,编号,值) values(?,?,?)"),
              {QStringLiteral("系统设置"), QStringLiteral("XS_GongSiName"), companyName});
}

// Rights that no action of the main window carries, so the rights editor can grant them.
void seedModuleRights(QSqlDatabase db)
{
    Sql::exec(db, QStringLiteral("insert into ModuleMsg(模块名称,描述,系统名称) values(?,?,?)"),
              {ModuleRights::ReportDesign, QStringLiteral("编辑单据的打印模板"), QStringLiteral("进销存")});
}

} // namespace

void apply(QSqlDatabase db, const StoreSchema::SeedOptions &options)
{
    // An empty key in the options falls back to the library's default key.
    const QString key = options.cipherKey.isEmpty() ? QString::fromLatin1(text::DefaultCipherKey) : options.cipherKey;
    seedProduct(db, key);
    seedFirstOperator(db, options.adminPasswordHash);
    seedTreeRoots(db);
    seedValueLists(db);
    seedModuleRights(db);
    seedCompany(db, options.companyName);
}

} // namespace BaseSeeds
