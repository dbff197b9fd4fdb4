/*
 * Turns the lines of a stock document into one entry per serial-numbered unit and keeps the
 * matching PRODUTOSSERIAL rows. The size check and the unit list round a quantity with the same
 * call, so a line is measured as it will be expanded. An entry inserts its rows as available; an
 * exit reads the available texts and later takes one row per chosen text. That read reserves
 * nothing, so availability is tested again when the row is taken. Besides the arguments, the
 * database is the only state the functions share.
 */
#include "stock/seriais/seriais.h"

#include "core/documentos/linhas.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Unidade.h"

#include <QLocale>
#include <cmath>

namespace {

// a text bound as '' rather than NULL, as the grid's empty cells are stored and compared
QString texto(const QString& s)
{
    // In SQL `serial = NULL` matches no row, so a null string bound as it is would never find a
    // unit stored with an empty serial.
    return s.isNull() ? QStringLiteral("") : s;
}

// A line's units: its quantity rounded to a whole number, halves to the even one.
qint64 unidades(const money::Decimal& qtde)
{
    // The fraction counts hundredths: 2.5 arrives as 250, rounds to 200, and the division by 100
    // below gives 2 units.
    const money::Fracao u = money::arredonda_casas_par(qtde.fracao(), 0);
    return qint64(u.num() / u.den() / 100);
}

// A whole number of units with thousands points ("1.000.000").
QString texto_unidades(const money::Fracao& u)
{
    QString t = money::Decimal::de_fracao(u).texto(0);
    const bool negativo = t.startsWith(u'-');
    // Walks left from the end, three digits at a time: "1000000" gets points at 4 and then 1. With
    // a minus sign the walk stops at 1, so "-100" does not become "-.100".
    for (qsizetype i = t.size() - 3; i > (negativo ? 1 : 0); i -= 3)
        t.insert(i, u'.');
    return t;
}

} // namespace

std::optional<QString> recusa_unidades_serie(db::Database& db, int empresa, const std::vector<LinhaSerie>& linhas)
{
    // In hundredths too, to compare directly with the rounded quantity. The comparison stays
    // between fractions, before any narrowing to 64 bits.
    const money::Fracao maximo(__int128(maximo_unidades_serie) * 100);
    for (const LinhaSerie& l : linhas) {
        const money::Fracao u = money::arredonda_casas_par(l.qtde.fracao(), 0);
        // The maximum itself passes, and so does 100000.5, which rounds to the even 100000. The
        // product is read only for a line above it, so ordinary documents cost no query here.
        if (!(u > maximo))
            continue;
        const QString controla = db::scalar(db, QStringLiteral("select first 1 controlaserial from produtos where nprod = :nprod"
                                                               " and empresa = :pempresa"),
                                            {{QStringLiteral("nprod"), l.codigo}, {QStringLiteral("pempresa"), empresa}})
                                     .toString();
        // A product not found in the company yields an empty text and is passed over like one
        // without serial control.
        if (controla != QStringLiteral("Sim"))
            continue;
        static const QLocale br(QLocale::Portuguese, QLocale::Brazil);
        // The four values go in one `arg` call, so a "%1" inside a description is not taken for a
        // placeholder.
        return QStringLiteral("%1 - %2\rProduto com controle de número de série: cada item aceita no máximo %3 unidades"
                              " (informado: %4).\rNada foi gravado.")
            .arg(l.codigo, l.descricao, br.toString(maximo_unidades_serie), texto_unidades(u));
    }
    return std::nullopt;
}

// Uses `qtdeent`, the same column the Movimento source of unidades_serie reads back once the
// movement is written.
std::optional<QString> recusa_unidades_serie(db::Database& db, int empresa, const Movimento& mov)
{
    std::vector<LinhaSerie> linhas;
    for (const LinhaMovimento& l : mov.linhas)
        linhas.push_back({l.nprod, l.descricao, l.qtdeent});
    return recusa_unidades_serie(db, empresa, linhas);
}

std::vector<UnidadeSerie> unidades_serie(db::Database& db, int empresa, const FonteSeries& fonte)
{
    QString sql;
    QVariant chave = fonte.chave;
    // Shared by every source. Its conditions on `p` also drop lines without a matching product, so
    // the left joins below behave as inner ones.
    const QString caudas = QStringLiteral(" and p.controlaserial = 'Sim' and i.empresa = :pempresa and p.empresa = :pempresa");
    switch (fonte.tipo) {
    case FonteSeries::Movimento:
        sql = QStringLiteral("select i.nprod, i.descricao, i.qtdeent from iprodmov i inner join produtos p on p.nprod = i.nprod"
                             " and p.empresa = i.empresa where i.codigomovimento = :chave") + caudas + QStringLiteral(" order by i.idiprodmov");
        break;
    case FonteSeries::Compra:
        sql = QStringLiteral("select i.nprod, i.descricao, i.qtdeent from icompra i left join produtos p on p.nprod = i.nprod"
                             " and p.empresa = i.empresa where i.ncompra = :chave") + caudas + QStringLiteral(" order by i.idicompra");
        break;
    case FonteSeries::Venda:
        sql = QStringLiteral("select i.nprod, i.descricao, i.qtde from ivendas i left join produtos p on p.nprod = i.nprod"
                             " and p.empresa = i.empresa where i.nvenda = :chave") + caudas + QStringLiteral(" order by i.idivenda");
        break;
    case FonteSeries::OrdemServico:
        // The order is sought by its numeric id, the other sources by the key text as given; a key
        // that is not a number becomes 0.
        chave = fonte.chave.toInt();
        sql = QStringLiteral("select i.nprod, i.descricao, i.qtde from osprod i left join produtos p on p.nprod = i.nprod"
                             " and p.empresa = i.empresa where i.idordem = :chave")
              + (fonte.somenteMarcadas ? QStringLiteral(" and i.baixa = 'Sim'") : QStringLiteral(" and coalesce(i.baixa, '') <> 'Baixado'")) + caudas
              + QStringLiteral(" order by i.idosprod");
        break;
    }
    db::Query q(db, sql);
    q.bind(QStringLiteral("chave"), chave).bind(QStringLiteral("pempresa"), empresa);
    q.open();
    std::vector<UnidadeSerie> r;
    for (const db::Row& l : q.fetchAll()) {
        // whole units, halves to the even number
        const qint64 n = unidades(documentos::decimal(l[2]));
        // A quantity that rounds to zero, such as 0.5, or a negative one adds no unit. The serial
        // starts empty, to be filled in later.
        for (int i = 0; i < n; ++i)
            r.push_back({l[0].toString(), l[1].toString(), {}});
    }
    return r;
}

QString serial_gerado(const QString& prefixo, int inicio, int digitos, int i)
{
    // Added in 64 bits, so a start near the `int` limit does not overflow.
    QString n = QString::number(qint64(inicio) + i - 1);
    // With start 98 and 3 digits, units 1 to 3 give 098, 099 and 100. With 0 digits only the
    // prefix is left.
    n = n.size() < digitos ? n.rightJustified(digitos, u'0') : n.left(digitos);
    return prefixo + n;
}

// Texts are not compared with each other or with stored ones, so several rows may carry the same
// serial; the exit functions allow for that.
void grava_seriais_entrada(db::Database& db, const MovimentoGravado& mov, const std::vector<UnidadeSerie>& unidades)
{
    db::emUnidade(db, [&] {
        db::Query q(db, QStringLiteral("insert into produtosserial (idprodutosserial, codigo, serial, codigomovimento, idprodmov,"
                                       " empresa, status) values (gen_id(gen_produtosserial_id, 1), :codigo, :serial, :mov,"
                                       " :idprodmov, :pempresa, :status)"));
        for (const UnidadeSerie& u : unidades) {
            q.bind(QStringLiteral("codigo"), u.codigo)
                .bind(QStringLiteral("serial"), texto(u.serial))
                .bind(QStringLiteral("mov"), mov.codigo)
                .bind(QStringLiteral("idprodmov"), mov.idprodmov)
                .bind(QStringLiteral("pempresa"), mov.empresa)
                .bind(QStringLiteral("status"), serie::disponivel);
            q.exec();
        }
    });
}

QStringList seriais_para_saida(db::Database& db, int empresa, const QString& codigo)
{
    // Grouping lists a text shared by several units once. The status literal must stay equal to
    // `serie::disponivel`, which the entry writes.
    db::Query q(db, QStringLiteral("select serial from produtosserial where status = 'Disponível' and codigo = :codigo"
                                   " and empresa = :pempresa group by serial order by serial"));
    q.bind(QStringLiteral("codigo"), codigo).bind(QStringLiteral("pempresa"), empresa);
    q.open();
    QStringList r;
    for (const db::Row& l : q.fetchAll())
        r << l[0].toString();
    return r;
}

BaixaSerial baixa_serial(db::Database& db, const MovimentoGravado& mov, const QString& codigo, const QString& serial)
{
    // The answer when no row could be taken, whether none was found or each one found was lost to
    // another terminal.
    const BaixaSerial nenhum = texto(serial).isEmpty() ? BaixaSerial::Vazio : BaixaSerial::Indisponivel;
    db::Unidade unidade(db);
    // Lowest id first, so among units with the same text the earliest numbered is tried first.
    db::Query livres(db, QStringLiteral("select idprodutosserial from produtosserial where status = 'Disponível'"
                                        " and serial = :serial and codigo = :codigo and empresa = :pempresa order by idprodutosserial"));
    livres.bind(QStringLiteral("serial"), texto(serial)).bind(QStringLiteral("codigo"), codigo).bind(QStringLiteral("pempresa"), mov.empresa);
    livres.open();
    for (const db::Row& l : livres.fetchAll()) {
        // taken only while still available: a unit another terminal took since the read is
        // left to it, and one it is taking right now (its row locked) as well
        db::Query q(db, QStringLiteral("update produtosserial set status = 'Indisponível', numeropedidov = :pedido,"
                                       " idprodmov = :idprodmov, codigomovimentosaida = :mov"
                                       " where idprodutosserial = :id and empresa = :pempresa and status = 'Disponível'"
                                       " returning idprodutosserial"));
        q.bind(QStringLiteral("pedido"), mov.numeropedido)
            .bind(QStringLiteral("idprodmov"), mov.idprodmov)
            .bind(QStringLiteral("mov"), mov.codigo)
            .bind(QStringLiteral("id"), l[0])
            .bind(QStringLiteral("pempresa"), mov.empresa);
        try {
            q.exec();
        } catch (const db::Error& e) {
            // Only a lock conflict moves on to the next candidate; any other database error
            // reaches the caller.
            if (!e.isLockConflict())
                throw;
            continue;
        }
        // The update returns the id only if the row was still available; a null here means it
        // matched nothing and the loop goes on.
        const bool baixado = !q.value(0).isNull();
        q.close();
        if (baixado) {
            // Reached only after a row was taken, so one call books at most one unit.
            unidade.conclui();
            return BaixaSerial::Baixado;
        }
    }
    return nenhum;
}
