#include "finance/ofx/importacao.h"

#include "platform/db/Query.h"
#include "platform/db/Record.h"
#include "platform/db/Unidade.h"

#include <QCryptographicHash>
#include <QHash>
#include <QSet>
#include <algorithm>

namespace ofx {

namespace {
constexpr int kNdoc = 20;
constexpr int kDescricao = 150;
constexpr int kHistoricoImp = 200;
} // namespace

QString chave_transacao(const QString& fitid)
{
    if (fitid.size() <= kNdoc)
        return fitid;
    const QByteArray h = QCryptographicHash::hash(fitid.toUtf8(), QCryptographicHash::Sha1).toHex();
    return QStringLiteral("#") + QString::fromLatin1(h.left(kNdoc - 1));
}

namespace {
QString digitos(const QString& t)
{
    QString d;
    for (QChar c : t)
        if (c.isDigit())
            d += c;
    while (d.startsWith(u'0'))
        d.remove(0, 1);
    return d;
}
} // namespace

bool conta_confere(const QString& acctid, const QString& numero, const QString& digito)
{
    const QString extrato = digitos(acctid);
    const QString conta = digitos(numero);
    if (extrato.isEmpty() || conta.isEmpty())
        return true;
    const QString comDigito = digitos(numero + digito);
    return extrato.endsWith(conta) || extrato.endsWith(comDigito);
}

bool conta_confere(db::Database& db, int idconta, const QString& acctid)
{
    db::Query q(db, QStringLiteral("select numero, numerodig from contas where idconta = :id"));
    q.bind(QStringLiteral("id"), idconta);
    q.open();
    if (q.eof())
        return true;
    return conta_confere(acctid, q.value(0).toString(), q.value(1).toString());
}

std::pair<QDate, QDate> periodo_extrato(const Extrato& extrato)
{
    QDate de, ate;
    for (const Movimento& m : extrato.movimentos) {
        if (!m.data.isValid())
            continue;
        if (!de.isValid() || m.data < de)
            de = m.data;
        if (!ate.isValid() || m.data > ate)
            ate = m.data;
    }
    return {de, ate};
}

ResultadoImportacao importa_extrato(db::Database& db, int idconta, const Extrato& extrato, const QString& login)
{
    ResultadoImportacao r;
    db::emUnidade(db, [&] {
        db::Query porId(db, QStringLiteral("select first 1 idiconta from icontas where idconta = :c and ndoc = :id"));
        // imported rows without an id: NDOC empty and the memo kept in HISTORICOIMP
        db::Query semId(db, QStringLiteral("select count(*) from icontas where idconta = :c and data = :d"
                                           " and round(valor * 100) = :v and coalesce(ndoc, '') = ''"
                                           " and historicoimp is not null and historicoimp = :m"));
        QHash<QString, int> anteriores; // rows of earlier imports not yet matched, by date|amount|memo
        for (const Movimento& m : extrato.movimentos) {
            const QString memo = m.memo.left(kHistoricoImp);
            if (!m.id.isEmpty()) {
                porId.bind(QStringLiteral("c"), idconta).bind(QStringLiteral("id"), chave_transacao(m.id));
                porId.open();
                const bool existe = !porId.eof();
                porId.close();
                if (existe) {
                    ++r.ignorados;
                    continue;
                }
            } else {
                const QString chave = m.data.toString(Qt::ISODate) + u'|' + QString::number(m.valor.valor()) + u'|' + memo;
                auto it = anteriores.find(chave);
                if (it == anteriores.end()) {
                    // counted before this import writes any row of the same kind
                    semId.bind(QStringLiteral("c"), idconta)
                        .bind(QStringLiteral("d"), m.data)
                        .bind(QStringLiteral("v"), qlonglong(m.valor.valor())) // whole cents, exact
                        .bind(QStringLiteral("m"), memo);
                    semId.open();
                    it = anteriores.insert(chave, semId.value(0).toInt());
                    semId.close();
                }
                if (it.value() > 0) {
                    --it.value();
                    ++r.ignorados;
                    continue;
                }
            }
            db::Record i(db, QStringLiteral("ICONTAS"), QStringLiteral("IDICONTA"), QStringLiteral("GEN_ICONTAS_ID"));
            i.setValue(QStringLiteral("IDCONTA"), idconta);
            i.setValue(QStringLiteral("DESCRICAO"), m.memo.left(kDescricao));
            i.setValue(QStringLiteral("HISTORICOIMP"), memo);
            i.setValue(QStringLiteral("DATA"), m.data);
            i.setValue(QStringLiteral("VALOR"), m.valor.reais());
            if (!m.id.isEmpty())
                i.setValue(QStringLiteral("NDOC"), chave_transacao(m.id));
            i.setValue(QStringLiteral("USUARIO"), login.left(50));
            i.setValue(QStringLiteral("CONCILIADA"), 1);
            i.insert();
            ++r.importados;
        }
    });
    return r;
}

namespace {

// A statement's account as its file names it, to tell the statements of one account from those of
// another: the branch and the account's digits.
QString chave_conta(const Extrato& e) { return digitos(e.agencia) + u'/' + digitos(e.conta); }
QString nome_conta(const Extrato& e)
{
    return e.agencia.trimmed().isEmpty() ? e.conta.trimmed() : e.agencia.trimmed() + u'/' + e.conta.trimmed();
}
int contas_distintas(const std::vector<Extrato>& extratos)
{
    QSet<QString> chaves;
    for (const Extrato& e : extratos)
        chaves.insert(chave_conta(e));
    return int(chaves.size());
}

// The statement's branch: <BRANCHID>, else the digits of <ACCTID> before the account's number
// ("0123/12345-6"); empty when the file gives none.
QString agencia_extrato(const Extrato& e, const QString& numero, const QString& digito)
{
    if (!digitos(e.agencia).isEmpty())
        return digitos(e.agencia);
    QString todos;
    for (QChar c : e.conta)
        if (c.isDigit())
            todos += c;
    for (const QString& fim : {digitos(numero + digito), digitos(numero)})
        if (!fim.isEmpty() && todos.endsWith(fim))
            return digitos(todos.chopped(fim.size()));
    return {};
}

// Whether a statement's branch is the account's, with or without its digit; a number written with
// its leading zeros leaves them after the branch ("0123/012345-6").
bool agencia_confere(const QString& doExtrato, const QString& agencia, const QString& agenciaDigito)
{
    for (const QString& a : {digitos(agencia + agenciaDigito), digitos(agencia)})
        if (!a.isEmpty() && doExtrato.startsWith(a)) {
            const QString resto = doExtrato.mid(a.size());
            if (std::all_of(resto.cbegin(), resto.cend(), [](QChar c) { return c == u'0'; }))
                return true;
        }
    return false;
}

} // namespace

std::vector<Extrato> extratos_da_conta(db::Database& db, int idconta, const std::vector<Extrato>& extratos, QStringList* deixadas)
{
    db::Query q(db, QStringLiteral("select nome, numero, numerodig, agencia, agenciadig from contas where idconta = :id"));
    q.bind(QStringLiteral("id"), idconta);
    q.open();
    const auto coluna = [&](int i) { return q.eof() ? QString() : q.value(i).toString(); };
    const QString nome = coluna(0).trimmed(), numero = coluna(1), digito = coluna(2), agencia = coluna(3), agenciaDigito = coluna(4);
    q.close();
    std::vector<Extrato> r;
    QStringList daConta, todas, outras;
    for (const Extrato& e : extratos) {
        todas << nome_conta(e);
        if (conta_confere(e.conta, numero, digito)) {
            r.push_back(e);
            daConta << nome_conta(e);
        } else {
            outras << nome_conta(e);
        }
    }
    // the statements of one account (one branch and number) are booked together; among those of
    // several, only the account's number tells which is its own, and where one number is in two
    // branches, its branch
    const QString nada = QStringLiteral("Nada foi importado.");
    if (contas_distintas(extratos) > 1 && digitos(numero).isEmpty())
        throw Erro(QStringLiteral("O arquivo tem extratos de mais de uma conta (%1) e a conta %2 não tem número cadastrado "
                                  "para escolher o seu.\nInforme o número da conta, com o dígito, no Cadastro de Contas (Tabelas "
                                  "Financeiro > Contas, campos \"Conta:\" e \"Digito:\") e importe o arquivo novamente. ")
                       .arg(todas.join(QStringLiteral(", ")), nome)
                   + nada);
    if (contas_distintas(r) > 1) {
        const QString doNumero = QStringLiteral("Mais de um extrato do arquivo (contas %1) confere com o número da conta %2 (%3)")
                                     .arg(daConta.join(QStringLiteral(", ")), nome, (numero + u' ' + digito).trimmed());
        if (digitos(agencia).isEmpty())
            throw Erro(doNumero
                       + QStringLiteral(".\nInforme a agência da conta no Cadastro de Contas (Tabelas "
                                        "Financeiro > Contas, campo \"Agência:\") e importe o arquivo novamente. ")
                       + nada);
        std::vector<Extrato> daAgencia;
        bool semAgencia = false;
        for (const Extrato& e : r) {
            const QString a = agencia_extrato(e, numero, digito);
            semAgencia = semAgencia || a.isEmpty();
            if (agencia_confere(a, agencia, agenciaDigito))
                daAgencia.push_back(e);
            else
                outras << nome_conta(e);
        }
        if (semAgencia || contas_distintas(daAgencia) > 1)
            throw Erro(doNumero
                       + QStringLiteral(" e a agência da conta (%1) não aponta um só deles. ").arg((agencia + u' ' + agenciaDigito).trimmed())
                       + nada);
        r = std::move(daAgencia);
    }
    if (deixadas)
        *deixadas << outras;
    return r;
}

ResultadoImportacao importa_extratos(db::Database& db, int idconta, const std::vector<Extrato>& extratos, const QString& login)
{
    return db::emUnidade(db, [&] {
        ResultadoImportacao total;
        for (const Extrato& e : extratos) {
            const ResultadoImportacao r = importa_extrato(db, idconta, e, login);
            total.importados += r.importados;
            total.ignorados += r.ignorados;
        }
        return total;
    });
}

std::pair<QDate, QDate> periodo_extratos(const std::vector<Extrato>& extratos)
{
    QDate de, ate;
    for (const Extrato& e : extratos) {
        const auto [d, a] = periodo_extrato(e);
        if (d.isValid() && (!de.isValid() || d < de))
            de = d;
        if (a.isValid() && (!ate.isValid() || a > ate))
            ate = a;
    }
    return {de, ate};
}

} // namespace ofx
