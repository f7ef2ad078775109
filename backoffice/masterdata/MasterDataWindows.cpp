/*
 * Builds the master-data windows once over the main window's database connection and wires them to
 * each other and to named actions of the main window. The goods editor's category picker opens the
 * code-list dialog. The browser reuses the editor's rules context, sends record edits through
 * editRecord and draws its trees with BrowTree on the same connection. All windows exist before
 * registerActions runs, because the action lambdas capture this and reach the windows only when an
 * action fires. Goods edits pass through the BS_GoodsEdit action, which reads the record parked in
 * m_pendingEdit.
 */
#include "MasterDataWindows.h"

#include "BrowTree.h"
#include "TFM_BSet.h"
#include "TFM_BasicSet.h"
#include "TFM_BasicSet_Edit.h"
#include "TFM_DataDictionary.h"
#include "backoffice/core/TFM_Data.h"
#include "backoffice/core/TFM_Main.h"

MasterDataWindows::MasterDataWindows(ShellContext shell)
    : m_shell(shell)
{
    TFM_Main *main = &m_shell.main;
    QSqlDatabase db = main->data()->ADOConn();
    m_dictionary = new TFM_DataDictionary(db, main);
    m_bset = new TFM_BSet(*main->data(), main);
    m_editor = new TFM_BasicSet_Edit(*main->data(), m_shell.settings, m_shell.programDir, main);
    m_browser = new TFM_BasicSet(*main->data(), m_shell.settings, main);
    // The editor asks the code-list dialog for a category; it gets the picked code, or nothing
    // when the dialog closes without a pick.
    m_editor->setCategoryPicker([this](const QString &caller) { return m_bset->pickCategory(caller); });
    // The editor must already exist here, because the browser takes its rules context from it.
    m_browser->setRulesContext(m_editor->rulesContext());
    m_browser->setRecordEditor([this](DataSet &rows, int page, const QString &caption) { editRecord(rows, page, caption); });
    // The connection is captured by value, so every tree the browser builds reads from the
    // database opened above.
    m_browser->setTreeBuilder([db](QTreeWidget &tree, const QString &table, const QString &rootType) {
        BrowTree(&tree, db, table, rootType);
    });
    registerActions();
}

// Goods reach their editor through the action that tests the editing right; staff, clients and
// providers were allowed by the list's own action.
void MasterDataWindows::editRecord(DataSet &rows, int page, const QString &caption)
{
    // Pages above 1 open the editor at once. Pages 0 and 1 go through the action, so the right the
    // action tests decides whether the editor opens at all.
    if (page > 1) {
        m_editor->editModally(rows, page, caption);
        return;
    }
    // The action takes no arguments, so the record waits here while runAction runs. Clearing it
    // afterwards means a later run of BS_GoodsEdit from anywhere else finds rows null and does
    // nothing.
    m_pendingEdit = {&rows, page, caption};
    m_shell.main.runAction(QStringLiteral("BS_GoodsEdit"));
    m_pendingEdit = {};
}

void MasterDataWindows::registerActions()
{
    TFM_Main &main = m_shell.main;
    main.registerAction({QStringLiteral("BS_DataDictionary"), QStringLiteral("数据字典"), {}, true, [this] {
                             m_dictionary->setWindowTitle(QStringLiteral("数据字典"));
                             m_dictionary->exec();
                         }});
    struct Page
    {
        const char *name;
        QString caption;
        int page;
        QString windowCaption;
    };
    // These page numbers index the code-list dialog's stacked pages: 0 categories, 1 brands, 2
    // warehouses, 5 workstations, 6 departments.
    const Page codeLists[] = {
        {"BS_ClsMsg", QStringLiteral("分类设置"), 0, QStringLiteral("商品分类管理")},
        {"BS_PinPaiMsg", QStringLiteral("品牌设置"), 1, QStringLiteral("品牌设置")},
        {"BS_DepotMsg", QStringLiteral("仓库设置"), 2, QStringLiteral("仓库设置")},
        {"BS_PosMsg", QStringLiteral("工作端设置"), 5, QStringLiteral("工作端设置")},
        {"BS_BMMsg", QStringLiteral("部门资料"), 6, QStringLiteral("部门资料")},
    };
    // Each p is captured by value, so each action keeps its own page number and window caption
    // after the array goes out of scope.
    for (const Page &p : codeLists)
        main.registerAction({QString::fromLatin1(p.name), p.caption, {}, true,
                             [this, p] { m_bset->showPage(p.page, p.windowCaption); }});
    const Page lists[] = {
        {"BS_GoodsMsg", QStringLiteral("商品目录"), 0, QStringLiteral("商品目录")},
        {"BS_PerMsg", QStringLiteral("员工资料"), 1, QStringLiteral("员工资料")},
        {"BS_ClientMsg", QStringLiteral("客户资料"), 2, QStringLiteral("客户资料")},
        {"BS_ProviderMsg", QStringLiteral("供应商资料"), 3, QStringLiteral("供应商资料")},
        {"BS_BaoJing", QStringLiteral("库存报警"), 4, QStringLiteral("库存报警")},
    };
    // Page numbers here index the browser's pages, not the code-list dialog's.
    for (const Page &p : lists)
        main.registerAction({QString::fromLatin1(p.name), p.caption, {}, true,
                             [this, p] { m_browser->showPage(p.page, p.windowCaption); }});
    main.registerAction({QStringLiteral("BS_GoodsEdit"), QStringLiteral("商品资料/添加/修改/删除"),
                         QStringLiteral("商品目录/添加/修改"), true, [this] {
                             if (m_pendingEdit.rows)
                                 m_editor->editModally(*m_pendingEdit.rows, m_pendingEdit.page, m_pendingEdit.caption);
                         }});
}
