// Vantory, the back-office program.

#include "common/db/StoreConnection.h"

#include <QApplication>
#include <QMessageBox>
#include <iostream>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantory"));

    const auto result = StoreConnection::connectDatabase(QStringLiteral("store"), QCoreApplication::applicationDirPath());
    for (const QString &message : result.messages)
        QMessageBox::warning(nullptr, QStringLiteral("提示"), message);
    if (!result.ok)
        return 1;

    // The back office's windows are not part of this build yet: report the connection and stop.
    std::cout << "Vantory: connected to the database." << std::endl;
    QMessageBox::information(nullptr, QStringLiteral("Vantory"), QStringLiteral("数据库连接成功。"));
    return 0;
}
