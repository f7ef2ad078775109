#pragma once

// A cashier's open shift on workstation 101 with the till's data module on a benchmark's
// database: the till benchmarks build their checkout or bill on it.

#include "common/settings/Settings.h"
#include "pos/core/TFM_Data.h"
#include "pos/core/TillSession.h"
#include "pos/core/TillSettings.h"

#include <QSqlDatabase>
#include <memory>

struct BenchTill
{
    BenchTill(QSqlDatabase db, const QString &warehouse)
    {
        session.CurPosID = QStringLiteral("101");
        session.CurQiJian = QStringLiteral("202403");
        session.CurOperName = QStringLiteral("张三");
        session.CurBCID = QStringLiteral("BC-101-20240300001");
        session.PosDepotNo = warehouse;
        session.CurModRights = QStringLiteral("完全权限");
        settings.loadItemLists(db);
        settings.setText(QStringLiteral("QT_MRKH"), QStringLiteral("零售客户"));
        data = std::make_unique<TFM_Data>(TFM_Data::Environment{QString(), db.connectionName(), db.connectionName()},
                                          session, settings);
    }

    TillSession session;
    Settings settings{TillSettings::definitions()};
    std::unique_ptr<TFM_Data> data;
};
