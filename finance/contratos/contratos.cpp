/*
 * Turns running contracts into receivables and fixed templates into payables, one per month, and
 * stores those templates. Both postings read their candidates, refuse the run if one has no due
 * day, then in one unit of work skip what is already marked for the month and insert a mark and an
 * account under the same new id. The key of the mark keeps two terminals from billing a month
 * twice. Template saves are guarded by a picture of the row, taken by le_fixa and compared under a
 * lock by grava_fixa. Expected refusals return as text; other database errors are thrown.
 */
#include "finance/contratos/contratos.h"

#include "core/documentos/linhas.h"
#include "finance/cadconta/cadconta.h"
#include "platform/db/Consulta.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Unidade.h"

namespace contratos {

// A day the month doesn't have falls back to its last one: day 31 gives the 30th in April and the
// 28th in a common February. A day below 1 or an impossible month gives a null date, so callers
// check the day before they write.
QDate vencimento_mes(int dia, int mes, int ano)
{
    const QDate primeiro(ano, mes, 1);
    if (!primeiro.isValid() || dia < 1)
        return {};
    return QDate(ano, mes, std::min(dia, primeiro.daysInMonth()));
}

// The cut is made at the end, so the category survives and a long description loses its tail. 70
// is also the length NOMECONTA is held to when a template is saved. With no category the dash is
// left out too.
QString nome_conta(const QString& categoria, const QString& descritivo)
{
    const QString n = categoria.isEmpty() ? descritivo : categoria + QStringLiteral(" - ") + descritivo;
    return n.left(70);
}

// A month outside 1 to 12 gives an empty text instead of reading past the table. The names are
// decoded as UTF-8 because of the cedilla in "Março".
QString nome_mes(int mes)
{
    static const char* const nomes[] = {"Janeiro", "Fevereiro", "Março", "Abril", "Maio", "Junho",
                                        "Julho", "Agosto", "Setembro", "Outubro", "Novembro", "Dezembro"};
    return mes >= 1 && mes <= 12 ? QString::fromUtf8(nomes[mes - 1]) : QString();
}

namespace {
// the payment kind every contract boleto is written under
const QString kEspecieBoleto = QStringLiteral("Boleto Bancário");

// Due days are read as text, so "05" and " 5 " both give 5. Null and anything that isn't a number
// give 0, which the postings treat as having no due day.
int dia(const QVariant& v)
{
    bool ok = false;
    const int d = v.toString().trimmed().toInt(&ok);
    return ok ? d : 0;
}

// Another terminal billing the same month commits its marks first: this run's mark of the same
// month then repeats a key, and the whole run is undone with the month named.
template <typename F>
Resultado sem_repetir_mes(const QString& recusa, F&& lanca)
{
    try {
        return lanca();
    } catch (const db::Error& e) {
        // Only the repeated key means that another terminal was first; every other database error
        // goes on to the caller.
        if (!e.isUniqueViolation())
            throw;
        // The count is 0 because the unit inside `lanca` was undone before the error got here.
        // That is why this wraps emUnidade and not the other way round.
        return {0, recusa};
    }
}
} // namespace

// Posts every contract that qualifies or, on any refusal, none of them; contracts already billed
// for the month are skipped and counted without being a refusal.
Resultado lanca_contratos(db::Database& db, const Faturamento& f)
{
    if (!QDate(f.ano, f.mes, 1).isValid())
        return {0, QStringLiteral("Mês ou ano inválido.")};
    QVariantHash p{{QStringLiteral("empresa"), f.empresa}};
    // Only contracts in progress whose client is active take part. The company is that of the
    // client, and it is also the one written to the receivable.
    QString sql = QStringLiteral("select cr.idcontratoscli, cr.numero, cr.categoria, cr.descritivo, cr.valor, cr.diavencto,"
                                 " c.cod, c.razao, c.empresa from contratoscli cr join clientes c on c.idcliente = cr.idcliente"
                                 " where cr.status = 'Em Andamento' and c.bloqueado = 'Ativo' and c.empresa = :empresa");
    // The condition and its parameter are added together, so an empty category leaves neither
    // behind.
    if (!f.categoria.isEmpty()) {
        sql += QStringLiteral(" and cr.categoria = :categoria");
        p[QStringLiteral("categoria")] = f.categoria;
    }
    const auto lidos = db::le_linhas(db, sql + QStringLiteral(" order by cr.idcontratoscli"), p);
    // the boleto list and the bank return reach a boleto through its receivable's payment kind
    if (f.idconta > 0 && !lidos.empty()
        && !db::scalar(db, QStringLiteral("select first 1 1 from grupofin where empresa = :empresa and tipo = 'ES'"
                                          " and descricao = :especie and tipo2 = :classe"),
                       {{QStringLiteral("empresa"), f.empresa}, {QStringLiteral("especie"), kEspecieBoleto},
                        {QStringLiteral("classe"), QStringLiteral("Boleto (a Prazo)")}})
                .isValid())
        return {0,
                QStringLiteral("A empresa não tem a espécie \"Boleto Bancário\" com a forma de pagamento \"Boleto (a Prazo)\": sem ela "
                               "os boletos dos contratos não aparecem na lista de boletos nem são baixados pelo retorno. Cadastre-a em "
                               "\"Espécies / Formas de Pagto\" e lance novamente. Nenhum contrato foi lançado.")};
    // no write before every contract has its due day
    for (const QVariantMap& c : lidos)
        if (dia(c.value(QStringLiteral("DIAVENCTO"))) < 1)
            return {0, QStringLiteral("O contrato %1 de %2 não tem dia de vencimento. Nenhum contrato foi lançado.")
                           .arg(c.value(QStringLiteral("NUMERO")).toString(), c.value(QStringLiteral("RAZAO")).toString())};
    const QString recusa = QStringLiteral("Os contratos de %1/%2 já foram lançados em outro terminal. Nenhum contrato foi lançado.")
                               .arg(nome_mes(f.mes)).arg(f.ano);
    // One unit covers the whole run, so a failure at the fifth contract also takes back the first
    // four along with their marks and boletos.
    return sem_repetir_mes(recusa, [&] { return db::emUnidade(db, [&] {
        Resultado r;
        for (const QVariantMap& c : lidos) {
            // The year belongs to the key: without it, March of one year would block March of the
            // next.
            const QVariantHash chave{{QStringLiteral("id"), c.value(QStringLiteral("IDCONTRATOSCLI"))},
                                     {QStringLiteral("ano"), f.ano}, {QStringLiteral("mes"), f.mes}};
            // Handles the plain repeat run. If 8 of 10 contracts are marked, the run posts the 2
            // new ones and returns 2 posted and 8 already posted, so a contract signed later in
            // the month can still be billed.
            if (db::scalar(db, QStringLiteral("select 1 from contratos_faturados where idcontratoscli = :id and ano = :ano and mes = :mes"),
                           chave).isValid()) {
                ++r.jaLancados;
                continue;
            }
            // The id is drawn before either insert because the mark, written first, has to name
            // the receivable that follows it.
            const int novo = int(db::nextId(db, QStringLiteral("GEN_CONTASREC_ID")));
            // the key first: a second terminal billing the same month waits here, then fails
            QVariantHash marca = chave;
            marca[QStringLiteral("novo")] = novo;
            db::execute(db, QStringLiteral("insert into contratos_faturados (idcontratoscli, ano, mes, idcontarec) values (:id, :ano, :mes, :novo)"),
                        marca);
            // The column idcliente receives the client's COD, although the contract is joined on
            // clientes.idcliente; the two must not be swapped. A plan or account of 0 is written
            // as null, and the payment kind is filled only when a boleto is wanted.
            db::execute(db, QStringLiteral("insert into contasrec (idcontarec, nomeconta, ndoc, parcela, situacao, datacad, datavencto, valor,"
                                           " idcliente, cliente, empresa, centrocusto, idplanoconta, grupo, anexos, idcrediario, especie, blt_conta)"
                                           " values (:novo, :nome, :ndoc, 'XX/XX', 'a Receber', :hoje, :vencto, :valor, :idcliente, :cliente,"
                                           " :empresa, :cc, :idplano, :grupo, 'Não', 0, :especie, :conta)"),
                        {{QStringLiteral("novo"), novo},
                         {QStringLiteral("nome"), nome_conta(c.value(QStringLiteral("CATEGORIA")).toString(), c.value(QStringLiteral("DESCRITIVO")).toString())},
                         {QStringLiteral("ndoc"), c.value(QStringLiteral("NUMERO"))},
                         {QStringLiteral("hoje"), f.hoje},
                         {QStringLiteral("vencto"), vencimento_mes(dia(c.value(QStringLiteral("DIAVENCTO"))), f.mes, f.ano)},
                         {QStringLiteral("valor"), c.value(QStringLiteral("VALOR"))},
                         {QStringLiteral("idcliente"), c.value(QStringLiteral("COD"))},
                         {QStringLiteral("cliente"), c.value(QStringLiteral("RAZAO"))},
                         {QStringLiteral("empresa"), c.value(QStringLiteral("EMPRESA"))},
                         {QStringLiteral("cc"), f.centrocusto},
                         {QStringLiteral("idplano"), f.idplanoconta > 0 ? QVariant(f.idplanoconta) : QVariant()},
                         {QStringLiteral("grupo"), f.grupo},
                         {QStringLiteral("especie"), f.idconta > 0 ? QVariant(kEspecieBoleto) : QVariant()},
                         {QStringLiteral("conta"), f.idconta > 0 ? QVariant(f.idconta) : QVariant()}});
            // Comes after the insert because grava_boleto is given just the receivable's id; the
            // account stands in blt_conta of the row written above.
            if (f.idconta > 0) {
                // numbered on the account's own sequence; a contract's boleto carries no bank fee
                cadconta::grava_boleto(db, novo, f.hoje);
                // Has to follow grava_boleto: before the boleto row exists this update would match
                // nothing, and the fee would stay.
                db::execute(db, QStringLiteral("update contasrec_boletos set valortaxa = 0 where idcontarec = :id"), {{QStringLiteral("id"), novo}});
            }
            ++r.lancados;
        }
        return r;
    }); });
}

// Meant for a run that posted nothing and was not refused: it tells a month already billed from a
// filter that matched no contract.
QString nenhum_lancado(const Resultado& r, int mes, int ano)
{
    if (r.jaLancados > 0)
        return QStringLiteral("Os contratos de %1/%2 já foram lançados no contas a receber. Nenhum contrato foi lançado.")
            .arg(nome_mes(mes))
            .arg(ano);
    return QStringLiteral("Nenhum contrato foi localizado!");
}

// Gives a text only when nothing was posted and something was skipped. Posted 0 with 4 skipped
// gives the message; posted 1 with 3 skipped gives an empty text, and the caller reports the
// success.
QString fixas_ja_lancadas(const Resultado& r, int mes, int ano)
{
    if (r.lancados > 0 || r.jaLancados == 0)
        return {};
    return QStringLiteral("As contas fixas de %1/%2 já foram lançadas no contas a pagar. Nenhuma conta foi lançada.").arg(nome_mes(mes)).arg(ano);
}

// An `idfixa` of 0 takes every template of the company, a positive one just that template. The
// month arrives separately from `hoje`, which only becomes the registration date.
Resultado lanca_fixas(db::Database& db, int empresa, int idfixa, int mes, int ano, const QDate& hoje)
{
    if (!QDate(ano, mes, 1).isValid())
        return {0, QStringLiteral("Mês ou ano inválido.")};
    QVariantHash p{{QStringLiteral("empresa"), empresa}};
    QString sql = QStringLiteral("select * from contaspagfixa where empresa = :empresa");
    if (idfixa > 0) {
        sql += QStringLiteral(" and idcontapagfixa = :id");
        p[QStringLiteral("id")] = idfixa;
    }
    const auto fixas = db::le_linhas(db, sql + QStringLiteral(" order by diavencto, idcontapagfixa"), p);
    // Checks every template read, even those already posted this month, before the first write, so
    // one without a due day stops the run with nothing to undo.
    for (const QVariantMap& c : fixas)
        if (dia(c.value(QStringLiteral("DIAVENCTO"))) < 1)
            return {0, QStringLiteral("A conta fixa \"%1\" não tem dia de vencimento. Nenhuma conta foi lançada.")
                           .arg(c.value(QStringLiteral("NOMECONTA")).toString())};
    const QString recusa = QStringLiteral("As contas fixas de %1/%2 já foram lançadas em outro terminal. Nenhuma conta foi lançada.")
                               .arg(nome_mes(mes)).arg(ano);
    // The same all-or-nothing unit as for the contracts: a repeated mark undoes every payable of
    // the run and comes back as `recusa`.
    return sem_repetir_mes(recusa, [&] { return db::emUnidade(db, [&] {
        Resultado r;
        for (const QVariantMap& c : fixas) {
            const QVariantHash chave{{QStringLiteral("id"), c.value(QStringLiteral("IDCONTAPAGFIXA"))},
                                     {QStringLiteral("ano"), ano}, {QStringLiteral("mes"), mes}};
            // The mark is per template, year and month, so posting one template alone and later
            // all of them gives that template a single payable.
            if (db::scalar(db, QStringLiteral("select 1 from contaspagfixa_lancadas where idcontapagfixa = :id and ano = :ano and mes = :mes"),
                           chave).isValid()) {
                ++r.jaLancados;
                continue;
            }
            const int novo = int(db::nextId(db, QStringLiteral("GEN_CONTASPAG_ID")));
            QVariantHash marca = chave;
            marca[QStringLiteral("novo")] = novo;
            // The mark goes in ahead of the payable, so a clash with another terminal shows up on
            // its key before this template's payable is written.
            db::execute(db, QStringLiteral("insert into contaspagfixa_lancadas (idcontapagfixa, ano, mes, idcontapag) values (:id, :ano, :mes, :novo)"),
                        marca);
            // The values are copied by the database from the template as it stands now, not from
            // the rows read before the unit. Only the due date comes from that earlier read,
            // because it has to be fitted to the month.
            db::execute(db, QStringLiteral("insert into contaspag (idcontapag, nomeconta, descricao, ndoc, valor, forneorfunc, idforne, fornecedor,"
                                           " grupo, tipodoc, empresa, centrocusto, especie, idplanoconta, parcela, situacao, datacad, datavencto, anexos)"
                                           " select :novo, nomeconta, descricao, ndoc, valor, forneorfunc, idforne, fornecedor, grupo, tipodoc,"
                                           " empresa, centrocusto, especie, idplanoconta, 'XX/XX', 'a Pagar', :hoje, :vencto, 'Não'"
                                           " from contaspagfixa where idcontapagfixa = :id"),
                        {{QStringLiteral("novo"), novo},
                         {QStringLiteral("id"), c.value(QStringLiteral("IDCONTAPAGFIXA"))},
                         {QStringLiteral("hoje"), hoje},
                         {QStringLiteral("vencto"), vencimento_mes(dia(c.value(QStringLiteral("DIAVENCTO"))), mes, ano)}});
            ++r.lancados;
        }
        return r;
    }); });
}

// The choices of one kind for one company, sorted by description; a kind with no rows gives an
// empty list, not an error.
QStringList grupos(db::Database& db, int empresa, const QString& tipo)
{
    QStringList r;
    for (const QVariantMap& m : db::le_linhas(db, QStringLiteral("select descricao from grupofin where tipo = :tipo and empresa = :empresa order by descricao"),
                                              {{QStringLiteral("tipo"), tipo}, {QStringLiteral("empresa"), empresa}}))
        r << m.value(QStringLiteral("DESCRICAO")).toString();
    return r;
}

// Reads just what the list shows plus the id. The full template is read one at a time by le_fixa.
std::vector<QVariantMap> fixas(db::Database& db, int empresa)
{
    return db::le_linhas(db, QStringLiteral("select idcontapagfixa, diavencto, nomeconta, valor, grupo from contaspagfixa"
                                            " where empresa = :empresa order by nomeconta"),
                         {{QStringLiteral("empresa"), empresa}});
}

namespace {

// The stored row a save compares with what its editor read.
documentos::Retrato retrato_fixa(db::Database& db, int idfixa)
{
    documentos::Retrato r;
    // Takes every column on purpose, so a change to a column the editor doesn't show still counts
    // as a change.
    r.le(db, QStringLiteral("select * from contaspagfixa where idcontapagfixa = :id"), {{QStringLiteral("id"), idfixa}});
    return r;
}

} // namespace

// A template that no longer exists gives nullopt, which is not an error; a failed read throws.
std::optional<Fixa> le_fixa(db::Database& db, int idfixa)
{
    // read before the copy: a change committed in between is refused rather than missed
    documentos::Retrato lido = retrato_fixa(db, idfixa);
    const auto l = db::le_linhas(db, QStringLiteral("select * from contaspagfixa where idcontapagfixa = :id"), {{QStringLiteral("id"), idfixa}});
    if (l.empty())
        return std::nullopt;
    const QVariantMap& m = l.front();
    // A null column becomes an empty text here, and grava_fixa turns empty texts back into null,
    // so an untouched field keeps its null.
    auto t = [&](const char* c) { return m.value(QString::fromLatin1(c)).toString(); };
    Fixa f;
    f.id = idfixa;
    f.empresa = m.value(QStringLiteral("EMPRESA")).toInt();
    f.nomeconta = t("NOMECONTA");
    f.descricao = t("DESCRICAO");
    f.ndoc = t("NDOC");
    // A null value stays unset, because a template without a value is not one worth zero.
    const QVariant v = m.value(QStringLiteral("VALOR"));
    if (!v.isNull())
        f.valor = documentos::decimal(v);
    f.forneorfunc = t("FORNEORFUNC");
    f.idforne = t("IDFORNE");
    f.fornecedor = t("FORNECEDOR");
    f.idplanoconta = m.value(QStringLiteral("IDPLANOCONTA")).toInt();
    f.grupo = t("GRUPO");
    f.tipodoc = t("TIPODOC");
    f.especie = t("ESPECIE");
    f.centrocusto = t("CENTROCUSTO");
    // The day loses its padding for the editor: "05" becomes "5". A stored day that isn't a number
    // becomes "0", which grava_fixa refuses until a real one is typed.
    f.diavencto = QString::number(dia(m.value(QStringLiteral("DIAVENCTO"))));
    f.lido = std::move(lido);
    return f;
}

// Updates `f` in place: after a save its id and `lido` describe the stored row, so the same copy
// can be saved again. A refusal returns id 0 with its text and leaves `f` as it came.
Gravacao grava_fixa(db::Database& db, Fixa& f)
{
    bool ok = false;
    // Any day up to 31 is accepted, since a template belongs to no month; vencimento_mes shortens
    // it when a month is posted.
    const int d = f.diavencto.trimmed().toInt(&ok);
    if (!ok || d < 1 || d > 31)
        return {0, QStringLiteral("Dia de Vencimento inválido: informe um dia de 1 a 31.")};
    // Lock, comparison, write and the final read share one unit, so no other terminal can change
    // the row between the comparison and the write.
    return db::emUnidade(db, [&] {
        Gravacao g;
        g.id = f.id;
        if (g.id > 0) {
            // A template deleted by another terminal meanwhile is not written back.
            if (!db::scalar(db, QStringLiteral("select 1 from contaspagfixa where idcontapagfixa = :id with lock"), {{QStringLiteral("id"), g.id}})
                     .isValid())
                return Gravacao{0, QStringLiteral("Esta conta fixa foi excluída em outro terminal. Nada foi gravado.")};
            // held to the commit by the lock above: a value raised meanwhile is not put back
            if (retrato_fixa(db, g.id) != f.lido)
                return Gravacao{0, QStringLiteral("Esta conta fixa foi alterada em outro terminal. Nada foi gravado: feche a conta fixa e "
                                                  "abra-a novamente.")};
        } else {
            // A new template starts as a bare row with its id and company, so the one update below
            // serves new and edited templates alike and the column list exists once.
            g.id = int(db::nextId(db, QStringLiteral("GEN_CONTASPAGFIXA_ID")));
            db::execute(db, QStringLiteral("insert into contaspagfixa (idcontapagfixa, empresa) values (:id, :empresa)"),
                        {{QStringLiteral("id"), g.id}, {QStringLiteral("empresa"), f.empresa}});
        }
        // Empty texts are stored as null, the counterpart of what le_fixa does on reading.
        auto nulo = [](const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); };
        // Texts are cut to fixed lengths here as well, whatever the screen let through. A plan id
        // of 0 is stored as null. The day is padded to two digits, 5 as "05", so comparing days as
        // text also gives their order: "05" comes before "10", while "5" would not.
        db::execute(db, QStringLiteral("update contaspagfixa set nomeconta = :nomeconta, descricao = :descricao, ndoc = :ndoc, valor = :valor,"
                                       " forneorfunc = :forneorfunc, idforne = :idforne, fornecedor = :fornecedor, grupo = :grupo,"
                                       " idplanoconta = :idplanoconta, tipodoc = :tipodoc, especie = :especie, centrocusto = :centrocusto,"
                                       " empresa = :empresa, diavencto = :dia where idcontapagfixa = :id"),
                    {{QStringLiteral("id"), g.id},
                     {QStringLiteral("nomeconta"), nulo(f.nomeconta.left(70))},
                     {QStringLiteral("descricao"), nulo(f.descricao.left(2000))},
                     {QStringLiteral("ndoc"), nulo(f.ndoc.left(20))},
                     {QStringLiteral("valor"), documentos::coluna(f.valor)},
                     {QStringLiteral("forneorfunc"), nulo(f.forneorfunc)},
                     {QStringLiteral("idforne"), nulo(f.idforne.left(20))},
                     {QStringLiteral("fornecedor"), nulo(f.fornecedor.left(150))},
                     {QStringLiteral("grupo"), nulo(f.grupo.left(100))},
                     {QStringLiteral("idplanoconta"), f.idplanoconta > 0 ? QVariant(f.idplanoconta) : QVariant()},
                     {QStringLiteral("tipodoc"), nulo(f.tipodoc.left(50))},
                     {QStringLiteral("especie"), nulo(f.especie.left(100))},
                     {QStringLiteral("centrocusto"), nulo(f.centrocusto.left(100))},
                     {QStringLiteral("empresa"), f.empresa},
                     {QStringLiteral("dia"), QStringLiteral("%1").arg(d, 2, 10, QLatin1Char('0'))}});
        // what the next save of this copy compares against: what it has just written
        f.id = g.id;
        // Read inside the unit, while the row is still held by this save, so the picture can't
        // include another terminal's later change.
        f.lido = retrato_fixa(db, g.id);
        return g;
    });
}

// An id that is already gone deletes nothing and raises no error. An editor still open on the
// template elsewhere gets its refusal from the check in grava_fixa.
void exclui_fixa(db::Database& db, int idfixa)
{
    db::emUnidade(db, [&] {
        db::execute(db, QStringLiteral("delete from contaspagfixa where idcontapagfixa = :id"), {{QStringLiteral("id"), idfixa}});
    });
}

} // namespace contratos
