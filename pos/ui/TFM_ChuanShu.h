#pragma once

#include "pos/core/ChainServer.h"

#include <QDialog>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>

class QLineEdit;
class QStackedWidget;
class QTableWidget;
class TFM_Main;

// The chain-server settings: the connection of the member connection to the chain server, and
// which chain organisation this shop is.
class TFM_ChuanShu : public QDialog
{
    Q_OBJECT
public:
    static inline const QString Caption = QStringLiteral("连锁服务器设置");
    static constexpr int Height = 352;

    struct Environment
    {
        std::function<QSqlDatabase()> store;
        QString memberConnection; // the member connection's name: it becomes the chain connection
        QString programDir;       // System.ini (the cipher key) and the embedded data folder
        // Connects the member connection again the way the start-up does, after a failed attempt
        // closed it.
        std::function<void()> reconnectMembers;
    };
    // Composes a plain connection text; nothing when cancelled.
    using Composer = std::function<std::optional<QString>(QWidget *parent)>;

    TFM_ChuanShu(Environment environment, QWidget *parent = nullptr);

    void setComposer(Composer composer) { m_composer = std::move(composer); }
    // Before each show: the caption, the page Conn and the height.
    void prepare();

    // "打开连接"
    void openConnection();
    // "确  定"
    void confirm();

    QLineEdit *Edit1() const { return m_edit1; }
    QTableWidget *DBGrid1() const { return m_grid; }
    const QList<ChainServer::Organisation> &organisations() const { return m_organisations; }

private:
    QString cipherKey() const;
    void showOrganisations();

    Environment m_env;
    Composer m_composer;
    QStackedWidget *m_book = nullptr;
    QLineEdit *m_edit1 = nullptr;
    QTableWidget *m_grid = nullptr;
    QList<ChainServer::Organisation> m_organisations;
};

// Asks for the access code of the chain-server settings; true when it is right. Says where to set
// it while none is set, and "密码错误！" to a wrong answer.
bool askChainAccessCode(QWidget *parent, QSqlDatabase store);

// Creates the window and opens it from the main window's picture, behind the access code.
TFM_ChuanShu *registerChainServerWindow(TFM_Main &main);
