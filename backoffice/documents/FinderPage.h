#pragma once

#include "FinderQuery.h"

#include <QHash>
#include <QWidget>

class DataGrid;
class DataSet;
class FinderHeaderLook;
class QComboBox;
class QDateEdit;
class QPushButton;
class Settings;
class TFM_Data;

// One page of the finder: the date range, the audit state and the page's condition combos, the
// buttons "查  询" and "关  闭", the read-only header list and the lines of its current header.
class FinderPage : public QWidget
{
    Q_OBJECT
public:
    FinderPage(DocPage page, TFM_Data &data, QWidget *parent = nullptr);

    DocPage page() const { return m_page; }
    DataSet &header() const { return *m_header; }
    DataSet &lines() const { return *m_lines; }
    DataGrid *headerList() const { return m_headerList; }
    DataGrid *lineList() const { return m_lineList; }
    FinderHeaderLook *headerLook() const { return m_look; }
    QComboBox *combo(FinderCondition condition) const { return m_combos.value(int(condition)); }

    // As the finder shows: both dates today, the look-up names, every combo filled and at
    // "全部", the audit state "全部". The sales list lays out its tender columns by the settings.
    void fillLists(const QDate &today, const Settings &settings);
    // "查  询": the page's headers for what the controls hold, the caption telling the kind.
    void search(const QString &caption);
    FinderConditions conditions(const QString &caption) const;

    // The numbers listed, in list order, and the current one (empty when the list is empty).
    QStringList numbers() const;
    QString currentNumber() const;

signals:
    void searchRequested();
    void closeRequested();
    // A double click on a header list that holds rows.
    void chosen();

private:
    QWidget *buildConditions();
    void addCombo(FinderCondition condition, const QString &caption);
    void fillCombo(FinderCondition condition);
    void fillLookUps();
    void layTenderColumns(const Settings &settings);

    DocPage m_page;
    TFM_Data &m_data;
    DataSet *m_header;
    DataSet *m_lines;
    DataGrid *m_headerList = nullptr;
    DataGrid *m_lineList = nullptr;
    FinderHeaderLook *m_look = nullptr;
    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
    QComboBox *m_audit = nullptr;
    QWidget *m_conditionBox = nullptr;
    QHash<int, QComboBox *> m_combos;
};
