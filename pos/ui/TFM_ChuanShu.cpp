/*
 * Lets the user connect the member connection to the chain server and choose which chain
 * organisation this shop is recorded as. openConnection reuses a stored enciphered connection or
 * composes and enciphers a new one, opens it, lists the organisations in the grid, and stores a
 * new connection only once that listing worked; confirm records the selected row. A failed attempt
 * empties the grid and calls reconnectMembers. registerChainServerWindow builds the dialog once
 * and opens it from the main window's picture after askChainAccessCode passes, running prepare
 * before each showing.
 */
#include "TFM_ChuanShu.h"

#include "ChainConnectionDialog.h"
#include "TFM_Main.h"
#include "pos/core/TFM_Data.h"
#include "pos/core/TillSettings.h"
#include "common/db/SystemIni.h"
#include "common/settings/ChainAccessCode.h"
#include "common/text/StringCipher.h"
#include "common/ui/ErrorGuard.h"
#include "common/ui/NamedButton.h"
#include "common/ui/Prompt.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

TFM_ChuanShu::TFM_ChuanShu(Environment environment, QWidget *parent)
    : QDialog(parent)
    , m_env(std::move(environment))
    , m_composer(&ChainConnectionDialog::compose)
{
    setObjectName(QStringLiteral("FM_ChuanShu"));
    setWindowTitle(Caption);
    auto *column = new QVBoxLayout(this);
    // A stacked book with the single page Conn; prepare finds that page by its object name, so the
    // name must stay as it is.
    m_book = new QStackedWidget(this);
    m_book->setObjectName(QStringLiteral("Book"));
    column->addWidget(m_book);

    auto *conn = new QWidget(m_book);
    conn->setObjectName(QStringLiteral("Conn"));
    auto *page = new QVBoxLayout(conn);
    page->addWidget(new QLabel(QStringLiteral("SQL服务器连接字符串"), conn));
    m_edit1 = new QLineEdit(conn);
    m_edit1->setObjectName(QStringLiteral("Edit1"));
    // Read-only: it shows the enciphered connection text that openConnection last used.
    m_edit1->setReadOnly(true);
    page->addWidget(m_edit1);
    m_grid = new QTableWidget(0, 3, conn);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("机构编号"), QStringLiteral("机构名称"), QStringLiteral("占用")});
    // The grid only displays m_organisations; showOrganisations rebuilds its rows and confirm
    // alone edits a cell.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    page->addWidget(m_grid);
    m_book->addWidget(conn);

    auto *buttons = new QHBoxLayout;
    QPushButton *open = namedButton(QStringLiteral("Button1"), QStringLiteral("打开连接"), this);
    QPushButton *ok = namedButton(QStringLiteral("Button2"), QStringLiteral("确  定"), this);
    QPushButton *close = namedButton(QStringLiteral("Button3"), QStringLiteral("关  闭"), this);
    buttons->addWidget(open);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(close);
    column->addLayout(buttons);
    connect(open, &QPushButton::clicked, this, [this] { guarded([this] { openConnection(); }); });
    connect(ok, &QPushButton::clicked, this, [this] { guarded([this] { confirm(); }); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void TFM_ChuanShu::prepare()
{
    setWindowTitle(Caption);
    m_book->setCurrentWidget(m_book->findChild<QWidget *>(QStringLiteral("Conn")));
    // Keeps the width at 520 or more and resets the height to Height each time, e.g. a 400-wide
    // dialog becomes 520 by 352 and a 600-wide one stays 600 wide.
    resize(width() < 520 ? 520 : width(), Height);
}

QString TFM_ChuanShu::cipherKey() const
{
    // The key is read from System.ini in the program folder at each call rather than cached.
    SystemIni ini(m_env.programDir);
    ini.load();
    return ini.cipherKey();
}

void TFM_ChuanShu::openConnection()
{
    const QString key = cipherKey();
    const QString stored = ChainServer::storedConnection(m_env.store());
    QString enciphered = stored;
    // A stored connection is used as it is; a new one is composed only while none is stored.
    if (stored.isEmpty()) {
        // Cancelling the composer leaves the edit, the grid and the stored connection untouched.
        const std::optional<QString> plain = m_composer(this);
        if (!plain)
            return;
        // Only the enciphered text is shown and handed on; ChainServer::open is given the key
        // separately.
        enciphered = text::EncryptStr(*plain, key);
    }
    m_edit1->setText(enciphered);

    QString error;
    bool ok = ChainServer::open(m_env.memberConnection, enciphered, key, m_env.programDir, &error);
    QList<ChainServer::Organisation> listed;
    if (ok) {
        try {
            // Lists over the chain connection just opened under the member connection's name; the
            // false argument fetches it without opening it again.
            listed = ChainServer::organisations(QSqlDatabase::database(m_env.memberConnection, false));
            // A newly composed connection is stored only after it both opened and listed
            // organisations, so a connection that fails here is not saved.
            if (stored.isEmpty())
                ChainServer::storeConnection(m_env.store(), enciphered);
        } catch (const std::exception &e) {
            // A listing failure is handled like a failed open, and its text joins the warning
            // logged below.
            ok = false;
            error = QString::fromUtf8(e.what());
        }
    }
    if (!ok) {
        qWarning("the chain server was not reached: %s", qPrintable(error));
        // Emptying the list keeps confirm from recording an organisation read over an earlier
        // connection.
        m_organisations.clear();
        showOrganisations();
        // The member cards are served again as they were before the attempt.
        if (m_env.reconnectMembers)
            m_env.reconnectMembers();
        Prompt::instance().inform(ChainServer::ConnectFailedMessage);
        return;
    }
    m_organisations = listed;
    showOrganisations();
}

void TFM_ChuanShu::showOrganisations()
{
    // Dropping to zero rows first discards every old item before the new rows are filled in.
    m_grid->setRowCount(0);
    m_grid->setRowCount(int(m_organisations.size()));
    for (int row = 0; row < m_organisations.size(); ++row) {
        const ChainServer::Organisation &o = m_organisations[row];
        m_grid->setItem(row, 0, new QTableWidgetItem(o.no));
        m_grid->setItem(row, 1, new QTableWidgetItem(o.name));
        m_grid->setItem(row, 2, new QTableWidgetItem(o.taken ? QStringLiteral("是") : QStringLiteral("否")));
    }
    // Selects the first row so confirm has a current row; an empty list leaves nothing selected.
    if (!m_organisations.isEmpty())
        m_grid->setCurrentCell(0, 0);
}

void TFM_ChuanShu::confirm()
{
    if (m_organisations.isEmpty()) {
        Prompt::instance().inform(ChainServer::NothingToChooseMessage);
        return;
    }
    // The grid's rows match m_organisations one to one, and with no current row the first is
    // taken, e.g. currentRow -1 gives row 0.
    const int row = m_grid->currentRow() < 0 ? 0 : m_grid->currentRow();
    ChainServer::Organisation &chosen = m_organisations[row];
    const ChainServer::Recorded recorded =
        ChainServer::record(m_env.store(), QSqlDatabase::database(m_env.memberConnection, false), chosen);
    // Saved and Taken both mark the organisation as taken, in the list and in the grid's third
    // column; any other result changes nothing and is shown as a warning.
    if (recorded == ChainServer::Recorded::Saved || recorded == ChainServer::Recorded::Taken) {
        chosen.taken = true;
        m_grid->item(row, 2)->setText(QStringLiteral("是"));
    }
    // messageFor receives the organisation with its taken flag already updated.
    const QString message = ChainServer::messageFor(recorded, chosen);
    if (recorded == ChainServer::Recorded::Saved || recorded == ChainServer::Recorded::Taken)
        Prompt::instance().inform(message);
    else
        Prompt::instance().warn(message);
}

bool askChainAccessCode(QWidget *parent, QSqlDatabase store)
{
    if (!ChainAccessCode::isSet(store)) {
        Prompt::instance().warn(ChainAccessCode::NotSetMessage);
        return false;
    }
    // The box echoes as a password and starts empty at each asking.
    QInputDialog box(parent);
    box.setObjectName(QStringLiteral("AccessCode"));
    box.setWindowTitle(Prompt::DefaultTitle);
    box.setLabelText(QStringLiteral("请输入密码：        "));
    box.setTextEchoMode(QLineEdit::Password);
    box.setTextValue(QString());
    // A cancelled box answers nothing, which is a wrong answer too.
    const QString typed = box.exec() == QDialog::Accepted ? box.textValue() : QString();
    // Any check result other than Right refuses access.
    if (ChainAccessCode::check(store, typed) != ChainAccessCode::Check::Right) {
        Prompt::instance().warn(ChainAccessCode::WrongMessage);
        return false;
    }
    return true;
}

TFM_ChuanShu *registerChainServerWindow(TFM_Main &main)
{
    TFM_ChuanShu::Environment environment;
    // The store is asked of the main window at each use rather than captured now.
    environment.store = [&main] { return main.data()->ADOConn(); };
    // The member connection's name, unlike the store, is taken once at registration.
    environment.memberConnection = main.data()->memberConnectionName();
    environment.programDir = main.programDir();
    environment.reconnectMembers = [&main] {
        // The label the code calls state (Label8) gets the text ConnectChainServer returns for the
        // transfer-mode setting and the label's current text, then is resized to fit.
        QLabel *state = main.label(QStringLiteral("Label8"));
        state->setText(main.data()->ConnectChainServer(main.settings().text(TillSettings::TransferMode), state->text()));
        state->adjustSize();
    };
    auto *window = new TFM_ChuanShu(std::move(environment), &main);
    // The dialog is built once; each use of the picture asks the access code first, then prepares
    // and shows it modally.
    main.setPictureWindow([&main, window] {
        if (!askChainAccessCode(&main, main.data()->ADOConn()))
            return;
        window->prepare();
        window->exec();
    });
    return window;
}
