#pragma once

#include "SettingDefinitions.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

class SystemIni;

// The program's settings as the settings window's controls hold them: every window reads a
// setting here at the moment of use. Loaded from the DataDictionary rows of kind "系统设置"
// (one per control, found by 编号 without regard to case) and saved back into them.
//
// An edit holds a text. A combo holds an item index (-1 for no choice) into its items; a list
// combo's items come from the database (loadItemLists()), and an index loaded before they are
// known is kept as it was stored until they arrive. Names are compared without regard to case;
// an unknown name is a programming error and throws std::out_of_range.
class Settings
{
public:
    explicit Settings(const QList<SettingDefinition> &definitions = SettingDefinitions::backOffice());

    const QList<SettingDefinition> &definitions() const { return m_definitions; }
    const SettingDefinition &definition(const QString &name) const;

    // What the control shows: an edit's text, a combo's chosen item (or the workstation number
    // when it is not in its list), empty when nothing is chosen.
    QString text(const QString &name) const;
    // The text, or what an empty setting means where that is fixed.
    QString value(const QString &name) const;
    int comboIndex(const QString &name) const;
    QStringList items(const QString &name) const;

    // An edit takes the text; a combo chooses the first item with the text, or nothing.
    void setText(const QString &name, const QString &text);
    // An index beyond the known items chooses nothing.
    void setComboIndex(const QString &name, int index);
    // New items of a list combo. The shown text stays chosen when the list has it; an index
    // loaded before the list was known is applied to it; otherwise nothing is chosen.
    void setItems(const QString &name, const QStringList &items);

    // Every setting that has a row takes its value; the others keep theirs. The workstation number
    // is System.ini's PosID, and the workstation's warehouse is looked up from it. Database errors
    // are thrown (DbError).
    void load(QSqlDatabase db, const SystemIni &ini);
    // One setting as it is stored now, which another workstation or program may have saved since
    // the load; kept as it is when it has no row. A list combo reads its index against the items
    // it holds, so its list is loaded first. Database errors are thrown (DbError).
    void reload(QSqlDatabase db, const QString &name);
    // Writes every edit and every combo with a choice in one transaction, updating rows in place,
    // then System.ini's PosID. A failed write of the rows leaves the database and System.ini
    // unchanged; System.ini is written only once the rows are committed, and a failure to write
    // it then does not undo them.
    // `alsoWrite` writes a window's rows of its own in the same transaction.
    enum class SaveResult { Failed, Saved, SavedWithoutIni };
    SaveResult save(QSqlDatabase db, SystemIni &ini, const std::function<void(QSqlDatabase)> &alsoWrite = {}) const;
    // The workstation numbers (PosMsg) and client names (ClientMsg) in the order of their ids,
    // the order the till reads the same stored index against.
    void loadItemLists(QSqlDatabase db);

private:
    struct Entry
    {
        QString text;      // an edit's text; a free-text combo's text when nothing is chosen
        int index = -1;
        QStringList items;
        bool itemsKnown = true;
    };

    int indexOf(const QString &name) const;
    Entry &entry(const QString &name) { return m_entries[indexOf(name)]; }
    const Entry &entry(const QString &name) const { return m_entries[indexOf(name)]; }
    bool has(const QString &name) const { return m_byName.contains(name.toLower()); }

    void applyRow(const SettingDefinition &definition, const QString &stored);
    void saveRow(QSqlDatabase db, const QString &name, const QString &stored) const;

    QList<SettingDefinition> m_definitions;
    QVector<Entry> m_entries;
    QHash<QString, int> m_byName; // lower-case name -> position
};
