/*
 * Builds the statements behind the payables and receivables listings and their spreadsheet export,
 * and sums paid amounts per code of the chart of accounts. Both listings take one path:
 * inicio_listagem or inicio_exportacao gives the start of the text, contas() fills in the value
 * column, binds the filters and sets the order, and salva_contas runs the export and writes the
 * workbook. The sums go through partes(), which splits the asked periods into whole months, read
 * from PAGOSMES, and leftover days, read from the instalments. No result is kept between calls.
 * The one write to the database is the fold in junta_pagos, which reading the sums can set off.
 */
#include "reports/financeiro/relatorios_financeiro.h"

#include "platform/db/Query.h"
#include "platform/spreadsheet/Xlsx.h"

#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace {

// What differs between the payables and the receivables listing.
struct LadoContas
{
    // These names are spliced into the SQL as they stand, and salva_contas uppercases this one and
    // `pessoa` to find the columns in the rows it reads.
    const char* id;     // the key column
    const char* pessoa; // the supplier's or the client's column
    const char* tabela;
};
// The functions below tell the sides apart by address (&l == &kPagar), so pass these two objects
// by reference and never a copy. A copy of kReceber would lose the conditions that inicio_listagem
// and inicio_exportacao add for receivables.
const LadoContas kPagar{"idcontapag", "fornecedor", "contaspag"};
const LadoContas kReceber{"idcontarec", "cliente", "contasrec"};

// The value column: the stored value, or for open receivables past their due date the value with
// the fine and the daily interest ticked (rates bound as fractions).
QString coluna_valor(const QString& a, const FiltroContasReceber* r, QVariantHash& par)
{
    // Payables come with a null `r`, so they leave here with the stored value and bind no rates.
    if (!r || (!r->multa && !r->juros))
        return a + QStringLiteral("valor");
    // The interest is simple and counted on the stored value, not on the value plus fine. With a
    // value of 100, a fine of 2, interest of 0.1 and 10 days late: 100 + 100 * 0.02 + 100 * 0.001
    // * 10 = 103.
    QString soma = a + QStringLiteral("valor");
    if (r->multa) {
        soma += QStringLiteral(" + ") + a + QStringLiteral("valor * cast(:pmulta as double precision)");
        par.insert(QStringLiteral("pmulta"), *r->multa / 100);
    }
    if (r->juros) {
        soma += QStringLiteral(" + ") + a + QStringLiteral("valor * cast(:pjuros as double precision) * datediff(day, ") + a +
                QStringLiteral("datavencto, current_date)");
        par.insert(QStringLiteral("pjuros"), *r->juros / 100);
    }
    // Bound only when a rate is, since the plain column has no :paberta in its text. A row without
    // a due date fails the comparison and falls to the else branch, which gives the stored value.
    par.insert(QStringLiteral("paberta"), QStringLiteral("a Receber"));
    return QStringLiteral("case when ") + a + QStringLiteral("situacao = :paberta and ") + a +
           QStringLiteral("datavencto < current_date then ") + soma + QStringLiteral(" else ") + a + QStringLiteral("valor end");
}

// The listing's and the export's statement under alias `a` ("" or "r."); the start names the
// value column %1.
db::Consulta contas(const QString& inicio, const QString& a, const LadoContas& l, const FiltroContas& f, const FiltroContasReceber* r)
{
    // Picked by f.ordem, so both arrays must keep the same sequence; they differ only in the
    // seventh entry, the supplier or the client. The keys must stay separated by a comma and one
    // space, because the alias step below splits on exactly that.
    static const char* const ordensPagar[] = {" order by empresa, nomeconta", " order by nomeconta",  " order by grupo",
                                              " order by datacad",            " order by datavencto", " order by datapag",
                                              " order by fornecedor",         " order by tipodoc",    " order by especie"};
    static const char* const ordensReceber[] = {" order by empresa, nomeconta", " order by nomeconta",  " order by grupo",
                                                " order by datacad",            " order by datavencto", " order by datapag",
                                                " order by cliente",            " order by tipodoc",    " order by especie"};
    // Indexed by the value of FiltroContas::Data, as is `rotulos` in linha_filtro; a change in
    // that enum's order must be carried to both.
    static const char* const datas[] = {"", "datacad", "datavencto", "datapag"};
    QVariantHash taxas;
    // The value column comes first because its text is needed to build the command, while its
    // parameters can only be bound once the command exists. Hence the detour through `taxas`.
    const QString valor = coluna_valor(a, r, taxas);
    ComandoRelatorio c(inicio.arg(valor));
    for (auto it = taxas.cbegin(); it != taxas.cend(); ++it)
        c.liga(it.key(), it.value());
    const QString pessoa = QString::fromLatin1(l.pessoa);
    c.empresas(a + QStringLiteral("empresa"), f.empresas)
        .igual(a + QStringLiteral("situacao"), QStringLiteral("situacao"), f.situacao)
        // GRUPO holds the account's name, so the subtree is found through the chart's codes
        .condicao(a + QStringLiteral("idplanoconta in (select idplanoconta from planodeconta "
                                     "where codhierarquia starting with :plano)"),
                  QStringLiteral("plano"), f.plano);
    if (r && r->especies) {
        // ticked with nothing marked: no receivable qualifies
        if (r->especies->isEmpty())
            c.condicao(QStringLiteral("1 = :nenhuma"), QStringLiteral("nenhuma"), 0);
        // The first especie is left to condicao(), which takes the clause together with one
        // parameter; the others are bound here. Three marked give "in (:especie1, :especie2,
        // :especie3)", with 2 and 3 bound by the loop and 1 by condicao().
        QStringList nomes;
        for (int i = 1; i < r->especies->size(); ++i) {
            nomes << QStringLiteral(":especie%1").arg(i + 1);
            c.liga(QStringLiteral("especie%1").arg(i + 1), r->especies->at(i));
        }
        nomes.prepend(QStringLiteral(":especie1"));
        if (!r->especies->isEmpty())
            c.condicao(a + QStringLiteral("especie in (") + nomes.join(QStringLiteral(", ")) + u')', QStringLiteral("especie1"),
                       r->especies->front());
    }
    c.contem(a + pessoa, pessoa, f.pessoa).terminaEm(a + QStringLiteral("ndoc"), QStringLiteral("ndoc"), f.documento);
    if (f.data != FiltroContas::Data::Nenhum)
        // the heading reads an empty date as an open end ("... ao dia 31/01/2027")
        c.periodo(a + QString::fromLatin1(datas[int(f.data)]), QStringLiteral("data"), f.de, f.ate,
                  ComandoRelatorio::DataVazia::PontaAberta);
    c.igual(a + QStringLiteral("centrocusto"), QStringLiteral("centrocusto"), f.centroCusto);
    db::Consulta q = &l == &kPagar ? c.ordenado(ordensPagar, f.ordem) : c.ordenado(ordensReceber, f.ordem);
    // The order texts carry bare column names, which the export must qualify because it joins
    // other tables. " order by " is 10 characters long, so i + 10 is where the keys start:
    // "empresa, nomeconta" becomes "r.empresa, r.nomeconta, i.idconta". The last key gives a fixed
    // order to the rows that one account yields when it matches several ICONTAS rows.
    if (!a.isEmpty()) {
        const qsizetype i = q.sql.lastIndexOf(QStringLiteral(" order by "));
        QStringList chaves = q.sql.mid(i + 10).split(QStringLiteral(", "));
        for (QString& k : chaves)
            k.prepend(a);
        q.sql = q.sql.left(i + 10) + chaves.join(QStringLiteral(", ")) + QStringLiteral(", i.idconta");
    }
    return q;
}

// Returns a text that still holds one %1, where contas() puts the value column. The four-argument
// arg() replaces in a single pass, so the "%1" passed for %2 is not itself replaced by the key's
// name. Splitting it into chained arg() calls would break that.
QString inicio_listagem(const LadoContas& l)
{
    QString s = QStringLiteral("select %1, nomeconta, situacao, datacad, datavencto, datapag, %2 as valor, valorpag, grupo, empresa, %3 "
                               "from %4 where %1 is not null")
                    .arg(QString::fromLatin1(l.id), QStringLiteral("%1"), QString::fromLatin1(l.pessoa), QString::fromLatin1(l.tabela));
    if (&l == &kReceber)
        // replaced rows are few: the test stays off their index
        s += QStringLiteral(" and idcontarec_reparc + 0 is null and idcontarec <> 0");
    return s;
}

// The left joins keep an account that has no ICONTAS row, with CONTA_BANCO null. The text must end
// inside a where clause, as the listing's does, because contas() goes on adding conditions to it.
// Here too one %1 is left for the value column.
QString inicio_exportacao(const LadoContas& l)
{
    const QString id = QString::fromLatin1(l.id);
    QString s = QStringLiteral("select r.empresa, r.%1, r.nomeconta, r.%2, r.grupo, r.datacad, r.datavencto, r.datapag, r.situacao, "
                               "%3 as valor, r.valorpag, c.nome as conta_banco from %4 r left join icontas i on i.%1 = r.%1 "
                               "left join contas c on c.idconta = i.idconta where r.%1 is not null")
                    .arg(id, QString::fromLatin1(l.pessoa), QStringLiteral("%1"), QString::fromLatin1(l.tabela));
    if (&l == &kReceber)
        s += QStringLiteral(" and r.idcontarec_reparc + 0 is null and r.idcontarec <> 0");
    return s;
}

// Reads all rows into memory before writing. `c` must come from inicio_exportacao, since the
// listing's statement has no CONTA_BANCO.
sheet::Gravacao salva_contas(db::Database& db, const LadoContas& l, const db::Consulta& c, const QString& arquivo)
{
    const bool pagar = &l == &kPagar;
    const QString moeda = QStringLiteral("\"R$\" #,##0.00");
    // The order here must match the order of the fields read below, because cells are matched to
    // headings by position alone.
    const std::vector<sheet::Column> colunas = {
        {QStringLiteral("Empresa")},
        {QStringLiteral("Código")},
        {QStringLiteral("Descrição da Conta"), QString(), 50},
        {pagar ? QStringLiteral("Fornecedor/Funcionário") : QStringLiteral("Nome do Cliente"), QString(), 50},
        {QStringLiteral("Plano de Conta")},
        {QStringLiteral("Cadastro"), QStringLiteral("dd/mm/yyyy")},
        {QStringLiteral("Vencimento"), QStringLiteral("dd/mm/yyyy")},
        {pagar ? QStringLiteral("Pagamento") : QStringLiteral("Recebimento"), QStringLiteral("dd/mm/yyyy")},
        {QStringLiteral("Situação")},
        {QStringLiteral("Valor da Conta"), moeda},
        {pagar ? QStringLiteral("Valor Pago") : QStringLiteral("Valor Recebido"), moeda},
        {QStringLiteral("Conta")},
    };
    // Firebird returns unquoted column names in capitals, so the lower-case names used in the SQL
    // would find nothing in the row map.
    const QString id = QString::fromLatin1(l.id).toUpper(), pessoa = QString::fromLatin1(l.pessoa).toUpper();
    std::vector<QVariantList> linhas;
    for (const QVariantMap& r : db::le_linhas(db, c.sql, c.parametros)) {
        QVariantList v;
        // VALOR and VALORPAG sit at positions 9 and 10, which the loop below relies on; a field
        // added before them must shift those two numbers.
        for (const QString& campo : {QStringLiteral("EMPRESA"), id, QStringLiteral("NOMECONTA"), pessoa, QStringLiteral("GRUPO"),
                                     QStringLiteral("DATACAD"), QStringLiteral("DATAVENCTO"), QStringLiteral("DATAPAG"),
                                     QStringLiteral("SITUACAO"), QStringLiteral("VALOR"), QStringLiteral("VALORPAG"),
                                     QStringLiteral("CONTA_BANCO")})
            v << r.value(campo);
        // an empty amount is written as zero
        for (int i : {9, 10})
            v[i] = v[i].toDouble();
        linhas.push_back(std::move(v));
    }
    return sheet::writeXlsx(arquivo, colunas, linhas, QStringLiteral("Relatório"), 0x9CCFFF);
}

// `pagamento` is the label for the payment date, the one label that differs between the sides, and
// so `rotulos` stops before it. An empty date prints as nothing, which leaves "... ao dia
// 31/01/2027" for an open start.
QString linha_filtro(const FiltroContas& f, const char* pagamento)
{
    static const char* const rotulos[] = {"", "Filtro por data de cadastro: ", "Filtro por data de vencimento: "};
    QString linha;
    if (f.data != FiltroContas::Data::Nenhum)
        linha = (f.data == FiltroContas::Data::Pagamento ? QString::fromUtf8(pagamento) : QString::fromUtf8(rotulos[int(f.data)])) +
                f.de.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" ao dia ") + f.ate.toString(QStringLiteral("dd/MM/yyyy"));
    if (!f.centroCusto.isEmpty())
        linha += QStringLiteral(" - Centro de Custo: ") + f.centroCusto;
    return linha;
}

// Returns a flat list sorted by description, not by hierarchy; the tree is described by the
// parent's id in each entry. A null IDCONTAMAE reads as 0.
std::vector<PlanoArvore> planos(db::Database& db, const QString& tipo)
{
    std::vector<PlanoArvore> v;
    for (const QVariantMap& l : db::le_linhas(db, QStringLiteral("select idplanoconta, idcontamae, codhierarquia, descricao from planodeconta "
                                                                 "where tipo = :tipo order by descricao"),
                                              {{QStringLiteral("tipo"), tipo}}))
        v.push_back({l.value(QStringLiteral("IDPLANOCONTA")).toInt(), l.value(QStringLiteral("IDCONTAMAE")).toInt(),
                     l.value(QStringLiteral("CODHIERARQUIA")).toString(), l.value(QStringLiteral("DESCRICAO")).toString()});
    return v;
}

QStringList grupos_fin(db::Database& db, int empresa, const QString& tipo)
{
    QStringList v;
    for (const QVariantMap& l : db::le_linhas(db, QStringLiteral("select descricao from grupofin where tipo = :tipo "
                                                                 "and empresa = :pempresa order by descricao"),
                                              {{QStringLiteral("pempresa"), empresa}, {QStringLiteral("tipo"), tipo}}))
        v << l.value(QStringLiteral("DESCRICAO")).toString();
    return v;
}

} // namespace

db::Consulta relatorio_contas_pagar(const FiltroContasPagar& f) { return contas(inicio_listagem(kPagar), QString(), kPagar, f, nullptr); }

// `f` is passed twice: once for the filters both sides share, and once by pointer for the rates
// and the especies, which contas() applies only when the pointer is set.
db::Consulta relatorio_contas_receber(const FiltroContasReceber& f)
{
    return contas(inicio_listagem(kReceber), QString(), kReceber, f, &f);
}

// The "r." alias must be the one inicio_exportacao gives the main table. A non-empty alias is also
// what makes contas() rewrite the order and add i.idconta, a column only the export's joins
// provide.
db::Consulta exportacao_contas_pagar(const FiltroContasPagar& f)
{
    return contas(inicio_exportacao(kPagar), QStringLiteral("r."), kPagar, f, nullptr);
}

db::Consulta exportacao_contas_receber(const FiltroContasReceber& f)
{
    return contas(inicio_exportacao(kReceber), QStringLiteral("r."), kReceber, f, &f);
}

sheet::Gravacao salva_contas_pagar(db::Database& db, const FiltroContasPagar& f, const QString& arquivo)
{
    return salva_contas(db, kPagar, exportacao_contas_pagar(f), arquivo);
}

sheet::Gravacao salva_contas_receber(db::Database& db, const FiltroContasReceber& f, const QString& arquivo)
{
    return salva_contas(db, kReceber, exportacao_contas_receber(f), arquivo);
}

QString linha_filtro_contas_pagar(const FiltroContasPagar& f) { return linha_filtro(f, "Filtro por data de pagamento: "); }

QString linha_filtro_contas_receber(const FiltroContasReceber& f) { return linha_filtro(f, "Filtro por data de recebimento: "); }

std::vector<PlanoArvore> planos_despesa(db::Database& db) { return planos(db, QStringLiteral("Despesas")); }

std::vector<PlanoArvore> planos_receita(db::Database& db) { return planos(db, QStringLiteral("Receitas")); }

QStringList centros_custo(db::Database& db, int empresa) { return grupos_fin(db, empresa, QStringLiteral("CC")); }

QStringList especies(db::Database& db, int empresa) { return grupos_fin(db, empresa, QStringLiteral("ES")); }

namespace {

const char* tipo_plano(LadoPlano l) { return l == LadoPlano::Pagar ? "Despesas" : "Receitas"; }
// View names cannot be bound as parameters, so they are spliced into the text; they come only from
// these two constants.
const char* visao_plano(LadoPlano l) { return l == LadoPlano::Pagar ? "contaspagplanoconta" : "contasrecplanoconta"; }

QString lado_pagos(LadoPlano l) { return l == LadoPlano::Pagar ? QStringLiteral("P") : QStringLiteral("R"); }

// The span of the periods cut in two: the months every period holds whole or not at all, read from
// the amounts kept per month (PAGOSMES), and the ranges left over, read from the instalments.
struct Partes
{
    // In ascending order, which the binary search in somas_codigos and the uses of front() and
    // back() need. There can be gaps between them.
    std::vector<QDate> meses; // first days
    // These ranges overlap neither each other nor the months above, so no payment is counted
    // twice.
    std::vector<PeriodoPlano> resto;
};
// The span of periods one of which has an open end: open on that side.
PeriodoPlano aberto(const std::vector<PeriodoPlano>& periodos)
{
    // Once a side is open it stays open, whatever periods follow. An open start to 31/01 together
    // with 01/03 to 31/03 gives an open start to 31/03.
    PeriodoPlano r = periodos.front();
    for (const PeriodoPlano& p : periodos) {
        r.de = r.de.isNull() || p.de.isNull() ? QDate() : std::min(r.de, p.de);
        r.ate = r.ate.isNull() || p.ate.isNull() ? QDate() : std::max(r.ate, p.ate);
    }
    return r;
}

// Needs at least one period. For 15/01/2027 to 31/03/2027, January is cut, so 15/01 to 31/01 goes
// to `resto`, while February and March go to `meses`.
Partes partes(const std::vector<PeriodoPlano>& periodos)
{
    PeriodoPlano tudo = periodos.front();
    for (const PeriodoPlano& p : periodos) {
        if (p.de.isNull() || p.ate.isNull())
            return {{}, {aberto(periodos)}}; // an open period: every instalment it holds
        tudo.de = std::min(tudo.de, p.de);
        tudo.ate = std::max(tudo.ate, p.ate);
    }
    Partes r;
    std::optional<QDate> resto;
    for (QDate m(tudo.de.year(), tudo.de.month(), 1); m <= tudo.ate; m = m.addMonths(1)) {
        const QDate fim = m.addMonths(1).addDays(-1);
        // A month's stored sum cannot be divided by day, so the month qualifies only if no period
        // cuts through it. A month that lies in a gap between periods qualifies too; its sum is
        // read and then dropped by the date test in contas_por_plano.
        const bool inteiro = m >= tudo.de && fim <= tudo.ate && std::all_of(periodos.begin(), periodos.end(), [&](const PeriodoPlano& p) {
            return (m >= p.de && fim <= p.ate) || fim < p.de || m > p.ate;
        });
        if (!inteiro) {
            // Adjoining cut months grow into one range, so only the first sets the start. The max
            // keeps that start from falling before the first day asked for when the span begins in
            // mid-month.
            if (!resto)
                resto = std::max(m, tudo.de);
            continue;
        }
        if (resto) {
            r.resto.push_back({*resto, m.addDays(-1)});
            resto.reset();
        }
        r.meses.push_back(m);
    }
    // A span that ends on a cut month leaves its last range open when the loop is done; it closes
    // at the last day asked for.
    if (resto)
        r.resto.push_back({*resto, tudo.ate});
    return r;
}

// Folds each key's kept rows of the months into one, in a transaction of its own: it changes no
// figure, and must not commit what other screens have pending. Each row is locked as it is read and
// taken out through the cursor that summed it, so a row another terminal adds meanwhile stays and
// one another fold took away is passed over; another terminal folding the same rows makes this one
// give way.
void junta_pagos(db::Database& db, LadoPlano lado, const QDate& de, const QDate& ate)
{
    // `s` goes back to null for each key because the block's variables outlive a turn of the loop.
    // Rows of 100, -30 and null fold into 70, and a key with nothing but nulls stays null. The
    // insert waits until the inner cursor has ended, so the cursor cannot pick up the new row and
    // delete it.
    db::executaAParte(db,
                      QStringLiteral(
                          "execute block (l char(1) = :l, de date = :de, ate date = :ate) as"
                          " declare e integer; declare m date; declare c integer; declare v double precision;"
                          " declare s double precision;"
                          " begin"
                          "  for select empresa, mes, idplanoconta from pagosmes where lado = :l and mes between :de and :ate"
                          "   group by empresa, mes, idplanoconta having count(*) > 1 into :e, :m, :c do"
                          "  begin"
                          "   s = null;"
                          "   for select valor from pagosmes where lado = :l and mes = :m and empresa = :e and idplanoconta = :c"
                          "    with lock into :v as cursor k do"
                          "   begin"
                          "    if (v is not null) then s = coalesce(s, 0) + v;"
                          "    delete from pagosmes where current of k;"
                          "   end"
                          "   insert into pagosmes (lado, empresa, mes, idplanoconta, valor) values (:l, :e, :m, :c, :s);"
                          "  end"
                          " end"),
                      {{QStringLiteral("l"), lado_pagos(lado)}, {QStringLiteral("de"), de}, {QStringLiteral("ate"), ate}});
}

// The view's amounts over every period at once, summed per stored code and payment day (whole
// months: per code and month, dated the 1st).
struct SomaCodigo
{
    QVariant codigo; // NULL: a chart row without a code, which no account holds
    QDate dia;
    double soma;
};
// Needs at least one period, as partes() does. The result can hold several entries for one code,
// and days that no period covers, so the caller must still test each entry's date against each
// period.
std::vector<SomaCodigo> somas_codigos(db::Database& db, LadoPlano lado, const QList<int>& empresas,
                                      const std::vector<PeriodoPlano>& periodos)
{
    const Partes partes_ = partes(periodos);
    std::vector<SomaCodigo> v;
    if (!partes_.meses.empty()) {
        // The slash keeps keys apart: without it, company 1 with account 12 and company 11 with
        // account 2 would both read "112" and count as one.
        ComandoRelatorio c(QStringLiteral("select p.codhierarquia, k.mes, sum(k.valor) as total, count(*) as linhas,"
                                          " count(distinct k.empresa || '/' || k.idplanoconta) as chaves from pagosmes k"
                                          " join planodeconta p on p.idplanoconta = k.idplanoconta where k.lado = :lado"));
        c.liga(QStringLiteral("lado"), lado_pagos(lado))
            .periodo(QStringLiteral("k.mes"), QStringLiteral("mes"), partes_.meses.front(), partes_.meses.back())
            .empresas(QStringLiteral("k.empresa"), empresas);
        const db::Consulta q = c.consulta();
        bool juntar = false;
        // The grouping is added after the command is finished, since the command appends its
        // conditions to the end of the text. The eight-row test works on a whole code and month:
        // two keys with 16 rows pass, with 17 they call for a fold.
        for (const QVariantMap& l : db::le_linhas(db, q.sql + QStringLiteral(" group by p.codhierarquia, k.mes"), q.parametros)) {
            // the postings keep a key within eight rows; more means rows left from before
            juntar = juntar || l.value(QStringLiteral("LINHAS")).toInt() > 8 * l.value(QStringLiteral("CHAVES")).toInt();
            const QDate mes = l.value(QStringLiteral("MES")).toDate();
            // The query asks for everything from the first to the last whole month, so it also
            // returns cut months between them. For January whole, 10 to 20 February and March
            // whole, February's sum is dropped here because its days come from `resto` below.
            if (std::binary_search(partes_.meses.begin(), partes_.meses.end(), mes))
                v.push_back({l.value(QStringLiteral("CODHIERARQUIA")), mes, l.value(QStringLiteral("TOTAL")).toDouble()});
        }
        // Runs after the totals are already in `v`, so the fold does not affect this result, only
        // later reads. It covers all companies, not just those asked for.
        if (juntar)
            junta_pagos(db, lado, partes_.meses.front(), partes_.meses.back());
    }
    for (const PeriodoPlano& p : partes_.resto) {
        ComandoRelatorio c(QStringLiteral("select codhierarquia, datapag, sum(valortotal) as total from ") + QString::fromLatin1(visao_plano(lado)) +
                           QStringLiteral(" where datapag is not null"));
        c.periodo(QStringLiteral("datapag"), QStringLiteral("data"), p.de, p.ate, ComandoRelatorio::DataVazia::PontaAberta).empresas(QStringLiteral("empresa"), empresas);
        const db::Consulta q = c.consulta();
        for (const QVariantMap& l : db::le_linhas(db, q.sql + QStringLiteral(" group by codhierarquia, datapag"), q.parametros))
            v.push_back({l.value(QStringLiteral("CODHIERARQUIA")), l.value(QStringLiteral("DATAPAG")).toDate(),
                         l.value(QStringLiteral("TOTAL")).toDouble()});
    }
    return v;
}

} // namespace

// Loads the chart rows first, each with a zero per period, and then spreads the summed amounts
// over them, so accounts without any payment are still returned. Each entry of `valores` and of
// `totais` lines up with the period at the same position.
std::vector<ContaPlano> contas_por_plano(db::Database& db, LadoPlano lado, const QList<int>& empresas,
                                         const std::vector<PeriodoPlano>& periodos, int nivel, std::vector<double>* totais)
{
    QString sql = QStringLiteral("select p.codhierarquia, p.descricao2 from planodeconta p where p.tipo = :tipo");
    // Leaves out a chart row whose receivables have all been replaced (IDCONTAREC_REPARC filled
    // in), but keeps one that has no receivables at all.
    if (lado == LadoPlano::Receber)
        sql += QStringLiteral(" and (exists (select 1 from contasrec c where c.idplanoconta = p.idplanoconta"
                              " and c.idcontarec_reparc is null)"
                              " or not exists (select 1 from contasrec c where c.idplanoconta = p.idplanoconta))");
    QVariantHash par{{QStringLiteral("tipo"), QString::fromLatin1(tipo_plano(lado))}};
    // Each level of a code takes three characters, so level 2 keeps codes of up to 6. Amounts on
    // deeper codes are not lost: one on "001002003" still adds to "001" and "001002". A level of 0
    // or less keeps the whole chart.
    if (nivel > 0) {
        sql += QStringLiteral(" and char_length(p.codhierarquia) <= :largura");
        par.insert(QStringLiteral("largura"), nivel * 3);
    }
    sql += QStringLiteral(" group by p.codhierarquia, p.descricao2 order by p.codhierarquia");
    std::vector<ContaPlano> contas;
    for (const QVariantMap& l : db::le_linhas(db, sql, par)) {
        ContaPlano c;
        c.codigo = l.value(QStringLiteral("CODHIERARQUIA")).toString();
        c.descricao = l.value(QStringLiteral("DESCRICAO2")).toString();
        c.valores.assign(periodos.size(), 0.0);
        contas.push_back(std::move(c));
    }
    if (totais)
        totais->assign(periodos.size(), 0.0);
    // Must come before somas_codigos, which reads the first period without checking that there is
    // one.
    if (periodos.empty())
        return contas;
    for (const SomaCodigo& s : somas_codigos(db, lado, empresas, periodos))
        for (size_t i = 0; i < periodos.size(); ++i) {
            // A whole month is dated the 1st, and that one day can stand for all of it because
            // partes() lets through only months that each period holds entirely or not at all. An
            // empty end sets no limit on its side.
            if ((!periodos[i].de.isNull() && s.dia < periodos[i].de) || (!periodos[i].ate.isNull() && s.dia > periodos[i].ate))
                continue;
            // Added before the code is looked at, so the totals include amounts without a code and
            // those that match no returned row. Summing the rows instead would count an amount
            // once for each level above it.
            if (totais)
                (*totais)[i] += s.soma;
            if (s.codigo.isNull())
                continue;
            const QString codigo = s.codigo.toString();
            // A chart row with an empty code is passed over, since every text begins with the
            // empty one and the row would gather all amounts.
            for (ContaPlano& c : contas)
                // a parent holds its own code's amounts and those of every code that begins with it
                if (!c.codigo.isEmpty() && codigo.startsWith(c.codigo))
                    c.valores[i] += s.soma;
        }
    return contas;
}

// Takes the same split as contas_por_plano but lets the database do the adding, and counts only
// accounts whose chart row is of the side's type.
double total_por_plano(db::Database& db, LadoPlano lado, const QList<int>& empresas, const PeriodoPlano& p)
{
    const Partes partes_ = partes({p});
    double total = 0;
    if (!partes_.meses.empty()) {
        // With a single period the whole months have no gaps, so the range from first to last
        // holds exactly those months and needs no filtering afterwards.
        ComandoRelatorio c(QStringLiteral("select sum(k.valor) from pagosmes k join planodeconta p on p.idplanoconta = k.idplanoconta"
                                          " where k.lado = :lado and p.tipo = :tipo"));
        c.liga(QStringLiteral("lado"), lado_pagos(lado))
            .liga(QStringLiteral("tipo"), QString::fromLatin1(tipo_plano(lado)))
            .periodo(QStringLiteral("k.mes"), QStringLiteral("mes"), partes_.meses.front(), partes_.meses.back())
            .empresas(QStringLiteral("k.empresa"), empresas);
        total += db::scalar(db, c.consulta().sql, c.consulta().parametros).toDouble();
    }
    for (const PeriodoPlano& r : partes_.resto) {
        // Adding 0 to idplanoconta keeps an index on that column out of the join. The inner join
        // leaves out instalments without a chart row.
        ComandoRelatorio c(lado == LadoPlano::Pagar
                               ? QStringLiteral("select sum(c.valorpag) from contaspag c join planodeconta p on p.idplanoconta = c.idplanoconta + 0"
                                                " where p.tipo = 'Despesas'")
                               : QStringLiteral("select sum(c.valorpag) from contasrec c join planodeconta p on p.idplanoconta = c.idplanoconta + 0"
                                                " where p.tipo = 'Receitas' and c.idcontarec <> 0 and c.idcontarec_reparc + 0 is null"));
        c.periodo(QStringLiteral("c.datapag"), QStringLiteral("data"), r.de, r.ate, ComandoRelatorio::DataVazia::PontaAberta).empresas(QStringLiteral("c.empresa"), empresas);
        total += db::scalar(db, c.consulta().sql, c.consulta().parametros).toDouble();
    }
    return total;
}

// Reads the whole period from the view, without PAGOSMES and without a condition on the chart's
// type, so it can differ from total_por_plano.
double total_visao_plano(db::Database& db, LadoPlano lado, const QList<int>& empresas, const PeriodoPlano& p)
{
    ComandoRelatorio c(QStringLiteral("select sum(valortotal) from ") + QString::fromLatin1(visao_plano(lado)) +
                       QStringLiteral(" where datapag is not null"));
    c.periodo(QStringLiteral("datapag"), QStringLiteral("data"), p.de, p.ate, ComandoRelatorio::DataVazia::PontaAberta).empresas(QStringLiteral("empresa"), empresas);
    return db::scalar(db, c.consulta().sql, c.consulta().parametros).toDouble();
}

QString linha_periodo_plano(const PeriodoPlano& p)
{
    return QStringLiteral(" (") + p.de.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" à ") +
           p.ate.toString(QStringLiteral("dd/MM/yyyy")) + u')';
}

// A quarter above 0 wins over `mes`: quarter 2 starts at (2 - 1) * 3 + 1 = 4 and gives April to
// June. Quarters must stay within 4 and months within 1 to 12, because an invalid date is null and
// the sums above read a null date as an open end.
std::vector<PeriodoPlano> meses_balancete(int ano, int trimestre, int mes)
{
    std::vector<PeriodoPlano> v;
    const int primeiro = trimestre > 0 ? (trimestre - 1) * 3 + 1 : mes;
    const int quantos = trimestre > 0 ? 3 : 1;
    for (int m = primeiro; m < primeiro + quantos; ++m) {
        const QDate de(ano, m, 1);
        v.push_back({de, de.addMonths(1).addDays(-1)});
    }
    return v;
}

// `d` must be a valid date, since the month of an invalid one is 0 and would index before the
// array. Any day in March 2027 gives "MAR/2027".
QString rotulo_mes(const QDate& d)
{
    static const char* const nomes[] = {"JAN", "FEV", "MAR", "ABR", "MAI", "JUN", "JUL", "AGO", "SET", "OUT", "NOV", "DEZ"};
    return QString::fromLatin1(nomes[d.month() - 1]) + u'/' + QString::number(d.year());
}

// Surrounding spaces are accepted, but exactly four digits are required: " 2027 " gives 2027, "27"
// gives nothing. "0000" is refused because QDate has no year 0.
std::optional<int> ano_balancete(const QString& texto)
{
    static const QRegularExpression quatro(QStringLiteral("^\\d{4}$"));
    if (!quatro.match(texto.trimmed()).hasMatch() || texto.trimmed().toInt() < 1)
        return std::nullopt;
    return texto.trimmed().toInt();
}
