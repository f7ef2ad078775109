/*
 * Shows a modal, read-only list of a combined goods item's components. preset stores the goods
 * code and caption, then showCombination binds that code to Group_V's FGroupCode, opens the rows
 * and runs the dialog. The grid's footer counts the rows and sums the quantities. A double click
 * on the list or Enter in it accepts, and the exit button rejects. The search and button panels
 * are hidden again each time.
 */
#include "TFM_Group.h"

#include "backoffice/core/TFM_Data.h"
#include "common/db/DataSet.h"
#include "common/db/GridModel.h"
#include "common/ui/DataGrid.h"
#include "common/ui/HighlightCurrentRow.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Shared by the quantity column and its footer sum.
const QString Quantity = QStringLiteral("FSL");

// The components in the order they were recorded.
const QString ComponentsSql =
    QStringLiteral("select * from Group_V where FGroupCode = :FGroupCode order by id");

} // namespace

TFM_Group::TFM_Group(TFM_Data &data, QWidget *parent)
    : QDialog(parent)
    , m_rows(new DataSet(data.ADOConn(), this))
    , m_model(new GridModel(m_rows, this))
    , m_grid(new DataGrid(QStringLiteral("DBGridEh2"), m_model))
    , m_book(new QStackedWidget)
    , m_searchPanel(new QWidget)
    , m_buttonPanel(new QWidget)
{
    setObjectName(QStringLiteral("FM_Group"));
    setModal(true);
    resize(760, 420);

    m_rows->setReadOnly(true);
    m_rows->setSql(ComponentsSql);
    m_model->setColumns({{QStringLiteral("FIncode"), QStringLiteral("编号"), 90},
                         {QStringLiteral("FName"), QStringLiteral("名称"), 160},
                         {QStringLiteral("FGuge"), QStringLiteral("规格型号"), 90},
                         {QStringLiteral("FUnit"), QStringLiteral("单位"), 50},
                         {Quantity, QStringLiteral("数量"), 70},
                         {QStringLiteral("FChanDi"), QStringLiteral("产地"), 90},
                         {QStringLiteral("FCangWei"), QStringLiteral("仓位"), 70}});
    // One footer row: a label under the code, the row count under the name and the quantity sum
    // under FSL.
    m_model->setFooterRows({{{QStringLiteral("FIncode"), GridFooter::Kind::Text, QStringLiteral("品种合计：")},
                             {QStringLiteral("FName"), GridFooter::Kind::Count, {}},
                             {Quantity, GridFooter::Kind::Sum, {}}}});
    HighlightCurrentRow::apply(m_grid->view());
    // A double click anywhere in the list closes it, also on an empty list or below the rows.
    m_grid->view()->installEventFilter(this);
    // Double clicks reach the viewport and key presses reach the view itself, so both are
    // filtered.
    m_grid->view()->viewport()->installEventFilter(this);

    // The page's search and button panels: a combination is listed whole and only read, so the
    // action keeps both hidden.
    m_searchPanel->setObjectName(QStringLiteral("Panel3"));
    m_buttonPanel->setObjectName(QStringLiteral("Panel2"));
    m_searchPanel->hide();
    m_buttonPanel->hide();
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("Group"));
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(m_searchPanel);
    pageLayout->addWidget(m_grid, 1);
    pageLayout->addWidget(m_buttonPanel);
    m_book->setObjectName(QStringLiteral("Book"));
    m_book->addWidget(page);

    auto *exit = new QPushButton(QStringLiteral("退  出"), this);
    exit->setObjectName(QStringLiteral("ExitButton"));
    // Not auto-default, so the exit button does not become the dialog's default button for Enter.
    exit->setAutoDefault(false);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    auto *bar = new QHBoxLayout;
    bar->addStretch();
    bar->addWidget(exit);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_book, 1);
    layout->addLayout(bar);
}

void TFM_Group::preset(const QString &goodsCode, const QString &caption)
{
    // Must be called before showCombination, which is where the code is read.
    m_goodsCode = goodsCode;
    setWindowTitle(caption);
}

void TFM_Group::showCombination()
{
    if (isVisible())
        hide();
    m_book->setCurrentIndex(0);
    m_searchPanel->hide();
    m_buttonPanel->hide();
    // The parameter is set before open, so the query lists only this item's components.
    m_rows->setParam(QStringLiteral("FGroupCode"), m_goodsCode);
    m_rows->open();
    // exec blocks until accept or reject; its result is not used.
    exec();
}

void TFM_Group::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Each time the dialog is shown the grid takes the focus, so arrow keys and Enter work at
    // once.
    BookChange();
}

// Page 0 is the list: the grid takes the focus.
void TFM_Group::BookChange()
{
    if (m_book->currentIndex() == 0)
        m_grid->view()->setFocus();
}

bool TFM_Group::eventFilter(QObject *watched, QEvent *event)
{
    // A double click accepts even with no row under the cursor, and the event is consumed.
    if (watched == m_grid->view()->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        accept();
        return true;
    }
    if (watched == m_grid->view() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Both Return and the keypad Enter accept; every other key goes to QDialog's handling.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
