/*
 * Writes and removes the ledger rows that move goods: a PRODMOV header, its IPRODMOV lines and the
 * lot lines, and on removal the serial units as well. A write inserts the header first, because
 * the lines carry its code and the lot lines its id; a removal deletes the header last. Both work
 * inside a savepoint and leave the commit to the caller, who can wrap the work in
 * executa_movimentacao to get a database failure back as text. The origin picks the id column that
 * ties header and lines to their source document, and removal by document searches on that same
 * column.
 */
#include "stock/movimentos/movimentos.h"

#include "core/documentos/linhas.h"
#include "core/numeracao.h"
#include "platform/db/Error.h"
#include "platform/db/Mensagem.h"
#include "platform/db/Query.h"
#include "platform/db/Record.h"
#include "platform/db/Savepoint.h"
#include "platform/db/Unidade.h"

#include <QHash>
#include <algorithm>

// The result is spliced into SQL as a column name, so it has to come from these fixed literals. An
// empty result means no link: gera_movimento_estoque then leaves the column out, and the removal
// by document refuses to run.
QString coluna_origem(OrigemMovimento origem)
{
    switch (origem) {
    case OrigemMovimento::Nenhuma: return {};
    case OrigemMovimento::Venda: return QStringLiteral("IDVENDA");
    case OrigemMovimento::Compra: return QStringLiteral("IDCOMPRA");
    case OrigemMovimento::Troca: return QStringLiteral("IDTROCA");
    case OrigemMovimento::OrdemServico: return QStringLiteral("IDOS");
    case OrigemMovimento::Producao: return QStringLiteral("IDPRODUCAO");
    case OrigemMovimento::Consignacao: return QStringLiteral("IDCONSIG");
    }
    return {};
}

money::Decimal qtde_movimento(const money::Decimal& q) { return q.arredondado(10); }

QString formata_codigo_movimento(qint64 numero)
{
    // Six is a minimum width, not a limit: 42 gives "000042", while 1234567 keeps its seven
    // digits. From 1000000 on, text order no longer follows number order, since "1000000" sorts
    // before "999999".
    return QStringLiteral("%1").arg(numero, 6, 10, QLatin1Char('0'));
}

namespace {

// the company's movements, as the numbering index holds them
const numeracao::Serie kNumeracao{QStringLiteral("prodmov"), QStringLiteral("codigo"), numeracao::chave_empresa(QStringLiteral("codigo")),
                                  QStringLiteral("O movimento de estoque de número")};

} // namespace

QString proximo_codigo_movimento(db::Database& db, int empresa) { return numeracao::seguinte(db, kNumeracao, empresa); }

// EMPRESA must be set on the record before the call, because it chooses the series the number
// comes from. CODIGO is filled in here, so a value set by the caller is overwritten.
QString grava_cabecalho_movimento(db::Database& db, db::Record& prodmov)
{
    // A terminal that saves the same number at the same moment (or holds it uncommitted) makes the
    // unique key refuse one of the two rows at once, and the refused one takes the next number.
    const int empresa = prodmov.value(QStringLiteral("EMPRESA")).toInt();
    // The number is passed as a callable, not as a value, so that each try can ask for a fresh
    // one. The second callable sets CODIGO again on the same record, which replaces the refused
    // number before the next insert.
    return grava_com_numero(
        db, [&] { return proximo_codigo_movimento(db, empresa); },
        [&](const QString& codigo) {
            prodmov.setValue(QStringLiteral("CODIGO"), codigo);
            prodmov.insert();
        });
}

namespace {

// Sums a document's lot assignments by product and lot: rows of 3 and 4 for the same product and
// lot become one lot line of 7. The caller reads the columns by position (product 0, lot id 2,
// quantity 3), so their order must not change.
QString sql_lotes_documento(LotesDocumento lotes, bool entrada)
{
    // lot numbers are matched among the lots of the document's own company
    const auto sql = [](const char* tabela, const char* chave, const QString& extra) {
        // The inner join leaves out assignments whose lot number is not registered for the
        // company. Table and key names cannot be bound as parameters, hence the splicing of
        // literals.
        return QStringLiteral("select i.nprod, i.nlote, l.idprodutoslote, sum(i.qtde) qtde from %1 i"
                              " inner join produtoslote l on l.numerolote = i.nlote and l.empresa = i.empresa"
                              " where i.empresa = :pempresa and i.%2 = :numero%3"
                              " group by i.nprod, i.nlote, l.idprodutoslote")
            .arg(QLatin1String(tabela), QLatin1String(chave), extra);
    };
    switch (lotes) {
    case LotesDocumento::Nenhum: return {};
    case LotesDocumento::Venda: return sql("ivendaslote", "nvenda", {});
    case LotesDocumento::Compra: return sql("icompralote", "ncompra", {});
    case LotesDocumento::Producao:
        // "is distinct from 1" also matches rows whose tipo is null, which "<> 1" would drop. Each
        // production row thus belongs to exactly one of the two movements.
        return sql("iprodulote", "nproducao",
                   entrada ? QStringLiteral(" and i.tipo = 1") : QStringLiteral(" and i.tipo is distinct from 1"));
    }
    return {};
}

} // namespace

// The header totals are stored as the caller gives them; they are not worked out from `linhas`. A
// movement without lines still gets its header.
MovimentoGravado gera_movimento_estoque(db::Database& db, const Movimento& mov)
{
    return db::inSavepoint(db, [&] {
        const QString origem = coluna_origem(mov.origem);
        db::Record cab(db, QStringLiteral("PRODMOV"), QStringLiteral("IDPRODMOV"), QStringLiteral("GEN_PRODMOV_ID"));
        cab.setValue(QStringLiteral("TIPO"), mov.tipo);
        cab.setValue(QStringLiteral("HISTORICO"), mov.historico);
        cab.setValue(QStringLiteral("DATA"), mov.data);
        cab.setValue(QStringLiteral("NUMEROPEDIDO"), mov.numeropedido);
        cab.setValue(QStringLiteral("QTDEITENS"), mov.qtdeitens);
        cab.setValue(QStringLiteral("TOTALITENS"), mov.totalitens);
        cab.setValue(QStringLiteral("STATUS"), mov.status);
        cab.setValue(QStringLiteral("EMPRESA"), mov.empresa);
        cab.setValue(QStringLiteral("RESPONSAVEL"), mov.responsavel);
        // With no origin, `idorigem` is ignored on the header and on the lines alike.
        if (!origem.isEmpty())
            cab.setValue(origem, mov.idorigem);
        // The code and the id can be used only after this call. Lines are tied to the header by
        // code and company, lot lines by id.
        const QString codigo = grava_cabecalho_movimento(db, cab);
        const int idprodmov = cab.id().toInt();

        // One header of these two types can hold lines in both directions, so each line must bring
        // its own type. On a plain entry or exit the header's type is written to every line,
        // whatever the line says.
        const bool porLinha = mov.tipo == movimento::troca || mov.tipo == movimento::entSai;
        // by the code's index alone: the company's index holds every product of the company
        db::Query controle(db, QStringLiteral("select controlaestoque from produtos where nprod = :nprod and empresa + 0 = :pempresa"));
        // One statement serves all the lines and only its values change. The origin column and its
        // :idorigem value are added together or not at all, which keeps the column list and the
        // value list the same length.
        db::Query linha(db, QStringLiteral("insert into iprodmov (idiprodmov, codigomovimento, nprod, descricao, qtdeent, valor,"
                                           " valortotal, empresa, tipo, status%1)"
                                           " values (gen_id(gen_iprodmov_id, 1), :codigo, :nprod, :descricao, :qtdeent, :valor,"
                                           " :valortotal, :pempresa, :tipo, :status%2)")
                                .arg(origem.isEmpty() ? QString() : QStringLiteral(", ") + origem,
                                     origem.isEmpty() ? QString() : QStringLiteral(", :idorigem")));
        // A product that appears on five lines is looked up once.
        QHash<QString, int> status; // a product's answer holds for all its lines
        for (const LinhaMovimento& l : mov.linhas) {
            auto it = status.constFind(l.nprod);
            if (it == status.cend()) {
                controle.bind(QStringLiteral("nprod"), l.nprod).bind(QStringLiteral("pempresa"), mov.empresa);
                controle.open();
                // Only the exact text "Não" takes a product out of the count. A product that is
                // not found, or that has a null or different value, gets status 2 and is counted.
                const bool naoControla = !controle.eof() && controle.value(0).toString() == QStringLiteral("Não");
                controle.close();
                // insert() returns the position of the new entry, so `*it` below reads the status
                // whether it was just stored or already there.
                it = status.insert(l.nprod, naoControla ? movimento::naoConta : movimento::conta);
            }
            // Only the quantity goes through qtde_movimento; the two money values are passed on
            // without that rounding.
            linha.bind(QStringLiteral("codigo"), codigo)
                .bind(QStringLiteral("nprod"), l.nprod)
                .bind(QStringLiteral("descricao"), l.descricao)
                .bind(QStringLiteral("qtdeent"), documentos::coluna(qtde_movimento(l.qtdeent)))
                .bind(QStringLiteral("valor"), documentos::coluna(l.valor))
                .bind(QStringLiteral("valortotal"), documentos::coluna(l.valortotal))
                .bind(QStringLiteral("pempresa"), mov.empresa)
                .bind(QStringLiteral("tipo"), porLinha ? l.tipo : mov.tipo)
                .bind(QStringLiteral("status"), *it);
            // Bound under the same condition that put :idorigem into the statement.
            if (!origem.isEmpty())
                linha.bind(QStringLiteral("idorigem"), mov.idorigem);
            linha.exec();
        }

        if (mov.lotes != LotesDocumento::Nenhum) {
            // Every type other than an entry counts as an exit here, both for the production rows
            // selected and for the type written on the lot lines.
            const bool entrada = mov.tipo == movimento::entrada;
            db::Query q(db, sql_lotes_documento(mov.lotes, entrada));
            q.bind(QStringLiteral("pempresa"), mov.empresa).bind(QStringLiteral("numero"), mov.numerolotes);
            q.open();
            // The assignments are read in full before the first lot line is written.
            const std::vector<db::Row> lotes = q.fetchAll();
            // The 0 in idiprodmov means that a lot line hangs on the movement as a whole and
            // points to no single line. Lot lines are written without looking at the product's
            // CONTROLAESTOQUE.
            db::Query ins(db, QStringLiteral("insert into produtosloteitens (idprodutosloteitens, idprodutoslote, idprodmov,"
                                             " idiprodmov, empresa, nprod, tipo, qtde)"
                                             " values (gen_id(gen_produtosloteitens_id, 1), :lote, :idprodmov, 0, :pempresa,"
                                             " :nprod, :tipo, :qtde)"));
            for (const db::Row& r : lotes) {
                ins.bind(QStringLiteral("lote"), r[2])
                    .bind(QStringLiteral("idprodmov"), idprodmov)
                    .bind(QStringLiteral("pempresa"), mov.empresa)
                    .bind(QStringLiteral("nprod"), r[0])
                    .bind(QStringLiteral("tipo"), entrada ? movimento::entrada : movimento::saida)
                    .bind(QStringLiteral("qtde"), r[3]);
                ins.exec();
            }
        }
        return MovimentoGravado{idprodmov, codigo, mov.numeropedido, mov.empresa, mov.tipo};
    });
}

namespace {

// Lot lines and serial numbers of one movement: an exit's units become available again, an
// entry's units that are still under it are deleted; other types leave serial numbers alone.
void desfaz_lotes_seriais(db::Database& db, int empresa, int idprodmov, const QString& tipo, bool lotes, bool seriais)
{
    const QVariantHash p{{QStringLiteral("id"), idprodmov}, {QStringLiteral("pempresa"), empresa}};
    if (lotes)
        db::execute(db, QStringLiteral("delete from produtosloteitens where idprodmov = :id and empresa = :pempresa"), p);
    if (!seriais)
        return;
    // A unit that left carries the id of its exit, which is how this update finds it. For the same
    // reason the delete for an entry passes over units that a later exit has taken.
    if (tipo == movimento::saida)
        db::execute(db, QStringLiteral("update produtosserial set status = 'Disponível', codigomovimentosaida = null,"
                                       " numeropedidov = null, idprodmov = null where idprodmov = :id and empresa = :pempresa"),
                    p);
    else if (tipo == movimento::entrada)
        db::execute(db, QStringLiteral("delete from produtosserial where idprodmov = :id and empresa = :pempresa"), p);
}

} // namespace

// `codigo` and `idprodmov` must belong to the same movement: the lines are found by the code,
// while the lot lines, serial numbers and header are found by the id. A mixed pair would remove
// the lines of one movement and the header of another.
void exclui_movimento_estoque(db::Database& db, int empresa, const QString& codigo, int idprodmov)
{
    db::inSavepoint(db, [&] {
        // Read before the header is deleted, since the type decides what happens to the serial
        // numbers.
        const QString tipo = db::scalar(db, QStringLiteral("select tipo from prodmov where idprodmov = :id and empresa = :pempresa"),
                                        {{QStringLiteral("id"), idprodmov}, {QStringLiteral("pempresa"), empresa}})
                                 .toString();
        db::execute(db, QStringLiteral("delete from iprodmov where codigomovimento = :codigo and empresa = :pempresa"),
                    {{QStringLiteral("codigo"), codigo}, {QStringLiteral("pempresa"), empresa}});
        desfaz_lotes_seriais(db, empresa, idprodmov, tipo, true, true);
        db::execute(db, QStringLiteral("delete from prodmov where idprodmov = :id and empresa = :pempresa"),
                    {{QStringLiteral("id"), idprodmov}, {QStringLiteral("pempresa"), empresa}});
    });
}

void exclui_movimento_estoque(db::Database& db, const ExclusaoMovimentos& x)
{
    const QString coluna = coluna_origem(x.origem);
    // Without a column the filter below would not be valid SQL. As a db::Error, this refusal also
    // reaches the user as text when the call runs inside executa_movimentacao.
    if (coluna.isEmpty())
        throw db::Error(QStringLiteral("Movimentação sem documento de origem não pode ser excluída pelo documento."));
    db::inSavepoint(db, [&] {
        // the company as an expression: its index holds every row of the company, and the engine
        // would read it whole beside the origin's own index
        const QString filtro = QStringLiteral(" where %1 = :idorigem and empresa + 0 = :pempresa%2")
                                   .arg(coluna, x.tipo.isEmpty() ? QString() : QStringLiteral(" and tipo = :tipo"));
        QVariantHash p{{QStringLiteral("idorigem"), x.idorigem}, {QStringLiteral("pempresa"), x.empresa}};
        // Added only when the filter contains :tipo, so that parameters and statement text agree.
        if (!x.tipo.isEmpty())
            p.insert(QStringLiteral("tipo"), x.tipo);
        // Headers and lines share the names of the origin, company and type columns, so one filter
        // and one set of values serve this select and both deletes at the end. The headers have to
        // be read first, because their ids and codes are gone once they are deleted.
        db::Query q(db, QStringLiteral("select idprodmov, tipo, codigo from prodmov") + filtro);
        for (auto it = p.cbegin(); it != p.cend(); ++it)
            q.bind(it.key(), it.value());
        q.open();
        // Every movement of the document, not only its first: a document that moved twice (a
        // service order's write-off and then its conclusion) gives all its lots and units back.
        for (const db::Row& m : q.fetchAll()) {
            desfaz_lotes_seriais(db, x.empresa, m[0].toInt(), m[1].toString(), x.lotes, x.seriais);
            // This delete goes by code and has no type condition: all lines under a selected
            // header go, even those of another type.
            db::execute(db, QStringLiteral("delete from iprodmov where codigomovimento = :codigo and empresa + 0 = :pempresa"),
                        {{QStringLiteral("codigo"), m[2]}, {QStringLiteral("pempresa"), x.empresa}});
        }
        // Takes the lines that carry the origin themselves but sit under a header not selected
        // above. With `tipo` set to "Saída", an exit line under a "Troca" header of the same
        // document is deleted while that header stays.
        db::execute(db, QStringLiteral("delete from iprodmov") + filtro, p);
        db::execute(db, QStringLiteral("delete from prodmov") + filtro, p);
    });
}

QString mensagem_erro_estoque(const db::Error& e)
{
    if (e.isLockConflict())
        return QStringLiteral("O estoque de um dos produtos está sendo alterado em outro terminal.\n"
                              "Nada foi gravado. Aguarde a gravação do outro terminal e tente novamente.");
    return db::mensagem_usuario(e);
}

std::optional<QString> executa_movimentacao(db::Database& db, const std::function<void()>& trabalho)
{
    // Only db::Error becomes text. Any other exception thrown by `trabalho` passes on to the
    // caller, so an empty result means the unit of work finished.
    try {
        db::emUnidade(db, trabalho);
        return std::nullopt;
    } catch (const db::Error& e) {
        return mensagem_erro_estoque(e);
    }
}
