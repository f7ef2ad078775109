#pragma once

#include <QDialog>
#include <QSqlDatabase>
#include <QStringList>
#include <functional>

class DataSet;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;

// Edits the print settings of one document kind: printers, preview or direct print, copies,
// the head line and the page header and footer, and for till prints the raw port output.
// A kind without a row gets one on its first save.
class TFM_PrintSet : public QDialog
{
    Q_OBJECT
public:
    explicit TFM_PrintSet(QSqlDatabase db, QWidget *parent = nullptr);
    ~TFM_PrintSet() override;

    // Loads the row of the document kind and sets the caption; the caller then runs exec().
    // The POS group shows only for the till receipt's settings. Throws DbError.
    void openFor(const QString &printModName, bool showPosGroup);
    QString printModName() const { return m_printModName; }

    // The installed printers; tests replace it so that no print system is asked.
    std::function<QStringList()> installedPrinters;

    // "保  存": writes the row when something was changed, then confirms.
    void save();
    // "取  消" and Esc: drop the changes and close.
    void reject() override;

private:
    void buildPrintTab(QWidget *page);
    void buildFormatTab(QWidget *page);
    QGroupBox *buildPosGroup();
    QComboBox *addCombo(const char *name, const QStringList &items = {});
    void trackEdits();
    void fillPrinterCombos();
    void showRow();
    void writeRow();

    DataSet *m_rows;
    QString m_printModName;
    bool m_loading = false;
    bool m_edited = false;

    QTabWidget *m_tabs = nullptr;
    QComboBox *m_printer = nullptr;
    QComboBox *m_printer2 = nullptr;
    QComboBox *m_mode = nullptr;
    QLineEdit *m_copies = nullptr;
    QLineEdit *m_title = nullptr;
    QPlainTextEdit *m_header = nullptr;
    QPlainTextEdit *m_footer = nullptr;
    QGroupBox *m_posGroup = nullptr;
    QComboBox *m_posPrint = nullptr;
    QComboBox *m_posPort = nullptr;
};
