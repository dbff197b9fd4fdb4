#include "service_orders/os/ordens.h"

#include "core/documentos/colunas.h"
#include "platform/money/Dinheiro.h"

#include <stdexcept>

namespace os {

namespace {

using documentos::decimal;
using money::Decimal;

QString aspas(const QString& campo) { return u'"' + campo + u'"'; }

// The first refusal of an order's values, in the words every document uses.
class Checagem
{
public:
    void numero(const Decimal& v, const QString& campo)
    {
        static const Decimal limite = *Decimal::le(QStringLiteral("9999999999999,99"));
        if (v > limite || v < -limite)
            acima(campo);
        else if (v.negativo())
            falha(QStringLiteral("Valor inválido em %1: não pode ser menor que zero.").arg(aspas(campo)));
    }
    void acima(const QString& campo)
    {
        falha(QStringLiteral("Valor inválido em %1: acima do limite de 9.999.999.999.999,99.").arg(aspas(campo)));
    }
    void coluna(const QVariant& v, const QString& campo) { numero(decimal(v), campo); }
    void percentual(const Decimal& p, const QString& campo)
    {
        if (p.negativo() || p > Decimal(100))
            falha(QStringLiteral("Percentual inválido em %1: informe um valor de 0 a 100.").arg(aspas(campo)));
    }
    void desconto(const Decimal& v, const Decimal& base, const QString& campo)
    {
        numero(v, campo);
        if (!v.negativo() && v > base && !v.zero())
            falha(QStringLiteral("Desconto inválido em %1: %2 é maior que o valor a que se aplica (%3).")
                      .arg(aspas(campo), v.texto(2), base.texto(2)));
    }
    void data(const QVariant& d, const QString& campo)
    {
        const QDate x = d.typeId() == QMetaType::QDateTime ? d.toDateTime().date()
                        : d.typeId() == QMetaType::QDate   ? d.toDate()
                                                            : QDate();
        if (x.isValid() && (x < QDate(1900, 1, 1) || x > QDate(2099, 12, 31)))
            falha(QStringLiteral("Data inválida em %1: %2. Informe uma data de 01/01/1900 a 31/12/2099.")
                      .arg(aspas(campo), x.toString(QStringLiteral("dd/MM/yyyy"))));
    }
    void falha(const QString& t)
    {
        if (texto.isEmpty())
            texto = t;
    }
    QString texto;
};

struct Grupo
{
    Grade grade;
    const char* tipo;
    const char* codigo;
    const char* valor;
    const char* total;
};

} // namespace

QString valida_os(const Documento& d)
{
    Checagem c;
    try {
        const db::Record& o = d.ordem();
        for (auto [coluna, campo] : {std::pair{"DATACADASTRO", "Data de Cadastro"}, {"DATAPENTREGA", "Prazo de Entrega"},
                                     {"DATACONCLUSAO", "Data de Conclusão"}, {"DATAENTREGA", "Entregue em"},
                                     {"NFISCALDATA", "Emissão da Nota de Serviço"}, {"NFISCALDATAPROD", "Emissão da Nota de Produtos"},
                                     {"GARANTIADATA", "Data Garantia"}})
            c.data(o.value(QString::fromLatin1(coluna)), QString::fromUtf8(campo));

        // the lines: what they hold and what they come to
        Decimal pecas, servicos;
        for (const Grupo& g : {Grupo{Grade::Produtos, "Produto", "NPROD", "VALOR", "VALORTOTAL"},
                               Grupo{Grade::Servicos, "Serviço", "NSERVICO", "VALOR", "VALORTOTAL"},
                               Grupo{Grade::Terceirizados, "Serviço Terceirizado", "NSERVICO", "VALOR", "VALORTOTAL"},
                               Grupo{Grade::Horas, "Hora", "HORATOT", "VALORHORA", "VALORTOT"}}) {
            const auto& linhas = d.linhas[int(g.grade)];
            for (size_t i = 0; i < linhas.size() && c.texto.isEmpty(); ++i) {
                const QVariantMap& l = linhas[i];
                const QString qual = QStringLiteral("%1 %2 (%3)").arg(QString::fromUtf8(g.tipo)).arg(i + 1)
                                         .arg(l.value(QString::fromLatin1(g.codigo)).toString());
                const Decimal valor = decimal(l.value(QString::fromLatin1(g.valor)));
                c.numero(valor, qual + QStringLiteral(" - Valor"));
                Decimal total = decimal(l.value(QString::fromLatin1(g.total)));
                if (g.grade != Grade::Horas) {
                    const Decimal qtde = decimal(l.value(QStringLiteral("QTDE")));
                    c.numero(qtde, qual + QStringLiteral(" - Qtde"));
                    try {
                        total = qtde * valor;
                    } catch (const std::overflow_error&) {
                        c.acima(qual + QStringLiteral(" - Valor Total"));
                        break;
                    }
                }
                c.numero(total, qual + QStringLiteral(" - Valor Total"));
                if (g.grade == Grade::Horas)
                    c.data(l.value(QStringLiteral("DATA")), qual + QStringLiteral(" - Data"));
                else if (g.grade == Grade::Terceirizados)
                    for (auto [coluna, campo] : {std::pair{"DATAENVIO", " - Data de Remessa"}, {"DATARETORNO", " - Data de Retorno"}})
                        c.data(l.value(QString::fromLatin1(coluna)), qual + QString::fromUtf8(campo));
                if (g.grade == Grade::Produtos)
                    pecas += total;
                else if (g.grade == Grade::Servicos)
                    servicos += total;
            }
        }

        // the header's values over parts plus services
        c.numero(pecas, QStringLiteral("Total de Peças"));
        c.numero(servicos, QStringLiteral("Total de Serviços"));
        c.desconto(decimal(o.value(QStringLiteral("VLDESCONTO"))), pecas + servicos, QStringLiteral("Desconto"));
        c.percentual(decimal(o.value(QStringLiteral("VLDESCONTOPORC"))), QStringLiteral("Desconto %"));
        c.coluna(o.value(QStringLiteral("VLACRESCIMOPORC")), QStringLiteral("Acréscimo %"));
        c.coluna(o.value(QStringLiteral("VLACRESCIMO")), QStringLiteral("Acréscimo"));
        c.coluna(o.value(QStringLiteral("VLDESLOCAMENTO")), QStringLiteral("Deslocamento"));
        c.coluna(o.value(QStringLiteral("KMTOTAL")), QStringLiteral("KM Total"));
        c.coluna(o.value(QStringLiteral("VLKM")), QStringLiteral("Valor por KM"));
        c.numero(pecas + servicos + decimal(o.value(QStringLiteral("VLDESLOCAMENTO"))) + decimal(o.value(QStringLiteral("VLACRESCIMO")))
                     - decimal(o.value(QStringLiteral("VLDESCONTO"))),
                 QStringLiteral("Valor Total"));
    } catch (const std::overflow_error&) {
        c.falha(money::texto_fora_do_alcance());
    }
    return c.texto;
}

} // namespace os
