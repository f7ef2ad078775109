#pragma once

#include <QList>
#include <QString>

// Where each setting sits in a settings window: tabs in order, their groups, and the label
// beside each control. The controls themselves (kind, items) are the settings' definitions;
// this is only their placement. Both programs' windows are laid out this way; a setting has one
// label wherever it is shown, and the groups both windows show alike are written once here.
namespace SettingsLayout {

struct Row
{
    QString name;  // the setting, and the control's objectName
    QString label;
    bool hidden = false;
};

struct Group
{
    enum class Place {
        Box,         // a group box; a plain one where the caption is empty
        HiddenBox,   // a group box the user never sees; its settings are stored only
        BookPage,    // a page of the tab's notebook "Book"; the caption is the page's name
    };
    QString caption;
    Place place = Place::Box;
    QList<Row> rows;
};

struct Tab
{
    QString title;
    QList<Group> groups;
};

// Captions the windows act on.
inline const QString BarcodeRulesCaption = QStringLiteral("称重商品条码规则");
inline const QString PluPage = QStringLiteral("TM");
inline const QString SerialPage = QStringLiteral("JZ");

// The label of a setting; empty for a name no window shows.
QString label(const QString &name);
// The rows of the named settings, in that order, each with its label.
QList<Row> rows(const QStringList &names);

// The tender pairs (shown or not, and the name shown) under a prefix: SK_ for the till's
// tenders, SFK_ for the back office's stored-only ones, which have no stored-value card.
QList<Row> tenderRows(const QString &prefix, bool withStoredValueCard);

// 电子称: the model, its notebook of the PLU file and the serial port, the weighed bar codes.
Tab scaleTab();

// 会员卡储值/积分/折扣: the groups after "会员卡设置", which both windows lay out alike.
QList<Group> discountRechargePointsGroups();

// 外设: the cash drawer, and the pole display with its model where the window keeps one.
Group cashDrawerGroup();
Group poleDisplayGroup(bool withModel);

// 前台: the colours of the payment window and the tenders it offers.
Group paymentWindowGroup();
Group tendersGroup();

} // namespace SettingsLayout
