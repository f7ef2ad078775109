#pragma once

#include "common/devices/PortNames.h"

#include <QDialog>
#include <QHash>
#include <functional>
#include <memory>
#include <optional>

class DataGrid;
class DataSet;
class GridModel;
class QComboBox;
class QLineEdit;
class QTabWidget;
class ReportOutput;
class Settings;
class TFM_Data;

// The till's shift finder: the bills and the goods sold in the current shift, shown modally in
// one of five roles. Two roles also pick a bill: a suspended bill to resume in the open checkout,
// or a settled bill whose receipt is printed again. The window keeps its tabs, status and
// conditions between showings; every showing reads the lists again.
class TFM_JXCFind : public QDialog
{
    Q_OBJECT
public:
    enum class Role { SalesList, Payments, SuspendedBills, SalesSummary, Reprint };


    TFM_JXCFind(TFM_Data &data, Settings &settings, QString programDir, QWidget *parent = nullptr);
    ~TFM_JXCFind() override;

    // The role's caption, tabs and status preset, for the next showing.
    void setRole(Role role);
    Role role() const { return m_role; }

    // Prints the receipt of the bill current in the data module again; what kept it from its
    // printer comes back. Unset, the reprint says the printer is not there.
    std::function<std::optional<QString>(const PortNames &ports)> printReceipt;
    // Where template prints go; nullptr: the system's printers and preview.
    std::function<ReportOutput *()> reportOutput;

    // The actions of the buttons and keys.
    void listQuery();
    void summaryQuery();
    // Enter or a double click on a bill: resumed in the open checkout when it asked for one.
    void pickBill();
    // "确定(F2)": the chosen settled bill's receipt again, when the window reprints.
    void reprint();
    void printSummary();
    void printSettings();

    DataSet &headers() const { return *m_headers; }
    DataSet &lines() const { return *m_lines; }
    DataSet &summary() const { return *m_summary; }

    template <typename T = QWidget>
    T *control(const QString &objectName) const { return qobject_cast<T *>(m_controls.value(objectName)); }

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    template <typename T>
    T *add(T *widget, const QString &objectName)
    {
        widget->setObjectName(objectName);
        m_controls.insert(objectName, widget);
        return widget;
    }
    QWidget *buildListTab();
    QWidget *buildSummaryTab();
    void showTenderColumns();
    void queryCurrentTab();
    bool onListTab() const;
    QString condition(const char *box) const;
    PortNames portNames() const;
    bool stillSuspended(const QString &billNo) const;

    TFM_Data &m_data;
    Settings &m_settings;
    QString m_programDir;
    Role m_role = Role::Payments;
    std::unique_ptr<DataSet> m_headers;
    std::unique_ptr<DataSet> m_lines;
    std::unique_ptr<DataSet> m_summary;
    GridModel *m_headerModel = nullptr;
    QTabWidget *m_tabs = nullptr;
    QComboBox *m_status = nullptr;
    DataGrid *m_headerGrid = nullptr;
    QHash<QString, QWidget *> m_controls;
};
