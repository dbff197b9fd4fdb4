#include "reports/financeiro/extrato_contas.h"

#include "platform/db/Consulta.h"
#include "platform/db/Query.h"


namespace {

enum Col { IdConta, IdIConta, Data, Descricao, Grupo, CliForne, FormaPagto, Nome, Tipo, Tipo2, Valor };

QVariantList saldo(const ContaMov& c, const QDate& data, const char* descricao, int tipo2, double valor)
{
    return {c.id, 0, data, QString::fromLatin1(descricao), QVariant(), QVariant(), QVariant(), c.nome, c.tipo, tipo2, valor};
}

QVariantList movimento(const QVariantMap& l, int tipo2)
{
    return {l.value(QStringLiteral("IDCONTA")), l.value(QStringLiteral("IDICONTA")), l.value(QStringLiteral("DATA")),
            l.value(QStringLiteral("DESCRICAO")), l.value(QStringLiteral("GRUPO")), l.value(QStringLiteral("CLIFORNE")),
            l.value(QStringLiteral("FORMAPAGTO")), l.value(QStringLiteral("NOME")), l.value(QStringLiteral("TIPO")), tipo2,
            l.value(QStringLiteral("VALOR"))};
}

} // namespace

std::vector<ContaMov> carrega_contas(db::Database& db, int empresa)
{
    std::vector<ContaMov> v;
    for (const QVariantMap& l : db::le_linhas(db, QStringLiteral("select idconta, nome, tipo from contas where empresa = :pempresa order by nome"),
                                              {{QStringLiteral("pempresa"), empresa}}))
        v.push_back({l.value(QStringLiteral("IDCONTA")).toInt(), l.value(QStringLiteral("NOME")).toString(),
                     l.value(QStringLiteral("TIPO")).toString()});
    return v;
}

QStringList colunas_extrato()
{
    return {QStringLiteral("IDCONTA"), QStringLiteral("IDICONTA"), QStringLiteral("DATA"),     QStringLiteral("DESCRICAO"),
            QStringLiteral("GRUPO"),   QStringLiteral("CLIFORNE"), QStringLiteral("FORMAPAGTO"), QStringLiteral("NOME"),
            QStringLiteral("TIPO"),    QStringLiteral("TIPO2"),    QStringLiteral("VALOR")};
}

std::vector<QVariantList> extrato_conta(db::Database& db, const ContaMov& conta, bool detalhado, const QDate& de, const QDate& ate,
                                        double* atual)
{
    const QVariantHash p{{QStringLiteral("conta"), conta.id}, {QStringLiteral("de"), de}, {QStringLiteral("ate"), ate},
                         {QStringLiteral("nome"), conta.nome}, {QStringLiteral("tipo"), conta.tipo}};
    std::vector<QVariantList> v;
    const bool saldos = detalhado && !conta.caixa();
    std::optional<QVariantMap> s;
    if (saldos) {
        const auto l = db::le_linhas(db, QStringLiteral("select count(*) as n, sum(case when data < :de then valor end) as anterior, "
                                                        "sum(case when data <= :ate then valor end) as saldo, sum(valor) as atual "
                                                        "from icontas where idconta = :conta"),
                                     {{QStringLiteral("conta"), conta.id}, {QStringLiteral("de"), de}, {QStringLiteral("ate"), ate}});
        if (l.front().value(QStringLiteral("N")).toInt() > 0)
            s = l.front();
        if (atual)
            *atual = l.front().value(QStringLiteral("ATUAL")).toDouble();
    }
    if (s)
        v.push_back(saldo(conta, de, "SALDO ANTERIOR", 1, s->value(QStringLiteral("ANTERIOR")).toDouble()));
    for (const QVariantMap& l : db::le_linhas(db, QStringLiteral("select idconta, idiconta, data, descricao, grupo, cliforne, formapagto, "
                                                                 "cast(:nome as varchar(100)) as nome, cast(:tipo as varchar(30)) as tipo, valor "
                                                                 "from icontas where idconta = :conta and data between :de and :ate "
                                                                 "order by data, idiconta"),
                                              p))
        v.push_back(movimento(l, 2));
    if (s)
        v.push_back(saldo(conta, ate, "SALDO", 3, s->value(QStringLiteral("SALDO")).toDouble()));
    return v;
}

std::vector<QVariantList> extrato_todas_contas(db::Database& db, bool detalhado, const QDate& de, const QDate& ate,
                                               std::optional<int> empresa, std::map<int, double>* atuais)
{
    QVariantHash p{{QStringLiteral("de"), de}, {QStringLiteral("ate"), ate}};
    QString daEmpresa;
    if (empresa) {
        daEmpresa = QStringLiteral(" and c.empresa = :pempresa");
        p.insert(QStringLiteral("pempresa"), *empresa);
    }
    // the balances of every bank account with any movement, by account
    std::map<int, std::pair<ContaMov, QVariantMap>> saldos;
    if (detalhado)
        for (const QVariantMap& l : db::le_linhas(db, QStringLiteral("select i.idconta, max(c.nome) as nome, max(c.tipo) as tipo, "
                                                                     "sum(case when i.data < :de then i.valor end) as anterior, "
                                                                     "sum(case when i.data <= :ate then i.valor end) as saldo, sum(i.valor) as atual "
                                                                     "from icontas i join contas c on c.idconta = i.idconta "
                                                                     "where coalesce(c.tipo, '') <> 'Dinheiro'") +
                                                      daEmpresa + QStringLiteral(" group by i.idconta"),
                                                  p)) {
            const ContaMov c{l.value(QStringLiteral("IDCONTA")).toInt(), l.value(QStringLiteral("NOME")).toString(),
                             l.value(QStringLiteral("TIPO")).toString()};
            saldos.emplace(c.id, std::pair{c, l});
            if (atuais)
                (*atuais)[c.id] = l.value(QStringLiteral("ATUAL")).toDouble();
        }
    std::map<int, std::vector<QVariantList>> movimentos;
    for (const QVariantMap& l : db::le_linhas(db, QStringLiteral("select i.idconta, i.idiconta, i.data, i.descricao, i.grupo, i.cliforne, "
                                                                 "i.formapagto, c.nome, c.tipo, i.valor from icontas i "
                                                                 "join contas c on c.idconta = i.idconta where i.data between :de and :ate") +
                                                  daEmpresa + QStringLiteral(" order by i.idconta, i.data, i.idiconta"),
                                              p))
        movimentos[l.value(QStringLiteral("IDCONTA")).toInt()].push_back(movimento(l, 2));
    std::vector<QVariantList> v;
    std::map<int, bool> contas;
    for (const auto& [id, s] : saldos)
        contas[id] = true;
    for (const auto& [id, m] : movimentos)
        contas[id] = true;
    for (const auto& [id, _] : contas) {
        const auto s = saldos.find(id);
        if (s != saldos.end())
            v.push_back(saldo(s->second.first, de, "SALDO ANTERIOR", 1, s->second.second.value(QStringLiteral("ANTERIOR")).toDouble()));
        for (QVariantList& l : movimentos[id])
            v.push_back(std::move(l));
        if (s != saldos.end())
            v.push_back(saldo(s->second.first, ate, "SALDO", 3, s->second.second.value(QStringLiteral("SALDO")).toDouble()));
    }
    return v;
}

double saldo_conta(db::Database& db, int idconta)
{
    return db::scalar(db, QStringLiteral("select sum(valor) from icontas where idconta = :conta"), {{QStringLiteral("conta"), idconta}})
        .toDouble();
}

TotaisExtrato totais_extrato(const std::vector<QVariantList>& linhas)
{
    TotaisExtrato t;
    for (const QVariantList& l : linhas) {
        if (l[IdIConta].toLongLong() == 0 || l[Valor].isNull())
            continue;
        const double x = l[Valor].toDouble();
        (x < 0 ? t.saidas : t.entradas) += x;
    }
    return t;
}
