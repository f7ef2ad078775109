#pragma once

#include <QList>
#include <QString>
#include <functional>

struct Session;

// A kind of document a report row can open by its number: the number's prefix, the header table
// the document is read from, and the main window's action that shows it.
struct DrillDownKind
{
    QString prefix;
    QString headerTable;
    QString action;
};

// "调阅": opens the document of a report row read-only through its kind's action, so that the
// action's module-right test applies. The window of each kind is told beforehand which document
// to show (`prepare`); a kind without one is not opened.
class ReportDrillDown
{
public:
    using Prepare = std::function<void(const DrillDownKind &kind, const QString &number)>;
    using RunAction = std::function<bool(const QString &action)>;

    ReportDrillDown(Session &session, RunAction runAction);

    static const QList<DrillDownKind> &kinds();
    // The kind of a document number, by its first two characters; nothing for another prefix.
    static const DrillDownKind *kindOf(const QString &number);

    void setPrepare(const QString &prefix, Prepare prepare);
    bool canOpen(const QString &prefix) const;

    // True when the document's window was shown. When the action refuses (no module right) or
    // fails, the drill-down mode it was given is cleared again.
    bool open(const QString &number);

private:
    Session &m_session;
    RunAction m_runAction;
    QList<std::pair<QString, Prepare>> m_prepare;
};
