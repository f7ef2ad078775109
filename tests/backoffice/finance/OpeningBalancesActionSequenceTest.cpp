// Seeded random runs of a clerk entering opening balances through the main window's actions:
// generating and editing the opening stock of both warehouses and the opening receivables and
// payables, with what clerks type (numbers, signs, text, nothing), while another workstation posts
// purchases and documents that write ledger rows. After every step the stock follows its journal,
// each saved figure is what the clerk saw saved, on the goods, warehouse or unit the dialog named
// when it said "保存成功！", and the ledgers hold only well-formed opening rows.

#include "OpeningBalancesFixture.h"

#include "backoffice/finance/OpeningBalances.h"
#include "common/ui/KeyedComboBox.h"
#include "tests/support/ActionSequence.h"
#include "tests/support/StoreInvariants.h"

#include <QHash>
#include <QSqlQuery>

namespace {

using Rng = ActionSequence::Rng;

const QString Saved = QStringLiteral("保存成功！");
// Each entry is "code|name": left(2) gives the depot code written to NowDepot, and section(u'|',
// 1) gives the name the stock dialog shows in DepotName, so "01|总仓" yields "01" and "总仓".
const QStringList Warehouses = {QStringLiteral("01|总仓"), QStringLiteral("02|二仓")};
// The goods whose stock rows generateStock must leave behind and that purchaseElsewhere buys.
const QStringList StockGoods = {QStringLiteral("G1"), QStringLiteral("G2")};

// Weighted random actions drive the window through runAction, and checks compare the database with
// m_stock and m_ledger, the figures a dialog reported as saved. Problems a step notices on its own
// collect in m_broken until the "steps" check hands them over.
class OpeningBalancesActionSequenceTest : public OpeningBalancesTest
{
protected:
    void TearDown() override
    {
        // m_store was built on db(), so it is dropped before the base fixture tears that database
        // down.
        m_store.reset();
        OpeningBalancesTest::TearDown();
    }

    void addActions(ActionSequence &s)
    {
        // The second argument is the weight given to ActionSequence: editing (10 and 8) is picked
        // more than generating (3 each) or the other workstation's writes (2 each).
        s.addAction(QStringLiteral("generate stock"), 3, [this](Rng &rng) { return generateStock(rng); });
        s.addAction(QStringLiteral("edit stock"), 10, [this](Rng &rng) { return editStock(rng); });
        s.addAction(QStringLiteral("generate ledger"), 3, [this](Rng &rng) { return generateLedger(rng); });
        s.addAction(QStringLiteral("edit ledger"), 8, [this](Rng &rng) { return editLedger(rng); });
        s.addAction(QStringLiteral("purchase elsewhere"), 2, [this](Rng &rng) { return purchaseElsewhere(rng); });
        s.addAction(QStringLiteral("document elsewhere"), 2, [this](Rng &rng) { return documentElsewhere(rng); });
    }

    void addChecks(ActionSequence &s)
    {
        s.addCheck(QStringLiteral("stock follows journal"), [this] { return m_store->stockFollowsJournal(); });
        s.addCheck(QStringLiteral("numbers"), [this] { return m_store->numbersAreNumbers(); });
        s.addCheck(QStringLiteral("stock = journal"), [this] { return stockEqualsJournal(); });
        s.addCheck(QStringLiteral("saved figures"), [this] { return savedFigures(); });
        s.addCheck(QStringLiteral("opening ledger rows"), [this] { return openingLedgerRows(); });
        // std::exchange returns what the steps collected and leaves m_broken empty, so each
        // problem is reported by one check only.
        s.addCheck(QStringLiteral("steps"), [this] { return std::exchange(m_broken, QString()); });
    }

    // What a step said, after the step.
    QString saying(const QString &step)
    {
        // Any message the window showed while a transaction was still open counts as broken.
        for (const RecordingPrompt::Message &m : std::as_const(prompt.messages))
            if (m.insideTransaction)
                m_broken += QStringLiteral("said inside a transaction: ") + m.text + u'\n';
        const QStringList said = prompt.texts();
        // Clearing the messages means the next step's summary and its "保存成功！" test see only its
        // own messages.
        prompt.messages.clear();
        // For example "generate stock 01" becomes "generate stock 01 → 保存成功！" when that was the
        // only message.
        return said.isEmpty() ? step : step + QStringLiteral(" → ") + said.join(u' ');
    }

    QString generateStock(Rng &rng)
    {
        const QString warehouse = Warehouses[ActionSequence::pick(rng, 2)];
        runAction("Sys_KuCunCSH", [&](TFM_ZhangWu_Init &window) {
            find<QComboBox>(window, "ComboBox0")->setCurrentText(warehouse);
            click(window, "GenerateButton0");
        });
        const QString depot = warehouse.left(2);
        for (const QString &goods : StockGoods) {
            // read returns the count as text, so both a missing row ("0") and a duplicate ("2")
            // count as broken.
            if (read("select count(*) from NowDepot where Fincode=? and DepotNo=?", {goods, depot}) != "1")
                m_broken += QStringLiteral("no stock row of %1 in %2 after generating\n").arg(goods, depot);
        }
        return saying(QStringLiteral("generate stock ") + depot);
    }

    QString editStock(Rng &rng)
    {
        const QString warehouse = Warehouses[ActionSequence::pick(rng, 2)];
        QString step = QStringLiteral("edit stock in ") + warehouse.left(2);
        runAction("Sys_KuCunCSH", [&](TFM_ZhangWu_Init &window) {
            find<QComboBox>(window, "ComboBox0")->setCurrentText(warehouse);
            click(window, "QueryButton0");
            DataSet *rows = window.rows(TFM_ZhangWu_Init::StockPage);
            // fetchAll comes first so rowCount counts every listed row, not only those fetched so
            // far; a random index is then taken below that count.
            rows->fetchAll();
            if (rows->rowCount() == 0) {
                step += QStringLiteral(": nothing listed");
                return;
            }
            rows->setCurrentRow(ActionSequence::pick(rng, rows->rowCount()));
            // The listed goods code is kept so it can be compared with the goods the dialog names
            // when it reports success.
            const QString listed = rows->text(QStringLiteral("FIncode"));
            enter(window, [&](TFM_ZhangWu_InitInsert &dialog) {
                const QString goods = find<QLineEdit>(dialog, "FIncode")->text();
                const QString depotName = find<QLineEdit>(dialog, "DepotName")->text();
                // The cost is usually a whole number from 0 to 49 and sometimes arbitrary
                // number-like text; the quantity is always number-like text.
                type(dialog, "FJQJ", ActionSequence::chance(rng, 20) ? numberLikeText(rng) : QString::number(ActionSequence::pick(rng, 50)));
                type(dialog, "FSL", numberLikeText(rng));
                // The fields are read back after typing, because the dialog may change what was
                // typed, and the test judges what the clerk saw.
                const QString cost = find<QLineEdit>(dialog, "FJQJ")->text();
                const QString quantity = find<QLineEdit>(dialog, "FSL")->text();
                // A minus in either field, once typed, counts as broken even if the save then
                // fails.
                if (quantity.contains(u'-') || cost.contains(u'-'))
                    m_broken += QStringLiteral("the stock dialog took a minus: '%1' '%2'\n").arg(cost, quantity);
                step += QStringLiteral(": %1 cost '%2' quantity '%3'").arg(goods, cost, quantity);
                prompt.messages.clear();
                click(dialog, "SaveButton");
                // A figure is recorded only when the single message after SaveButton is exactly
                // Saved; refusals and other messages leave m_stock unchanged.
                if (prompt.texts() == QStringList{Saved}) {
                    // The success must be for the listed row: its goods code and the warehouse's
                    // name part, such as "总仓".
                    if (goods != listed || depotName != warehouse.section(u'|', 1))
                        m_broken += QStringLiteral("保存成功！ on %1 in %2 for the row of %3 in %4\n").arg(goods, depotName, listed, warehouse);
                    // A blank quantity is expected to be stored as a default Decimal; otherwise
                    // the shown text must parse with AmountPlaces, and a nullopt means something
                    // unparseable was reported as saved.
                    const std::optional<Decimal> saved = quantity.trimmed().isEmpty() ? Decimal() : Decimal::parse(quantity, Decimal::AmountPlaces);
                    if (!saved)
                        m_broken += QStringLiteral("'%1' was saved as a quantity\n").arg(quantity);
                    else
                        m_stock.insert(goods + u'|' + warehouse.left(2), *saved);
                }
            });
        });
        return saying(step);
    }

    QString generateLedger(Rng &rng)
    {
        const bool receivable = ActionSequence::chance(rng, 50);
        const OpeningBalances::LedgerInfo &info =
            OpeningBalances::ledgerInfo(receivable ? OpeningBalances::Ledger::Receivable : OpeningBalances::Ledger::Payable);
        // trading holds the units that already have non-opening ledger rows, and before holds
        // those that already had an opening row, both taken before generating.
        const QStringList trading = units(QStringLiteral("select distinct %1 from %2 where QiJian<>'期初'").arg(info.partnerColumn, info.table));
        const QStringList before = units(QStringLiteral("select %1 from %2 where QiJian='期初'").arg(info.partnerColumn, info.table));
        QString chosen;
        runAction(receivable ? "Sys_YSCSH" : "Sys_YFCSH", [&](TFM_ZhangWu_Init &window) {
            // Page 1 holds the receivable controls and page 2 the payable ones, matching the
            // ComboBox and GenerateButton suffixes.
            const int page = receivable ? 1 : 2;
            auto *combo = find<QComboBox>(window, QStringLiteral("ComboBox%1").arg(page));
            combo->setCurrentIndex(ActionSequence::pick(rng, combo->count()));
            chosen = combo->currentText();
            click(window, QStringLiteral("GenerateButton%1").arg(page));
        });
        const QStringList after = units(QStringLiteral("select %1 from %2 where QiJian='期初'").arg(info.partnerColumn, info.table));
        // A unit counts as broken only if it got its opening row in this step and already traded;
        // after documentElsewhere, K1 has a '201008' row, so generating must not give K1 a new
        // opening row.
        for (const QString &unit : after) {
            if (!before.contains(unit) && trading.contains(unit))
                m_broken += QStringLiteral("%1 got an opening row though it has ledger rows\n").arg(unit);
        }
        return saying(QStringLiteral("generate %1 for %2").arg(info.table, chosen));
    }

    QString editLedger(Rng &rng)
    {
        const bool receivable = ActionSequence::chance(rng, 50);
        const TFM_ZhangWu_Init::Page page = receivable ? TFM_ZhangWu_Init::ReceivablePage : TFM_ZhangWu_Init::PayablePage;
        QString step = QStringLiteral("edit ") + (receivable ? QStringLiteral("receivable") : QStringLiteral("payable"));
        runAction(receivable ? "Sys_YSCSH" : "Sys_YFCSH", [&](TFM_ZhangWu_Init &window) {
            DataSet *rows = window.rows(page);
            rows->fetchAll();
            if (rows->rowCount() == 0) {
                step += QStringLiteral(": nothing listed");
                return;
            }
            rows->setCurrentRow(ActionSequence::pick(rng, rows->rowCount()));
            // The row id is kept so the stored partner and amount can be read back by id after the
            // save.
            const qint64 id = rows->value(QStringLiteral("id")).toLongLong();
            enter(window, [&](TFM_ZhangWu_InitInsert &dialog) {
                const QString amount = numberLikeText(rng);
                type(dialog, "FJE", amount);
                const QString shown = find<QLineEdit>(dialog, "FJE")->text();
                const OpeningBalances::LedgerInfo &info = OpeningBalances::ledgerInfo(
                    receivable ? OpeningBalances::Ledger::Receivable : OpeningBalances::Ledger::Payable);
                const QString unit = find<KeyedComboBox>(dialog, info.partnerColumn)->currentKey();
                step += QStringLiteral(" #%1 %2 '%3'").arg(id).arg(unit, shown);
                prompt.messages.clear();
                click(dialog, "SaveButton");
                if (prompt.texts() == QStringList{Saved}) {
                    // The partner stored on that id is trimmed before it is compared with the
                    // dialog's key, so padding in the column does not count as a mismatch.
                    const QString stored = Sql::scalar(db(), QStringLiteral("select %1 from %2 where id=?").arg(info.partnerColumn, info.table), {id})
                                               .toString();
                    if (stored.trimmed() != unit)
                        m_broken += QStringLiteral("保存成功！ showed %1 for #%2, which names %3\n").arg(unit).arg(id).arg(stored);
                    // As with stock, a blank amount is expected to be stored as a default Decimal,
                    // and any other shown text must parse with AmountPlaces.
                    const std::optional<Decimal> saved = shown.trimmed().isEmpty() ? Decimal() : Decimal::parse(shown, Decimal::AmountPlaces);
                    if (!saved)
                        m_broken += QStringLiteral("'%1' was saved as an amount\n").arg(shown);
                    else
                        m_ledger.insert(QStringLiteral("%1#%2").arg(receivable ? "ShouKuan" : "FuKuan").arg(id), *saved);
                }
            });
        });
        return saying(step);
    }

    // Another workstation's purchase of a stock goods item: its stock row and its journal row.
    QString purchaseElsewhere(Rng &rng)
    {
        const QString goods = StockGoods[ActionSequence::pick(rng, 2)];
        const QString depot = Warehouses[ActionSequence::pick(rng, 2)].left(2);
        // The quantity runs from 1 to 9, so each purchase adds stock.
        const int quantity = 1 + ActionSequence::pick(rng, 9);
        QSqlDatabase other = m_second;
        // The stock update or insert and its journal row commit together on the second connection,
        // so the main connection never sees one without the other.
        Sql::run(other, SqlDialect::of(other).beginStatement());
        // When no NowDepot row exists for the goods and depot, the update affects 0 rows and a new
        // row is inserted with the purchased quantity.
        if (Sql::execAffected(other, "update NowDepot set FSL=FSL+? where Fincode=? and DepotNo=?", {quantity, goods, depot}) == 0)
            Sql::exec(other, "insert into NowDepot(Fincode,DepotNo,FSL,FJE,FDJ) values(?,?,?,0,0)", {goods, depot, quantity});
        Sql::exec(other, "insert into JXCMX(FDate,Fincode,FSL,FJE,FLB,FDepotNo,UserName) values('2010-08-03 10:00:00',?,?,0,'采购',?,'李四')",
                  {goods, quantity, depot});
        Sql::run(other, QStringLiteral("commit"));
        const QString key = goods + u'|' + depot;
        // The expected figure moves only for goods and depot pairs that already have a saved
        // figure, so a purchase after a save raises the figure that savedFigures expects.
        if (m_stock.contains(key))
            m_stock[key] += Decimal(quantity);
        return QStringLiteral("purchase elsewhere %1 x%2 in %3").arg(goods).arg(quantity).arg(depot);
    }

    // Another workstation's audited document writes a ledger row for a unit.
    QString documentElsewhere(Rng &rng)
    {
        const bool receivable = ActionSequence::chance(rng, 50);
        const QString unit = receivable ? QStringLiteral("K1") : QStringLiteral("P1");
        // The audited row is a '201008' one, not an opening row, so a later generateLedger must
        // leave this unit without a new opening row.
        Sql::exec(m_second,
                  QStringLiteral("insert into %1(QiJian,FDate,FGroup,FDanZi,FDH,%2,FJE,FCZY,isFlag) "
                                 "values('201008','2010-08-03',?,?,'DOC-1',?,25,'李四',1)")
                      .arg(receivable ? "ShouKuan" : "FuKuan", receivable ? "FClientNO" : "FProviderNO"),
                  {receivable ? "应收" : "应付", receivable ? "销" : "进", unit});
        return QStringLiteral("document elsewhere for ") + unit;
    }

    QStringList units(const QString &sql) const
    {
        QStringList found;
        QSqlQuery rows = Sql::exec(db(), sql);
        while (rows.next())
            found << rows.value(0).toString().trimmed();
        return found;
    }

    QString stockEqualsJournal() const
    {
        QStringList broken;
        // Only stock rows that have an opening ('期初') journal row are checked; each one's FSL must
        // equal the sum of its journal FSL.
        QSqlQuery rows = Sql::exec(db(), "select n.Fincode, n.DepotNo, n.FSL, (select sum(j.FSL) from JXCMX j where "
                                         "j.Fincode=n.Fincode and j.FDepotNo=n.DepotNo) from NowDepot n where exists "
                                         "(select 1 from JXCMX q where q.Fincode=n.Fincode and q.FDepotNo=n.DepotNo and q.FLB='期初')");
        while (rows.next()) {
            // Comparing as Decimal lets text such as "10" and "10.00" count as equal.
            if (Decimal::fromVariant(rows.value(2)) != Decimal::fromVariant(rows.value(3)))
                broken << QStringLiteral("%1 in %2: stock %3, journal %4")
                              .arg(rows.value(0).toString(), rows.value(1).toString(), rows.value(2).toString(),
                                   rows.value(3).toString());
        }
        return broken.join(u'\n');
    }

    QString savedFigures() const
    {
        QStringList broken;
        for (auto it = m_stock.cbegin(); it != m_stock.cend(); ++it) {
            const QString stored = read("select FSL from NowDepot where Fincode=? and DepotNo=?",
                                        {it.key().section(u'|', 0, 0), it.key().section(u'|', 1)});
            // The stored text must equal the saved Decimal's toString, so a saved 12 expects "12"
            // in NowDepot.
            if (stored != it.value().toString())
                broken << QStringLiteral("stock %1 is %2, saved %3").arg(it.key(), stored, it.value().toString());
        }
        for (auto it = m_ledger.cbegin(); it != m_ledger.cend(); ++it) {
            // The key is split on '#' into table name and row id, so "FuKuan#3" reads FJE of row 3
            // of FuKuan.
            const QString stored = read(QStringLiteral("select FJE from %1 where id=?").arg(it.key().section(u'#', 0, 0)),
                                        {it.key().section(u'#', 1)});
            if (stored != it.value().toString())
                broken << QStringLiteral("ledger %1 is %2, saved %3").arg(it.key(), stored, it.value().toString());
        }
        return broken.join(u'\n');
    }

    QString openingLedgerRows() const
    {
        QStringList broken;
        // Each ledger is checked with its partner column, its group and the prefix its opening
        // voucher numbers must start with.
        for (const auto &[table, partner, group, prefix] :
             {std::tuple{"ShouKuan", "FClientNO", "应收", "YS-"}, std::tuple{"FuKuan", "FProviderNO", "应付", "YF-"}}) {
            // An opening row is ill-formed unless it has FDanZi '初', isFlag 1, the ledger's group
            // and an FDH starting with the prefix, for example 'YS-' on ShouKuan.
            const QString wrong = read(QStringLiteral("select count(*) from %1 where QiJian='期初' and (FDanZi<>'初' or "
                                                      "isFlag<>1 or FGroup<>? or FDH not like ?)")
                                           .arg(table),
                                       {group, QString::fromUtf8(prefix) + u'%'});
            if (wrong != "0")
                broken << QStringLiteral("%1: %2 ill-formed opening rows").arg(table, wrong);
            // No unit may have more than one opening row in the same ledger.
            const QString twice = read(QStringLiteral("select count(*) from (select %1 from %2 where QiJian='期初' group by %1 "
                                                      "having count(*)>1) t")
                                           .arg(partner, table));
            if (twice != "0")
                broken << QStringLiteral("%1: %2 units with two opening rows").arg(table, twice);
        }
        return broken.join(u'\n');
    }

    std::unique_ptr<StoreInvariants> m_store;
    QSqlDatabase m_second;
    QHash<QString, Decimal> m_stock;  // goods|warehouse → the quantity last saved (plus purchases since)
    QHash<QString, Decimal> m_ledger; // table#id → the amount last saved
    // Problems found by the steps themselves, one per line, until the "steps" check takes them.
    QString m_broken;
};

TEST_P(OpeningBalancesActionSequenceTest, StockFollowsItsJournalAndLedgersKeepTheirOpeningRows)
{
    // A clone under its own connection name stands for the other workstation, with its own
    // connection to the same database.
    m_second = QSqlDatabase::cloneDatabase(db(), QStringLiteral("opening-second"));
    ASSERT_TRUE(m_second.open());
    // Each seed gets a fresh StoreInvariants and sequence; once a run returns false, the remaining
    // seeds are not run.
    for (const quint64 seed : ActionSequence::seeds(9100, 2)) {
        m_store = std::make_unique<StoreInvariants>(db());
        ActionSequence sequence(seed);
        addActions(sequence);
        addChecks(sequence);
        if (!sequence.run(ActionSequence::steps(60)))
            break;
    }
    m_second.close();
    // The handle is emptied before removeDatabase, because Qt warns when a connection is removed
    // while a QSqlDatabase still refers to it.
    m_second = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("opening-second"));
}

INSTANTIATE_DB_TEST_SUITE(OpeningBalancesActionSequenceTest);

} // namespace
