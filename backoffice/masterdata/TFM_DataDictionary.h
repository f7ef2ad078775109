#pragma once

#include <QDialog>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

class DataGrid;
class DataSet;
class GridModel;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

// The data dictionary window "数据字典": the value lists kept in DataDictionary (units, education,
// posts, makers, tenders, receipt and issue kinds). The tree chooses a list; the grid and its
// navigator edit that list's entries.
class TFM_DataDictionary : public QDialog
{
    Q_OBJECT
public:
    static inline const QString Root = QStringLiteral("数据字典");
    // The lists, as the tree offers them.
    static const QStringList &lists();

    explicit TFM_DataDictionary(QSqlDatabase db, QWidget *parent = nullptr);

    // The list chosen in the tree; empty until one is chosen.
    QString DictCategory() const { return m_category; }
    DataSet *ADO_DataDictionary() const { return m_dataSet; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildTree();
    void buildGrid();
    QWidget *buildNavigator();
    QToolButton *navigatorButton(const char *name, const QString &text, const QString &tip,
                                 void (TFM_DataDictionary::*action)());

    void startEmpty();
    void chooseNode(QTreeWidgetItem *node);
    void showList(const QString &list);
    void setValueCaption(const QString &caption);
    void updateNavigator();
    void guarded(const std::function<void()> &work);

    void first();
    void prior();
    void next();
    void last();
    void insertRow();
    void deleteRow();
    void editRow();
    void postRow();
    void cancelRow();

    QString m_category;
    DataSet *m_dataSet = nullptr;
    GridModel *m_model = nullptr;
    DataGrid *m_grid = nullptr;
    QTreeWidget *m_tree = nullptr;
    QWidget *m_navigator = nullptr;
};
