// The stock alarm page of the browser.

#include "BrowserGridModel.h"
#include "GoodsCatalog.h"
#include "StockAlarm.h"
#include "TFM_BasicSet.h"
#include "backoffice/core/TFM_Data.h"
#include "common/db/DataSet.h"
#include "common/db/SqlDialect.h"
#include "common/ui/DataGrid.h"
#include "common/ui/ErrorGuard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Each entry gives a field of the alarm rows, its column caption and its width, in the order the
// grid shows them.
QList<GridColumn> alarmColumns()
{
    return {{QStringLiteral("DepotName"), QStringLiteral("仓库名称"), 100},
            {QStringLiteral("FIncode"), QStringLiteral("编号"), 90},
            {QStringLiteral("FName"), QStringLiteral("名称"), 160},
            {QStringLiteral("FGuGe"), QStringLiteral("规格型号"), 80},
            {QStringLiteral("FUnit"), QStringLiteral("单位"), 50},
            {QStringLiteral("ClsName"), QStringLiteral("类别"), 90},
            {QStringLiteral("FSL"), QStringLiteral("当前库存"), 70},
            {QStringLiteral("FShangXian"), QStringLiteral("库存上限"), 70},
            {QStringLiteral("FXiaXian"), QStringLiteral("库存下限"), 70}};
}

} // namespace

QWidget *TFM_BasicSet::buildAlarmPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("BaoJing"));
    // No table is given here; the rows come only from the StockAlarm queries that alarmQuery and
    // alarmCategoryClicked run through runList.
    List &list = buildList(AlarmPage, QStringLiteral("DBGridEh5"), {},
                           {alarmColumns(), QStringLiteral("库存报警信息表"), {QStringLiteral("库存报警表")}});
    // The footer count is set up with DepotName as the label column and FIncode as the counted
    // field.
    countRows(AlarmPage, QStringLiteral("DepotName"), QStringLiteral("FIncode"));
    // Printing this list puts the date and operator under the title.
    list.dateLine = true;
    QTreeWidget *tree = buildTree(AlarmPage, QStringLiteral("TreeView2"));
    connect(tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) { alarmCategoryClicked(node); });

    m_alarmAll = new QRadioButton(QStringLiteral("全部"), page);
    m_alarmAll->setObjectName(QStringLiteral("RadioButton1"));
    // All starts checked, so the first query reads every alarm row until High or Low is chosen.
    m_alarmAll->setChecked(true);
    m_alarmHigh = new QRadioButton(QStringLiteral("高库存"), page);
    m_alarmHigh->setObjectName(QStringLiteral("RadioButton2"));
    m_alarmLow = new QRadioButton(QStringLiteral("低库存"), page);
    m_alarmLow->setObjectName(QStringLiteral("RadioButton3"));
    m_alarmKeyword = keywordEdit(page, QStringLiteral("Edit8"), [this] { alarmQuery(); });

    auto *tools = new QHBoxLayout;
    // Each radio button runs the query again on click, so a change of kind shows at once without
    // pressing the query button.
    for (QRadioButton *radio : {m_alarmAll, m_alarmHigh, m_alarmLow}) {
        connect(radio, &QRadioButton::clicked, this, [this] { alarmQuery(); });
        tools->addWidget(radio);
    }
    tools->addWidget(new QLabel(QStringLiteral("关键字："), page));
    tools->addWidget(m_alarmKeyword);
    tools->addWidget(button(page, QStringLiteral("AlarmQuery"), QStringLiteral("查 询"), [this] { alarmQuery(); }));
    tools->addWidget(button(page, QStringLiteral("AlarmPrint"), QStringLiteral("打印目录"), [this] { printList(AlarmPage); }));
    tools->addWidget(button(page, QStringLiteral("AlarmExport"), QStringLiteral("导出EXCEL"), [this] { exportList(AlarmPage); }));
    tools->addWidget(treeToggle(page, AlarmPage, QStringLiteral("AlarmHideTree")));
    tools->addStretch();
    layOutPage(page, AlarmPage, {tools});
    return page;
}

void TFM_BasicSet::alarmQuery()
{
    // High is tested before Low, and with neither checked the kind falls back to All, for example
    // when only RadioButton1 is checked.
    const StockAlarm::Kind kind = m_alarmHigh->isChecked() ? StockAlarm::Kind::High
                                  : m_alarmLow->isChecked() ? StockAlarm::Kind::Low
                                                            : StockAlarm::Kind::All;
    // The keyword is trimmed, so an edit holding only spaces queries as if nothing were typed.
    runList(AlarmPage, StockAlarm::query(dialect(), kind, m_alarmKeyword->text().trimmed()));
}

void TFM_BasicSet::alarmCategoryClicked(QTreeWidgetItem *node)
{
    // itemClicked can deliver a null item; there is then nothing to filter by.
    if (!node)
        return;
    // The clicked node is made current first so that selectedCode reads its code; the category
    // query ignores the kind and keyword choices.
    m_lists[AlarmPage].tree->setCurrentItem(node);
    runList(AlarmPage, StockAlarm::ofCategory(selectedCode(m_lists[AlarmPage].tree)));
}

// A double click on an alarm row opens its goods item in the editor, where its limits are kept,
// and the alarm list is read again afterwards.
void TFM_BasicSet::alarmModifyGoods()
{
    // Nothing happens on an empty alarm list or without the goods edit right, which is tested
    // before the goods list is touched.
    DataSet &alarm = *m_lists[AlarmPage].rows;
    if (alarm.isEmpty() || !allowed(GoodsCatalog::EditRight))
        return;
    // The goods list is narrowed to the alarm row's FIncode so that goodsModify edits that item;
    // if the read fails, the editor is not opened.
    if (!runList(GoodsPage, goodsByCode(alarm.text(QStringLiteral("FIncode")))))
        return;
    goodsModify();
    // The query is copied before runList reads it again, since runList takes a reference and may
    // store the query into this same member.
    const ListQuery shown = m_lists[AlarmPage].query;
    runList(AlarmPage, shown);
}
