#pragma once

#include <QList>
#include <QString>

// Where each setting sits in the settings window: tabs in order, their groups, and the label
// beside each control. The controls themselves (kind, items, key filter) are the settings'
// definitions; this is only their placement.
namespace SettingsWindowLayout {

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

const QList<Tab> &tabs();

} // namespace SettingsWindowLayout
