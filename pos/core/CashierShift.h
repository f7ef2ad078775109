#pragma once

#include <QSqlDatabase>
#include <QString>
#include <optional>

// Cashier login and shifts. A workstation has at most one open shift (SK_RiJie, isFlag 0):
// while it is open only its cashier logs in and continues it; otherwise the login opens a new
// one. Passwords are compared with their Argon2id hashes here, never in SQL, never logged.
namespace CashierShift {

inline const QString UnknownNumberMessage = QStringLiteral("没有此用户编号");
inline const QString NoNameMessage = QStringLiteral("请输入用户名！");
inline const QString WrongPasswordMessage = QStringLiteral("您输入的用户名或密码不正确！");
inline const QString ShiftTakenMessage = QStringLiteral("本工作端已有未交班的班次，请重新登陆！");

struct OpenShift
{
    QString cashierNo;
    QString shiftId; // BCID
};

// The workstation's open shift; the first when there are several.
std::optional<OpenShift> openShift(QSqlDatabase db, const QString &posId);

// The name of the operator (系统操作员) with that number.
std::optional<QString> cashierName(QSqlDatabase db, const QString &number);

struct Cashier
{
    QString number;
    QString name;
    QString moduleRights;
    QString depotRights;
};

struct LoginRequest
{
    QString posId;
    QString period;        // yyyyMM, the stem of a new shift number
    QString number;        // the number box
    QString name;          // the name box, filled once the number was found
    QString password;
    // The shift the window showed as open; empty: the login opens a new one.
    QString openShiftId;
};

struct LoginOutcome
{
    std::optional<QString> refusal; // the message to tell; nothing when logged in
    Cashier cashier;
    QString shiftId;
    bool openedShift = false;
    // Which box takes the focus after a refusal.
    enum class Focus { Number, Password } focus = Focus::Number;
};

// Checks the name, the password and the right 前台登陆, then continues the open shift or opens a
// new one ("BC-<posId>-<period><counter>", the server's date, the cashier's number).
LoginOutcome logIn(QSqlDatabase db, const LoginRequest &request);

enum class PasswordChange { Changed, WrongOldPassword };

// The cashier's password, found by name: the operator of that name whose old password matches.
PasswordChange changePassword(QSqlDatabase db, const QString &name, const QString &oldPassword,
                              const QString &newPassword);

} // namespace CashierShift
