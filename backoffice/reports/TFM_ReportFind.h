#pragma once

#include "ReportQueryRuntime.h"

#include <QDate>
#include <QDialog>
#include <QSqlDatabase>
#include <functional>

class DataGrid;
class DataSet;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QListWidget;
class QStackedWidget;

// The run-time conditions of a running report: one editor page per type of its variable
// conditions (date, number, text, logical), a summary line per field saved, and the report
// refreshed with them on 确  定.
class TFM_ReportFind : public QDialog
{
    Q_OBJECT
public:
    explicit TFM_ReportFind(QSqlDatabase db, QWidget *parent = nullptr);

    // Shows the window, modal to the report, for a report; saved conditions go into `pending`. Without a
    // catalogue (a report that shows nothing) no condition can be saved.
    void showFor(const QString &guid, const QString &title, const ReportCatalogue *catalogue, RuntimeConditions &pending);
    // Loads the report's variable conditions; showFor does it before it shows the window.
    void load(const QString &guid, const QString &title, const ReportCatalogue *catalogue, RuntimeConditions &pending);

    // Chooses a condition of the list, as a click on it does.
    void chooseCondition(int row);
    // "保  存" of the page shown.
    void saveCondition();
    // The date page's presets (今天, 昨天, 本周, 本月, 默认).
    void choosePreset(ReportRuntime::DatePreset preset);
    void confirm();
    void resetConditions();
    void clearSummary();

    std::function<void()> refreshReport;
    std::function<QDate()> today = [] { return QDate::currentDate(); };

    DataSet &conditions() const { return *m_conditions; }
    QListWidget *summaryList() const { return m_summary; }
    QStackedWidget *pages() const { return m_pages; }

private:
    QWidget *buildDatePage();
    template <class ValueEdit>
    QWidget *buildValuePage(const QString &name, const QStringList &operators, QLineEdit *&field, QComboBox *&oper,
                            ValueEdit *&value);
    void showSummary();
    std::optional<RuntimeCondition> conditionOfPage(const QString &field) const;

    DataSet *m_conditions;
    DataGrid *m_list;
    QLineEdit *m_titleEdit;
    QStackedWidget *m_pages;
    QDateEdit *m_from;
    QDateEdit *m_to;
    QLineEdit *m_numberField;
    QComboBox *m_numberOper;
    QLineEdit *m_numberValue;
    QLineEdit *m_textField;
    QComboBox *m_textOper;
    QLineEdit *m_textValue;
    QLineEdit *m_logicalField;
    QComboBox *m_logicalOper;
    QComboBox *m_logicalValue;
    QListWidget *m_summary;
    const ReportCatalogue *m_catalogue = nullptr;
    RuntimeConditions *m_pending = nullptr;
};
