#pragma once

#include <QDialog>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <memory>

class ConditionSection;
class DataSet;
class KeyedComboBox;
class OutputSection;
class QLineEdit;

// The report editor (FM_ReportSet): a report's title and catalogued table (the head row), its
// fixed and variable conditions and its output columns. All four lists are edited in batch; a
// head is written, with its module row, only when it is sent and passes its checks.
class TFM_ReportSet : public QDialog
{
    Q_OBJECT
public:
    explicit TFM_ReportSet(QSqlDatabase db, QWidget *parent = nullptr);
    ~TFM_ReportSet() override;

    // Loads a report before showing: its number as text ("0" or empty for a new one), the title
    // the report window shows, and the section that lists a new report.
    void load(const QString &guid, const QString &title, const QString &section);

    // The report's number once saved, 0 before.
    int number() const { return m_number; }
    bool isShowing() const { return m_open; }

    DataSet &head() const { return *m_head; }
    DataSet &fixedConditions() const { return *m_fixed; }
    DataSet &variableConditions() const { return *m_variable; }
    DataSet &outputs() const { return *m_outputs; }
    ConditionSection &fixedSection() const { return *m_fixedSection; }
    ConditionSection &variableSection() const { return *m_variableSection; }
    OutputSection &outputSection() const { return *m_outputSection; }

    // The title typed and the table chosen, as the user does.
    void enterTitle(const QString &title);
    void chooseTable(const QString &caption);

    // The head sent: checked, written and registered; false when refused (already said).
    bool sendHead();
    // 保存 of the window: every list with changes.
    bool saveAll();
    // 删除 of the window: the report and its rights go at once; the editor starts a new one.
    void deleteReport();
    // 关闭: everything sent, then closed; stays open when a row is refused.
    bool closeEditor();

    // Told after a report was saved or deleted (its number, "0" after a delete).
    std::function<void(const QString &guid)> definitionsChanged;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void reject() override;

private:
    void buildWindow();
    void setUpDataSets();
    void setUpHead();
    void setUpDetail(DataSet &rows, const QString &kind);
    void openAll();
    void openDetails();
    bool ensureHead();
    bool headReady();
    void showHead();
    void loadFields();
    QString tableCaption() const;
    void setCaption(const QString &prefix, const QString &title);

    QSqlDatabase m_db;
    std::unique_ptr<DataSet> m_head;
    std::unique_ptr<DataSet> m_fixed;
    std::unique_ptr<DataSet> m_variable;
    std::unique_ptr<DataSet> m_outputs;
    QLineEdit *m_title = nullptr;
    KeyedComboBox *m_table = nullptr;
    ConditionSection *m_fixedSection = nullptr;
    ConditionSection *m_variableSection = nullptr;
    OutputSection *m_outputSection = nullptr;
    QString m_section;
    int m_number = 0;
    bool m_open = false;
    bool m_showingHead = false;
};
