/*
 * Logs cashiers in and keeps workstation shifts in PerMsg and SK_RiJie. logIn needs the name box
 * already filled, which cashierName does by number among 系统操作员 only. It then checks the password
 * through authenticate and the 前台登陆 right. Inside one transaction it continues the open shift from
 * openShift when this cashier holds it, or numbers and inserts a new BCID. changePassword stands
 * apart and finds the operator by name, not number.
 */
#include "CashierShift.h"

#include "FrontDeskRights.h"
#include "common/db/DocNumbering.h"
#include "common/db/ServerClock.h"
#include "common/db/Sql.h"
#include "common/db/SqlDates.h"
#include "common/db/TransactionGuard.h"
#include "common/text/PasswordHash.h"

namespace CashierShift {

namespace {

const QString OperatorRole = QStringLiteral("系统操作员");

// The password query of the login does not ask for the operator role: the name box, which only
// an operator's number fills, stands for that.
std::optional<Cashier> authenticate(QSqlDatabase db, const QString &number, const QString &password)
{
    // Several PerMsg rows may share a number; they are tried in id order and the first whose
    // stored hash accepts the password wins.
    QSqlQuery rows = Sql::exec(db, QStringLiteral("select FNo, FName, M_QuanXian, D_QuanXian, PassWord from PerMsg "
                                                  "where FNo=? order by id"),
                               {number});
    while (rows.next()) {
        if (text::verifyPassword(rows.value(4).toString(), password))
            return Cashier{rows.value(0).toString().trimmed(), rows.value(1).toString().trimmed(),
                           rows.value(2).toString(), rows.value(3).toString()};
    }
    return std::nullopt;
}

// Only refusal and focus are set, so a refused outcome carries an empty cashier and shift.
LoginOutcome refused(const QString &message, LoginOutcome::Focus focus)
{
    LoginOutcome outcome;
    outcome.refusal = message;
    outcome.focus = focus;
    return outcome;
}

} // namespace

std::optional<OpenShift> openShift(QSqlDatabase db, const QString &posId)
{
    // isFlag 0 marks a shift not yet handed over; order by id makes the earliest one the answer.
    QSqlQuery rows = Sql::exec(db, QStringLiteral("select FCZY, BCID from SK_RiJie where PosID=? and isFlag=0 order by id"),
                               {posId});
    if (!rows.next())
        return std::nullopt;
    return OpenShift{rows.value(0).toString().trimmed(), rows.value(1).toString().trimmed()};
}

std::optional<QString> cashierName(QSqlDatabase db, const QString &number)
{
    const QString trimmed = number.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const QVariant name = Sql::scalar(db, QStringLiteral("select FName from PerMsg where GongZuo=? and FNo=? order by id"),
                                      {OperatorRole, trimmed});
    // A null value means no operator row has that number.
    if (name.isNull())
        return std::nullopt;
    return name.toString().trimmed();
}

LoginOutcome logIn(QSqlDatabase db, const LoginRequest &request)
{
    // An empty name box means the number was never found, so the focus goes back to the number.
    if (request.name.trimmed().isEmpty())
        return refused(NoNameMessage, LoginOutcome::Focus::Number);
    const auto cashier = authenticate(db, request.number.trimmed(), request.password);
    if (!cashier)
        return refused(WrongPasswordMessage, LoginOutcome::Focus::Password);
    if (!FrontDeskRights::allows(cashier->moduleRights, FrontDeskRights::Login))
        return refused(FrontDeskRights::NoLoginRightMessage, LoginOutcome::Focus::Number);

    LoginOutcome outcome;
    outcome.cashier = *cashier;
    // The shift is decided again inside the transaction that would open one, so two logins at
    // one workstation can never leave it with two open shifts.
    TransactionGuard tx(db);
    const auto open = openShift(db, request.posId);
    if (open) {
        // The open shift is refused when another cashier holds it, or when it is not the shift
        // this window showed.
        if (open->cashierNo != cashier->number || (!request.openShiftId.isEmpty() && open->shiftId != request.openShiftId))
            return refused(ShiftTakenMessage, LoginOutcome::Focus::Number);
        outcome.shiftId = open->shiftId;
        return outcome;
    }
    if (!request.openShiftId.isEmpty())
        return refused(ShiftTakenMessage, LoginOutcome::Focus::Number); // handed over meanwhile
    // The number is drawn in the same transaction as the insert, so the counter and the new row
    // are committed together.
    outcome.shiftId = DocNumbering::next(db, QStringLiteral("SK_RiJie"), QStringLiteral("BCID"), QStringLiteral("BC"),
                                         request.posId, request.period);
    Sql::exec(db, QStringLiteral("insert into SK_RiJie(PosID, BCID, FDate, FCZY) values (?, ?, ?, ?)"),
              {request.posId, outcome.shiftId, SqlDates::dateText(serverNow(db).date()), cashier->number});
    tx.commit();
    outcome.openedShift = true;
    return outcome;
}

PasswordChange changePassword(QSqlDatabase db, const QString &name, const QString &oldPassword,
                              const QString &newPassword)
{
    // Rows with that name are tried in id order; only the first whose old password verifies gets
    // the new hash.
    QSqlQuery rows = Sql::exec(db, QStringLiteral("select id, PassWord from PerMsg where FName=? order by id"), {name});
    while (rows.next()) {
        if (!text::verifyPassword(rows.value(1).toString(), oldPassword))
            continue;
        const QVariant id = rows.value(0);
        // The select is finished before the update runs on the same connection.
        rows.finish();
        Sql::exec(db, QStringLiteral("update PerMsg set PassWord=? where id=?"), {text::hashPassword(newPassword), id});
        return PasswordChange::Changed;
    }
    // Also reached when no row has that name.
    return PasswordChange::WrongOldPassword;
}

} // namespace CashierShift
