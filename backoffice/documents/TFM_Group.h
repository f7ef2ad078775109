#pragma once

#include <QDialog>
#include <QString>

class DataGrid;
class DataSet;
class GridModel;
class QStackedWidget;
class TFM_Data;

// The components of one goods combination, read only: code, name, model, unit, quantity, origin
// and shelf of each component, with the number of components and their total quantity below.
// The current-stock window names the combination and the caption; BS_BrowGroup then shows the
// list modally. Combinations are only read here.
class TFM_Group : public QDialog
{
    Q_OBJECT
public:
    explicit TFM_Group(TFM_Data &data, QWidget *parent = nullptr);

    // What the caller sets before the action runs: the combination's goods code and the caption.
    void preset(const QString &goodsCode, const QString &caption);
    // BS_BrowGroup: the preset combination's components on page 0, shown modally.
    void showCombination();

    QStackedWidget *Book() const { return m_book; }
    DataSet *ADO_Group() const { return m_rows; }
    GridModel &gridModel() const { return *m_model; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BookChange();

    QString m_goodsCode;
    DataSet *m_rows;
    GridModel *m_model;
    DataGrid *m_grid;
    QStackedWidget *m_book;
    QWidget *m_searchPanel; // Panel3
    QWidget *m_buttonPanel; // Panel2
};
