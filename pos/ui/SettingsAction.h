#pragma once

class TFM_Main;
class TFM_SysSet;

// Creates the till's settings window over the main window's settings and binds the action
// 参数设置 (A_SysSet) to it; its "前台小票打印设置" opens the receipt's print settings.
TFM_SysSet *registerSettingsWindow(TFM_Main &main);
