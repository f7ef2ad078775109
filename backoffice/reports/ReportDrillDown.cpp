/*
 * Opens a document from a report row. The number's first two characters pick a kind from a fixed
 * table, and the Prepare callback registered for that prefix tells the target window which
 * document to show. The kind's action then runs through the RunAction callback while the session
 * is in drill-down mode. The mode is set before the action and cleared again when the action
 * reports no window shown, so it remains only after a successful open. A prefix with no Prepare
 * registered, or an empty one, is never opened.
 */
#include "ReportDrillDown.h"

#include "backoffice/core/Session.h"

ReportDrillDown::ReportDrillDown(Session &session, RunAction runAction)
    : m_session(session)
    , m_runAction(std::move(runAction))
{
}

const QList<DrillDownKind> &ReportDrillDown::kinds()
{
    // Several prefixes share a header table but use different actions; "XS" and "XT" both read
    // XS_OutDepot_M.
    static const QList<DrillDownKind> table{
        {QStringLiteral("XS"), QStringLiteral("XS_OutDepot_M"), QStringLiteral("A_XS_XSOutDepot")},
        {QStringLiteral("XT"), QStringLiteral("XS_OutDepot_M"), QStringLiteral("A_XS_XTOutDepot")},
        {QStringLiteral("CG"), QStringLiteral("CG_GoDepot_M"), QStringLiteral("A_CGGoDepot")},
        {QStringLiteral("CT"), QStringLiteral("CG_GoDepot_M"), QStringLiteral("A_CGTuiDepot")},
        {QStringLiteral("PD"), QStringLiteral("PanDepot_M"), QStringLiteral("A_Depot_PanDepot")},
        {QStringLiteral("TD"), QStringLiteral("TiaoDepot_M"), QStringLiteral("A_Depot_TiaoDepot")},
        {QStringLiteral("TJ"), QStringLiteral("TiaoJia_M"), QStringLiteral("A_Depot_TiaoJia")},
        {QStringLiteral("TX"), QStringLiteral("TiaoXiao_M"), QStringLiteral("A_XS_TiaoXiao")},
        {QStringLiteral("TT"), QStringLiteral("TiaoXiao_M"), QStringLiteral("A_XS_TiaoXiaoT")},
        {QStringLiteral("CZ"), QStringLiteral("ICChuZhi"), QStringLiteral("A_ICChuZhi")},
        {QStringLiteral("JF"), QStringLiteral("ICJiFen"), QStringLiteral("A_ICJiFen")},
        {QStringLiteral("JC"), QStringLiteral("ICJiCi_M"), QStringLiteral("A_ICJiCi")},
        {QStringLiteral("XF"), QStringLiteral("ICXiaoFei_M"), QStringLiteral("A_ICXiaoFei")},
        {QStringLiteral("QS"), QStringLiteral("QTShouRu"), QStringLiteral("A_CW_QTShouRu")},
        {QStringLiteral("QZ"), QStringLiteral("QTZhiChu"), QStringLiteral("A_CW_QTZhiChu")},
        {QStringLiteral("QG"), QStringLiteral("QT_GoDepot_M"), QStringLiteral("A_Depot_QTGoDepot")},
        {QStringLiteral("QO"), QStringLiteral("QT_OutDepot_M"), QStringLiteral("A_Depot_QTOutDepot")},
    };
    return table;
}

const DrillDownKind *ReportDrillDown::kindOf(const QString &number)
{
    // Surrounding blanks are ignored. A number shorter than two characters gives a shorter prefix,
    // which matches no entry.
    const QString prefix = number.trimmed().left(2);
    for (const DrillDownKind &kind : kinds()) {
        if (kind.prefix == prefix)
            return &kind;
    }
    return nullptr;
}

void ReportDrillDown::setPrepare(const QString &prefix, Prepare prepare)
{
    // Keeps one entry per prefix: a second call for the same prefix replaces its callback instead
    // of adding another.
    for (auto &entry : m_prepare) {
        if (entry.first == prefix) {
            entry.second = std::move(prepare);
            return;
        }
    }
    m_prepare.append({prefix, std::move(prepare)});
}

bool ReportDrillDown::canOpen(const QString &prefix) const
{
    for (const auto &entry : m_prepare) {
        if (entry.first == prefix)
            return bool(entry.second);
    }
    return false;
}

bool ReportDrillDown::open(const QString &number)
{
    const DrillDownKind *kind = kindOf(number);
    if (!kind || !canOpen(kind->prefix))
        return false;
    // Every entry with the kind's prefix is called. setPrepare keeps only one per prefix, so this
    // runs a single callback with the trimmed number.
    for (const auto &entry : m_prepare) {
        if (entry.first == kind->prefix)
            entry.second(*kind, number.trimmed());
    }
    // Set before the action runs, so the mode is already in place while the action shows its
    // window.
    m_session.DrillDownMode = Session::DrillDown;
    const bool shown = m_runAction(kind->action);
    if (!shown)
        m_session.DrillDownMode.clear();
    return shown;
}
