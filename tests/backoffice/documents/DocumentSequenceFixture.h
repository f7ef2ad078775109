#pragma once

// The document window driven through seeded random sequences of what a clerk (and a second
// workstation) can do, with the store's rules and the window's own checked after every step.

#include "DocumentWindowFixture.h"

#include "backoffice/documents/DocumentAudit.h"
#include "backoffice/documents/FinderPage.h"
#include "backoffice/documents/PurchaseRules.h"
#include "backoffice/documents/SalesRules.h"
#include "backoffice/documents/TFM_JXCFind.h"
#include "backoffice/masterdata/PickCaller.h"
#include "common/posting/StockPosting.h"
#include "tests/support/ActionSequence.h"
#include "tests/support/StoreInvariants.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QTimer>
#include <functional>

// What a sequence drives on one page.
struct SequencePage
{
    DocPage page = DocPage::Purchase;
    QString receipt;            // the kind caption of a receipt or issue; empty: the page's own
    QString returns;            // the kind caption of a return; empty: the page has none
    QStringList headerCombos;   // the header's combos, by column
    QStringList tenders;        // the money boxes typed, by column
    QString tenderSwitch;       // a check box that opens the first tender's box
    QStringList shown;          // header figures shown that must be stored as shown at "审核成功！"
    QList<LineRole> typedRoles; // the line-entry boxes typed into
    quint64 firstSeed = 0;
    int seedCount = 2;
};

class DocumentSequenceTest : public DocumentWindowTest
{
protected:
    using Rng = ActionSequence::Rng;

    void SetUp() override
    {
        DocumentWindowTest::SetUp();
        if (IsSkipped())
            return;
        // Stock held before the sequence starts: the checks follow its changes only.
        Sql::exec(db(), "insert into NowDepot(Fincode,DepotNo,FSL,FJE,FDJ) values('G1','01',50,100,2),('G2','01',20,80,4),"
                        "('G1','02',5,10,2),('G2','02',20,80,4)");
        Sql::exec(db(), "insert into ClientMsg(FNo,FName,JName,dwType,isQT,yxGuaZhang) values('C2','赊账客户','C2','客户',0,'启用')");
        Sql::exec(db(), "insert into ClsygMsg(FNo,ClsName,ClsType) values('B1','门店部','部门')");
        other = database().openAnother(QStringLiteral("second-workstation"));
        // Windows the clerk would close by hand (a picker listing several goods) are closed for
        // them; the other receipt's list, from which its goods are always chosen, hands one over.
        closer.setInterval(20);
        QObject::connect(&closer, &QTimer::timeout, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            if (modal == picker.get() && picker->PickCaller() == PickCallers::OtherReceipt)
                picker->pickGoodsDirectly(PickCallers::OtherReceipt, ++listPicks % 2 ? QStringLiteral("G1") : QStringLiteral("G2"));
            if (modal == &window->finder() && finderRow >= 0)
                chooseInFinder();
            if (modal != QApplication::activeModalWidget() || !modal->isVisible())
                return;
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            else
                modal->close();
        });
        closer.start();
    }

    void TearDown() override
    {
        closer.stop();
        other = QSqlDatabase();
        DocumentWindowTest::TearDown();
    }

    JXCPage &page() const { return window->currentPage(); }
    DocumentEntry &entry() const { return page().entry(); }
    QLineEdit *field(const QString &column) const { return page().fieldEdit(column); }

    void openWindow(Rng &rng)
    {
        const bool isReturn = ActionSequence::chance(rng, 25) && !spec.returns.isEmpty();
        open(spec.page, isReturn ? spec.returns : spec.receipt);
        activate();
    }

    // The window the clerk works in has the focus, so leaving a box finishes its editing as it
    // does for the clerk; a picker closed over it gives it back.
    void activate()
    {
        if (!window->isVisible() || QApplication::activeWindow() == window.get())
            return;
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get()))
            violation += QStringLiteral("the document window could not be made active\n");
    }

    // A button pressed as the mouse presses it: the focus moves to it first.
    void press(const QString &button)
    {
        auto *b = page().findChild<QPushButton *>(button);
        b->setFocus(Qt::MouseFocusReason);
        b->click();
    }

    // Answers the questions the next action asks, at random.
    void answerAtRandom(Rng &rng)
    {
        prompt.answers.clear();
        for (int i = 0; i < 3; ++i)
            prompt.answers << ActionSequence::chance(rng, 60);
    }

    int messagesSoFar() const { return int(prompt.messages.size()); }
    bool saidSince(int from, const QString &text) const
    {
        for (int i = from; i < prompt.messages.size(); ++i) {
            if (prompt.messages.at(i).text == text)
                return true;
        }
        return false;
    }
    bool askedSince(int from) const
    {
        for (int i = from; i < prompt.messages.size(); ++i) {
            if (prompt.messages.at(i).kind == QLatin1String("confirm"))
                return true;
        }
        return false;
    }

    void typeInto(QLineEdit *edit, const QString &text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        for (const QChar c : text) {
            if (c.unicode() < 128)
                QTest::keyClick(edit, char(c.unicode()));
            else // what QTest cannot name as a key still arrives as typed text
                QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }

    QVariant stored(const QString &number, const QString &column) const
    {
        return Sql::scalar(db(), QStringLiteral("select %1 from %2 where DH=?").arg(column, entry().kind().headerTable), {number});
    }
    int storedLines(const QString &number) const
    {
        return number.isEmpty() ? 0 : count(QStringLiteral("select count(*) from %1 where DH=?").arg(entry().kind().linesTable), {number});
    }

    // The lines shown are the lines stored: nothing changed them elsewhere since they were read.
    bool linesAsStored() const
    {
        const QString number = entry().number();
        if (number.isEmpty() || !entry().lines().isOpen())
            return false;
        const Decimal total = Decimal::fromVariant(
            Sql::scalar(db(), QStringLiteral("select sum(FJE) from %1 where DH=?").arg(entry().kind().linesTable), {number}));
        return storedLines(number) == entry().lines().rowCount() && total == entry().lineTotal();
    }

    // ---- what the clerk typed into the document shown ------------------------------------------

    // The header values the clerk entered into one document, by column, and where the messages
    // stood when the first was entered.
    struct Typed
    {
        QString number;      // empty while the document has none
        int generation = -1; // of the new document it was typed into
        QHash<QString, QString> values;
        int since = 0;
    };

    // What the clerk entered into a header box stays the clerk's: `column` now holds `value`.
    void noteTyped(const QString &column, const QString &value)
    {
        if (!entry().isEditable())
            return;
        if (typed.values.isEmpty() || !showsTypedDocument()) {
            typed = {entry().number(), generation, {}, messagesSoFar()};
        }
        typed.number = entry().number();
        typed.values.insert(column, value);
    }
    void forgetTyped(const QString &column) { typed.values.remove(column); }

    bool showsTypedDocument() const
    {
        return entry().hasDocument() && typed.generation == generation
               && (typed.number.isEmpty() || typed.number == entry().number());
    }

    // A number compares as a number (PostgreSQL hands numeric columns over as text), at most
    // rounded to the four places an amount keeps; anything else as its text.
    static bool sameValue(const QVariant &held, const QString &value)
    {
        const auto number = Decimal::parse(value);
        const bool numeric = DataSet::isNumericType(held.metaType()) || held.typeId() == qMetaTypeId<Decimal>()
                             || (held.typeId() == QMetaType::QString && Decimal::parse(held.toString()));
        if (number && numeric) {
            const Decimal now = Decimal::fromVariant(held);
            return !held.isNull() && (now == *number || now == number->rounded(Decimal::AmountPlaces));
        }
        return held.toString().trimmed() == value;
    }

    // Said since `from`: a question, or words that the document shown was replaced by what is
    // stored (audited here or elsewhere, voided elsewhere).
    bool toldSince(int from) const
    {
        static const QStringList replaced = {QStringLiteral("审核成功！"), QStringLiteral("此单据已经审核！"),
                                             DocumentEntry::DocumentGone, DocumentEntry::ChangedElsewhere,
                                             QStringLiteral("单据已审核，不能删除！"),
                                             QStringLiteral("本单据已审核，不能作废！")};
        for (int i = from; i < prompt.messages.size(); ++i) {
            if (prompt.messages.at(i).kind == QLatin1String("confirm") || replaced.contains(prompt.messages.at(i).text))
                return true;
        }
        return false;
    }

    // Nothing the clerk typed disappears without a question: it is still shown while its
    // document is, and stored when the document gave way to another.
    void expectTypedKept(const QString &step)
    {
        if (typed.values.isEmpty())
            return;
        if (toldSince(typed.since)) {
            typed = {};
            return;
        }
        if (showsTypedDocument()) {
            typed.number = entry().number();
            for (auto it = typed.values.cbegin(); it != typed.values.cend(); ++it) {
                if (!sameValue(entry().header().value(it.key()), it.value()))
                    violation += QStringLiteral("%1: %2 typed as '%3' shows '%4'\n")
                                     .arg(step, it.key(), it.value(), entry().header().text(it.key()));
            }
            return;
        }
        // The document gave way without a question. One never stored goes whole, and a purchase
        // without lines gives way silently, edits and all, as closing the page does: they hold
        // nothing to keep.
        const QString number = typed.number;
        const bool gone = number.isEmpty() || !stored(number, QStringLiteral("DH")).isValid();
        const bool empty = storedLines(number) == 0 && (gone || spec.page == DocPage::Purchase);
        if (!empty) {
            for (auto it = typed.values.cbegin(); it != typed.values.cend(); ++it) {
                if (!sameValue(stored(number, it.key()), it.value()))
                    violation += QStringLiteral("%1 dropped %2 = '%3' of %4 without a question (stored '%5')\n")
                                     .arg(step, it.key(), it.value(), number, stored(number, it.key()).toString());
            }
        }
        typed = {};
    }

    // The figures shown, at the places an amount keeps.
    QHash<QString, Decimal> shownFigures() const
    {
        QHash<QString, Decimal> shown;
        for (const QString &c : spec.shown)
            shown.insert(c, entry().header().decimal(c).rounded(Decimal::AmountPlaces));
        return shown;
    }

    AuditSettings auditSettings() const
    {
        return {refusesNegativeStock(settings.text(QStringLiteral("CG_FuKuCun"))), settings.text(QStringLiteral("CG_HuoKuanQueRen"))};
    }

    // The number boxes of the line-entry row the clerk types into, by the line column each fills.
    QHash<QString, QLineEdit *> typedLineBoxes() const
    {
        static const QList<LineRole> numbers = {LineRole::Quantity, LineRole::Price,   LineRole::Discount,
                                                LineRole::ListPrice, LineRole::NewCost, LineRole::Cost};
        QHash<QString, QLineEdit *> boxes;
        for (const LineEdit &e : page().layout().lineEdits) {
            QLineEdit *edit = page().lineEdit(e.role);
            if (!e.column.isEmpty() && numbers.contains(e.role) && edit->isEnabled())
                boxes.insert(e.column, edit);
        }
        return boxes;
    }

    // A line "+" added holds what its boxes showed: an empty box stays empty, a number is the
    // number shown (at its column's places), and no line comes from a box holding no number.
    void expectLineAsTyped(const QString &number, const QHash<QString, QString> &typed)
    {
        const QVariant id = Sql::scalar(db(), QStringLiteral("select max(id) from %1 where DH=?").arg(entry().kind().linesTable), {number});
        // An empty line discount is no discount: the line holds 100.
        static const QHash<QString, QString> emptyMeans = {{QStringLiteral("FZK"), QStringLiteral("100")}};
        for (auto it = typed.cbegin(); it != typed.cend(); ++it) {
            const QVariant now = Sql::scalar(db(), QStringLiteral("select %1 from %2 where id=?").arg(it.key(), entry().kind().linesTable), {id});
            const QString text = it.value().trimmed().isEmpty() ? emptyMeans.value(it.key()) : it.value().trimmed();
            const auto value = Decimal::parse(text);
            const Decimal held = Decimal::fromVariant(now);
            const bool kept = text.isEmpty() ? now.isNull() : value && !now.isNull() && (held == *value || held == value->rounded(4));
            if (!kept)
                violation += QStringLiteral("line %1 of %2 holds %3 = '%4' where its box showed '%5'\n")
                                 .arg(id.toString(), number, it.key(), now.isNull() ? QStringLiteral("NULL") : now.toString(), text);
        }
        typedLines.insert(id.toLongLong(), typed);
    }

    // What a page checks of a document audited (here or elsewhere) beyond the store's rules.
    std::function<void(const QString &number)> onAudited;

    // ---- what the clerk does -------------------------------------------------------------------

    // A clerk who finds no document to enter into mostly starts one first, and mostly fills its
    // header at once; what was done, if so.
    QString startIfNone(Rng &rng)
    {
        if (entry().isEditable() || !ActionSequence::chance(rng, 70))
            return {};
        return newDocument(rng) + QStringLiteral(", then ");
    }

    QString choose(Rng &rng, const QString &column)
    {
        auto *box = qobject_cast<QComboBox *>(page().fieldFor(column));
        if (!box || !box->isEnabled())
            return QStringLiteral("choose %1 (not there)").arg(column);
        box->setCurrentIndex(-1);
        const int downs = 1 + ActionSequence::pick(rng, 2);
        for (int i = 0; i < downs; ++i)
            QTest::keyClick(box, Qt::Key_Down);
        if (entry().isEditable() && entry().header().hasField(column))
            noteTyped(column, entry().header().text(column).trimmed());
        return QStringLiteral("choose %1 '%2'").arg(column, box->currentText());
    }

    // Mostly a box still empty, as a clerk fills what is missing.
    QString chooseHeader(Rng &rng)
    {
        const QString started = startIfNone(rng);
        QStringList columns;
        for (const QString &c : spec.headerCombos) {
            const auto *box = qobject_cast<QComboBox *>(page().fieldFor(c));
            if (box && box->currentText().isEmpty())
                columns << c;
        }
        if (columns.isEmpty() || ActionSequence::chance(rng, 30))
            columns = spec.headerCombos;
        return started + choose(rng, columns.at(ActionSequence::pick(rng, int(columns.size()))));
    }

    QString enterGoods(Rng &rng)
    {
        const QString started = startIfNone(rng);
        static const QStringList goods = {"G1", "G2", "X9"};
        const QString code = goods.at(ActionSequence::pick(rng, int(goods.size())));
        QLineEdit *edit = page().lineEdit(LineRole::Goods);
        typeInto(edit, code);
        QTest::keyClick(edit, Qt::Key_Return);
        return started + QStringLiteral("goods '%1' Enter").arg(code);
    }

    QString typeGoodsOnly(Rng &rng)
    {
        const QString started = startIfNone(rng);
        const QString code = ActionSequence::chance(rng, 50) ? QStringLiteral("G1") : QStringLiteral("G2");
        typeInto(page().lineEdit(LineRole::Goods), code);
        return started + QStringLiteral("goods '%1' typed").arg(code);
    }

    QString typeLineNumber(Rng &rng)
    {
        const QString started = startIfNone(rng);
        const LineRole role = spec.typedRoles.at(ActionSequence::pick(rng, int(spec.typedRoles.size())));
        QLineEdit *edit = page().lineEdit(role);
        const QString text = numberLikeText(rng);
        if (!edit->isEnabled())
            return started + QStringLiteral("line %1 (disabled)").arg(edit->objectName());
        typeInto(edit, text);
        edit->clearFocus();
        return started + QStringLiteral("line %1 '%2'").arg(edit->objectName(), text);
    }

    QString append(Rng &)
    {
        auto *plus = page().findChild<QPushButton *>(QStringLiteral("AppendButton"));
        plus->setFocus(Qt::MouseFocusReason); // the box left finishes its editing first
        const QString before = entry().number();
        const int linesBefore = storedLines(before);
        QHash<QString, QString> typed;
        const QHash<QString, QLineEdit *> boxes = typedLineBoxes();
        for (auto it = boxes.cbegin(); it != boxes.cend(); ++it)
            typed.insert(it.key(), it.value()->text());
        plus->click();
        const QString number = entry().number();
        if (!number.isEmpty() && storedLines(number) > (number == before ? linesBefore : 0))
            expectLineAsTyped(number, typed);
        return QStringLiteral("+");
    }

    QString deleteLine(Rng &rng)
    {
        DataSet &lines = entry().lines();
        if (!lines.isOpen() || lines.isEmpty())
            return QStringLiteral("delete line (none)");
        const int row = ActionSequence::pick(rng, lines.rowCount());
        lines.setCurrentRow(row);
        window->findChild<QAction *>(QStringLiteral("DeleteLine"))->trigger();
        return QStringLiteral("delete line %1").arg(row + 1);
    }

    QString typeAmount(Rng &rng)
    {
        const QString started = startIfNone(rng);
        const QString column = spec.tenders.at(ActionSequence::pick(rng, int(spec.tenders.size())));
        if (column == spec.tenders.first() && !spec.tenderSwitch.isEmpty()) {
            auto *box = page().findChild<QCheckBox *>(spec.tenderSwitch);
            if (!box->isChecked())
                box->click();
        }
        QLineEdit *edit = field(column);
        if (!edit || !edit->isEnabled())
            return started + QStringLiteral("type %1 (disabled)").arg(column);
        const QString text = numberLikeText(rng);
        typeInto(edit, text);
        // A number the box took is the clerk's; what is no number leaves nothing to keep.
        if (const auto value = Decimal::parse(text); value && sameValue(entry().header().value(column), value->toString()))
            noteTyped(column, value->toString());
        else
            forgetTyped(column);
        QTest::keyClick(edit, Qt::Key_Return);
        edit->clearFocus();
        return started + QStringLiteral("type %1 '%2' Enter").arg(column, text);
    }

    // ---- whom the document names, and what it shows ------------------------------------------

    // The header fields of the page that name a party (partner, warehouse, department, the person
    // responsible) and the document's number.
    QStringList partyColumns() const
    {
        using K = HeaderField::Kind;
        QStringList columns = {QStringLiteral("DH")};
        for (const HeaderField &f : page().layout().header) {
            if (f.kind == K::Warehouse || f.kind == K::Staff || f.kind == K::Provider || f.kind == K::Client || f.kind == K::Department)
                columns << f.column;
        }
        return columns;
    }

    // What a header field shows: the key of a partner's, warehouse's or person's box, the text of
    // any other box.
    QString shownText(const QString &column) const
    {
        QWidget *widget = page().fieldFor(column);
        if (auto *keyed = qobject_cast<KeyedComboBox *>(widget))
            return keyed->currentKey().trimmed();
        if (auto *combo = qobject_cast<QComboBox *>(widget))
            return combo->currentText().trimmed();
        if (auto *edit = qobject_cast<QLineEdit *>(widget))
            return edit->text().trimmed();
        return entry().header().text(column).trimmed();
    }

    // Everything the page shows of the document: the parties, the figures, and its lines' count
    // and total.
    QHash<QString, QString> shownDocument() const
    {
        QHash<QString, QString> shown;
        for (const QString &c : partyColumns())
            shown.insert(c, shownText(c));
        for (const QString &c : spec.shown)
            shown.insert(c, Decimal::fromVariant(shownText(c)).toString());
        shown.insert(QStringLiteral("lines"), QString::number(entry().lines().isOpen() ? entry().lines().rowCount() : 0));
        shown.insert(QStringLiteral("lines' total"), entry().lineTotal().toString());
        return shown;
    }

    QHash<QString, QString> storedDocument(const QString &number) const
    {
        QHash<QString, QString> held;
        for (const QString &c : partyColumns())
            held.insert(c, stored(number, c).toString().trimmed());
        for (const QString &c : spec.shown)
            held.insert(c, Decimal::fromVariant(stored(number, c)).toString());
        held.insert(QStringLiteral("lines"), QString::number(storedLines(number)));
        held.insert(QStringLiteral("lines' total"),
                    Decimal::fromVariant(Sql::scalar(db(), QStringLiteral("select sum(FJE) from %1 where DH=?").arg(entry().kind().linesTable),
                                                     {number}))
                        .toString());
        return held;
    }

    // What was shown, field by field, is what was stored; fields shown empty are skipped where
    // `skipEmpty` (a number the first save gives).
    void expectStoredAsShown(const QString &when, const QHash<QString, QString> &shown, bool skipEmpty)
    {
        const QString number = shown.value(QStringLiteral("DH"));
        const QHash<QString, QString> held = storedDocument(number.isEmpty() ? entry().number() : number);
        for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
            if ((skipEmpty && it.value().isEmpty()) || held.value(it.key()) == it.value())
                continue;
            violation += QStringLiteral("%1: %2 showed %3 = '%4', stored '%5'\n")
                             .arg(when, number, it.key(), it.value(), held.value(it.key()));
        }
    }

    QString audit(Rng &)
    {
        const int from = messagesSoFar();
        const QString number = entry().number();
        const bool asEntered = entry().isEditable() && linesAsStored();
        const auto before = asEntered ? shownFigures() : QHash<QString, Decimal>();
        // Whom the clerk saw the document name when pressing.
        QHash<QString, QString> seen;
        if (entry().isEditable()) {
            for (const QString &c : partyColumns())
                seen.insert(c, shownText(c));
        }
        shownAtSuccess.reset();
        auditing = true;
        press(QStringLiteral("AuditButton"));
        auditing = false;
        if (saidSince(from, QStringLiteral("审核成功！"))) {
            if (!shownAtSuccess)
                violation += QStringLiteral("%1 said 审核成功！ with no document shown\n").arg(number);
            else
                expectStoredAsShown(QStringLiteral("at 审核成功！"), *shownAtSuccess, false);
            expectStoredAsShown(QStringLiteral("pressing 审 核"), seen, true);
            if (onAudited)
                onAudited(entry().number());
        } else if (asEntered && !toldSince(from) && entry().number() == number && !entry().isAudited() && shownFigures() != before) {
            const auto after = shownFigures();
            QStringList changed;
            for (auto it = before.cbegin(); it != before.cend(); ++it) {
                if (after.value(it.key()) != it.value())
                    changed << QStringLiteral("%1 %2 -> %3").arg(it.key(), it.value().toString(), after.value(it.key()).toString());
            }
            violation += QStringLiteral("a failed audit of %1 changed its payment: %2\n").arg(number, changed.join(QStringLiteral(", ")));
        }
        return QStringLiteral("audit %1").arg(number);
    }

    // ---- stepping between documents -------------------------------------------------------------

    // A stored document as it stands: its header and lines.
    QString fingerprint(const QString &number) const
    {
        QString print;
        const auto rows = [&](const QString &table) {
            QSqlQuery q = Sql::exec(db(), QStringLiteral("select * from %1 where DH=? order by id").arg(table), {number});
            while (q.next()) {
                for (int i = 0; i < q.record().count(); ++i)
                    print += q.value(i).toString() + u'|';
                print += u'\n';
            }
        };
        rows(entry().kind().headerTable);
        rows(entry().kind().linesTable);
        return print;
    }

    // Whether a stored document's figures agree with its stored lines (the page then has nothing
    // to take again from them).
    bool storedTotalsAgree(const QString &number) const
    {
        const auto sum = [&](const char *column) {
            return Decimal::fromVariant(Sql::scalar(db(), QStringLiteral("select sum(%1) from %2 where DH=?").arg(QLatin1String(column), entry().kind().linesTable), {number}));
        };
        const auto held = [&](const char *column) { return Decimal::fromVariant(stored(number, QLatin1String(column))); };
        switch (spec.page) {
        case DocPage::Purchase:
            return held("FYFJE") == sum("FJE");
        case DocPage::Sales:
            return held("YS_JE") == sum("FJE");
        case DocPage::DirectShip:
            return held("FKJinE") + held("FKJZJE") == sum("FCBJE") && held("SKJinE") + held("SKJZJE") == sum("FJE");
        default:
            return true;
        }
    }

    // Arriving at a document never changes it: the stored document is as it was, and the page
    // shows it as stored, but for figures it takes again from lines that moved.
    void expectArrivedUnchanged(const QString &from, const QString &number, const QString &before)
    {
        if (number.isEmpty() || number == from || entry().number() != number)
            return; // nothing came: the page stays with the document it showed
        if (fingerprint(number) != before)
            violation += QStringLiteral("arriving at %1 changed it from\n%2to\n%3").arg(number, before, fingerprint(number));
        const DataSet &header = entry().header();
        const bool figuresMayMove = !storedTotalsAgree(number);
        for (const QString &f : header.fieldNames()) {
            if (!header.isChanged(f) || (figuresMayMove && !partyColumns().contains(f, Qt::CaseInsensitive)))
                continue;
            violation += QStringLiteral("arriving at %1 shows %2 = '%3' where '%4' is stored\n")
                             .arg(number, f, header.text(f), stored(number, f).toString());
        }
    }

    // 上一张 / 下一张 through what the finder listed last.
    QString stepThroughFound(Rng &rng, bool forward)
    {
        const FoundDocuments &found = window->found(spec.page);
        const std::optional<QString> target = forward ? found.next() : found.previous();
        const QString before = target ? fingerprint(*target) : QString();
        answerAtRandom(rng);
        const QString from = entry().number();
        press(forward ? QStringLiteral("NextButton") : QStringLiteral("PreviousButton"));
        arrived(from);
        if (target)
            expectArrivedUnchanged(from, *target, before);
        return QStringLiteral("%1 to %2").arg(forward ? QStringLiteral("下一张") : QStringLiteral("上一张"), target.value_or(QStringLiteral("(none)")));
    }

    // "查 询", and a document chosen there (or the finder closed).
    QString findDocument(Rng &rng)
    {
        answerAtRandom(rng);
        finderRow = ActionSequence::chance(rng, 80) ? ActionSequence::pick(rng, 1000) : -1;
        chosenInFinder.clear();
        const QString from = entry().number();
        press(QStringLiteral("FindButton"));
        finderRow = -1;
        arrived(from);
        if (!chosenInFinder.isEmpty())
            expectArrivedUnchanged(from, chosenInFinder, chosenBefore);
        return QStringLiteral("查 询, %1").arg(chosenInFinder.isEmpty() ? QStringLiteral("closed") : QStringLiteral("chose ") + chosenInFinder);
    }

    // Runs inside the finder's own loop.
    void chooseInFinder()
    {
        FinderPage &list = window->finder().currentPage();
        DataSet &rows = list.header();
        const int count = rows.isOpen() ? rows.rowCount() : 0;
        if (count == 0) {
            window->finder().reject();
            return;
        }
        rows.setCurrentRow(finderRow % count);
        chosenInFinder = list.currentNumber();
        chosenBefore = fingerprint(chosenInFinder);
        finderRow = -1;
        emit list.chosen();
    }

    // Another document came: what was typed belongs to the one left.
    void arrived(const QString &from)
    {
        if (entry().number() != from)
            ++generation;
    }

    // "新 单", and mostly the new header's boxes chosen at once.
    QString newDocument(Rng &rng)
    {
        answerAtRandom(rng);
        const QString number = entry().number();
        const int lines = storedLines(number);
        press(QStringLiteral("NewButton"));
        // Whatever was answered, a document whose lines are stored keeps them.
        if (lines > 0 && storedLines(number) != lines)
            violation += QStringLiteral("新 单 left %1 with %2 of its %3 stored lines\n").arg(number).arg(storedLines(number)).arg(lines);
        QString done = QStringLiteral("新 单 (answers %1)").arg(prompt.answers.size());
        if (entry().isEditable() && entry().number().isEmpty() && ActionSequence::chance(rng, 70)) {
            for (const QString &column : spec.headerCombos)
                done += QStringLiteral(", ") + choose(rng, column);
        }
        return done;
    }

    QString voidDocument(Rng &rng)
    {
        answerAtRandom(rng);
        press(QStringLiteral("VoidButton"));
        return QStringLiteral("作 废 %1").arg(entry().number());
    }

    QString closeAndReopen(Rng &rng)
    {
        answerAtRandom(rng);
        window->reject();
        const bool closed = !window->isVisible();
        if (closed)
            openWindow(rng);
        return closed ? QStringLiteral("close and open again") : QStringLiteral("close (refused)");
    }

    // ---- what another workstation does meanwhile ---------------------------------------------

    std::unique_ptr<DocumentEntry> elsewhere(const QString &number) const
    {
        auto shown = std::make_unique<DocumentEntry>(other, entry().kind(), &DocumentTest::context);
        shown->setReturn(entry().isReturn());
        shown->load(number);
        return shown;
    }

    // The other clerk mostly settles the document in cash first, as its lines stand, so that its
    // audit goes through.
    QString otherAudits(Rng &rng) { return otherAuditsSettling(rng, 60); }

    // The other clerk audits; told the money does not add up, mostly settles it in cash as its
    // lines stand and audits again. What the other workstation is told is not said here.
    QString otherAuditsSettling(Rng &rng, int settlingPercent)
    {
        const QString number = entry().number();
        if (number.isEmpty())
            return QStringLiteral("other audits (nothing)");
        const int said = messagesSoFar();
        const auto there = elsewhere(number);
        DocumentAudit::Result result = DocumentAudit(*there, context(), auditSettings()).run();
        bool settled = false;
        if (result != DocumentAudit::Result::Audited && ActionSequence::chance(rng, settlingPercent) && there->isEditable()
            && settleInCash(*there)) {
            settled = true;
            result = DocumentAudit(*there, context(), auditSettings()).run();
        }
        // What the clerk typed and stored was since written over by the other clerk.
        if (settled && typed.number == number)
            typed = {};
        if (result == DocumentAudit::Result::Audited && onAudited)
            onAudited(number);
        prompt.messages.erase(prompt.messages.begin() + said, prompt.messages.end());
        return QStringLiteral("other workstation audits %1%2").arg(number, settled ? QStringLiteral(" (settled in cash)") : QString());
    }

    // The whole of the document's lines paid in cash, no discount, and the payment agreed; false when the
    // header could not be stored.
    static bool settleInCash(DocumentEntry &document)
    {
        DataSet &header = document.header();
        const Decimal total = document.lineTotal();
        switch (document.kind().page) {
        case DocPage::Purchase:
            header.setValue(QStringLiteral("FYHJE"), QStringLiteral("0"));
            PurchaseRules::recalculate(header, total);
            header.setValue(QStringLiteral("Fjd_JinE"), header.text(QStringLiteral("FK_JE")));
            break;
        case DocPage::Sales:
            header.setValue(QStringLiteral("YH_JE"), QStringLiteral("0"));
            SalesRules::recalculate(header, total);
            break;
        case DocPage::DirectShip:
            header.setValue(QStringLiteral("FKJinE"), document.lineTotal(QStringLiteral("FCBJE")).toString());
            header.setValue(QStringLiteral("FKJZJE"), QStringLiteral("0"));
            header.setValue(QStringLiteral("SKJinE"), total.toString());
            header.setValue(QStringLiteral("SKJZJE"), QStringLiteral("0"));
            break;
        default:
            return true;
        }
        return document.saveHeader();
    }

    // While the clerk is busy with the document, another workstation audits it (settling it in
    // cash when told its money does not add up); the clerk goes on as if nothing had happened:
    // adds the line being typed, closes the window answering 否, or deletes a line. A document with
    // nothing to audit yet gets a line first.
    QString meanwhile(Rng &rng)
    {
        if (entry().number().isEmpty() || !entry().hasLines()) {
            QString started = entry().isEditable() ? QString() : newDocument(rng) + QStringLiteral(", ");
            for (const QString &column : spec.headerCombos)
                started += choose(rng, column) + QStringLiteral(", ");
            started += enterGoods(rng) + QStringLiteral(", ");
            return started + append(rng);
        }
        QString done;
        if (page().lineEdit(LineRole::Goods)->text().trimmed().isEmpty())
            done = enterGoods(rng) + QStringLiteral(", ");
        done += otherAuditsSettling(rng, 100) + QStringLiteral(", then ");
        const int next = ActionSequence::pick(rng, 10);
        if (next < 6)
            return done + append(rng);
        if (next < 9) {
            prompt.answers = {false};
            window->reject();
            const bool closed = !window->isVisible();
            if (closed)
                openWindow(rng);
            return done + (closed ? QStringLiteral("close (否) and open again") : QStringLiteral("close (refused)"));
        }
        return done + deleteLine(rng);
    }

    QString otherVoids(Rng &)
    {
        const QString number = entry().number();
        if (number.isEmpty())
            return QStringLiteral("other voids (nothing)");
        const int said = messagesSoFar();
        elsewhere(number)->voidDocument();
        prompt.messages.erase(prompt.messages.begin() + said, prompt.messages.end());
        return QStringLiteral("other workstation voids %1").arg(number);
    }

    QString otherDeletesLine(Rng &rng)
    {
        const QString number = entry().number();
        if (number.isEmpty())
            return QStringLiteral("other deletes a line (nothing)");
        const auto there = elsewhere(number);
        DataSet &lines = there->lines();
        if (lines.isEmpty())
            return QStringLiteral("other deletes a line (none)");
        const int row = ActionSequence::pick(rng, lines.rowCount());
        lines.setCurrentRow(row);
        const int said = messagesSoFar();
        there->deleteCurrentLine();
        prompt.messages.erase(prompt.messages.begin() + said, prompt.messages.end());
        return QStringLiteral("other workstation deletes line %1 of %2").arg(row + 1).arg(number);
    }

    // ---- the run -------------------------------------------------------------------------------

    // The page's seeded runs of `steps` each; `storeRules` are further rules of the store the page's
    // test asks after every step besides StoreInvariants::check().
    void run(const SequencePage &target, int steps, const std::function<QString(StoreInvariants &)> &storeRules = {})
    {
        spec = target;
        const QMetaObject::Connection newStarted =
            QObject::connect(&window->entry(spec.page), &DocumentEntry::newStarted, [this] { ++generation; });
        prompt.onInform = [this](const QString &text) {
            if (auditing && text == QStringLiteral("审核成功！"))
                shownAtSuccess = shownDocument();
        };
        for (quint64 seed : ActionSequence::seeds(spec.firstSeed, spec.seedCount)) {
            // Each seed starts afresh: nothing of an earlier seed's failure is this one's.
            violation.clear();
            typed = {};
            prompt.messages.clear();
            prompt.answers.clear();
            ActionSequence sequence(seed);
            Rng &rng = sequence.rng();
            settings.setText(QStringLiteral("CG_HuoKuanQueRen"),
                             ActionSequence::chance(rng, 50) ? QStringLiteral("需要确认") : QStringLiteral("不需确认"));
            settings.setText(QStringLiteral("CG_FuKuCun"), ActionSequence::chance(rng, 70) ? QStringLiteral("开启") : QStringLiteral("关闭"));
            settings.setText(QStringLiteral("XS_ZheKou"), QStringLiteral("手动输入"));
            settings.setText(QStringLiteral("ZK_ZKL"), QStringLiteral("50"));
            settings.setText(QStringLiteral("XS_DChengBen"), ActionSequence::chance(rng, 50) ? QStringLiteral("启用") : QStringLiteral("关闭"));
            openWindow(rng);
            StoreInvariants store(db());
            // What an earlier seed left broken in the store is not broken again by this one.
            const QStringList brokenBefore = store.check().split(u'\n', Qt::SkipEmptyParts);
            const auto newlyBroken = [brokenBefore](const QString &broken) {
                QStringList fresh;
                for (const QString &line : broken.split(u'\n', Qt::SkipEmptyParts)) {
                    if (!brokenBefore.contains(line))
                        fresh << line;
                }
                return fresh.join(u'\n');
            };
            const auto act = [this](QString (DocumentSequenceTest::*action)(Rng &)) {
                return [this, action](Rng &r) {
                    activate();
                    return (this->*action)(r);
                };
            };
            sequence.addAction("choose", 6, act(&DocumentSequenceTest::chooseHeader));
            sequence.addAction("goods", 10, act(&DocumentSequenceTest::enterGoods));
            sequence.addAction("goods typed", 3, act(&DocumentSequenceTest::typeGoodsOnly));
            sequence.addAction("line number", 6, act(&DocumentSequenceTest::typeLineNumber));
            sequence.addAction("+", 10, act(&DocumentSequenceTest::append));
            sequence.addAction("delete line", 2, act(&DocumentSequenceTest::deleteLine));
            if (!spec.tenders.isEmpty())
                sequence.addAction("amount", 10, act(&DocumentSequenceTest::typeAmount));
            sequence.addAction("audit", 6, act(&DocumentSequenceTest::audit));
            sequence.addAction("new", 4, act(&DocumentSequenceTest::newDocument));
            sequence.addAction("previous", 2, act(&DocumentSequenceTest::previousDocument));
            sequence.addAction("next", 2, act(&DocumentSequenceTest::nextDocument));
            sequence.addAction("find", 2, act(&DocumentSequenceTest::findDocument));
            sequence.addAction("void", 1, act(&DocumentSequenceTest::voidDocument));
            sequence.addAction("close", 2, act(&DocumentSequenceTest::closeAndReopen));
            sequence.addAction("other audits", 1, act(&DocumentSequenceTest::otherAudits));
            sequence.addAction("meanwhile", 6, act(&DocumentSequenceTest::meanwhile));
            sequence.addAction("other voids", 1, act(&DocumentSequenceTest::otherVoids));
            sequence.addAction("other deletes a line", 1, act(&DocumentSequenceTest::otherDeletesLine));
            sequence.addCheck("store", [&store, newlyBroken] { return newlyBroken(store.check()); });
            if (storeRules)
                sequence.addCheck("store of the page", [&store, &storeRules] { return storeRules(store); });
            sequence.addStepCheck("window", [this] {
                // A number is shown only for a document stored under it.
                if (entry().hasDocument() && entry().header().state() == DataSet::State::Insert && !entry().number().isEmpty())
                    violation += QStringLiteral("the new document shows the number %1 it is not stored under\n").arg(entry().number());
                expectTypedKept(QStringLiteral("after the step"));
                return std::exchange(violation, QString());
            });
            sequence.addStepCheck("no box inside a transaction", [this] {
                for (const auto &m : prompt.messages) {
                    if (m.insideTransaction)
                        return QStringLiteral("said inside a transaction: ") + m.text;
                }
                return QString();
            });
            sequence.run(steps);
            prompt.answers = {false, false, false};
            window->reject();
        }
        QObject::disconnect(newStarted);
        prompt.onInform = nullptr;
    }

    QString previousDocument(Rng &rng) { return stepThroughFound(rng, false); }
    QString nextDocument(Rng &rng) { return stepThroughFound(rng, true); }

    SequencePage spec;
    QSqlDatabase other;
    QTimer closer;
    int listPicks = 0;
    QString violation;
    Typed typed;
    int generation = 0; // counts the documents the page went to
    bool auditing = false;
    std::optional<QHash<QString, QString>> shownAtSuccess; // what the page showed as it said 审核成功！
    int finderRow = -1; // the row to choose in the finder; -1 closes it
    QString chosenInFinder;
    QString chosenBefore;  // the chosen document as stored before it was shown
    // What the boxes of every line "+" added showed, by the line's id and column.
    QHash<qint64, QHash<QString, QString>> typedLines;
};
