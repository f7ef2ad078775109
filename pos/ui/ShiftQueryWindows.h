#pragma once

class TFM_Main;
class TillDevices;

// The main window's actions 销售明细, 收款查询, 挂单解挂, 本班次销售汇总 and 重打小票: the shift
// finder in each role, shown modally; reprinted receipts go through the till's devices.
void registerShiftQueryWindows(TFM_Main &main, TillDevices &devices);
