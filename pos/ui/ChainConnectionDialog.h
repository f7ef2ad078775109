#pragma once

#include <QDialog>
#include <QString>
#include <optional>

class QLineEdit;

// Composes the chain server's connection text (see ConnectionParts::fromChainText) from its
// parts: the PostgreSQL server, the user, the password, which may be left empty for the password
// file ~/.pgpass to supply, the database and driver options such as sslmode=require.
class ChainConnectionDialog : public QDialog
{
    Q_OBJECT
public:
    static inline const QString MissingMessage = QStringLiteral("请填写服务器、用户名和数据库！");
    static inline const QString SeparatorMessage = QStringLiteral("连接设置中不能含有“;”，数据库名中不能含有“?”！");
    static inline const QString OptionsMessage =
        QStringLiteral("连接选项有误！请按“名称=值”填写，多个选项用空格隔开，例如：sslmode=require\n"
                       "可用的选项：sslmode、sslcert、sslkey、sslrootcert、sslcrl、sslcrldir、connect_timeout、"
                       "application_name");

    explicit ChainConnectionDialog(QWidget *parent = nullptr);

    // The composed text once "确  定" accepted the parts.
    QString connectionText() const { return m_text; }
    // Accepts the parts when they make a connection text, else says what is wrong.
    void confirm();

    // Shows the dialog modally; the text, or nothing when it was cancelled.
    static std::optional<QString> compose(QWidget *parent);

private:
    QLineEdit *addEdit(const char *name);

    QLineEdit *m_server = nullptr;
    QLineEdit *m_user = nullptr;
    QLineEdit *m_password = nullptr;
    QLineEdit *m_database = nullptr;
    QLineEdit *m_options = nullptr;
    QString m_text;
};
