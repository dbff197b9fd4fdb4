/*
 * Reads, checks, saves and deletes the company's cash and bank accounts. The recusa_ functions
 * only look and return a text, empty when nothing stands in the way; grava_conta and exclui_conta
 * call them first and turn a text into a db::Error, so a refused change writes nothing.
 * confere_conta_escolhida is for other postings, which call it inside their own unit before
 * booking to an account picked earlier.
 */
#include "finance/contas/contas.h"

#include "core/config.h"
#include "core/documentos/validacao.h"
#include "platform/db/Error.h"
#include "platform/db/Record.h"
#include "platform/db/Unidade.h"

const QStringList& tipos_conta()
{
    // Accounts keep the text itself, so rewording an entry would leave the rows already saved with
    // a type the list no longer offers.
    static const QStringList t = {QStringLiteral("Dinheiro"), QStringLiteral("C. Corrente Simples"), QStringLiteral("C. Corrente com Boleto"),
                                  QStringLiteral("C. Poupança Simples"), QStringLiteral("C. Cartão de Crédito")};
    return t;
}

const QStringList& caracteristicas_titulo()
{
    static const QStringList c = {QStringLiteral("Simples"), QStringLiteral("Descontada"), QStringLiteral("Vinculada")};
    return c;
}

std::vector<std::pair<int, QString>> contas_da_empresa(db::Database& db, int empresa)
{
    db::Query q(db, QStringLiteral("select idconta, nome from contas where empresa = :pempresa order by nome"));
    q.bind(QStringLiteral("pempresa"), empresa);
    q.open();
    std::vector<std::pair<int, QString>> r;
    for (const db::Row& l : q.fetchAll())
        r.emplace_back(l.at(0).toInt(), l.at(1).toString());
    return r;
}

std::vector<db::Row> contas(db::Database& db, int empresa, QStringList& colunas)
{
    db::Query q(db, QStringLiteral("select * from contas where empresa = :pempresa order by idconta"));
    q.bind(QStringLiteral("pempresa"), empresa);
    q.open();
    colunas = q.columns();
    return q.fetchAll();
}

namespace {
// Runs one of the deletion check's queries. The SQL has to name its single parameter :c, the
// account.
std::vector<db::Row> linhas_conta(db::Database& db, const QString& sql, int idconta)
{
    db::Query q(db, sql);
    q.bind(QStringLiteral("c"), idconta);
    q.open();
    return q.fetchAll();
}
} // namespace

QString recusa_valores_conta(const db::Record& conta)
{
    documentos::Validacao v;
    const std::pair<const char*, const char*> campos[] = {
        {"TARIFABANCARIA", "Valor Tarifa Bancária"}, {"JUROS", "Juros (Mora Diária)"}, {"MULTA", "Multa"}};
    for (const auto& [coluna, campo] : campos) {
        const QVariant x = conta.value(QString::fromLatin1(coluna));
        // A charge left blank is not checked and so never refused. The others go through one
        // Validacao, whose text covers the three captions together.
        if (x.isValid() && !x.isNull())
            v.numero(x, QString::fromUtf8(campo));
    }
    return v.texto();
}

void grava_conta(db::Database& db, db::Record& conta, int empresa)
{
    if (const QString r = recusa_valores_conta(conta); !r.isEmpty())
        throw db::Error(r);
    db::grava_da_empresa(db, conta, empresa);
}

// Gathers the uses of all four sorts before answering instead of stopping at the first, so the
// clerk sees at once what has to be cleared.
QString recusa_exclusao_conta(db::Database& db, int idconta)
{
    const QVariantHash c{{QStringLiteral("c"), idconta}};
    QStringList usos;
    QStringList especies;
    for (const db::Row& l : linhas_conta(db, QStringLiteral("select descricao from grupofin where tipo = 'ES' and conta = :c order by descricao"), idconta))
        especies << u'"' + l.at(0).toString() + u'"';
    if (!especies.isEmpty())
        usos << QStringLiteral("formas de pagamento: ") + especies.join(QStringLiteral(", "));
    const int movimentos = db::scalar(db, QStringLiteral("select count(*) from icontas where idconta = :c"), c).toInt();
    if (movimentos > 0)
        usos << QStringLiteral("%1 lançamento(s) no caixa").arg(movimentos);
    QStringList boletos;
    // A boleto's own account counts first; a row without one falls back on the account of its
    // receivable. Eleven rows are enough: ten to show and one to tell that there are more.
    for (const db::Row& l : linhas_conta(db, QStringLiteral("select first 11 cr.idcontarec from contasrec_boletos b"
                                                                 " join contasrec cr on cr.idcontarec = b.idcontarec"
                                                                 " where coalesce(b.idconta, cr.blt_conta) = :c and cr.situacao = 'a Receber'"
                                                                 " order by cr.idcontarec"),
                                              idconta))
        boletos << l.at(0).toString();
    // With 14 open boletos the query brings 11, and the eleventh code gives way to "...": ten
    // codes and the dots are shown. With exactly 10 the list stays whole.
    if (boletos.size() > 10)
        boletos.last() = QStringLiteral("...");
    if (!boletos.isEmpty())
        usos << QStringLiteral("boletos em aberto (Cód: %1)").arg(boletos.join(QStringLiteral(", ")));
    // the billings fall back on it: deleted, their cash would count nowhere
    QStringList empresas;
    for (const int e : config::empresas_com_conta_padrao_fat(db, idconta))
        empresas << QString::number(e);
    if (!empresas.isEmpty())
        usos << QStringLiteral("conta padrão de faturamento nas configurações (empresa %1)").arg(empresas.join(QStringLiteral(", ")));
    if (usos.isEmpty())
        return {};
    return QStringLiteral("A conta não pode ser excluída, pois é usada por:\n- ") + usos.join(QStringLiteral("\n- "));
}

void exclui_conta(db::Database& db, db::Record& conta)
{
    // The check and the delete share one unit, and the error thrown inside it leaves the account
    // as it was.
    db::emUnidade(db, [&] {
        if (const QString r = recusa_exclusao_conta(db, conta.id().toInt()); !r.isEmpty())
            throw db::Error(r);
        db::exclui_registro(db, conta);
    });
}

void confere_conta_escolhida(db::Database& db, const QVariant& idconta, const QString& nada)
{
    bool numero = false;
    // Blank text or text that is no whole number fails the conversion and ends in the same error
    // as an account that is gone.
    const int id = idconta.toString().trimmed().toInt(&numero);
    if (numero && db::scalar(db, QStringLiteral("select count(*) from contas where idconta = :c"), {{QStringLiteral("c"), id}}).toInt() > 0)
        return;
    // Both texts go in with one arg() call, so a "%1" inside the first is not taken for a place to
    // fill.
    throw db::Error(QStringLiteral("A conta %1 não está cadastrada: ela foi excluída em outro terminal. %2").arg(idconta.toString().trimmed(), nada));
}
