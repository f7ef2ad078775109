#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Where the main window shows its actions: the main menu and the section pages. Entries name
// actions by their object names; an action that is not registered (its window is not part of
// the program yet) is left out, and so is a menu left without entries.
namespace MainLayout {

inline const QString Separator = QStringLiteral("-");

// Entries that are not actions and test no right.
inline const QString OpenAccounts = QStringLiteral("启用帐套...");
inline const QString OpeningData = QStringLiteral("期初数据录入");
inline const QString OperatorPassword = QStringLiteral("操作员密码");
inline const QString Quit = QStringLiteral("退出系统");
inline const QString Manual = QStringLiteral("操作手册");
inline const QString About = QStringLiteral("关    于");
inline const QString Navigation = QStringLiteral("业务导航");

struct Menu
{
    QString title;
    QStringList entries; // action names, plain entry captions or Separator
};

struct Section
{
    QString button;      // object name of the section button
    QString caption;
    QString page;        // name of the page of Book, empty for the exit button
    QString panel;       // the page's panel
    QStringList buttons; // action names, or OperatorPassword for the plain button
    QString reportList;  // object name of the page's report list, if any
    QString reportSource;
    bool needsOpenAccounts = false;
};

const QList<Menu> &menus();
// A menu entry that opens a submenu of actions.
QStringList submenu(const QString &entry);
const QList<Section> &sections();
// What a section page's button of an action reads: the action's caption, unless the page shows a
// shorter one (仓库管理's "进销存变动表" for 商品进销存变动表).
QString pageButtonCaption(const QString &entry, const QString &actionCaption);

// Menus and menu entries usable only once the accounts are opened, or only before.
const QStringList &menusNeedingOpenAccounts();
const QStringList &entriesBeforeOpening();

} // namespace MainLayout
