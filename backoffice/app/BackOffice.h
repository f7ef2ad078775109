/*
 * Declares the object that owns the main window and every subsystem window set, together with the
 * environment, ini file, settings and screen settings they share. The subsystems are held by
 * unique_ptr and are created only in createWindows. The finance, reports and cards accessors
 * therefore dereference null until TFM_Main has run that callback.
 */
#pragma once

#include "backoffice/core/TFM_Main.h"
#include "common/db/SystemIni.h"
#include "common/settings/Settings.h"
#include "common/ui/ScreenSettings.h"

#include <memory>

class CardWindows;
class CoreWindows;
class DocumentWindows;
class FinanceWindows;
class MasterDataWindows;
class PromotionWindows;
class ReportWindows;
class ReportRunWindows;
class StockListWindows;

// Vantory assembled: the main window and each subsystem's windows and actions.
class BackOffice
{
public:
    explicit BackOffice(TFM_Main::Environment environment);
    // Defaulted in the .cpp, where the forward-declared window types are complete, so their
    // unique_ptrs can be destroyed there.
    ~BackOffice();

    TFM_Main &main() { return *m_main; }
    Settings &settings() { return m_settings; }
    // The finance vouchers, also opened read-only by a report's drill-down.
    FinanceWindows &finance() { return *m_finance; }
    ReportWindows &reports() { return *m_reports; }
    CardWindows &cards() { return *m_cards; }

private:
    void createWindows();
    void applyScreenSettings();
    void loadSettings();

    TFM_Main::Environment m_env;
    std::unique_ptr<TFM_Main> m_main;
    SystemIni m_ini;
    Settings m_settings;
    ScreenSettings m_screen;

    std::unique_ptr<CoreWindows> m_core;
    std::unique_ptr<MasterDataWindows> m_masterData;
    std::unique_ptr<DocumentWindows> m_documents;
    std::unique_ptr<StockListWindows> m_stockLists;
    std::unique_ptr<CardWindows> m_cards;
    std::unique_ptr<PromotionWindows> m_promotions;
    std::unique_ptr<FinanceWindows> m_finance;
    std::unique_ptr<ReportWindows> m_reports;
    std::unique_ptr<ReportRunWindows> m_reportRun;
};
