#pragma once

#include "backoffice/core/ShellContext.h"

#include <memory>

class TFM_BasicSet;
class TFM_CXData;
class TFM_CuXiao;

// Promotions added to the main window: the promotions window and the actions that open it on
// the whole-shop discounts and on the special prices.
class PromotionWindows
{
public:
    PromotionWindows(ShellContext shell, TFM_BasicSet &goodsPicker);
    ~PromotionWindows();

    TFM_CuXiao &window() { return *m_window; }
    TFM_CXData &data() { return *m_data; }

private:
    void registerActions();

    ShellContext m_shell;
    std::unique_ptr<TFM_CXData> m_data;
    TFM_CuXiao *m_window = nullptr;
};
