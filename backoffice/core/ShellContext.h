#pragma once

#include <QString>

class Settings;
class SystemIni;
class TFM_Main;

// What a subsystem is given to add its windows and actions to the main window. Each subsystem's
// library has one function or class that takes it, so the program's composition stays small.
struct ShellContext
{
    TFM_Main &main;
    Settings &settings;
    SystemIni &ini;
    QString programDir;
};
