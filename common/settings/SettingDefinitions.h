#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What a setting's control is. A list combo's items are read from the database when the settings
// window shows, so its stored item index means something only against that list.
enum class SettingKind { Edit, Combo, ListCombo };

// Which typed characters a control accepts (see TypedKeys.h).
enum class KeyFilter {
    None,
    NoTyping,            // chosen from a list or by a button, never typed
    DigitsOnly,          // digits; backspace is refused too
    Digits,              // digits and backspace
    DecimalNumber,       // digits, backspace and one "."
};

// One setting: a control of the settings window and its row in DataDictionary.
struct SettingDefinition
{
    QString name;        // the control's name and the row's 编号
    QString tab;
    SettingKind kind = SettingKind::Edit;
    QStringList items;   // a combo's items; their order is part of the stored format
    QString emptyMeans;  // what readers take when nothing is set; empty where nothing is fixed
    bool shared = false; // the till keeps the same row under the same name (same items, same order)
    KeyFilter keyFilter = KeyFilter::None;
    bool freeText = false; // a list combo that may show a text outside its list (the workstation number)

    bool isCombo() const { return kind != SettingKind::Edit; }
};

namespace SettingDefinitions {

// 名称 of the setting rows in DataDictionary.
inline const QString RowKind = QStringLiteral("系统设置");
// The workstation number: a list combo here, also kept in System.ini as PosID.
inline const QString Workstation = QStringLiteral("Edit8");
// This workstation's warehouse, looked up from PosMsg by the workstation number.
inline const QString WorkstationDepot = QStringLiteral("XS_DepotName");
// The default client of till sales, an index into the client names.
inline const QString DefaultClient = QStringLiteral("QT_MRKH");

// The tabs of the back office's settings window, in order; callers choose a tab by its index.
const QStringList &tabs();

// The back office's 80 settings in the window's creation order.
const QList<SettingDefinition> &backOffice();

// The settings only the till has; they have no control in the back office.
const QList<SettingDefinition> &tillOwn();
// Their names.
const QStringList &tillOnly();

// The back-office definition of a name, compared without regard to case; nullptr when unknown.
const SettingDefinition *find(const QString &name);

} // namespace SettingDefinitions
