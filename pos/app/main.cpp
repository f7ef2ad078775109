// Tillrex, the front-desk point-of-sale program.

#include "pos/ui/TFM_Main.h"
#include "pos/ui/TillAssembly.h"
#include "common/text/ProgramLocale.h"
#include "common/ui/GuardedApplication.h"
#include "common/ui/InputBoundary.h"
#include "common/ui/SingleInstance.h"

#include <QTimer>

int main(int argc, char **argv)
{
    GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tillrex"));
    ProgramLocale::InstallQtTranslations();
    InputBoundary::install(&app);

    // A second copy ends without a word.
    SingleInstance instance(QStringLiteral("Tillrex.exe"));
    // A copy that is not the first leaves with status 0, before any window exists.
    if (!instance.isFirst())
        return 0;

    TFM_Main window({QCoreApplication::applicationDirPath(), {}});
    assembleTill(window);
    window.showMaximized();
    // startUp runs from the event loop, after the maximised window is shown; when it returns false
    // the program quits.
    QTimer::singleShot(0, &window, [&window] {
        if (!window.startUp())
            QApplication::quit();
    });
    return app.exec();
}
