/*
 * Keeps an account's cash book in ICONTAS: lists and totals its rows, and reconciles, reverses,
 * deletes, enters, transfers and imports them. The confere_ functions return a Recusa whose empty
 * message means permission, and the matching writers run the same check again and throw db::Error
 * with its message. Rows speak through two columns: VALOR carries the direction in its sign and is
 * null once reversed, while FLAG1 tells a row made together with its receivable or payable (1) or
 * by a transfer (2) from one that settled an existing document. Deletion accepts only rows without
 * an amount, so estorna has to come before exclui.
 */
#include "finance/caixa/caixa.h"

#include "core/documentos/linhas.h"
#include "core/documentos/validacao.h"
#include "finance/contas/contas.h"
#include "finance/contasrec/estorno.h"
#include "platform/db/Query.h"
#include "platform/db/Record.h"
#include "platform/db/Unidade.h"
#include "platform/report/Format.h"

namespace caixa {

namespace {

// Longest text written to ICONTAS.DESCRICAO; the manual entry, the transfer and the reversal mark
// are cut to it.
constexpr int kDescricao = 150;

// Keys are uppercased because QVariantMap lookups are case-sensitive and the callers ask for names
// such as "VALOR". A name that matches no column yields an invalid QVariant, which vazio() treats
// like a null.
QVariantMap linha(db::Query& q)
{
    QVariantMap m;
    for (int i = 0; i < q.columnCount(); ++i)
        m.insert(q.columns().at(i).toUpper(), q.value(i));
    return m;
}

// The row as stored now; empty when another terminal deleted it.
QVariantMap le(db::Database& db, int idiconta)
{
    db::Query q(db, QStringLiteral("select * from icontas where idiconta = :id"));
    q.bind(QStringLiteral("id"), idiconta);
    q.open();
    return q.eof() ? QVariantMap() : linha(q);
}

const QString kNaoLocalizado = QStringLiteral("Registro não localizado!");

// Covers a null column and a key absent from the map. A stored zero is not empty, so a row with
// amount 0 still counts as not reversed.
bool vazio(const QVariant& v) { return v.isNull() || !v.isValid(); }

// Opens the query itself, so callers bind first and leave it unopened. `codigo` and `nome` are
// column positions in the select; only the first row is read, and without one `achada` stays
// false.
Parte parte(db::Query& q, int codigo, int nome)
{
    Parte p;
    q.open();
    if (!q.eof()) {
        p.codigo = q.value(codigo).toString();
        p.nome = q.value(nome).toString();
        p.achada = true;
    }
    return p;
}

} // namespace

std::vector<Conta> contas(db::Database& db, int empresa, bool todas)
{
    db::Query q(db, todas ? QStringLiteral("select idconta, nome, tipo from contas order by nome")
                          : QStringLiteral("select idconta, nome, tipo from contas where empresa = :pempresa order by nome"));
    // Only the filtered statement has the :pempresa parameter, so it is bound only there.
    if (!todas)
        q.bind(QStringLiteral("pempresa"), empresa);
    std::vector<Conta> r;
    for (q.open(); !q.eof(); q.next())
        r.push_back({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString()});
    return r;
}

bool todas_no_livro(const QString& multiLancamentos, int cadNivelAcesso)
{
    return multiLancamentos == u"S" && cadNivelAcesso == 1;
}

bool todas_nos_lancamentos(const QString& multiLancamentos) { return multiLancamentos == u"S"; }

// The id breaks ties within a day, so rows of the same date keep a stable order between searches.
// A start date after the end date gives an empty list.
std::vector<QVariantMap> movimentos(db::Database& db, int idconta, const QDate& de, const QDate& ate)
{
    db::Query q(db, QStringLiteral("select * from icontas where idconta = :c and data between :de and :ate order by data, idiconta"));
    q.bind(QStringLiteral("c"), idconta).bind(QStringLiteral("de"), de).bind(QStringLiteral("ate"), ate);
    std::vector<QVariantMap> r;
    for (q.open(); !q.eof(); q.next())
        r.push_back(linha(q));
    return r;
}

Totais totais(const std::vector<QVariantMap>& linhas)
{
    Totais t;
    for (const QVariantMap& l : linhas) {
        // Reversed rows stay in the book with a null amount and are skipped here.
        const QVariant v = l.value(QStringLiteral("VALOR"));
        if (vazio(v))
            continue;
        // as the engine and the kept sums take it: the amount to six places, then to cents, so an
        // amount with binary noise (3 x 1.015) gives the cents the balance gives
        const money::Centavos c = documentos::decimal(v).arredondado(6).centavos();
        // Zero falls into the second branch and changes nothing. The exits keep their minus sign
        // so that Totais::total() is a plain addition: rows of 100.00, -30.00 and null give
        // entries 100.00, exits -30.00 and a total of 70.00.
        if (c.valor() > 0)
            t.entradas += c;
        else
            t.saidas += c;
    }
    return t;
}

money::Centavos saldo(db::Database& db, int idconta)
{
    // From the account's kept monthly sums: a few rows per month whatever the book's size. Each
    // movement is in them rounded to cents, so the figure is the exact sum of the rounded lines.
    const QVariant v = db::scalar(db, QStringLiteral("select sum(centavos) from saldoscontas where idconta = :c"),
                                  {{QStringLiteral("c"), idconta}});
    // SQL's sum over no rows is null, so an account without movements has balance 0. The value is
    // already in whole cents: 12345 means 123.45.
    return money::Centavos(v.isNull() ? 0 : v.toLongLong());
}

// Passes whole cents with a scale of 2, so no floating-point step can shift the displayed figure.
QString formata(money::Centavos valor)
{
    return report::formatUnits(valor.valor(), 2, QStringLiteral("R$ #,##0.00"));
}


Recusa confere_conciliacao(db::Database& db, int idiconta)
{
    const QVariantMap r = le(db, idiconta);
    if (r.isEmpty())
        return {kNaoLocalizado};
    // A null CONCILIADA reads as 0 through toInt(), so it counts as not reconciled.
    if (r.value(QStringLiteral("CONCILIADA")).toInt() > 0)
        return {QStringLiteral("Não é possivel conciliar o lançamento, pois o mesmo já foi conciliado.")};
    return {};
}

void concilia(db::Database& db, int idiconta)
{
    db::emUnidade(db, [&] {
        // The check is repeated inside the unit because the row may have changed since the screen
        // asked; a refusal throws before the update runs.
        if (Recusa r = confere_conciliacao(db, idiconta))
            throw db::Error(r.mensagem);
        db::execute(db, QStringLiteral("update icontas set conciliada = 1 where idiconta = :id"), {{QStringLiteral("id"), idiconta}});
    });
}

// Tests run from the row itself to what it settled: present, not yet reversed, then whether the
// settled document allows it. The text from recusa_saldo is passed on as it is, so an empty one
// lets the reversal go ahead.
Recusa confere_estorno(db::Database& db, int idiconta)
{
    const QVariantMap r = le(db, idiconta);
    if (r.isEmpty())
        return {kNaoLocalizado};
    if (vazio(r.value(QStringLiteral("VALOR"))))
        return {QStringLiteral("Lançamento já se encontra estornado!")};
    // Null FLAG1 reads as 0 and is handled as a settlement. A transfer row (FLAG1 2) also enters
    // here, but it is written without either document id and falls through to acceptance.
    if (r.value(QStringLiteral("FLAG1")).toInt() != 1) {
        if (const QVariant rec = r.value(QStringLiteral("IDCONTAREC")); !vazio(rec))
            return {estorno::recusa_saldo(db, estorno::Lado::Receber, rec.toInt())};
        if (const QVariant pag = r.value(QStringLiteral("IDCONTAPAG")); !vazio(pag))
            return {estorno::recusa_saldo(db, estorno::Lado::Pagar, pag.toInt())};
    }
    return {};
}

// Only words the question. For a row already gone, the map is empty and the plain question comes
// back; the refusal is left to confere_estorno.
QString pergunta_estorno(db::Database& db, int idiconta)
{
    const QVariantMap r = le(db, idiconta);
    QString t = QStringLiteral("Deseja estornar o registro selecionado?");
    if (r.value(QStringLiteral("FLAG1")).toInt() != 1 || vazio(r.value(QStringLiteral("FLAG1")))) {
        if (!vazio(r.value(QStringLiteral("IDCONTAREC"))))
            t += QStringLiteral("\rCom isso o lançamento, voltará para o status de \"A RECEBER\".");
        else if (!vazio(r.value(QStringLiteral("IDCONTAPAG"))))
            t += QStringLiteral("\rCom isso o lançamento, voltará para o status de \"A PAGAR\".");
    }
    return t;
}

void estorna(db::Database& db, int idiconta)
{
    db::emUnidade(db, [&] {
        // the movement and what it settled held before the checks: a settlement, renegotiation or
        // remittance of its balance by another terminal cannot land between them and the writes
        db::le_linhas(db, QStringLiteral("select idiconta from icontas where idiconta = :id with lock"), {{QStringLiteral("id"), idiconta}});
        // This first read only finds which document to lock. If the row is gone the map is empty,
        // nothing more is locked, and the check below refuses.
        const QVariantMap lido = le(db, idiconta);
        if (lido.value(QStringLiteral("FLAG1")).toInt() != 1) {
            if (const QVariant rec = lido.value(QStringLiteral("IDCONTAREC")); !vazio(rec))
                estorno::trava_quitada(db, estorno::Lado::Receber, rec.toInt());
            if (const QVariant pag = lido.value(QStringLiteral("IDCONTAPAG")); !vazio(pag))
                estorno::trava_quitada(db, estorno::Lado::Pagar, pag.toInt());
        }
        if (Recusa r = confere_estorno(db, idiconta))
            throw db::Error(r.mensagem);
        const QVariantMap r = le(db, idiconta);
        // Both ids are kept in variables because the update below nulls their columns, while
        // reabre_quitada still needs them afterwards.
        const QVariant rec = r.value(QStringLiteral("IDCONTAREC"));
        const QVariant pag = r.value(QStringLiteral("IDCONTAPAG"));
        // Decides between two ways of undoing: a document born with the row is deleted, whereas
        // one that existed before is reopened at the end.
        const bool criadaJunto = r.value(QStringLiteral("FLAG1")).toInt() == 1;
        if (criadaJunto) {
            if (!vazio(rec))
                db::execute(db, QStringLiteral("delete from contasrec where idcontarec = :id"), {{QStringLiteral("id"), rec}});
            if (!vazio(pag))
                db::execute(db, QStringLiteral("delete from contaspag where idcontapag = :id"), {{QStringLiteral("id"), pag}});
        }
        // the history holds 150 characters: the mark and the old amount must still fit
        const QString historico = (QStringLiteral("[ESTORNO] ") + r.value(QStringLiteral("DESCRICAO")).toString() + QStringLiteral(" / ") +
                                   formata(documentos::decimal(r.value(QStringLiteral("VALOR"))).centavos()));
        const QString sufixo = QStringLiteral(" / ") + formata(documentos::decimal(r.value(QStringLiteral("VALOR"))).centavos());
        QString texto = historico;
        // The cut falls on the old description, never on the amount. With a 150-character
        // description and a 12-character suffix such as " / R$ 100,00", the whole would be 10 +
        // 150 + 12 = 172; left(138) keeps the mark and 128 characters of description, and the
        // suffix brings it to exactly 150.
        if (texto.size() > kDescricao)
            texto = historico.left(kDescricao - sufixo.size()) + sufixo;
        // The null amount is what marks the row as reversed: confere_estorno then refuses a second
        // reversal, confere_exclusao allows deletion and totais() skips it. Clearing the links
        // leaves the row tied to no document, sale or order id.
        db::execute(db, QStringLiteral("update icontas set descricao = :d, valor = null, idcontarec = null, idcontapag = null,"
                                       " idvenda = null, idos = null where idiconta = :id"),
                    {{QStringLiteral("d"), texto}, {QStringLiteral("id"), idiconta}});
        // the settlement the row booked is undone as the lists undo it: its balance, its boleto,
        // the rows a renegotiation replaced by it, any other movement of it
        for (const auto& [id, lado] : {std::pair{rec, estorno::Lado::Receber}, std::pair{pag, estorno::Lado::Pagar}})
            if (!criadaJunto && !vazio(id))
                if (const QString recusa = estorno::reabre_quitada(db, lado, id.toInt()); !recusa.isEmpty())
                    throw db::Error(recusa);
    });
}

Recusa confere_exclusao(db::Database& db, int idiconta)
{
    const QVariantMap r = le(db, idiconta);
    if (r.isEmpty())
        return {kNaoLocalizado};
    // Tests for null rather than zero, so a row holding 0 must also be reversed before it can be
    // deleted.
    if (!vazio(r.value(QStringLiteral("VALOR"))))
        return {QStringLiteral("Não é possivel excluir o lançamento, pois o mesmo ainda não foi estornado.")};
    return {};
}

void exclui(db::Database& db, int idiconta)
{
    db::emUnidade(db, [&] {
        if (Recusa r = confere_exclusao(db, idiconta))
            throw db::Error(r.mensagem);
        // Deleting the book row alone is enough, since the reversal has already deleted or
        // reopened its document and cleared the links.
        db::execute(db, QStringLiteral("delete from icontas where idiconta = :id"), {{QStringLiteral("id"), idiconta}});
    });
}

namespace {
// An account's book row sums into the kept month totals, whose row holds what a document's
// figure may reach: past it the engine would refuse the row in its own words.
QString valor_no_limite(money::Centavos valor)
{
    // Gives an empty text when the amount fits, which callers wrap in a Recusa that then reads as
    // no refusal.
    return documentos::Validacao().numero(money::Decimal::de_centavos(valor), QStringLiteral("Valor"), true).texto();
}
} // namespace

// The first failing test decides the message. The plan needs both its id and its group, as both
// are copied to the document and to the book row.
Recusa confere_lancamento(const Lancamento& l)
{
    if (vazio(l.idplanoconta) || l.grupo.isEmpty())
        return {QStringLiteral("Campo \"Plano de Conta\" de preenchimento obrigatório!")};
    if (l.valor.valor() == 0)
        return {QStringLiteral("Campo \"Valor\" não pode ser ZERO!")};
    return {valor_no_limite(l.valor)};
}

Gravado grava_lancamento(db::Database& db, const Lancamento& l, int empresa, const QString& login)
{
    // Needs no database, so a bad entry is refused before the unit of work begins.
    if (Recusa r = confere_lancamento(l))
        throw db::Error(r.mensagem);
    const bool saida = l.tipo == Lancamento::Saida;
    Gravado g;
    db::emUnidade(db, [&] {
        confere_conta_escolhida(db, l.idconta, QStringLiteral("Nada foi lançado."));
        // Table, key column and generator must switch together; the same direction later picks the
        // link column in ICONTAS.
        db::Record c(db, saida ? QStringLiteral("CONTASPAG") : QStringLiteral("CONTASREC"),
                     saida ? QStringLiteral("IDCONTAPAG") : QStringLiteral("IDCONTAREC"),
                     saida ? QStringLiteral("GEN_CONTASPAG_ID") : QStringLiteral("GEN_CONTASREC_ID"));
        c.setValue(QStringLiteral("EMPRESA"), empresa);
        c.setValue(QStringLiteral("NOMECONTA"), l.nomeconta);
        c.setValue(QStringLiteral("DESCRICAO"), l.descricao);
        c.setValue(QStringLiteral("PARCELA"), l.parcela);
        c.setValue(QStringLiteral("NDOC"), l.ndoc);
        c.setValue(QStringLiteral("TIPODOC"), l.tipodoc);
        c.setValue(QStringLiteral("ESPECIE"), l.especie);
        c.setValue(QStringLiteral("CENTROCUSTO"), l.centrocusto);
        c.setValue(QStringLiteral("IDPLANOCONTA"), l.idplanoconta);
        c.setValue(QStringLiteral("GRUPO"), l.grupo);
        if (saida) {
            c.setValue(QStringLiteral("FORNEORFUNC"), l.forneorfunc);
            c.setValue(QStringLiteral("IDFORNE"), l.idparte);
            c.setValue(QStringLiteral("FORNECEDOR"), l.parte);
        } else {
            c.setValue(QStringLiteral("IDCLIENTE"), l.idparte);
            c.setValue(QStringLiteral("CLIENTE"), l.parte);
            c.setValue(QStringLiteral("IDCREDIARIO"), 0);
        }
        // Registration, due and payment dates are all the entry's date, and the paid amount below
        // equals the full amount, so the document is created already settled with nothing left
        // open.
        c.setValue(QStringLiteral("DATACAD"), l.data);
        c.setValue(QStringLiteral("DATAVENCTO"), l.data);
        c.setValue(QStringLiteral("DATAPAG"), l.data);
        c.setValue(QStringLiteral("VALOR"), l.valor.reais());
        c.setValue(QStringLiteral("VALORPAG"), l.valor.reais());
        c.setValue(QStringLiteral("VALORDESCJUR"), 0.0);
        c.setValue(QStringLiteral("SITUACAO"), saida ? QStringLiteral("Paga") : QStringLiteral("Recebida"));
        c.setValue(QStringLiteral("ANEXOS"), QStringLiteral("Não"));
        // The document goes in first because its new id is the link the book row stores.
        g.idconta = c.insert().toInt();

        db::Record i(db, QStringLiteral("ICONTAS"), QStringLiteral("IDICONTA"), QStringLiteral("GEN_ICONTAS_ID"));
        i.setValue(QStringLiteral("IDCONTA"), l.idconta);
        i.setValue(QStringLiteral("DATA"), l.data);
        // The book's history comes from the account name, not from `descricao`, which stays on the
        // document.
        i.setValue(QStringLiteral("DESCRICAO"), l.nomeconta.left(kDescricao));
        i.setValue(QStringLiteral("GRUPO"), l.grupo);
        i.setValue(QStringLiteral("IDPLANOCONTA"), l.idplanoconta);
        // The document holds the amount as entered and only the book row carries the direction: an
        // exit of 50.00 is stored as 50.00 in CONTASPAG and as -50.00 here.
        i.setValue(QStringLiteral("VALOR"), saida ? money::Centavos(-l.valor.valor()).reais() : l.valor.reais());
        i.setValue(saida ? QStringLiteral("IDCONTAPAG") : QStringLiteral("IDCONTAREC"), g.idconta);
        i.setValue(QStringLiteral("CLIFORNE"), l.parte);
        i.setValue(QStringLiteral("FORMAPAGTO"), l.especie.left(50));
        // Tells estorna that the document was made with this row, so reversing deletes the
        // document instead of reopening it.
        i.setValue(QStringLiteral("FLAG1"), 1);
        i.setValue(QStringLiteral("USUARIO"), login.left(50));
        i.setValue(QStringLiteral("ASSOCIADA"), 1);
        g.idiconta = i.insert().toInt();
    });
    return g;
}

// Matches the end of the code: "12" finds both "0012" and "512", and the order by returns "0012".
// likeEscape keeps a typed % or _ literal, and the escape clause has to name the same character it
// uses.
Parte fornecedor_por_codigo(db::Database& db, int empresa, const QString& texto)
{
    db::Query q(db, QStringLiteral("select first 1 idfornecedor, cod, razao from fornecedores where empresa = :pempresa"
                                   " and cod like :cod escape '\\' order by cod"));
    q.bind(QStringLiteral("pempresa"), empresa).bind(QStringLiteral("cod"), QStringLiteral("%") + db::likeEscape(texto));
    // Columns 1 and 2 are the code and the name, so the caller gets the full stored code in place
    // of the typed ending.
    return parte(q, 1, 2);
}

Parte funcionario_por_id(db::Database& db, int empresa, const QString& texto)
{
    bool ok = false;
    const int id = texto.trimmed().toInt(&ok);
    // Text that is not a whole number is simply not found, without a query.
    if (!ok)
        return {};
    db::Query q(db, QStringLiteral("select idfuncionario, nome from funcionarios where empresa = :pempresa"
                                   " and vendedor = 'Sim' and idfuncionario = :id"));
    q.bind(QStringLiteral("pempresa"), empresa).bind(QStringLiteral("id"), id);
    Parte p = parte(q, 0, 1);
    // The lookup uses the number but the typed form is returned: " 007 " searches for id 7 and
    // gives back "007".
    if (p.achada)
        p.codigo = texto.trimmed(); // the typed id stays
    return p;
}

// Works by code ending like the supplier search. In SQL a null BLOQUEADO makes the <> comparison
// unknown, so such a client is not found either.
Parte cliente_por_codigo(db::Database& db, int empresa, const QString& texto)
{
    db::Query q(db, QStringLiteral("select first 1 idcliente, cod, razao from clientes where cod like :cod escape '\\'"
                                   " and bloqueado <> 'Inativo' and empresa = :pempresa order by cod"));
    q.bind(QStringLiteral("pempresa"), empresa).bind(QStringLiteral("cod"), QStringLiteral("%") + db::likeEscape(texto));
    return parte(q, 1, 2);
}

// Accounts are compared by id, so two accounts sharing a name can still transfer to each other.
Recusa confere_transferencia(const Transferencia& t)
{
    if (t.origem == t.destino)
        return {QStringLiteral("Não é possivel fazer a transferência para a mesma conta de origem.")};
    return {valor_no_limite(t.valor)};
}

QString pergunta_transferencia(const Transferencia& t)
{
    return QStringLiteral("Confirma transferência entre contas?\r\rConta Origem: ") + t.nomeOrigem + u'\r' +
           QStringLiteral("Valor Saída: ") + formata(t.valor) + u'\r' + u'\r' + QStringLiteral("Conta Destino: ") + t.nomeDestino +
           u'\r' + QStringLiteral("Valor Entrada: ") + formata(t.valor);
}

void grava_transferencia(db::Database& db, const Transferencia& t, const QString& login)
{
    // Comes before the check, so a zero amount returns quietly even when both accounts are the
    // same.
    if (t.valor.valor() == 0)
        return;
    if (Recusa r = confere_transferencia(t))
        throw db::Error(r.mensagem);
    db::emUnidade(db, [&] {
        // Both accounts are checked before either row is written.
        for (const int conta : {t.origem, t.destino})
            confere_conta_escolhida(db, conta, QStringLiteral("Nada foi transferido."));
        // Builds one side of the transfer; inside this function the name hides the row-reading
        // helper `linha`.
        auto linha = [&](bool origem) {
            db::Record i(db, QStringLiteral("ICONTAS"), QStringLiteral("IDICONTA"), QStringLiteral("GEN_ICONTAS_ID"));
            i.setValue(QStringLiteral("IDCONTA"), origem ? t.origem : t.destino);
            i.setValue(QStringLiteral("DATA"), t.data);
            i.setValue(QStringLiteral("DESCRICAO"), (origem ? QStringLiteral("Transferência - Conta Destino: ") + t.nomeDestino
                                                            : QStringLiteral("Transferência - Conta Origem: ") + t.nomeOrigem)
                                                        .left(kDescricao));
            // The two sides carry opposite signs, so a transfer of 80.00 writes -80.00 and 80.00
            // and leaves the sum of both accounts unchanged.
            i.setValue(QStringLiteral("VALOR"), origem ? money::Centavos(-t.valor.valor()).reais() : t.valor.reais());
            i.setValue(QStringLiteral("USUARIO"), login.left(50));
            i.setValue(QStringLiteral("OBSFATURAMENTO"), t.obs.left(200));
            i.setValue(QStringLiteral("TRANSF"), origem ? QStringLiteral("ORIGEM") : QStringLiteral("DESTINO"));
            // Both rows store both account ids, so either one identifies the other account; TRANSF
            // says which side the row is.
            i.setValue(QStringLiteral("TRANSF_ORIGI"), t.origem);
            i.setValue(QStringLiteral("TRANSF_DESTINO"), t.destino);
            // No document id is set, so with this flag a reversal has nothing to delete or reopen
            // and only rewrites the row.
            i.setValue(QStringLiteral("FLAG1"), 2);
            i.insert();
        };
        // Both inserts share the unit, so one side is not meant to be stored without the other.
        linha(true);
        linha(false);
    });
}

ofx::ResultadoImportacao importa_extratos(db::Database& db, int idconta, const std::vector<ofx::Extrato>& extratos, const QString& login)
{
    return db::emUnidade(db, [&] {
        // Checked first and in the same unit as the booking, so a deleted account stops the import
        // before any statement row is handled.
        confere_conta_escolhida(db, idconta, QStringLiteral("Nada foi importado."));
        // The ofx:: qualifier matters: the unqualified name would also find this function, which
        // takes the same arguments.
        return ofx::importa_extratos(db, idconta, extratos, login);
    });
}

} // namespace caixa
