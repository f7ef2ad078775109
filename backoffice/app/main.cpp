// Vantory, the back-office program.

#include "backoffice/app/BackOffice.h"
#include "common/text/ProgramLocale.h"
#include "common/ui/GuardedApplication.h"
#include "common/ui/InputBoundary.h"
#include "common/ui/Prompt.h"
#include "common/ui/SingleInstance.h"

#include <QTimer>

int main(int argc, char **argv)
{
    GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantory"));
    ProgramLocale::InstallQtTranslations();
    InputBoundary::install(&app);

    SingleInstance instance(QStringLiteral("TestApplication_FFFFFF"));
    if (!instance.isFirst()) {
        Prompt::instance().inform(QStringLiteral("程序已经启动"), QStringLiteral("提示！"));
        return 0;
    }

    TFM_Main::Environment environment;
    environment.programDir = QCoreApplication::applicationDirPath();
    BackOffice backOffice(environment);
    TFM_Main &window = backOffice.main();
    window.showMaximized();
    // The start-up sequence runs once the window is up, as the user sees it connect and log in.
    QTimer::singleShot(0, &window, [&window] {
        if (!window.startUp())
            QApplication::quit();
    });
    return app.exec();
}
