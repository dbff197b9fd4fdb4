#include "service_orders/os/linhas_os.h"

#include "service_orders/os/ordens.h"

#include "core/config.h"
#include "core/documentos/linhas.h"
#include "platform/db/Query.h"
#include "platform/money/Dinheiro.h"

namespace os {

namespace {
using documentos::coluna;
using documentos::decimal;
using money::Decimal;

std::optional<ProdutoOS> produto(db::Query& q)
{
    q.open();
    if (q.eof())
        return std::nullopt;
    return ProdutoOS{q.value(QStringLiteral("NPROD")).toString(),
                     q.value(QStringLiteral("DESCRICAO")).toString(),
                     {decimal(q.value(QStringLiteral("PRECOVENDA"))), decimal(q.value(QStringLiteral("PRECOVENDA2"))),
                      decimal(q.value(QStringLiteral("PRECOVENDA3")))},
                     q.value(QStringLiteral("CONTROLALOTE")).toString() == u"Sim"};
}
} // namespace

std::optional<ProdutoOS> produto_por_codigo(db::Database& db, int empresa, const QString& codigo)
{
    db::Query q(db, QStringLiteral("select first 1 nprod, descricao, precovenda, precovenda2, precovenda3, controlalote from produtos"
                                   " where empresa = :pempresa and nprod like ")
                        + db::searchParam(QStringLiteral("codigo")));
    q.bind(QStringLiteral("pempresa"), empresa).bind(QStringLiteral("codigo"), codigo);
    return produto(q);
}

std::optional<ProdutoOS> produto_por_leitura(db::Database& db, int empresa, ModoCodigo modo, const QString& codigo)
{
    db::Query q(db, QStringLiteral("select first 1 nprod, descricao, precovenda, precovenda2, precovenda3, controlalote from produtos"
                                   " where situacao = 'Ativo' and empresa = :pempresa and ")
                        + (modo == ModoCodigo::Barras ? QStringLiteral("codbarras") : QStringLiteral("reforigi"))
                        + QStringLiteral(" like ") + db::searchParam(QStringLiteral("codigo")));
    q.bind(QStringLiteral("pempresa"), empresa).bind(QStringLiteral("codigo"), codigo);
    return produto(q);
}

std::optional<ServicoOS> servico_por_codigo(db::Database& db, int empresa, const QString& codigo)
{
    db::Query q(db, QStringLiteral("select first 1 nservico, descricao, valor, valor2, valor3 from servicos"
                                   " where empresa = :pempresa and nservico like ")
                        + db::searchParam(QStringLiteral("codigo")));
    q.bind(QStringLiteral("pempresa"), empresa).bind(QStringLiteral("codigo"), codigo);
    q.open();
    if (q.eof())
        return std::nullopt;
    return ServicoOS{q.value(0).toString(), q.value(1).toString(), {decimal(q.value(2)), decimal(q.value(3)), decimal(q.value(4))}};
}

QString fornecedor_por_codigo(db::Database& db, int empresa, const QString& codigo)
{
    return db::scalar(db, QStringLiteral("select first 1 razao from fornecedores where empresa = :pempresa and cod like ")
                              + db::searchParam(QStringLiteral("codigo")),
                      {{QStringLiteral("pempresa"), empresa}, {QStringLiteral("codigo"), codigo}})
        .toString();
}

Decimal preco_os(const std::array<Decimal, 3>& precos, const std::array<QString, 3>& nomes, const QString& tabela, int casas)
{
    // the kit's table rule, so a product costs on a service order what it costs on a sales order
    return documentos::preco_tabela(precos, nomes, tabela, documentos::RegraTabela::SegundaTerceiraOuPrimeira, casas)
        .value_or(Decimal());
}

void total_linha(QVariantMap& l)
{
    l.insert(QStringLiteral("VALORTOTAL"), coluna(decimal(l.value(QStringLiteral("QTDE"))) * decimal(l.value(QStringLiteral("VALOR")))));
}

void poe_produto(QVariantMap& l, const ProdutoOS& p, const std::array<QString, 3>& nomes, const QString& tabela)
{
    l.insert(QStringLiteral("NPROD"), p.nprod);
    if (p.lote) {
        l.insert(QStringLiteral("DESCRICAO"), documentos::descricao_lote_recusado());
        for (const char* c : {"QTDE", "VALOR", "VALORTOTAL"})
            l.insert(QString::fromLatin1(c), QVariant());
        return;
    }
    l.insert(QStringLiteral("DESCRICAO"), p.descricao);
    l.insert(QStringLiteral("VALOR"), coluna(preco_os(p.precos, nomes, tabela, config::casas_decimais_produto())));
    if (l.value(QStringLiteral("QTDE")).isNull())
        l.insert(QStringLiteral("QTDE"), coluna(Decimal(1)));
    total_linha(l);
}

void poe_servico(QVariantMap& l, const ServicoOS& s, const std::array<QString, 3>& nomes, const QString& tabela)
{
    l.insert(QStringLiteral("NSERVICO"), s.nservico);
    l.insert(QStringLiteral("DESCRICAO"), s.descricao);
    l.insert(QStringLiteral("VALOR"), coluna(preco_os(s.precos, nomes, tabela, 2)));
    if (l.value(QStringLiteral("QTDE")).isNull())
        l.insert(QStringLiteral("QTDE"), coluna(Decimal(1)));
    total_linha(l);
}

void sem_item(QVariantMap& l)
{
    l.insert(QStringLiteral("DESCRICAO"), QString());
    l.insert(QStringLiteral("VALOR"), coluna(Decimal()));
    total_linha(l);
}

void hora_digitada(QVariantMap& l, const QString& campo)
{
    const QString ini = l.value(QStringLiteral("HORAINI")).toString(), fim = l.value(QStringLiteral("HORAFIN")).toString();
    if (campo == u"HORAINI" || campo == u"HORAFIN") {
        for (const QString& c : {QStringLiteral("HORAINI"), QStringLiteral("HORAFIN")})
            if (const auto h = le_hora(l.value(c).toString()))
                l.insert(c, *h);
        if (hora_valida(ini) && hora_valida(fim)) {
            const TotalHora t = total_hora(*le_hora(ini), *le_hora(fim), decimal(l.value(QStringLiteral("VALORHORA"))));
            l.insert(QStringLiteral("HORATOT"), t.horatot);
            l.insert(QStringLiteral("VALORTOT"), coluna(t.valortot));
        }
    } else if (campo == u"VALORHORA" && !l.value(QStringLiteral("HORATOT")).toString().isEmpty()) {
        l.insert(QStringLiteral("VALORTOT"), coluna(valor_horas(l.value(QStringLiteral("HORATOT")).toString(), decimal(l.value(campo)))));
    }
}

int inclui_produto(std::vector<QVariantMap>& linhas, const ProdutoOS& p, const Decimal& qtde, const std::array<QString, 3>& nomes,
                   const QString& tabela)
{
    if (!p.lote) {
        for (size_t i = 0; i < linhas.size(); ++i) {
            if (linhas[i].value(QStringLiteral("NPROD")).toString() != p.nprod || linhas[i].value(QStringLiteral("QTDE")).isNull())
                continue;
            QVariantMap l = linhas[i];
            l.insert(QStringLiteral("QTDE"), coluna(decimal(l.value(QStringLiteral("QTDE"))) + qtde));
            total_linha(l);
            linhas[i] = l;
            return int(i);
        }
    }
    QVariantMap l;
    if (!p.lote)
        l.insert(QStringLiteral("QTDE"), coluna(qtde));
    poe_produto(l, p, nomes, tabela);
    linhas.push_back(l);
    return int(linhas.size()) - 1;
}

std::vector<std::pair<int, QString>> planos_conta(db::Database& db, const QString& tipo)
{
    db::Query q(db, QStringLiteral("select idplanoconta, descricao from planodeconta where tipo = :tipo order by descricao"));
    q.bind(QStringLiteral("tipo"), tipo);
    std::vector<std::pair<int, QString>> r;
    for (q.open(); !q.eof(); q.next())
        r.emplace_back(q.value(0).toInt(), q.value(1).toString());
    return r;
}

std::vector<ContaArvore> arvore_contas(db::Database& db, const QString& tipo)
{
    db::Query q(db, QStringLiteral("select idplanoconta, descricao, idcontamae from planodeconta where tipo = :tipo order by descricao"));
    q.bind(QStringLiteral("tipo"), tipo);
    std::vector<ContaArvore> r;
    for (q.open(); !q.eof(); q.next())
        r.push_back({q.value(0).toInt(), q.value(1).toString(), q.value(2).toInt()});
    return r;
}

QVariantMap linha_horas_trabalhadas(const QString& horatotal, const Decimal& vltothoras)
{
    return {{QStringLiteral("NSERVICO"), QStringLiteral("9999")},
            {QStringLiteral("DESCRICAO"), QStringLiteral("Horas Trabalhadas (") + horatotal + u')'},
            {QStringLiteral("QTDE"), coluna(Decimal(1))},
            {QStringLiteral("VALOR"), coluna(vltothoras)},
            {QStringLiteral("VALORTOTAL"), coluna(vltothoras)}};
}

} // namespace os
