#include "reports/financeiro/relatorios_financeiro.h"

#include "platform/db/Query.h"

db::Consulta relatorio_contas_pagar(const FiltroContasPagar& f)
{
    static const char* const ordens[] = {" order by empresa, nomeconta", " order by nomeconta",  " order by grupo",
                                         " order by datacad",            " order by datavencto", " order by datapag",
                                         " order by fornecedor",         " order by tipodoc",    " order by especie"};
    static const char* const datas[] = {"", "datacad", "datavencto", "datapag"};
    ComandoRelatorio c(QStringLiteral("select idcontapag, nomeconta, situacao, datacad, datavencto, datapag, valor, valorpag, "
                                      "grupo, empresa, fornecedor from contaspag where idcontapag is not null"));
    c.empresas(QStringLiteral("empresa"), f.empresas)
        .igual(QStringLiteral("situacao"), QStringLiteral("situacao"), f.situacao)
        // GRUPO holds the account's name, so the subtree is found through the chart's codes
        .condicao(QStringLiteral("idplanoconta in (select idplanoconta from planodeconta "
                                 "where codhierarquia starting with :plano)"),
                  QStringLiteral("plano"), f.plano)
        .contem(QStringLiteral("fornecedor"), QStringLiteral("fornecedor"), f.fornecedor)
        .terminaEm(QStringLiteral("ndoc"), QStringLiteral("ndoc"), f.documento);
    if (f.data != FiltroContasPagar::Data::Nenhum)
        c.periodo(QString::fromLatin1(datas[int(f.data)]), QStringLiteral("data"), f.de, f.ate);
    c.igual(QStringLiteral("centrocusto"), QStringLiteral("centrocusto"), f.centroCusto);
    return c.ordenado(ordens, f.ordem);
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
