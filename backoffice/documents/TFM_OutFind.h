#pragma once

#include <QDialog>
#include <QString>

class DataGrid;
class DataSet;
class QStackedWidget;
class QVBoxLayout;
class WeighTicketImport;

// "过磅单查询": the complete, unsettled weighbridge tickets of one kind, read from the weighbridge's
// own database. A double click takes a ticket into the open document; "确认审核" takes it into a
// new document and audits it.
class TFM_OutFind : public QDialog
{
    Q_OBJECT
public:
    TFM_OutFind(WeighTicketImport &import, QWidget *parent = nullptr);
    ~TFM_OutFind() override;

    // "采购单" or "销售单": which tickets are listed and which page takes them.
    QString PickCaller;

    QStackedWidget *Book() const { return m_book; }
    DataSet *ADO_OutFind() const { return m_list; }
    DataGrid *grid() const { return m_grid; }

    // Reads the list again; false (and told once) when the weighbridge database cannot be reached.
    bool LoadWeighTickets();
    // The current ticket into the open document, then the window closes.
    void ImportWeighTicket();
    // "确认审核".
    void confirmAudit();

private:
    void showList(DataSet *list);

    WeighTicketImport &m_import;
    QStackedWidget *m_book;
    QVBoxLayout *m_listArea;
    DataSet *m_list = nullptr;
    DataGrid *m_grid = nullptr;
};
