/*
 * Keeps each setting's current value in an Entry found by its lower-cased name, and moves values
 * between those entries and the DataDictionary rows of the settings kind. load reads all rows at
 * once and sends each through applyRow, which stores a combo's row as an item index and an edit's
 * row as text; it then puts in the workstation number from System.ini and looks up its warehouse,
 * while reload reapplies a single row. A list combo starts with its items unknown, so a loaded
 * index stays as stored until loadItemLists hands over the items through setItems. save writes the
 * rows in one transaction and changes System.ini only after the commit.
 */
#include "Settings.h"

#include "common/db/DataSet.h"
#include "common/db/Sql.h"
#include "common/db/SystemIni.h"
#include "common/db/TransactionGuard.h"

#include <QSqlQuery>
#include <QtDebug>
#include <exception>
#include <stdexcept>

namespace {

// A stored item index; anything but a whole number (the till keeps its workstation edit's text in
// the same row) reads as no choice rather than failing the whole load.
int storedIndex(const QString &stored)
{
    bool ok = false;
    // For example "3" and " 3 " give 3, while a workstation text such as "A1" gives -1, which
    // setComboIndex turns into no choice.
    const int index = stored.trimmed().toInt(&ok);
    return ok ? index : -1;
}

// Where a list combo's items come from. Ordered by id: the till stores and reads the same index,
// so the order must not change when a name is added or renamed.
QString listQuery(const QString &name)
{
    // Any other list combo gets an empty query, and loadItemLists then leaves its items unknown.
    if (name.compare(SettingDefinitions::Workstation, Qt::CaseInsensitive) == 0)
        return QStringLiteral("select FName from PosMsg order by id");
    if (name.compare(SettingDefinitions::DefaultClient, Qt::CaseInsensitive) == 0)
        return QStringLiteral("select FName from ClientMsg order by id");
    return {};
}

QStringList readColumn(QSqlDatabase db, const QString &sql)
{
    QSqlQuery query = Sql::exec(db, sql);
    QStringList values;
    // Trimmed because setText and setItems match texts by exact string, so surrounding spaces
    // would stop a stored choice from being found.
    while (query.next())
        values << DataSet::displayText(query.value(0), false).trimmed();
    return values;
}

} // namespace

Settings::Settings(const QList<SettingDefinition> &definitions)
    : m_definitions(definitions)
{
    // m_entries runs parallel to m_definitions, and m_byName maps each lower-cased name to that
    // shared position; for two names that differ only in case, the later one wins the lookup.
    m_entries.reserve(m_definitions.size());
    for (const SettingDefinition &definition : std::as_const(m_definitions)) {
        Entry entry;
        entry.items = definition.items;
        // Only a list combo starts without known items, so an index loaded before loadItemLists is
        // not checked against an empty list.
        entry.itemsKnown = definition.kind != SettingKind::ListCombo;
        m_byName.insert(definition.name.toLower(), int(m_entries.size()));
        m_entries.push_back(entry);
    }
}

int Settings::indexOf(const QString &name) const
{
    // Every public accessor goes through this lookup, so an unknown name throws instead of reading
    // a wrong entry.
    const auto it = m_byName.constFind(name.toLower());
    if (it == m_byName.constEnd())
        throw std::out_of_range("unknown setting " + name.toStdString());
    return *it;
}

const SettingDefinition &Settings::definition(const QString &name) const
{
    return m_definitions[indexOf(name)];
}

QString Settings::text(const QString &name) const
{
    const SettingDefinition &definition = this->definition(name);
    const Entry &e = entry(name);
    if (!definition.isCombo())
        return e.text;
    // While items are unknown, or the index is outside them, the combo shows nothing unless it is
    // free text; a list combo loaded with index 2 but no items yet shows an empty text.
    if (e.itemsKnown && e.index >= 0 && e.index < e.items.size())
        return e.items[e.index];
    return definition.freeText ? e.text : QString();
}

QString Settings::value(const QString &name) const
{
    const QString shown = text(name);
    return shown.isEmpty() ? definition(name).emptyMeans : shown;
}

int Settings::comboIndex(const QString &name) const
{
    return definition(name).isCombo() ? entry(name).index : -1;
}

QStringList Settings::items(const QString &name) const
{
    return entry(name).items;
}

void Settings::setText(const QString &name, const QString &text)
{
    const SettingDefinition &definition = this->definition(name);
    Entry &e = entry(name);
    if (!definition.isCombo()) {
        e.text = text;
        return;
    }
    // Only the first equal item is chosen. With items {"A","B"}, the text "B" gives index 1; the
    // text "C" gives -1 and is kept as text only for a free-text combo.
    e.index = e.itemsKnown ? int(e.items.indexOf(text)) : -1;
    e.text = definition.freeText && e.index < 0 ? text : QString();
}

void Settings::setComboIndex(const QString &name, int index)
{
    if (!definition(name).isCombo())
        return;
    Entry &e = entry(name);
    // When items are unknown, only a negative index is refused, so a stored 5 survives until
    // setItems can check it.
    const bool beyond = index < 0 || (e.itemsKnown && index >= e.items.size());
    e.index = beyond ? -1 : index;
    e.text.clear();
}

void Settings::setItems(const QString &name, const QStringList &items)
{
    const SettingDefinition &definition = this->definition(name);
    // The shown text is taken before the items are replaced, because it is what gets searched for
    // in the new list.
    const QString shown = text(name);
    Entry &e = entry(name);
    const bool wasKnown = e.itemsKnown;
    e.items = items;
    e.itemsKnown = true;
    // With a shown text, the choice follows it by text. Otherwise an index kept from before the
    // list was known stays if it fits: a stored 1 against three items chooses the second, and a
    // stored 5 chooses nothing.
    if (!shown.isEmpty()) {
        e.index = int(items.indexOf(shown));
        e.text = definition.freeText && e.index < 0 ? shown : QString();
    } else if (wasKnown || e.index >= items.size()) {
        e.index = -1;
    }
}

void Settings::applyRow(const SettingDefinition &definition, const QString &stored)
{
    if (definition.isCombo())
        setComboIndex(definition.name, storedIndex(stored));
    else
        setText(definition.name, stored);
}

void Settings::load(QSqlDatabase db, const SystemIni &ini)
{
    QHash<QString, QString> stored;
    QSqlQuery rows = Sql::exec(db, QStringLiteral("select 编号, 值 from DataDictionary where 名称=?"),
                               {SettingDefinitions::RowKind});
    while (rows.next()) {
        const QString key = rows.value(0).toString().toLower();
        // Only the first row the query returns for a name is kept, and later duplicates are
        // ignored.
        if (!stored.contains(key))
            stored.insert(key, rows.value(1).toString());
    }
    // Settings that have no row keep the values they already hold.
    for (const SettingDefinition &definition : std::as_const(m_definitions)) {
        const auto it = stored.constFind(definition.name.toLower());
        if (it != stored.constEnd())
            applyRow(definition, *it);
    }
    // A definition list without the workstation, such as the till's own list, skips System.ini and
    // the warehouse lookup.
    if (!has(SettingDefinitions::Workstation))
        return;
    // The workstation number in force is System.ini's, so the warehouse is looked up from it.
    setText(SettingDefinitions::Workstation, ini.posId());
    if (!has(SettingDefinitions::WorkstationDepot))
        return;
    QSqlQuery depot = Sql::exec(db, QStringLiteral("select FDepot from PosMsg where FName=?"),
                                {text(SettingDefinitions::Workstation)});
    // With no PosMsg row for that number, the warehouse keeps whatever value it loaded from its
    // own row.
    if (depot.next())
        setText(SettingDefinitions::WorkstationDepot, DataSet::displayText(depot.value(0), false));
}

void Settings::reload(QSqlDatabase db, const QString &name)
{
    const SettingDefinition &definition = this->definition(name);
    // Ordered by id so that among duplicate rows the earliest is used; with no row the setting is
    // left unchanged.
    QSqlQuery row = Sql::exec(db, QStringLiteral("select 值 from DataDictionary where 名称=? and lower(编号)=? order by id"),
                              {SettingDefinitions::RowKind, name.toLower()});
    if (row.next())
        applyRow(definition, row.value(0).toString());
}

void Settings::saveRow(QSqlDatabase db, const QString &name, const QString &stored) const
{
    // The update also rewrites 编号 in the definition's own spelling, and it touches every row that
    // matches regardless of case.
    const int updated = Sql::execAffected(
        db, QStringLiteral("update DataDictionary set 编号=?, 值=? where 名称=? and lower(编号)=?"),
        {name, stored, SettingDefinitions::RowKind, name.toLower()});
    // Zero affected rows means the setting has never been stored, so a new row is inserted.
    if (updated == 0)
        Sql::exec(db, QStringLiteral("insert into DataDictionary(名称,编号,值) values(?,?,?)"),
                  {SettingDefinitions::RowKind, name, stored});
}

Settings::SaveResult Settings::save(QSqlDatabase db, SystemIni &ini, const std::function<void(QSqlDatabase)> &alsoWrite) const
{
    try {
        TransactionGuard transaction(db);
        for (const SettingDefinition &definition : std::as_const(m_definitions)) {
            if (!definition.isCombo())
                saveRow(db, definition.name, text(definition.name));
            else if (const int index = comboIndex(definition.name); index >= 0)
                saveRow(db, definition.name, QString::number(index));
        }
        if (alsoWrite)
            alsoWrite(db);
        transaction.commit();
    } catch (const std::exception &e) {
        qWarning("The settings were not saved: %s", e.what());
        return SaveResult::Failed;
    }
    if (!has(SettingDefinitions::Workstation))
        return SaveResult::Saved;
    // Written only after the rows are committed, so a failed save leaves System.ini as it was.
    SystemIni written = ini;
    written.setPosId(text(SettingDefinitions::Workstation));
    // If the file cannot be written, `ini` keeps its old PosID while the committed rows stay.
    if (!written.save())
        return SaveResult::SavedWithoutIni;
    ini = written;
    return SaveResult::Saved;
}

void Settings::loadItemLists(QSqlDatabase db)
{
    for (const SettingDefinition &definition : std::as_const(m_definitions)) {
        const QString sql = listQuery(definition.name);
        // Only list combos that have a query get their items; the others keep their fixed or
        // unknown items.
        if (definition.kind == SettingKind::ListCombo && !sql.isEmpty())
            setItems(definition.name, readColumn(db, sql));
    }
}
