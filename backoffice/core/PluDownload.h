#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <functional>

// Sends the weighed goods to the bar-code label scale: they are written into the PLU table of the
// scale's database file, which the scale's own communication software passes on to the scale.
// The file is an SQLite database here; the scale's computer converts it for that software.
namespace PluDownload {

inline const QString LabelScale = QStringLiteral("大华TM-A条码秤");
inline const QString NoModelMessage = QStringLiteral("请正确设置电子称型号！");
inline const QString NoPathMessage = QStringLiteral("请正确设置“PLU存储数据库”！");
inline const QString ConnectFailedMessage = QStringLiteral(
    "“PLU存储数据库”连接失败，失败原因有可能如下：\n1.路径设置错误\n2.本计算机不是与条码秤通讯的计算机");
inline const QString StoreFileMessage = QStringLiteral("本系统的数据库不能用作“PLU存储数据库”！");
inline const QString NotScaleFileMessage =
    QStringLiteral("该文件不是条码秤的PLU数据库（其中没有商品表 t_base_merchandise）！");
inline const QString NewFileFailedMessage = QStringLiteral("“PLU存储数据库”新建失败！");

// The scale's key of a goods code: left-padded with "0" to 7 characters; a longer code stays whole.
QString pluCode(const QString &goodsCode);

struct Goods
{
    QString code;  // the goods code as the store keeps it
    QString name;
    QString price; // the retail price as text
};

// The weighed goods of the store, in the order of their entry.
QList<Goods> weighedGoods(QSqlDatabase store);

// Called after each goods item written: (written so far, how many in all).
using Progress = std::function<void(int done, int total)>;

struct Outcome
{
    QString message; // what to tell the user; empty when there is nothing to say
    int written = 0;
};

// Why the file at `path` cannot take the PLU table; empty when it is the scale's database: an
// existing SQLite file that holds the table t_base_merchandise and is no store of this system,
// the store of `store` least of all. Nothing is written to the file.
QString fileRefusal(QSqlDatabase store, const QString &path);

// What "+" does with the file the user chose or named: a file that exists is taken when it is the
// scale's database; a name of no file yet becomes a new scale database holding an empty PLU table.
// Why it was not taken; empty when it was.
QString takeChosenFile(QSqlDatabase store, const QString &path);

// The whole download: checks the model and the file, then writes every weighed goods item in one
// transaction of the scale file, so a failure midway leaves the file as it was (and is thrown on
// as DbError). Another scale model than the label scale needs no download and does nothing.
Outcome run(QSqlDatabase store, const QString &model, const QString &path, const Progress &progress = {});

} // namespace PluDownload
