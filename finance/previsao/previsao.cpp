#include "finance/previsao/previsao.h"

#include "platform/db/Query.h"
#include "platform/report/Format.h"

#include <QHash>
#include <QSet>

namespace previsao {

namespace {

const QString kReceitas = QStringLiteral("Receitas"), kDespesas = QStringLiteral("Despesas");
// the kept rows a posting lets a key of the monthly totals reach before it folds them
constexpr qsizetype kLinhasPorChave = 8;

struct Conta
{
    QVariant codigo; // null: no code, matched by nothing
    QString descricao, tipo;
    bool fluxo = false;
};

// Folds each key's rows of the kept open amounts in the window into one, in a transaction of its
// own: it changes no figure, and must not commit what other screens have pending. Each row is
// locked as it is read and taken out through the cursor that summed it, so a row another terminal
// adds meanwhile stays and one another fold took away is passed over. Another terminal folding the
// same rows at once makes this one give way.
void junta_abertas(db::Database& db, const QString& lado, int empresa, const QDate& inicio, const QDate& fim)
{
    db::executaAParte(db,
                      QStringLiteral(
                          "execute block (l char(1) = :l, e integer = :e, i date = :i, f date = :f) as"
                          " declare c integer; declare m date; declare v bigint; declare s bigint;"
                          " begin"
                          "  for select idplanoconta, mes from contasabertasmes where lado = :l and empresa = :e and mes between :i and :f"
                          "   group by idplanoconta, mes having count(*) > 1 into :c, :m do"
                          "  begin"
                          "   s = 0;"
                          "   for select valor from contasabertasmes where lado = :l and empresa = :e and mes = :m and idplanoconta = :c"
                          "    with lock into :v as cursor k do"
                          "   begin"
                          "    s = s + v;"
                          "    delete from contasabertasmes where current of k;"
                          "   end"
                          "   insert into contasabertasmes (lado, empresa, mes, idplanoconta, valor) values (:l, :e, :m, :c, :s);"
                          "  end"
                          " end"),
                      {{QStringLiteral("l"), lado}, {QStringLiteral("e"), empresa}, {QStringLiteral("i"), inicio},
                       {QStringLiteral("f"), fim}});
}

// Cents per code and period of one side's open items in the window: the items of the views
// contasapagplanoconta / contasarecplanoconta, by chart row, mapped to its code here. Six months
// read the amounts kept per month (CONTASABERTASMES); a week reads its items, summed here.
using Somas = QHash<QString, std::vector<money::Centavos>>;

Somas le_somas(db::Database& db, bool receber, const QHash<int, QString>& codigos, int empresa, const QDate& inicio,
               const QDate& fim, Periodo periodo, int periodos)
{
    const bool semestral = periodo == Periodo::Semestral;
    const QString lado = receber ? QStringLiteral("R") : QStringLiteral("P");
    db::Query q(db, semestral ? QStringLiteral("select idplanoconta, mes, valor from contasabertasmes"
                                               " where lado = :l and empresa = :e and mes between :i and :f")
                    : receber ? QStringLiteral("select idplanoconta, datavencto, cast(valor * 100 as bigint) from contasrec"
                                               " where empresa = :e and situacao = 'a Receber' and datavencto between :i and :f"
                                               " and idcontarec_reparc + 0 is null and idplanoconta is not null")
                              : QStringLiteral("select idplanoconta, datavencto, cast(valor * 100 as bigint) from contaspag"
                                               " where empresa = :e and situacao = 'a Pagar' and datavencto between :i and :f"
                                               " and idplanoconta is not null"));
    q.bind(QStringLiteral("e"), empresa).bind(QStringLiteral("i"), inicio).bind(QStringLiteral("f"), fim);
    if (semestral)
        q.bind(QStringLiteral("l"), lado);
    QHash<int, std::vector<qint64>> porConta;
    int lidas = 0;
    QSet<QPair<int, int>> chaves; // (chart row, period) of the kept rows read
    for (q.open(); !q.eof(); q.next()) {
        ++lidas;
        const QDate d = q.value(1).toDate();
        const int n = semestral ? (d.year() - inicio.year()) * 12 + d.month() - inicio.month() : int(inicio.daysTo(d));
        if (n < 0 || n >= periodos)
            continue;
        auto& v = porConta[q.value(0).toInt()];
        if (v.empty())
            v.resize(size_t(periodos));
        v[size_t(n)] += q.value(2).toLongLong();
        chaves.insert({q.value(0).toInt(), n});
    }
    q.close();
    // the postings keep a key within eight rows; more means rows left from before, tidied here
    if (semestral && lidas > kLinhasPorChave * chaves.size())
        junta_abertas(db, lado, empresa, inicio, fim);
    Somas s;
    for (auto it = porConta.cbegin(); it != porConta.cend(); ++it) {
        const auto codigo = codigos.constFind(it.key());
        if (codigo == codigos.cend())
            continue; // no chart row, or one without a code: in no view
        auto& v = s[*codigo];
        if (v.empty())
            v.resize(size_t(periodos));
        for (int n = 0; n < periodos; ++n)
            v[size_t(n)] += money::Centavos(it.value()[size_t(n)]);
    }
    return s;
}

bool abaixo_de(const QString& codigo, const QString& conta)
{
    if (codigo == conta)
        return true;
    return !conta.isEmpty() && codigo.size() > conta.size() + 1 && codigo.startsWith(conta)
           && codigo[conta.size()] == u'.';
}

} // namespace

QString cabecalho_mes(const QDate& d)
{
    static const char* const meses[] = {"JAN", "FEV", "MAR", "ABR", "MAI", "JUN", "JUL", "AGO", "SET", "OUT", "NOV", "DEZ"};
    return QStringLiteral("%1/%2").arg(QLatin1String(meses[d.month() - 1])).arg(d.year(), 4, 10, QLatin1Char('0'));
}

QString cabecalho_dia(const QDate& d)
{
    static const QString dias[] = {QStringLiteral("Segunda-Feira"), QStringLiteral("Terça-Feira"), QStringLiteral("Quarta-Feira"),
                                   QStringLiteral("Quinta-Feira"),  QStringLiteral("Sexta-Feira"), QStringLiteral("Sábado"),
                                   QStringLiteral("Domingo")};
    return dias[d.dayOfWeek() - 1] + u'\n' + d.toString(QStringLiteral("dd/MM/yyyy"));
}

QString formata(money::Centavos valor) { return report::formatUnits(valor.valor(), 2, QStringLiteral("R$ #,##0.00")); }

Demonstrativo calcula(db::Database& db, int empresa, Periodo periodo, const QDate& hoje)
{
    Demonstrativo r;
    const bool semestral = periodo == Periodo::Semestral;
    const int periodos = semestral ? 6 : 7;
    const QDate inicio = semestral ? QDate(hoje.year(), hoje.month(), 1) : hoje;
    const QDate fim = semestral ? inicio.addMonths(6).addDays(-1) : hoje.addDays(6);
    for (int n = 0; n < periodos; ++n)
        r.cabecalhos << (semestral ? cabecalho_mes(inicio.addMonths(n)) : cabecalho_dia(hoje.addDays(n)));

    std::vector<Conta> contas;
    QHash<int, QString> codigos; // every chart row's code, whatever its group
    {
        db::Query q(db, QStringLiteral("select codhierarquia, descricao, tipo, fluxo, idplanoconta from planodeconta"
                                       " order by case when tipo = 'Despesas' then 0 else 1 end, codhierarquia, descricao, idplanoconta"));
        for (q.open(); !q.eof(); q.next()) {
            if (!q.value(0).isNull())
                codigos.insert(q.value(4).toInt(), q.value(0).toString());
            const QString tipo = q.value(2).toString();
            if (tipo == kDespesas || tipo == kReceitas)
                contas.push_back({q.value(0), q.value(1).toString(), tipo, q.value(3).toString() == QLatin1String("sim")});
        }
    }
    const Somas pagar = le_somas(db, false, codigos, empresa, inicio, fim, periodo, periodos);
    const Somas receber = le_somas(db, true, codigos, empresa, inicio, fim, periodo, periodos);

    QSet<QString> codigosDespesa, codigosReceita; // each code once: an item counts once in the final line
    for (const Conta& c : contas) {
        if (c.codigo.isNull() || (!semestral && !c.fluxo))
            continue;
        (c.tipo == kDespesas ? codigosDespesa : codigosReceita).insert(c.codigo.toString());
    }
    for (const Conta& c : contas) {
        if (!c.fluxo)
            continue;
        Linha l;
        l.descricao = c.descricao;
        l.grupo = c.tipo;
        l.valores.resize(size_t(periodos));
        if (!c.codigo.isNull()) {
            const QString codigo = c.codigo.toString();
            l.recuo = std::max<int>(0, int(codigo.size()) - 1);
            const Somas& s = c.tipo == kDespesas ? pagar : receber;
            for (auto it = s.begin(); it != s.end(); ++it)
                if (abaixo_de(it.key(), codigo))
                    for (int n = 0; n < periodos; ++n)
                        l.valores[size_t(n)] += it.value()[size_t(n)];
        }
        r.linhas.push_back(std::move(l));
    }
    r.saldo.resize(size_t(periodos));
    const auto soma = [&](const Somas& s, const QSet<QString>& codigos, int sinal) {
        for (auto it = s.begin(); it != s.end(); ++it)
            if (codigos.contains(it.key()))
                for (int n = 0; n < periodos; ++n)
                    r.saldo[size_t(n)] += money::Centavos(sinal * it.value()[size_t(n)].valor());
    };
    soma(receber, codigosReceita, 1);
    soma(pagar, codigosDespesa, -1);
    return r;
}

} // namespace previsao
