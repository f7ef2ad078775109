#pragma once

#include "ReportCatalogue.h"

#include <QGroupBox>
#include <QStringList>
#include <functional>

class DataGrid;
class DataSet;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QHBoxLayout;
class QLineEdit;
class QVBoxLayout;
class QWidget;

// One detail section of the report editor: a read-only grid of its rows, an edit row below it
// that edits the grid's current row, and the buttons 添加, "+", 删除 and 保存. Its rows are
// kept in batch: 保存 sends them.
class DefinitionSection : public QGroupBox
{
    Q_OBJECT
public:
    // `prefix` names the section's controls: prefix + "_Add", "_Plus", "_Delete", "_Save", ...
    DefinitionSection(const QString &title, const QString &prefix, DataSet &rows, QWidget *parent = nullptr);

    DataSet &rows() const { return m_rows; }
    DataGrid *grid() const { return m_grid; }

    // The columns of the report's table, for the section's field combo.
    virtual void setFields(const ReportCatalogue::FieldList &fields) = 0;

    // Run before a row is added; false stops the add (the window has said why).
    std::function<bool()> beforeAdd;

    bool add();
    void removeRow();
    void send();

protected:
    QVBoxLayout *editArea() const { return m_editArea; }
    QComboBox *combo(const QString &name, bool editable, const QStringList &items = {});
    // Shows the current row in the edit row; nothing is written back while it does.
    void showCurrentRow();
    virtual void showRow() = 0;
    // A control's value into the current row; nothing when there is none or the row is being shown.
    void write(const QString &field, const QVariant &value);
    // Editable combos take any text; others show the item or nothing.
    static void setComboText(QComboBox *combo, const QString &text);
    bool showing() const { return m_showing; }

    QString m_prefix;

private:
    void addButtons(QHBoxLayout *row);

    DataSet &m_rows;
    DataGrid *m_grid = nullptr;
    QVBoxLayout *m_editArea = nullptr;
    bool m_showing = false;
};

// 固定条件 and 可变条件: field, comparison, value and joining word; the fixed one has the date
// panel for a range.
class ConditionSection : public DefinitionSection
{
    Q_OBJECT
public:
    ConditionSection(const QString &title, const QString &prefix, DataSet &rows, bool fixed, QWidget *parent = nullptr);

    void setFields(const ReportCatalogue::FieldList &fields) override;
    // As when the user picks the field in the edit row.
    void chooseField(const QString &field);
    QWidget *datePanel() const { return m_datePanel; }

protected:
    void showRow() override;

private:
    QString typeOf(const QString &field) const;
    void offerChoices(const QString &field);
    void showDatePanel();
    void writeRange();

    ReportCatalogue::FieldList m_fields;
    QComboBox *m_field;
    QComboBox *m_oper;
    QComboBox *m_value;
    QComboBox *m_logic;
    QWidget *m_datePanel = nullptr;
    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
};

// 显示设置: the columns the report shows.
class OutputSection : public DefinitionSection
{
    Q_OBJECT
public:
    OutputSection(DataSet &rows, QWidget *parent = nullptr);

    void setFields(const ReportCatalogue::FieldList &fields) override;

protected:
    void showRow() override;

private:
    QComboBox *m_field;
    QLineEdit *m_caption;
    QComboBox *m_oper;
    QComboBox *m_order;
    QComboBox *m_sum;
    QCheckBox *m_shown;
};
