#pragma once

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

class DataSet;

// One row of a report dataset: field texts by name, names compared without regard to case (the
// database folds them on one engine and not on the other).
class ReportRow
{
public:
    ReportRow() = default;
    ReportRow(std::initializer_list<std::pair<QString, QString>> fields);

    void set(const QString &field, const QString &text) { m_fields.insert(field.toLower(), text); }
    QString text(const QString &field) const { return m_fields.value(field.toLower()); }
    bool has(const QString &field) const { return m_fields.contains(field.toLower()); }
    bool isEmpty() const { return m_fields.isEmpty(); }

    // The current row of the dataset, each field in the dataset's one text form.
    static ReportRow current(const DataSet &rows);
    // Every row of the dataset, fetched whole; the current row is kept.
    static QList<ReportRow> all(DataSet &rows);

private:
    QHash<QString, QString> m_fields;
};

// What a report prints: the named variables, the header row (M), the line rows (D) and the
// partner row (C). Plain values, so a print is built and tested without windows or a database.
struct ReportData
{
    QMap<QString, QString> variables;
    ReportRow header;
    QList<ReportRow> lines;
    ReportRow partner;

    // A document of every kind's usual fields, for designing a template before any exists.
    static ReportData sample(int lineCount = 8);
};
