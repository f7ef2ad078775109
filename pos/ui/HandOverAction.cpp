/*
 * Binds A_JiaoBan to a modal TFM_JiaoBan, given the main window's actions and the port names from
 * the system ini before plugIn sees it.
 */
#include "HandOverAction.h"

#include "TFM_JiaoBan.h"
#include "TFM_Main.h"
#include "common/db/SystemIni.h"
#include "common/text/IniFile.h"

void registerHandOverWindow(TFM_Main &main, std::function<void(TFM_JiaoBan &)> plugIn)
{
    main.setActionWindow(QStringLiteral("A_JiaoBan"), [&main, plugIn] {
        TFM_JiaoBan window(*main.data(), main.settings(), main.programDir(), &main);
        window.setWindowTitle(TFM_JiaoBan::Caption);
        window.runAction = [&main](const QString &name) { return main.runAction(name); };
        IniFile ini(SystemIni(main.programDir()).path());
        ini.load();
        window.portNames = PortNames::fromIni(ini);
        if (plugIn)
            plugIn(window);
        // A failed prepare returns before the window shows, and the main window stays open.
        if (!window.prepare())
            return;
        window.exec();
        // The main window closes only after exec has returned, and only when the shift was handed
        // over.
        if (window.handedOver())
            main.close();
    });
}
