#include "service_orders/os/ordens.h"

#include "core/documentos/linhas.h"
#include "core/documentos/validacao.h"
#include "platform/money/Dinheiro.h"

#include <stdexcept>

namespace os {

namespace {

using documentos::decimal;
using money::Decimal;

// A kind of line and its name in the texts.
struct Grupo
{
    Grade grade;
    const char* tipo;
};

QString acima(const QString& qual, const QString& campo)
{
    return qual + QStringLiteral(": ") + documentos::acima_do_limite(campo);
}

// The totals the save writes beside the order's total (VLTERCERIZADO from the outsourced lines,
// VLTOTHORAS from the hours), within the limit as the other totals: a payable is billed from the
// first.
void totais_a_parte(documentos::Validacao& v, const Documento& d)
{
    Decimal terceirizados, horas;
    for (const documentos::Linha& l : d.linhas[int(Grade::Terceirizados)])
        terceirizados += l.bruto();
    for (const documentos::Linha& h : d.linhas[int(Grade::Horas)])
        horas += h.total;
    v.numero(terceirizados, QStringLiteral("Total Terceirizado"));
    v.numero(horas, QStringLiteral("Valor Total das Horas"));
}

// A line's date holds a date or nothing: a text there is refused here, never read by the engine
// (which takes it month first or fails in its own words).
void data_linha(documentos::Validacao& v, const QVariant& d, const QString& campo)
{
    const int t = d.metaType().id();
    if (d.isValid() && !d.isNull() && t != QMetaType::QDate && t != QMetaType::QDateTime)
        v.recusa(true, QStringLiteral("Data inválida em \"%1\": %2. Informe uma data de 01/01/1900 a 31/12/2099.").arg(campo, d.toString()));
    else
        v.data(d, campo);
}

} // namespace

QString valida_os(const Documento& d)
{
    documentos::Validacao v;
    try {
        const db::Record& o = d.ordem();
        for (auto [coluna, campo] : {std::pair{"DATACADASTRO", "Data de Cadastro"}, {"DATAPENTREGA", "Prazo de Entrega"},
                                     {"DATACONCLUSAO", "Data de Conclusão"}, {"DATAENTREGA", "Entregue em"},
                                     {"NFISCALDATA", "Emissão da Nota de Serviço"}, {"NFISCALDATAPROD", "Emissão da Nota de Produtos"},
                                     {"GARANTIADATA", "Data Garantia"}})
            v.data(o.value(QString::fromLatin1(coluna)), QString::fromUtf8(campo));

        Decimal pecas, servicos;
        for (const Grupo& g : {Grupo{Grade::Produtos, "Produto"}, Grupo{Grade::Servicos, "Serviço"},
                               Grupo{Grade::Terceirizados, "Serviço Terceirizado"}}) {
            std::vector<documentos::Linha> linhas;
            for (documentos::Linha l : d.linhas[int(g.grade)]) {
                const QString qual = QStringLiteral("%1 %2 (%3)").arg(QString::fromUtf8(g.tipo)).arg(linhas.size() + 1).arg(l.codigo);
                try {
                    l.total = l.bruto();
                } catch (const std::overflow_error&) {
                    // the product is beyond the exact range: its terms or itself are over the limit
                    v.linhas(linhas, QString::fromUtf8(g.tipo)); // the lines before it come first
                    documentos::Validacao termos;
                    termos.numero(l.qtde, QStringLiteral("Qtde")).numero(l.valor, QStringLiteral("Unitário"));
                    v.recusa(true, termos.ok() ? acima(qual, QStringLiteral("Total")) : qual + QStringLiteral(": ") + termos.texto());
                    return v.texto();
                }
                for (auto [coluna, campo] : {std::pair{"DATAENVIO", "Data de Remessa"}, {"DATARETORNO", "Data de Retorno"}, {"DATABAIXA", "Data da Baixa"}})
                    if (l.extras.contains(QString::fromLatin1(coluna)))
                        data_linha(v, l.extras.value(QString::fromLatin1(coluna)), qual + QStringLiteral(" - ") + QString::fromUtf8(campo));
                if (g.grade == Grade::Produtos)
                    pecas += l.total;
                else if (g.grade == Grade::Servicos)
                    servicos += l.total;
                linhas.push_back(l);
            }
            v.linhas(linhas, QString::fromUtf8(g.tipo));
        }
        int n = 0;
        for (const documentos::Linha& h : d.linhas[int(Grade::Horas)]) {
            const QString qual = QStringLiteral("Hora %1 (%2)").arg(++n).arg(h.extras.value(QStringLiteral("HORATOT")).toString());
            v.numero(h.valor, qual + QStringLiteral(" - Valor Hora"));
            v.numero(h.total, qual + QStringLiteral(" - Valor Total"));
            data_linha(v, h.extras.value(QStringLiteral("DATA")), qual + QStringLiteral(" - Data"));
        }

        // the header over what the lines come to
        documentos::Totais t = totais_os(o);
        t.prod = pecas;
        t.serv = servicos;
        t.somatotal();
        v.numero(t.prod, QStringLiteral("Total Produtos"));
        v.numero(t.serv, QStringLiteral("Total Serviços"));
        v.desconto(t.desc, t.sub, QStringLiteral("Desconto"));
        v.percentual(t.descp, QStringLiteral("Desconto %"));
        v.numero(t.acr, QStringLiteral("Acréscimo"));
        v.numero(t.acrp, QStringLiteral("Acréscimo %"));
        v.numero(t.frete, QStringLiteral("Deslocamento"));
        v.numero(o.value(QStringLiteral("KMTOTAL")), QStringLiteral("KM Total"));
        v.numero(o.value(QStringLiteral("VLKM")), QStringLiteral("Valor por KM"));
        v.numero(t.total, QStringLiteral("Valor Total"));
        totais_a_parte(v, d);
    } catch (const std::overflow_error&) {
        v.recusa(true, money::texto_fora_do_alcance());
    }
    QVariantMap escritos; // what the save writes of the header
    for (const QString& c : d.ordem().changedColumns())
        escritos.insert(c, d.ordem().value(c));
    v.textos(d.banco, d.ordem().table(), escritos);
    for (const Grupo& g : {Grupo{Grade::Produtos, "Produto"}, Grupo{Grade::Servicos, "Serviço"},
                           Grupo{Grade::Terceirizados, "Serviço Terceirizado"}, Grupo{Grade::Horas, "Hora"}}) {
        documentos::ColunasLinha colunas;
        if (g.grade != Grade::Produtos)
            colunas.codigo = g.grade == Grade::Horas ? "" : "NSERVICO";
        v.textos(d.banco, tabela(g.grade), d.linhas[int(g.grade)], QString::fromUtf8(g.tipo), colunas);
    }
    return v.texto();
}

} // namespace os
