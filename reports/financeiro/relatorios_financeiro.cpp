#include "reports/financeiro/relatorios_financeiro.h"

#include "platform/db/Query.h"
#include "platform/spreadsheet/Xlsx.h"

namespace {

// The listing's and the export's statement over the payables under alias `a` ("" or "cp.").
db::Consulta contas_pagar(const QString& inicio, const QString& a, const FiltroContasPagar& f)
{
    static const char* const ordens[] = {" order by empresa, nomeconta", " order by nomeconta",  " order by grupo",
                                         " order by datacad",            " order by datavencto", " order by datapag",
                                         " order by fornecedor",         " order by tipodoc",    " order by especie"};
    static const char* const datas[] = {"", "datacad", "datavencto", "datapag"};
    ComandoRelatorio c(inicio);
    c.empresas(a + QStringLiteral("empresa"), f.empresas)
        .igual(a + QStringLiteral("situacao"), QStringLiteral("situacao"), f.situacao)
        // GRUPO holds the account's name, so the subtree is found through the chart's codes
        .condicao(a + QStringLiteral("idplanoconta in (select idplanoconta from planodeconta "
                                     "where codhierarquia starting with :plano)"),
                  QStringLiteral("plano"), f.plano)
        .contem(a + QStringLiteral("fornecedor"), QStringLiteral("fornecedor"), f.fornecedor)
        .terminaEm(a + QStringLiteral("ndoc"), QStringLiteral("ndoc"), f.documento);
    if (f.data != FiltroContasPagar::Data::Nenhum)
        c.periodo(a + QString::fromLatin1(datas[int(f.data)]), QStringLiteral("data"), f.de, f.ate);
    c.igual(a + QStringLiteral("centrocusto"), QStringLiteral("centrocusto"), f.centroCusto);
    db::Consulta r = c.ordenado(ordens, f.ordem);
    if (!a.isEmpty()) {
        const qsizetype i = r.sql.lastIndexOf(QStringLiteral(" order by "));
        QStringList chaves = r.sql.mid(i + 10).split(QStringLiteral(", "));
        for (QString& k : chaves)
            k.prepend(a);
        r.sql = r.sql.left(i + 10) + chaves.join(QStringLiteral(", ")) + QStringLiteral(", i.idconta");
    }
    return r;
}

} // namespace

db::Consulta relatorio_contas_pagar(const FiltroContasPagar& f)
{
    return contas_pagar(QStringLiteral("select idcontapag, nomeconta, situacao, datacad, datavencto, datapag, valor, valorpag, "
                                       "grupo, empresa, fornecedor from contaspag where idcontapag is not null"),
                        QString(), f);
}

db::Consulta exportacao_contas_pagar(const FiltroContasPagar& f)
{
    return contas_pagar(QStringLiteral("select cp.empresa, cp.idcontapag, cp.nomeconta, cp.fornecedor, cp.grupo, cp.datacad, "
                                       "cp.datavencto, cp.datapag, cp.situacao, cp.valor, cp.valorpag, c.nome as conta_banco "
                                       "from contaspag cp left join icontas i on i.idcontapag = cp.idcontapag "
                                       "left join contas c on c.idconta = i.idconta where cp.idcontapag is not null"),
                        QStringLiteral("cp."), f);
}

bool salva_contas_pagar(db::Database& db, const FiltroContasPagar& f, const QString& arquivo, QString* erro)
{
    const QString moeda = QStringLiteral("\"R$\" #,##0.00");
    const std::vector<sheet::Column> colunas = {
        {QStringLiteral("Empresa")},
        {QStringLiteral("Código")},
        {QStringLiteral("Descrição da Conta"), QString(), 50},
        {QStringLiteral("Fornecedor/Funcionário"), QString(), 50},
        {QStringLiteral("Plano de Conta")},
        {QStringLiteral("Cadastro"), QStringLiteral("dd/mm/yyyy")},
        {QStringLiteral("Vencimento"), QStringLiteral("dd/mm/yyyy")},
        {QStringLiteral("Pagamento"), QStringLiteral("dd/mm/yyyy")},
        {QStringLiteral("Situação")},
        {QStringLiteral("Valor da Conta"), moeda},
        {QStringLiteral("Valor Pago"), moeda},
        {QStringLiteral("Conta")},
    };
    const db::Consulta c = exportacao_contas_pagar(f);
    std::vector<QVariantList> linhas;
    for (const QVariantMap& l : db::le_linhas(db, c.sql, c.parametros)) {
        QVariantList v;
        for (const char* campo : {"EMPRESA", "IDCONTAPAG", "NOMECONTA", "FORNECEDOR", "GRUPO", "DATACAD", "DATAVENCTO", "DATAPAG",
                                  "SITUACAO", "VALOR", "VALORPAG", "CONTA_BANCO"})
            v << l.value(QString::fromLatin1(campo));
        // an empty amount is written as zero
        for (int i : {9, 10})
            v[i] = v[i].toDouble();
        linhas.push_back(std::move(v));
    }
    return sheet::writeXlsx(arquivo, colunas, linhas, erro, QStringLiteral("Relatório"), 0x9CCFFF);
}

QString linha_filtro_contas_pagar(const FiltroContasPagar& f)
{
    static const char* const rotulos[] = {"", "Filtro por data de cadastro: ", "Filtro por data de vencimento: ",
                                          "Filtro por data de pagamento: "};
    QString linha;
    if (f.data != FiltroContasPagar::Data::Nenhum)
        linha = QString::fromUtf8(rotulos[int(f.data)]) + f.de.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" ao dia ") +
                f.ate.toString(QStringLiteral("dd/MM/yyyy"));
    if (!f.centroCusto.isEmpty())
        linha += QStringLiteral(" - Centro de Custo: ") + f.centroCusto;
    return linha;
}

std::vector<QPair<QString, QString>> planos_despesa(db::Database& db)
{
    std::vector<QPair<QString, QString>> v;
    for (const QVariantMap& l : db::le_linhas(db, QStringLiteral("select codhierarquia, descricao from planodeconta "
                                                                 "where tipo = 'Despesas' order by codhierarquia"),
                                              {}))
        v.emplace_back(l.value(QStringLiteral("CODHIERARQUIA")).toString(), l.value(QStringLiteral("DESCRICAO")).toString());
    return v;
}

QStringList centros_custo(db::Database& db, int empresa)
{
    QStringList v;
    for (const QVariantMap& l : db::le_linhas(db, QStringLiteral("select descricao from grupofin where tipo = 'CC' "
                                                                 "and empresa = :pempresa order by descricao"),
                                              {{QStringLiteral("pempresa"), empresa}}))
        v << l.value(QStringLiteral("DESCRICAO")).toString();
    return v;
}

namespace {

const char* tipo_plano(LadoPlano l) { return l == LadoPlano::Pagar ? "Despesas" : "Receitas"; }
const char* visao_plano(LadoPlano l) { return l == LadoPlano::Pagar ? "contaspagplanoconta" : "contasrecplanoconta"; }

// The view's amounts of one period summed per stored code (codes left empty match no account).
std::vector<std::pair<QString, double>> somas_codigos(db::Database& db, LadoPlano lado, const QList<int>& empresas,
                                                      const PeriodoPlano& p)
{
    ComandoRelatorio c(QStringLiteral("select codhierarquia, sum(valortotal) as total from ") + QString::fromLatin1(visao_plano(lado)) +
                       QStringLiteral(" where codhierarquia is not null"));
    c.periodo(QStringLiteral("datapag"), QStringLiteral("data"), p.de, p.ate).empresas(QStringLiteral("empresa"), empresas);
    const db::Consulta q = c.consulta();
    std::vector<std::pair<QString, double>> v;
    for (const QVariantMap& l : db::le_linhas(db, q.sql + QStringLiteral(" group by codhierarquia"), q.parametros))
        v.emplace_back(l.value(QStringLiteral("CODHIERARQUIA")).toString(), l.value(QStringLiteral("TOTAL")).toDouble());
    return v;
}

} // namespace

std::vector<ContaPlano> contas_por_plano(db::Database& db, LadoPlano lado, const QList<int>& empresas,
                                         const std::vector<PeriodoPlano>& periodos, int nivel)
{
    QString sql = QStringLiteral("select p.codhierarquia, p.descricao2 from planodeconta p where p.tipo = :tipo");
    if (lado == LadoPlano::Receber)
        sql += QStringLiteral(" and (exists (select 1 from contasrec c where c.idplanoconta = p.idplanoconta"
                              " and c.idcontarec_reparc is null)"
                              " or not exists (select 1 from contasrec c where c.idplanoconta = p.idplanoconta))");
    QVariantHash par{{QStringLiteral("tipo"), QString::fromLatin1(tipo_plano(lado))}};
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
    for (size_t i = 0; i < periodos.size(); ++i)
        for (const auto& [codigo, soma] : somas_codigos(db, lado, empresas, periodos[i]))
            for (ContaPlano& c : contas)
                // a parent holds its own code's amounts and those of every code that begins with it
                if (!c.codigo.isEmpty() && codigo.startsWith(c.codigo))
                    c.valores[i] += soma;
    return contas;
}

double total_por_plano(db::Database& db, LadoPlano lado, const QList<int>& empresas, const PeriodoPlano& p)
{
    ComandoRelatorio c(lado == LadoPlano::Pagar
                           ? QStringLiteral("select sum(c.valorpag) from contaspag c join planodeconta p on p.idplanoconta = c.idplanoconta"
                                            " where p.tipo = 'Despesas'")
                           : QStringLiteral("select sum(c.valorpag) from contasrec c join planodeconta p on p.idplanoconta = c.idplanoconta"
                                            " where p.tipo = 'Receitas' and c.idcontarec <> 0 and c.idcontarec_reparc + 0 is null"));
    c.periodo(QStringLiteral("c.datapag"), QStringLiteral("data"), p.de, p.ate).empresas(QStringLiteral("c.empresa"), empresas);
    return db::scalar(db, c.consulta().sql, c.consulta().parametros).toDouble();
}

double total_visao_plano(db::Database& db, LadoPlano lado, const QList<int>& empresas, const PeriodoPlano& p)
{
    ComandoRelatorio c(QStringLiteral("select sum(valortotal) from ") + QString::fromLatin1(visao_plano(lado)) +
                       QStringLiteral(" where datapag is not null"));
    c.periodo(QStringLiteral("datapag"), QStringLiteral("data"), p.de, p.ate).empresas(QStringLiteral("empresa"), empresas);
    return db::scalar(db, c.consulta().sql, c.consulta().parametros).toDouble();
}

QString linha_periodo_plano(const PeriodoPlano& p)
{
    return QStringLiteral(" (") + p.de.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" à ") +
           p.ate.toString(QStringLiteral("dd/MM/yyyy")) + u')';
}
