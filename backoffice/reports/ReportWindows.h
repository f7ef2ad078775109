#pragma once

#include "backoffice/core/ShellContext.h"

#include <QHash>
#include <QPointer>
#include <QString>

class QListWidget;
class QMenu;
class TFM_ReportSet;

// The users' own reports added to the main window: each section's report list gets its popup
// menu ("打开报表", "添加报表"), and the lists follow every report saved or deleted in the editor.
class ReportWindows
{
public:
    explicit ReportWindows(ShellContext shell);
    ~ReportWindows();

    // Shows the report editor modally on a report ("0" or empty: a new one, listed in the
    // section last chosen with "添加报表"); `title` is the caption the caller shows for it.
    // The caller tests the right first, as the report window's 设  置 does.
    void openReportSet(const QString &guid, const QString &title = {});

    TFM_ReportSet &editor() const;
    // The popup menu of a report list, by the list's object name.
    QMenu *popupMenu(const QString &listName) const { return m_menus.value(listName); }

private:
    void wireList(QListWidget *list, const QString &menuName);
    void addReport(QListWidget *list);
    void refreshLists();

    ShellContext m_shell;
    QPointer<TFM_ReportSet> m_editor;
    QHash<QString, QMenu *> m_menus;
};
