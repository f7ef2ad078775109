/*
 * Gives each section's report list a popup menu and keeps every list in step with the report
 * editor. The constructor creates one editor and wires each list that the main layout names and
 * the main window actually contains. When the editor saves or deletes a report, definitionsChanged
 * stores the guid as the current report and reloads all lists. addReport and openReportSet pass
 * the report and its source module to the editor through the shared session, then show the editor
 * modally.
 */
#include "ReportWindows.h"

#include "ReportDefinitions.h"
#include "TFM_ReportSet.h"

#include "backoffice/core/MainLayout.h"
#include "backoffice/core/TFM_Data.h"
#include "backoffice/core/TFM_Main.h"
#include "common/db/ModuleRights.h"
#include "common/ui/ErrorGuard.h"
#include "common/ui/Prompt.h"

#include <QListWidget>
#include <QMenu>

namespace {

// The popup menu of each report list.
const QHash<QString, QString> &menuNames()
{
    // A list missing from this table gets an empty menu object name through value().
    static const QHash<QString, QString> names = {
        {QStringLiteral("LV_XiaoShou"), QStringLiteral("PMenu_XiaoShou")}, {QStringLiteral("LV_JinHuo"), QStringLiteral("PMenu_JinHuo")},
        {QStringLiteral("LV_Depot"), QStringLiteral("PMenu_Depot")},       {QStringLiteral("LV_CaiWu"), QStringLiteral("PMenu_CaiWu")},
        {QStringLiteral("LV_Report"), QStringLiteral("PMenu_Report")},     {QStringLiteral("LV_HuiYuan"), QStringLiteral("PMenu_HY")},
    };
    return names;
}

} // namespace

ReportWindows::ReportWindows(ShellContext shell)
    : m_shell(shell)
{
    TFM_Main &main = m_shell.main;
    m_editor = new TFM_ReportSet(main.data()->ADOConn(), &main);
    m_editor->definitionsChanged = [this](const QString &guid) {
        // The guid is stored before the lists reload, so the session already names the saved
        // report while the lists are rebuilt.
        m_shell.main.session().CurrentReportGuid = guid;
        refreshLists();
    };
    for (const MainLayout::Section &section : MainLayout::sections()) {
        if (section.reportList.isEmpty())
            continue;
        // findChild returns null when the main window has no widget of that name, and such a list
        // gets no menu.
        if (auto *list = main.findChild<QListWidget *>(section.reportList))
            wireList(list, menuNames().value(section.reportList));
    }
}

// The editor is the main window's child, so it goes with whichever of the two ends first.
ReportWindows::~ReportWindows()
{
    // m_editor is a QPointer, so if the main window has already deleted the editor it reads null
    // and this delete does nothing.
    delete m_editor;
}

TFM_ReportSet &ReportWindows::editor() const
{
    return *m_editor;
}

void ReportWindows::wireList(QListWidget *list, const QString &menuName)
{
    auto *menu = new QMenu(list);
    menu->setObjectName(menuName);
    QAction *open = menu->addAction(QStringLiteral("打开报表"));
    menu->addSeparator();
    QAction *add = menu->addAction(QStringLiteral("添加报表"));
    m_menus.insert(list->objectName(), menu);
    QObject::connect(menu, &QMenu::aboutToShow, list, [list, open] {
        // A list can keep a current item after its selection is cleared, so "打开报表" needs the item
        // to be both current and selected.
        open->setEnabled(list->currentItem() && list->currentItem()->isSelected());
    });
    // Opening goes the way of a click on the item, with its right test.
    QObject::connect(open, &QAction::triggered, list, [list] {
        if (QListWidgetItem *item = list->currentItem(); item && item->isSelected())
            emit list->itemClicked(item);
    });
    // Adding runs through guarded, like the report window's buttons.
    QObject::connect(add, &QAction::triggered, list, [this, list] { guarded([&] { addReport(list); }); });
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(list, &QWidget::customContextMenuRequested, menu,
                     [list, menu](const QPoint &at) { menu->popup(list->viewport()->mapToGlobal(at)); });
}

void ReportWindows::addReport(QListWidget *list)
{
    Session &session = m_shell.main.session();
    // The right is tested before the session is touched, so a refusal leaves the current report
    // and source module unchanged.
    if (!ModuleRights::allows(session.CurModRights, ModuleRights::ReportDefinition)) {
        Prompt::instance().inform(ModuleRights::RefusedMessage);
        return;
    }
    // The editor reads the source module from the session, so it must be set before openReportSet;
    // guid "0" asks for a new report.
    session.ReportSourceModule = list->property("reportSource").toString();
    session.CurrentReportGuid = QStringLiteral("0");
    openReportSet(session.CurrentReportGuid);
    // exec is modal, so this reload runs only after the editor closes.
    m_shell.main.LoadReportList(list, session.ReportSourceModule);
}

void ReportWindows::openReportSet(const QString &guid, const QString &title)
{
    // The editor takes its source module from the session, not from a parameter.
    m_editor->load(guid, title, m_shell.main.session().ReportSourceModule);
    m_editor->exec();
}

void ReportWindows::refreshLists()
{
    for (const MainLayout::Section &section : MainLayout::sections()) {
        if (section.reportList.isEmpty())
            continue;
        if (auto *list = m_shell.main.findChild<QListWidget *>(section.reportList))
            m_shell.main.LoadReportList(list, section.reportSource);
    }
}
